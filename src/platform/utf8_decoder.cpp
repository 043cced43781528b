#include "platform/utf8_decoder.h"

namespace keldo {

std::optional<char32_t> Utf8Decoder::Next(uint8_t byte) {
  if (missing_ > 0 && (byte & 0xC0) == 0x80) {
    code_ = (code_ << 6) | (byte & 0x3F);
    if (--missing_ > 0) return std::nullopt;
    // Overlong forms and surrogates are no characters.
    static constexpr char32_t kLowest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code_ < kLowest[length_] || (code_ >= 0xD800 && code_ <= 0xDFFF) || code_ > 0x10FFFF) {
      return std::nullopt;
    }
    return code_;
  }
  // Anything but a continuation ends an unfinished sequence, which is dropped.
  missing_ = 0;
  if (byte < 0x80) return byte;
  if (byte >= 0xC2 && byte <= 0xDF) {
    code_ = byte & 0x1F;
    missing_ = 1;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    code_ = byte & 0x0F;
    missing_ = 2;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    code_ = byte & 0x07;
    missing_ = 3;
  }
  // Stray continuations, C0, C1 and F5..FF start nothing.
  length_ = missing_ + 1;
  return std::nullopt;
}

}  // namespace keldo
