#pragma once

#include <cstdint>
#include <limits>

#include "base/byte_record.h"

namespace keldo {

/// `value` brought into the range of T: below T's least value it gives the least, above its
/// greatest the greatest.  Money, points and counters stop at their field's limits this way
/// instead of wrapping round to the other end.
template <typename T>
constexpr T Saturate(int64_t value) {
  if (value < static_cast<int64_t>(std::numeric_limits<T>::min())) {
    return std::numeric_limits<T>::min();
  }
  if (value > static_cast<int64_t>(std::numeric_limits<T>::max())) {
    return std::numeric_limits<T>::max();
  }
  return static_cast<T>(value);
}

/// value + delta, stopped at T's limits.  `delta` is at most 32 bits wide, so the sum cannot
/// overflow the 64-bit intermediate.
template <typename T>
constexpr T SaturatingAdd(T value, int32_t delta) {
  return Saturate<T>(static_cast<int64_t>(value) + delta);
}

/// Adds `delta` to a record field, stopped at the field's limits.
template <typename T, size_t N>
void AddTo(ByteRecord<N>& record, Field<T> field, int32_t delta) {
  record.Set(field, SaturatingAdd(record.Get(field), delta));
}

}  // namespace keldo
