#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace keldo {

/// A command-line parameter as a number: the whole-number rule (text that is not a complete
/// number is 0), and run-time error 201 when the number lies outside [low, high].
int64_t ParamNumber(std::string_view text, int64_t low, int64_t high);

/// The date as month/day/two-digit year without leading zeros: 7 March 2026 is 3/7/26.
std::string DateTextOf(int year, int month, int day);

}  // namespace keldo
