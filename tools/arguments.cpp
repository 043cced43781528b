#include "arguments.h"

#include <charconv>

namespace keldo::admin {

std::optional<int64_t> NumberArgument(std::string_view text, int64_t low, int64_t high) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars refuses a leading '+', blanks and values beyond 64 bits, which is what is wanted.
  if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

}  // namespace keldo::admin
