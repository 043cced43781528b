#pragma once

#include <string>
#include <string_view>

namespace keldo {
class Door;
}

namespace keldo::admin {

/// What a marker INALLEY.<player> (data/player_presence.h) says about its player now.
enum class MarkerState {
  kNone,   // no marker: the player is in no node's alley
  kLive,   // a node that still runs (or one of another host, which cannot be looked at) holds it
  kStale,  // the node that wrote it is gone: the player's next node replaces it
};

struct AlleyMarker {
  MarkerState state = MarkerState::kNone;
  std::string identity;  // the marker's text: "<pid> <start> <boot id> <host>"
};

/// Reads marker `name` under its lock, as a node does, and judges it by the node's own test
/// (ProcessStillRuns): a marker that cannot be read counts as stale, as it does to a node.
AlleyMarker ReadAlleyMarker(Door& door, std::string_view name);

/// The marker of `player`, judged so.
AlleyMarker PlayerMarker(Door& door, int player);

/// The host a marker's identity names, "" when it names none.
std::string MarkerHost(std::string_view identity);

}  // namespace keldo::admin
