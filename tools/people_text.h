#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace keldo::admin {

/// Code page 437 text as UTF-8 for a person's terminal, with the same characters the console
/// shows (box drawing, the glyphs of the control codes).
std::string ForPeople(std::string_view cp437);

/// The same with the game's backtick colour codes left out.
std::string ForPeopleWithoutCodes(std::string_view cp437);

/// UTF-8 typed by a person as code page 437: printable ASCII as it is, other characters by
/// the code page's upper half.  nullopt when the text holds a character the code page lacks, a
/// control code, or is not UTF-8.
std::optional<std::string> FromPeople(std::string_view utf8);

/// `text` (code page 437) padded with blanks to `width` characters, for columns that line up
/// once the text is UTF-8.
std::string PadCp437(std::string_view text, size_t width);

}  // namespace keldo::admin
