#pragma once

#include <string_view>
#include <vector>

namespace keldo::admin {

/// One of the project's own pictures (assets/*.Ans), built into the program.
struct Asset {
  std::string_view name;   // file name, e.g. "ALLEY.Ans"
  std::string_view bytes;  // exactly as stored
};

const std::vector<Asset>& Assets();

}  // namespace keldo::admin
