#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace keldo {

class Door;

/// The marker INALLEY.<n> in the game directory: player n is in the alley on a node.  It holds
/// the node's process (OwnProcessIdentity) as one line of text.  A node that finds the marker
/// of a process still running refuses the player, since two nodes playing one record would each
/// write theirs back and the last write would undo the other's changes (money among them).  A
/// marker whose process is gone was left by a node that was killed, and is replaced.
///
/// The marker is read and written under its own lock (INALLEY.<n> with its last character made
/// "X", the game's lock protocol), so two nodes starting at once cannot both find it free.
class PlayerPresence {
 public:
  /// Marks `player` as in the alley on this node.  False, with nothing written, when a running
  /// node holds the marker.  A marker whose lock cannot be taken ends the module through the
  /// file-error path (exit code 11, "ia"); one whose text does not fit on a full disk is left
  /// out, and the visit goes on without it.
  bool Enter(Door& door, int player);

  /// Removes the marker Enter wrote, if it still holds this node; nothing when Enter has not
  /// taken one.  Runs on every way out of the visit, after the record has been written back.
  void Leave(Door& door);

  bool held() const { return held_; }

 private:
  std::string name_;
  std::string identity_;
  bool held_ = false;
};

/// The largest marker read: one line of text; anything far larger is no marker a node wrote.
inline constexpr size_t kPresenceFileLimit = 4096;

/// The marker's file name for player `player`.
std::string PresenceFileName(int player);

/// What a marker INALLEY.<player> says about its player now.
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

}  // namespace keldo
