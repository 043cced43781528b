/*
 * Takes the fourth blank-separated word of a marker's identity; shorter text gives an empty
 * string.
 */
#include "alley_marker.h"

#include <sstream>

namespace keldo::admin {

std::string MarkerHost(std::string_view identity) {
  std::istringstream words{std::string(identity)};
  std::string pid, start, boot, host;
  words >> pid >> start >> boot >> host;
  return host;
}

}  // namespace keldo::admin
