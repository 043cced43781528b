#pragma once

#include <cstdint>
#include <optional>

namespace keldo {

/// UTF-8 read a byte at a time, as it arrives from a caller or a file: each character once its
/// last byte is in.  What is no character gives nothing: a stray continuation byte, a byte that
/// never starts one (C0..C1, F5..FF), a sequence cut short by any other byte (which then counts
/// as itself), an overlong form, a surrogate, a value past U+10FFFF.  ASCII passes as itself.
class Utf8Decoder {
 public:
  /// The character `byte` completes, if any.
  std::optional<char32_t> Next(uint8_t byte);

 private:
  char32_t code_ = 0;  // the character being collected
  int missing_ = 0;    // continuation bytes still expected
  int length_ = 0;     // bytes of the whole sequence
};

}  // namespace keldo
