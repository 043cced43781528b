#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace keldo::admin {

/// A decimal number typed on the command line, when it is one (an optional minus sign, digits
/// and nothing else) and lies in `low`..`high`.
std::optional<int64_t> NumberArgument(std::string_view text, int64_t low, int64_t high);

}  // namespace keldo::admin
