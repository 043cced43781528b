// check: what a node that stopped leaves in the game directory.
#include <sys/stat.h>

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "alley_marker.h"
#include "arguments.h"
#include "base/game_files.h"
#include "base/text.h"
#include "data/player_presence.h"
#include "door/door.h"
#include "game_check.h"
#include "lock/file_lock.h"
#include "platform/process_identity.h"

namespace keldo::admin {
namespace {

// The lock files' names (upper case), each with what it locks: a data file, or one of a
// family (OLM.1X locks OLM.10 .. OLM.19).  A node takes the lock of every file it names in an
// open error; a numbered family's numbers are the players' 0..255.
std::map<std::string, std::string> LockNames() {
  constexpr int kLastNumbered = 255;
  std::map<std::string, std::string> locks;
  for (const GameFile& file : kGameFiles) {
    if (!file.locked()) continue;
    if (file.family() == Family::kOne) {
      locks.emplace(LockNameOf(file.name), file.name);
      continue;
    }
    for (int n = 0; n <= kLastNumbered; ++n) {
      locks.emplace(LockNameOf(NameFor(file, n)), "a file " + std::string(file.name));
    }
  }
  return locks;
}

std::vector<std::string> EntryNames(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// Locks that stand unchanged through the waits after which a node breaks a lock
// (kLockWaitsBeforeStale of kLockWaitMs, lock/file_lock.h): no node holds a lock that long.  A lock
// that goes or is made anew meanwhile is a node at work.
void CheckLocks(Door& door, const std::vector<std::string>& names, CheckFindings& findings) {
  std::map<std::string, std::string> locks = LockNames();
  std::map<std::string, std::pair<std::string, FileId>> standing;  // entry -> data file, id
  for (const std::string& name : names) {
    auto lock = locks.find(UpperCase(name));
    if (lock == locks.end()) continue;
    if (std::optional<FileId> id = door.files.Identity(name)) {
      standing.emplace(name, std::make_pair(lock->second, *id));
    }
  }
  for (int wait = 0; wait < kLockWaitsBeforeStale && !standing.empty(); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kLockWaitMs));
    for (auto it = standing.begin(); it != standing.end();) {
      it = door.files.Identity(it->first) == it->second.second ? std::next(it) : standing.erase(it);
    }
  }
  for (const auto& [name, lock] : standing) {
    findings.problems.push_back(name + " is a stale lock of " + lock.first +
                                ": no node holds a lock that long; a node breaks it after half a "
                                "second, unless it may not delete it: delete it");
  }
}

void CheckMarkers(Door& door, const std::vector<std::string>& names, CheckFindings& findings) {
  const std::string own_host = MarkerHost(OwnProcessIdentity());
  for (const std::string& name : names) {
    std::string upper = UpperCase(name);
    const std::string prefix = UpperCase(game_file::kInAlley.prefix());
    if (!upper.starts_with(prefix)) continue;
    std::optional<int64_t> player = NumberArgument(upper.substr(prefix.size()), 0, 32767);
    if (!player || upper != UpperCase(PresenceFileName(static_cast<int>(*player)))) continue;
    AlleyMarker marker = ReadAlleyMarker(door, name);
    std::string host = MarkerHost(marker.identity);
    if (marker.state == MarkerState::kStale) {
      findings.problems.push_back(name + " is stale: the node that marked player " +
                                  std::to_string(*player) + " as in the alley is gone (\"" +
                                  ShownText(marker.identity) +
                                  "\"); his next node replaces it, or delete it");
    } else if (marker.state == MarkerState::kLive && !host.empty() && host != own_host) {
      findings.problems.push_back(name + " was made by a node on host " + ShownText(host) +
                                  ", which cannot be looked at from here: player " +
                                  std::to_string(*player) +
                                  " cannot play until it goes; if that node is gone, delete it");
    }
  }
}

}  // namespace

void CheckLeftovers(Door& door, CheckFindings& findings) {
  std::vector<std::string> names = EntryNames(door.files.path());
  CheckLocks(door, names, findings);
  if (FileExists(door.files, game_file::kMissingMarker.name)) {
    findings.problems.push_back(
        "ZR.ERR is there: a node stopped because a file it needs was missing (its screen said "
        "which; see the lines above); once that is fixed, delete ZR.ERR");
  }
  CheckMarkers(door, names, findings);
}

}  // namespace keldo::admin
