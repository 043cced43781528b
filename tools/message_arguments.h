#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "messages/message.h"

namespace keldo::admin {

/// The kind of a message as `send` takes it, and the lines of its own it carries.
struct KindLines {
  std::string kind;                // as in the tag, e.g. "FLIRT ANSWER", "The Chief"
  std::vector<std::string> lines;  // code page 437, between the header and the end line
};

/// `name` (a kind in any case; CHIEF for "The Chief", FLIRT-ANSWER for "FLIRT ANSWER") with its
/// arguments `args` (UTF-8 texts, decimal numbers) as the lines the kind carries.  Every number
/// is checked against its range and every text converted to code page 437 and checked for its
/// width; nullopt after a message on `err`.
std::optional<KindLines> ParseKindLines(std::string_view name, const std::vector<std::string>& args,
                                        std::ostream& err);

/// What `send` takes for one line of a kind: a text, a number in its range, or the rest of the
/// arguments (a body's lines, a list of items).
enum class ArgType { kText, kNumber, kBody, kItems };

/// One line of a kind as `send` takes it: its name in the usage line, and a number's range (an
/// item's number, for a list of items).
struct LineArgument {
  ArgType type;
  const char* name;
  int64_t low = 0;
  int64_t high = 0;
};

/// The argument that gives `line`: what the game writes there, so what `send` accepts.
LineArgument ArgumentOf(MessageLine line);
/// The most arguments a body or a list of items takes; 1 for any other.
size_t MostOf(const LineArgument& arg);

/// A kind's arguments as its usage line shows them: "NOTICE AMOUNT", "LINE...", "" for none.
std::string ArgumentsText(const KindFacts& facts);
/// The ranges of a kind's arguments: "AMOUNT -2147483648..2147483647"; "" for none.
std::string RangesText(const KindFacts& facts);
/// send --help's list of the kinds.
void WriteKindHelp(std::ostream& to);

/// A text typed by a person (UTF-8) as code page 437 for one line of a message file: nullopt
/// after a message on `err` when it holds a control character (a line end would split the
/// message) or one the code page lacks, is longer than `width`, or reads as the end line.
/// `command` ("send", "set") and `what` name the command and the text in the message.
std::optional<std::string> MessageLineArgument(std::string_view command, const std::string& text,
                                               size_t width, std::string_view what,
                                               std::ostream& err);

}  // namespace keldo::admin
