#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace keldo {

/// An integer field of a fixed record: its type gives the width (little-endian on disk).
template <typename T>
struct Field {
  static_assert(std::is_integral_v<T>);
  size_t offset;
};

/// A `Str[width]` field: one length byte, then `width` bytes of code page 437.
struct StrField {
  size_t offset;
  size_t width;
};

/// A record of N bytes as stored on disk, read and written through typed fields.  Bytes no
/// field touches stay exactly as read.
template <size_t N>
class ByteRecord {
 public:
  static constexpr size_t kSize = N;

  template <typename T>
  T Get(Field<T> field) const {
    std::make_unsigned_t<T> value = 0;
    for (size_t i = 0; i < sizeof(T); ++i) {
      value = static_cast<std::make_unsigned_t<T>>(
          value | static_cast<std::make_unsigned_t<T>>(bytes_[field.offset + i]) << (8 * i));
    }
    return static_cast<T>(value);
  }

  template <typename T>
  void Set(Field<T> field, T value) {
    auto bits = static_cast<std::make_unsigned_t<T>>(value);
    for (size_t i = 0; i < sizeof(T); ++i) {
      bytes_[field.offset + i] = static_cast<uint8_t>(bits >> (8 * i));
    }
  }

  /// The text of a Str field; a length byte above the width counts as the width.
  std::string Get(StrField field) const {
    size_t length = std::min<size_t>(bytes_[field.offset], field.width);
    return std::string(reinterpret_cast<const char*>(&bytes_[field.offset + 1]), length);
  }

  /// Stores `text` cut to the field's width; the bytes after it keep what they held.
  void Set(StrField field, std::string_view text) {
    size_t length = std::min(text.size(), field.width);
    bytes_[field.offset] = static_cast<uint8_t>(length);
    std::memcpy(&bytes_[field.offset + 1], text.data(), length);
  }

  std::array<uint8_t, N>& bytes() { return bytes_; }
  const std::array<uint8_t, N>& bytes() const { return bytes_; }
  bool operator==(const ByteRecord&) const = default;

 private:
  std::array<uint8_t, N> bytes_{};
};

}  // namespace keldo
