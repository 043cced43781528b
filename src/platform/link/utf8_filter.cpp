/*
 * Translates between the door's code page 437 bytes and a UTF-8 terminal, character by character.
 */
#include "platform/link/utf8_filter.h"

#include <optional>

#include "platform/cp437.h"

namespace keldo {

std::string Utf8Filter::Encode(std::string_view bytes) {
  std::string out;
  // Only a lower bound: bytes from 128 up grow, as 0x82 (é) becomes the two bytes C3 A9.
  out.reserve(bytes.size());
  for (char c : bytes) {
    auto byte = static_cast<uint8_t>(c);
    if (byte < 0x80) {
      out.push_back(c);
    } else {
      out += Utf8Encode(Cp437ToUnicode(byte));
    }
  }
  return out;
}

void Utf8Filter::Decode(std::string_view wire, std::string& data, std::string& /*reply*/) {
  for (char c : wire) {
    std::optional<char32_t> ch = decoder_.Next(static_cast<uint8_t>(c));
    // No character to pass on from this byte.
    if (!ch) continue;
    if (*ch < 0x80) {
      data.push_back(static_cast<char>(*ch));
      continue;
    }
    std::optional<uint8_t> byte = UnicodeToCp437(*ch);
    if (byte && *byte >= 0x80) data.push_back(static_cast<char>(*byte));
  }
}

}  // namespace keldo
