#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace keldo {

/// The Unicode character that code page 437 byte `ch` shows on a PC screen; the control codes
/// 1..31 and 127 show as their glyphs (a smiling face, arrows, the house), 0 as a blank.
char32_t Cp437ToUnicode(uint8_t ch);

/// The code page 437 byte for a Unicode character, when the code page has it.
std::optional<uint8_t> UnicodeToCp437(char32_t ch);

/// UTF-8 encoding of one Unicode character.
std::string Utf8Encode(char32_t ch);

}  // namespace keldo
