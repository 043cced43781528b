#include "alley_marker.h"

#include <optional>
#include <sstream>

#include "data/player_presence.h"
#include "door/door.h"
#include "lock/file_lock.h"
#include "platform/process_identity.h"

namespace keldo::admin {

AlleyMarker ReadAlleyMarker(Door& door, std::string_view name) {
  AlleyMarker marker;
  if (!door.files.Exists(name)) return marker;
  // The node writes the marker under this lock, so a marker read under it is never one
  // half written.
  FileLock lock = LockFile(door, name, false);
  std::optional<File> file = File::Open(door.files, name, OpenMode::kRead);
  if (!file) {
    marker.state = door.files.Exists(name) ? MarkerState::kStale : MarkerState::kNone;
    return marker;
  }
  std::optional<std::string> text = file->ReadAll(kPresenceFileLimit);
  if (text && !text->empty() && text->back() == '\n') text->pop_back();
  marker.identity = text.value_or("");
  marker.state = text && ProcessStillRuns(*text) ? MarkerState::kLive : MarkerState::kStale;
  return marker;
}

AlleyMarker PlayerMarker(Door& door, int player) {
  return ReadAlleyMarker(door, PresenceFileName(player));
}

std::string MarkerHost(std::string_view identity) {
  std::istringstream words{std::string(identity)};
  std::string pid, start, boot, host;
  words >> pid >> start >> boot >> host;
  return host;
}

}  // namespace keldo::admin
