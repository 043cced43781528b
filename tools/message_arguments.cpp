/*
 * Turns the arguments of `send` into the lines a message kind carries, and writes the help for
 * them. The kinds table drives both: FindKind picks an entry, ArgumentOf translates each of its
 * lines into a name, a type and a range, and ParseKindLines checks and converts the typed
 * arguments against these. The usage, range and help texts are built from the same translation. A
 * refused argument is reported on the error stream and comes back as nullopt.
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

constexpr int64_t kI16Min = std::numeric_limits<int16_t>::min();
constexpr int64_t kI16Max = std::numeric_limits<int16_t>::max();
constexpr int64_t kI32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kI32Max = std::numeric_limits<int32_t>::max();

// Changes a..z and nothing else, whatever the locale; bytes above 127 are compared as they are.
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

// Either spelling finds the kind, the tag or the typed form: "flirt answer" and "flirt-answer"
// lead to the same entry. The pointer is into the table itself, so nobody frees it.
const KindFacts* FindKind(std::string_view name) {
  for (const KindFacts& facts : kMessageKinds) {
    if (SameInAnyCase(name, facts.tag) || SameInAnyCase(name, facts.typed)) return &facts;
  }
  return nullptr;
}

std::string Usage(const KindFacts& facts) {
  std::string usage = "usage: keldo-admin send DIR N " + std::string(facts.typed) + " [OPTIONS]";
  if (std::string args = ArgumentsText(facts); !args.empty()) usage += ' ' + args;
  return usage;
}

std::optional<std::string> NumberLine(const LineArgument& arg, const std::string& text,
                                      std::ostream& err) {
  std::optional<int64_t> n = NumberArgument(text, arg.low, arg.high);
  if (!n) {
    err << "keldo-admin: send: " << arg.name << " takes a number " << arg.low << ".." << arg.high
        << ", not \"" << text << "\"\n";
    return std::nullopt;
  }
  // Written from the parsed number, not copied from the typed text, so the line is in plain
  // decimal.
  return std::to_string(*n);
}

// "35*1200": item 0..60, value signed 16-bit, written back in plain decimal.
std::optional<std::string> ItemLine(const std::string& text, std::ostream& err) {
  // Splits at the first star: "35*-5" gives item 35 and value -5. Without a star both stay unset,
  // and the text is refused just as one with a bad number is.
  size_t star = text.find('*');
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
  // Measured after the conversion, when each character is one byte: "é" takes two bytes in UTF-8
  // but one in code page 437.
  if (line->size() > width) {
    err << "keldo-admin: " << command << ": " << what << " holds at most " << width
        << " characters, not " << line->size() << '\n';
    return std::nullopt;
  }
  // Such a line would close the message early and cut off what follows it.
  if (*line == kEndLine) {
    err << "keldo-admin: " << command << ": " << what << " reads as the end line of a message\n";
    return std::nullopt;
  }
  return line;
}

// Works in three steps: look up the kind, check the number of arguments, convert them one by one.
// The first refusal drops the lines gathered so far, so the caller gets a complete list or none.
std::optional<KindLines> ParseKindLines(std::string_view name, const std::vector<std::string>& args,
                                        std::ostream& err) {
  const KindFacts* facts = FindKind(name);
  if (facts == nullptr) {
    err << "keldo-admin: send: no message kind \"" << name << "\" (keldo-admin send --help)\n";
    return std::nullopt;
  }
  std::vector<LineArgument> spec;
  for (MessageLine line : facts->own) spec.push_back(ArgumentOf(line));
  // Only the last line of a kind may take several arguments; each line before it takes exactly
  // one.
  bool open_ended =
      !spec.empty() && (spec.back().type == ArgType::kBody || spec.back().type == ArgType::kItems);
  // With a text followed by a list of items, fixed is 1 and one to sixteen arguments pass, as the
  // list may be empty. With a text and a number, fixed and most are both 2.
  size_t fixed = spec.size() - (open_ended ? 1 : 0);
  // The reader shows fifteen lines of a body and takes fifteen items; more would never reach the
  // player.
  size_t most_open = open_ended ? MostOf(spec.back()) : 0;
  size_t most = fixed + most_open;
  if (args.size() < fixed || args.size() > most) {
    err << "keldo-admin: send: " << Usage(*facts);
    if (open_ended) err << "  (at most " << most_open << ")";
    err << '\n';
    return std::nullopt;
  }
  KindLines out{std::string(facts->tag), {}};
  for (size_t i = 0; i < args.size(); ++i) {
    // Arguments beyond the spec's end reuse its last entry, the open-ended one. A kind with no
    // lines has an empty spec, but then most is 0 and the loop has nothing to run over, so size()
    // - 1 is not evaluated.
    const LineArgument& arg = spec[std::min(i, spec.size() - 1)];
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
        // The count goes in once, ahead of the first item: "3*10" and "4*20" become the lines "2",
        // "3*10", "4*20".
        if (i == fixed) out.lines.push_back(std::to_string(args.size() - fixed));
        line = ItemLine(args[i], err);
        break;
    }
    if (!line) return std::nullopt;
    out.lines.push_back(*line);
  }
  // An item list of none still says so.
  if (open_ended && spec.back().type == ArgType::kItems && args.size() == fixed) {
    // The loop writes the count on reaching the first item, and here it reached none.
    out.lines.push_back("0");
  }
  return out;
}

LineArgument ArgumentOf(MessageLine line) {
  switch (line) {
    case MessageLine::kNotice:
      return {ArgType::kText, "NOTICE"};
    case MessageLine::kSecondNotice:
      return {ArgType::kText, "NOTICE2"};
    case MessageLine::kAmount:
      return {ArgType::kNumber, "AMOUNT", kI32Min, kI32Max};
    case MessageLine::kEsteem:
      return {ArgType::kNumber, "ESTEEM", kI16Min, kI16Max};
    case MessageLine::kBonusHours:
      return {ArgType::kNumber, "HOURS", kI16Min, kI16Max};
    case MessageLine::kSabotageHours:
      return {ArgType::kNumber, "HOURS", 1, kMostSabotageHours};
    case MessageLine::kFlirt:
      return {ArgType::kNumber, "FLIRT", 0, kLastFlirt};
    case MessageLine::kAnswer:
      return {ArgType::kNumber, "ANSWER", 0, 1};
    case MessageLine::kItems:
      // The range is that of the item's number. ItemLine and RangesText use kLastItem directly, so
      // a change made here alone would not reach them.
      return {ArgType::kItems, "ITEM*VALUE", 0, kLastItem};
    case MessageLine::kBody:
    case MessageLine::kChiefBody:
      return {ArgType::kBody, "LINE"};
  }
  return {ArgType::kText, "?"};
}

// ParseKindLines adds this to the fixed arguments to get the largest number it accepts.
size_t MostOf(const LineArgument& arg) {
  return arg.type == ArgType::kItems ? kMostItems : arg.type == ArgType::kBody ? kMostBodyLines : 1;
}

std::string ArgumentsText(const KindFacts& facts) {
  std::string text;
  for (MessageLine line : facts.own) {
    LineArgument arg = ArgumentOf(line);
    if (!text.empty()) text += ' ';
    text += arg.name;
    if (arg.type == ArgType::kBody || arg.type == ArgType::kItems) text += "...";
  }
  return text;
}

// Plain texts add nothing, so a kind made of these alone gives an empty string and WriteKindHelp
// leaves out its range line.
std::string RangesText(const KindFacts& facts) {
  std::vector<std::string> parts;
  for (MessageLine line : facts.own) {
    LineArgument arg = ArgumentOf(line);
    switch (arg.type) {
      case ArgType::kText:
        break;
      case ArgType::kNumber:
        parts.push_back(std::string(arg.name) + " " + std::to_string(arg.low) + ".." +
                        std::to_string(arg.high));
        break;
      case ArgType::kBody:
        parts.push_back("up to " + std::to_string(kMostBodyLines) + " lines");
        break;
      case ArgType::kItems:
        parts.push_back("up to " + std::to_string(kMostItems) + " items, ITEM 0.." +
                        std::to_string(kLastItem) + ", VALUE " + std::to_string(kI16Min) + ".." +
                        std::to_string(kI16Max));
        break;
    }
  }
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
  return text;
}

// Walks the same table FindKind searches, so a kind added there is both accepted and listed.
void WriteKindHelp(std::ostream& to) {
  to << "KIND (in any case) and its ARGUMENTS, and what the player gets:\n";
  for (const KindFacts& facts : kMessageKinds) {
    std::string left = std::string(facts.typed);
    if (std::string args = ArgumentsText(facts); !args.empty()) left += ' ' + args;
    to << "  " << left << "\n      " << facts.player << '\n';
    if (std::string ranges = RangesText(facts); !ranges.empty()) to << "      " << ranges << '\n';
  }
}

}  // namespace keldo::admin
