#pragma once

#include <string>
#include <string_view>

namespace keldo {
class Door;
}

namespace keldo::admin {

/// Today as a message's date line (M/D/YY), from the door's clock.
std::string TodayText(Door& door);

/// Appends one whole message (MessageText) to player `recipient`'s message file OLM.N under the
/// file's lock, creating the file when missing, as the main game writes one: the module's ends
/// on failure (11 the file or its lock, 101 a failed write).
void AppendStagedMessage(Door& door, int recipient, std::string_view bytes);

}  // namespace keldo::admin
