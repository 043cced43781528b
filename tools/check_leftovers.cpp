// check: what a node that stopped leaves in the game directory.
#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "alley_marker.h"
#include "arguments.h"
#include "base/text.h"
#include "data/player_presence.h"
#include "door/door.h"
#include "game_check.h"
#include "lock/file_lock.h"
#include "platform/files.h"
#include "platform/process_identity.h"

namespace keldo::admin {
namespace {

// The shared files whose locks a node takes, and the families of numbered ones (0..255).
constexpr std::string_view kLockedFiles[] = {
    "ZELTOR.DAT", "ZIRAVED.DAT", "VOD.DAT",   "ZRMAINT.DAT", "PARTNER.DAT", "Highs.dat",
    "zpa.dat",    "Tnews.dat",   "ALLEY.Ans", "ATM0.Ans",    "BOX15.Ans",   "BOX14.Ans",
};
constexpr std::string_view kNumberedFiles[] = {"OLM.", "TempM.", "INALLEY.", "SATM.", "loadblak."};
constexpr int kLastNumbered = 255;

// The lock files' names (upper case), each with what it locks: a data file, or one of a
// family (OLM.1X locks OLM.10 .. OLM.19).
std::map<std::string, std::string> LockNames() {
  std::map<std::string, std::string> locks;
  for (std::string_view name : kLockedFiles) locks.emplace(LockNameOf(name), name);
  for (std::string_view prefix : kNumberedFiles) {
    for (int n = 0; n <= kLastNumbered; ++n) {
      locks.emplace(LockNameOf(std::string(prefix) + std::to_string(n)),
                    "a file " + std::string(prefix) + "<n>");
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

// Locks that stand unchanged through the nine waits of 50 ms after which a node breaks a lock
// (lock/file_lock.h): no node holds a lock that long.  A lock that goes or is made anew
// meanwhile is a node at work.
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
  for (int wait = 0; wait < 9 && !standing.empty(); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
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

// A marker whose process runs here but is no node of this game: a node works in its game
// directory.  When its directory may not be looked at (another user's process) the program's
// name has to do.
bool NoNodeOfThisGame(const ProcessView& view) {
  if (view.works_in) return !*view.works_in;
  return view.command != "keldo";
}

// The line for marker `name` of `player`, "" when the marker is as a node leaves it while it
// plays (or there is none).
std::string MarkerProblem(Door& door, const std::string& name, int player,
                          const std::string& own_host) {
  const std::string who = "player " + std::to_string(player);
  const EntryInfo entry = door.files.Entry(name);
  if (entry.kind == EntryInfo::Kind::kMissing) return {};
  // What stands under the name when it is not a regular file.
  std::string_view shape = KindName(entry.kind);
  if (entry.kind == EntryInfo::Kind::kDirectory) {
    // A node replaces whatever stands under the name, but cannot remove a directory.
    return name + " is a directory, not a marker a node writes: every visit of " + who +
           " ends at its start with error 11 (\"Error: Opening ia\") until it is removed; "
           "remove it, and see who may write the game directory";
  }
  AlleyMarker marker = ReadAlleyMarker(door, name);
  if (!shape.empty()) {
    const std::string what = name + " is " + std::string(shape) +
                             ", not a marker a node writes (someone who may write the game "
                             "directory put it there): ";
    if (marker.state == MarkerState::kLive) {
      return what + "it leads to the marker of a running process (\"" + ShownText(marker.identity) +
             "\"), so " + who +
             " is turned away as in the alley on another node at every visit; delete it";
    }
    return what + who +
           "'s next node removes it (writing nothing where it leads) and marks him anew; "
           "delete it";
  }
  if (marker.state == MarkerState::kStale) {
    return name + " is stale: the node that marked " + who + " as in the alley is gone (\"" +
           ShownText(marker.identity) + "\"); his next node replaces it, or delete it";
  }
  if (marker.state != MarkerState::kLive) return {};
  std::string host = MarkerHost(marker.identity);
  if (!host.empty() && host != own_host) {
    return name + " was made by a node on host " + ShownText(host) +
           ", which cannot be looked at from here: " + who +
           " cannot play until it goes; if that node is gone, delete it";
  }
  ProcessView view = ViewProcess(marker.identity, door.files.path());
  if (!NoNodeOfThisGame(view)) return {};
  std::string process = "pid " + std::to_string(view.pid);
  if (!view.command.empty()) process += " (" + ShownText(view.command) + ")";
  std::string where = view.works_in ? "it works in " + ShownText(view.where)
                                    : std::string("a program of another user, not keldo");
  return name + " names " + process + ", a running process that is no node of this game (" + where +
         "): " + who +
         " is turned away as in the alley on another node at every visit while it runs; "
         "delete " +
         name;
}

void CheckMarkers(Door& door, const std::vector<std::string>& names, CheckFindings& findings) {
  const std::string own_host = MarkerHost(OwnProcessIdentity());
  for (const std::string& name : names) {
    std::string upper = UpperCase(name);
    if (!upper.starts_with("INALLEY.")) continue;
    std::optional<int64_t> player = NumberArgument(upper.substr(8), 0, 32767);
    if (!player || upper != UpperCase(PresenceFileName(static_cast<int>(*player)))) continue;
    std::string problem = MarkerProblem(door, name, static_cast<int>(*player), own_host);
    if (!problem.empty()) findings.problems.push_back(problem);
  }
}

}  // namespace

void CheckLeftovers(Door& door, CheckFindings& findings) {
  std::vector<std::string> names = EntryNames(door.files.path());
  CheckLocks(door, names, findings);
  if (FileExists(door.files, "ZR.ERR")) {
    findings.problems.push_back(
        "ZR.ERR is there: a node stopped because a file it needs was missing; the node's line "
        "in the sysop's log names it (end=\"<file> does not exist\": in the node's LOGFILE, "
        "else journalctl -t keldo, or KELDO.LOG here without a system log), and so does a line "
        "above while it is still missing; once that is fixed, delete ZR.ERR");
  }
  CheckMarkers(door, names, findings);
}

}  // namespace keldo::admin
