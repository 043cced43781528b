#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace keldo {

class DataDir;

/// Decimal with a comma between groups of three digits from 1,000 up; values below 1000
/// (every negative value too) have none.
std::string NumText(int32_t n);
/// Decimal without commas.
std::string NumTextPlain(int32_t n);
/// A name or text from a shared file as it may be shown or written: every control byte (below
/// 32, and 127) made a blank, colour codes kept.  A name another program wrote cannot then send
/// terminal sequences to a caller, nor split a line of a message or news file.
std::string ShownText(std::string_view text);
/// The visible text: every backtick removed together with the character after it.
std::string StripCodes(std::string_view text);
/// `text` after (width - visible length) div 2 blanks; unchanged when it is not narrower.
std::string CenterText(std::string_view text, int width);
std::string UpperCase(std::string_view text);
/// Capitals and small letters for names stored in capitals: NEW YORK gives New York.
std::string ProperCase(std::string_view text);
/// True when a file of that name exists in the data directory; nothing is opened.
bool FileExists(const DataDir& dir, std::string_view name);

/// The whole-number rule for typed numbers and parameters: leading blanks skipped, an optional
/// sign, decimal digits to the end; anything else gives 0.  The value saturates far outside
/// every field's range, so a range check still sees it as too large.
int64_t WholeNumber(std::string_view text);
/// The same rule, with nullopt for a text that is no whole number (an empty one too).
std::optional<int64_t> WholeNumberOf(std::string_view text);

/// The value of a hexadecimal digit (0-9, A-F, a-f), or -1 for any other character.
int HexDigit(char c);

}  // namespace keldo
