/*
 * Converts text between the one-byte characters of code page 437 and the UTF-8 of a terminal.
 * Padding belongs before the conversion to UTF-8, while one byte is still one character.
 */
#include "people_text.h"

#include <cstdint>

#include "base/text.h"
#include "platform/cp437.h"

namespace keldo::admin {

std::string ForPeople(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  // The cast matters where char is signed: 0x82 would otherwise arrive as a negative number.
  for (char c : cp437) out += Utf8Encode(Cp437ToUnicode(static_cast<uint8_t>(c)));
  return out;
}

std::string ForPeopleWithoutCodes(std::string_view cp437) {
  return ForPeople(StripCodes(cp437));
}

std::optional<std::string> FromPeople(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    auto byte = static_cast<uint8_t>(utf8[i]);
    int length = byte < 0x80         ? 1
                 : (byte >> 5) == 6  ? 2
                 : (byte >> 4) == 14 ? 3
                 : (byte >> 3) == 30 ? 4
                                     : 0;
    // Length 0 is a byte that cannot start a sequence; the second test keeps the loop below from
    // reading past the end.
    if (length == 0 || i + static_cast<size_t>(length) > utf8.size()) return std::nullopt;
    // The mask keeps the lead byte's payload bits. For C3 A9 it leaves 3, and the loop makes 3 <<
    // 6 | 0x29 = 0xE9.
    char32_t ch = length == 1 ? byte : byte & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      auto next = static_cast<uint8_t>(utf8[i + static_cast<size_t>(k)]);
      if ((next >> 6) != 2) return std::nullopt;
      ch = (ch << 6) | (next & 0x3F);
    }
    i += static_cast<size_t>(length);
    if (ch >= 0x20 && ch < 0x7F) {
      out += static_cast<char>(ch);
      continue;
    }
    // The upper half only: the glyphs of the control codes would store a control code.
    std::optional<uint8_t> mapped = ch >= 0x80 ? UnicodeToCp437(ch) : std::nullopt;
    if (!mapped || *mapped < 0x80) return std::nullopt;
    out += static_cast<char>(*mapped);
  }
  return out;
}

std::string PadCp437(std::string_view text, size_t width) {
  std::string out(text);
  if (out.size() < width) out.resize(width, ' ');
  return out;
}

}  // namespace keldo::admin
