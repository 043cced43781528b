#include "platform/link/utf8_filter.h"

#include <optional>

#include "platform/cp437.h"

namespace keldo {

std::string Utf8Filter::Encode(std::string_view bytes) {
  std::string out;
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

void Utf8Filter::Finish(std::string& data) {
  // Overlong forms and surrogates are no characters.
  static constexpr char32_t kLowest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code_ < kLowest[length_] || (code_ >= 0xD800 && code_ <= 0xDFFF) || code_ > 0x10FFFF) {
    return;
  }
  std::optional<uint8_t> byte = UnicodeToCp437(code_);
  if (byte && *byte >= 0x80) data.push_back(static_cast<char>(*byte));
}

void Utf8Filter::Decode(std::string_view wire, std::string& data, std::string& /*reply*/) {
  for (char c : wire) {
    auto byte = static_cast<uint8_t>(c);
    if (missing_ > 0 && (byte & 0xC0) == 0x80) {
      code_ = (code_ << 6) | (byte & 0x3F);
      if (--missing_ == 0) Finish(data);
      continue;
    }
    // Anything but a continuation ends an unfinished sequence, which is dropped.
    missing_ = 0;
    if (byte < 0x80) {
      data.push_back(c);
    } else if (byte >= 0xC2 && byte <= 0xDF) {
      code_ = byte & 0x1F;
      missing_ = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      code_ = byte & 0x0F;
      missing_ = 2;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      code_ = byte & 0x07;
      missing_ = 3;
    }
    // Stray continuations, C0, C1 and F5..FF are not UTF-8 and are dropped.
    length_ = missing_ + 1;
  }
}

}  // namespace keldo
