/*
 * Turns the arguments of `send` into the lines that a message of the given kind carries.
 * ParseKindLines finds the kind in a table, checks how many arguments there are, and passes each
 * one to the converter for its type. A converter that refuses its text writes the reason to `err`
 * and returns nullopt, which ends the whole parse, so a caller gets either a full set of lines or
 * none. MessageLineArgument is open to other commands too, which is why it takes the command's
 * name and the width.
 */
#include "message_arguments.h"

#include <cstdint>
#include <limits>

#include "arguments.h"
#include "messages/message.h"
#include "messages/message_limits.h"
#include "people_text.h"

namespace keldo::admin {
namespace {

// What one argument of a kind is.  A body or an item list takes the rest of the arguments, so
// it comes last.
enum class ArgType { kText, kNumber, kBody, kItems };

// low and high are read for kNumber arguments only; the other types leave them at 0.
struct ArgSpec {
  ArgType type;
  const char* name;
  int64_t low = 0;
  int64_t high = 0;
};

struct KindSpec {
  const char* kind;   // as in the tag
  const char* typed;  // as typed on the command line when it differs from the tag, else null
  std::vector<ArgSpec> args;
};

constexpr int64_t kI16Min = std::numeric_limits<int16_t>::min();
constexpr int64_t kI16Max = std::numeric_limits<int16_t>::max();
constexpr int64_t kI32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kI32Max = std::numeric_limits<int32_t>::max();

// Built on the first call and kept until the program ends, so the pointers FindKind hands out stay
// valid.
const std::vector<KindSpec>& Kinds() {
  static const std::vector<KindSpec> kinds = {
      {"MESSAGE", nullptr, {{ArgType::kBody, "LINE"}}},
      {"The Chief", "CHIEF", {{ArgType::kBody, "LINE"}}},
      {"TRANSFER",
       nullptr,
       {{ArgType::kText, "NOTICE"}, {ArgType::kNumber, "AMOUNT", kI32Min, kI32Max}}},
      {"TAMPERED",
       nullptr,
       {{ArgType::kText, "NOTICE"}, {ArgType::kNumber, "AMOUNT", kI32Min, kI32Max}}},
      {"SABOTAGE", nullptr, {{ArgType::kNumber, "HOURS", 1, kMostSabotageHours}}},
      {"FLIRT", nullptr, {{ArgType::kNumber, "FLIRT", 0, kLastFlirt}}},
      {"FLIRT ANSWER",
       "FLIRT-ANSWER",
       {{ArgType::kNumber, "FLIRT", 0, kLastFlirt}, {ArgType::kNumber, "ANSWER", 0, 1}}},
      {"PARTNER", nullptr, {}},
      {"ACCPART", nullptr, {}},
      {"REJPART", nullptr, {}},
      {"FIRED", nullptr, {}},
      {"DPARTNER", nullptr, {}},
      {"MWANTED", nullptr, {{ArgType::kText, "NOTICE"}}},
      {"PBONUS",
       nullptr,
       {{ArgType::kText, "NOTICE"},
        {ArgType::kNumber, "ESTEEM", kI16Min, kI16Max},
        {ArgType::kText, "NOTICE2"},
        {ArgType::kNumber, "HOURS", kI16Min, kI16Max}}},
      {"PITEMS", nullptr, {{ArgType::kText, "NOTICE"}, {ArgType::kItems, "ITEM*VALUE"}}},
  };
  return kinds;
}

// Changes ASCII letters only, whatever the locale; that is enough for the names in the table.
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameInAnyCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

const KindSpec* FindKind(std::string_view name) {
  for (const KindSpec& spec : Kinds()) {
    // Both spellings are taken: "the chief" as one quoted argument finds the same row as CHIEF.
    if (SameInAnyCase(name, spec.kind) || (spec.typed && SameInAnyCase(name, spec.typed))) {
      return &spec;
    }
  }
  return nullptr;
}

// For PITEMS this gives "usage: keldo-admin send DIR N PITEMS [OPTIONS] NOTICE ITEM*VALUE...".
std::string Usage(const KindSpec& spec) {
  std::string usage = "usage: keldo-admin send DIR N ";
  usage += spec.typed ? spec.typed : spec.kind;
  usage += " [OPTIONS]";
  for (const ArgSpec& arg : spec.args) {
    usage += ' ';
    usage += arg.name;
    if (arg.type == ArgType::kBody || arg.type == ArgType::kItems) usage += "...";
  }
  return usage;
}

std::optional<std::string> NumberLine(const ArgSpec& arg, const std::string& text,
                                      std::ostream& err) {
  std::optional<int64_t> n = NumberArgument(text, arg.low, arg.high);
  if (!n) {
    err << "keldo-admin: send: " << arg.name << " takes a number " << arg.low << ".." << arg.high
        << ", not \"" << text << "\"\n";
    return std::nullopt;
  }
  // Written anew from the parsed number rather than copied, so the line does not depend on how the
  // number was typed.
  return std::to_string(*n);
}

// "35*1200": item 0..60, value signed 16-bit, written back in plain decimal.
std::optional<std::string> ItemLine(const std::string& text, std::ostream& err) {
  size_t star = text.find('*');
  // Both stay empty when there is no star, so the one message below covers a missing star as well
  // as a bad number on either side of it.
  std::optional<int64_t> item, value;
  if (star != std::string::npos) {
    item = NumberArgument(std::string_view(text).substr(0, star), 0, kLastItem);
    value = NumberArgument(std::string_view(text).substr(star + 1), kI16Min, kI16Max);
  }
  if (!item || !value) {
    err << "keldo-admin: send: an item is ITEM*VALUE, the item 0.." << kLastItem
        << " and the value " << kI16Min << ".." << kI16Max << ", not \"" << text << "\"\n";
    return std::nullopt;
  }
  return std::to_string(*item) + "*" + std::to_string(*value);
}

}  // namespace

std::optional<std::string> MessageLineArgument(std::string_view command, const std::string& text,
                                               size_t width, std::string_view what,
                                               std::ostream& err) {
  std::optional<std::string> line = FromPeople(text);
  if (!line) {
    // Not echoed: the text may hold the very control bytes that are refused.
    err << "keldo-admin: " << command << ": " << what
        << " holds a control character (a line end, say) or one code page 437 lacks\n";
    return std::nullopt;
  }
  // Measured after the conversion, when a character is one byte: an accented e takes two bytes in
  // UTF-8 but counts once here.
  if (line->size() > width) {
    err << "keldo-admin: " << command << ": " << what << " holds at most " << width
        << " characters, not " << line->size() << '\n';
    return std::nullopt;
  }
  // Inside a message such a line would pass for its end, and the lines after it would no longer
  // belong to it.
  if (*line == kEndLine) {
    err << "keldo-admin: " << command << ": " << what << " reads as the end line of a message\n";
    return std::nullopt;
  }
  return line;
}

std::optional<KindLines> ParseKindLines(std::string_view name, const std::vector<std::string>& args,
                                        std::ostream& err) {
  const KindSpec* spec = FindKind(name);
  if (spec == nullptr) {
    err << "keldo-admin: send: no message kind \"" << name << "\" (keldo-admin send --help)\n";
    return std::nullopt;
  }
  bool open_ended = !spec->args.empty() && (spec->args.back().type == ArgType::kBody ||
                                            spec->args.back().type == ArgType::kItems);
  // The arguments that must be there. TRANSFER has fixed and most both at 2, and PARTNER has both
  // at 0; PITEMS has fixed 1, its notice, and most 1 + kMostItems. An open-ended list may be
  // empty, so MESSAGE without a line passes.
  size_t fixed = spec->args.size() - (open_ended ? 1 : 0);
  // The reader shows fifteen lines of a body and takes fifteen items; more would never reach the
  // player.
  size_t most_open = !open_ended                                 ? 0
                     : spec->args.back().type == ArgType::kItems ? kMostItems
                                                                 : kMostBodyLines;
  size_t most = fixed + most_open;
  if (args.size() < fixed || args.size() > most) {
    err << "keldo-admin: send: " << Usage(*spec);
    if (open_ended) err << "  (at most " << most_open << ")";
    err << '\n';
    return std::nullopt;
  }
  // The kind is taken from the table and not from `name`: "flirt-answer" comes out as the tag's
  // "FLIRT ANSWER".
  KindLines out{spec->kind, {}};
  for (size_t i = 0; i < args.size(); ++i) {
    // Arguments past the last spec belong to the open-ended one, so for PITEMS index 1 and up all
    // use spec 1. A kind without specs never gets here, since its most is 0; otherwise size() - 1
    // would wrap round.
    const ArgSpec& arg = spec->args[std::min(i, spec->args.size() - 1)];
    std::optional<std::string> line;
    switch (arg.type) {
      case ArgType::kText:
      case ArgType::kBody:
        line = MessageLineArgument("send", args[i], kMessageLineWidth, arg.name, err);
        break;
      case ArgType::kNumber:
        line = NumberLine(arg, args[i], err);
        break;
      case ArgType::kItems:
        // The count goes in once, ahead of the first item: a notice with 35*1200 and 40*5 gives
        // the lines notice, 2, 35*1200, 40*5.
        if (i == fixed) out.lines.push_back(std::to_string(args.size() - fixed));
        line = ItemLine(args[i], err);
        break;
    }
    if (!line) return std::nullopt;
    out.lines.push_back(*line);
  }
  // An item list of none still says so.
  if (open_ended && spec->args.back().type == ArgType::kItems && args.size() == fixed) {
    // The loop ended before i reached fixed, so no count has been written; the lines are now the
    // notice and 0.
    out.lines.push_back("0");
  }
  return out;
}

}  // namespace keldo::admin
