#include "data/player_presence.h"

#include <optional>

#include "base/game_files.h"
#include "door/door.h"
#include "lock/file_lock.h"
#include "platform/files.h"
#include "platform/process_identity.h"

namespace keldo {
namespace {

std::optional<std::string> MarkerText(const Door& door, const std::string& name) {
  std::optional<File> file = File::Open(door.files, name, OpenMode::kRead);
  if (!file) return std::nullopt;
  std::optional<std::string> text = file->ReadAll(kPresenceFileLimit);
  if (text && !text->empty() && text->back() == '\n') text->pop_back();
  return text;
}

}  // namespace

std::string PresenceFileName(int player) {
  return NameFor(game_file::kInAlley, player);
}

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

bool PlayerPresence::Enter(Door& door, int player) {
  std::string name = PresenceFileName(player);
  std::string identity = OwnProcessIdentity();
  FileLock lock = LockFile(door, name, false);
  if (lock.held()) {
    std::optional<std::string> standing = MarkerText(door, name);
    if (standing && ProcessStillRuns(*standing)) return false;
  }
  // Made anew, as every file of the module's own: what stands under the name (a marker whose
  // node is gone, or a link someone planted) is removed, never written through.
  File file = OpenChecked(door, lock, name, OpenMode::kFresh, "ia");
  bool written = file.Write(identity + "\n");
  if (!file.Close() || !written) {
    // A full disk: the visit goes on without a marker, as it would have before markers
    // existed, rather than refusing a player the disk still serves (the record is written in
    // place and needs no room).  The empty or torn marker goes, so it blocks nobody.
    door.files.Remove(name);
    return true;
  }
  name_ = std::move(name);
  identity_ = std::move(identity);
  held_ = true;
  return true;
}

void PlayerPresence::Leave(Door& door) {
  if (!held_) return;
  held_ = false;
  FileLock lock = LockFile(door, name_, false);
  if (!lock.held()) return;
  // Another node may have taken the marker over meanwhile (it found this node's process gone:
  // a stopped node resumed, say); it is that node's to remove then.
  if (MarkerText(door, name_) == identity_) door.files.Remove(name_);
}

}  // namespace keldo
