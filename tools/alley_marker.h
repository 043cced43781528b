#pragma once

#include <string>
#include <string_view>

#include "data/player_presence.h"

namespace keldo::admin {

/// The host a marker's identity (AlleyMarker::identity) names, "" when it names none.
std::string MarkerHost(std::string_view identity);

}  // namespace keldo::admin
