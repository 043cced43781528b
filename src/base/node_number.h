#pragma once

#include <cstddef>
#include <string_view>

namespace keldo {

/// Nodes are numbered 0..kLastNode: the first parameter, the configuration file ZR.<node>, the
/// console socket keldo-<node>.sock, `keldo-admin attach`, `eject` and `check`.
inline constexpr int kFirstNode = 0;
inline constexpr int kLastNode = 255;

/// The node as start-up reads it: the first three characters of the first parameter (the rest
/// is not looked at), a number kFirstNode..kLastNode.
inline constexpr size_t kNodeTextChars = 3;
inline constexpr std::string_view NodeTextOf(std::string_view first_parameter) {
  return first_parameter.substr(0, kNodeTextChars);
}

}  // namespace keldo
