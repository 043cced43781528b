/*
 * Reads a seed strictly, refusing signs and blanks.
 */
#include "platform/random.h"

namespace keldo {

std::optional<uint32_t> ParseSeed(std::string_view text) {
  // Ten digits reach at most 9999999999, so `value` cannot overflow before the range check.
  if (text.empty() || text.size() > 10) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value > UINT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(value);
}

}  // namespace keldo
