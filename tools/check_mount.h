#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "game_check.h"

namespace keldo::admin {

/// One line of /proc/self/mountinfo: where the file system is mounted, its type ("ext4",
/// "fuse.glusterfs") and its source ("server:/volume").
struct MountEntry {
  std::string point;
  std::string type;
  std::string source;
};

/// The entry of `mountinfo` (the text of /proc/self/mountinfo) for the file system that holds
/// `path` (a canonical path): among the lines of device `device` ("major:minor", as stat gives
/// it), the one with the longest mount point that `path` lies under, the later line among
/// equals (it is mounted over the earlier).  Nothing when no line fits.
std::optional<MountEntry> MountHolding(std::string_view mountinfo, std::string_view device,
                                       const std::filesystem::path& path);

/// What check says of a game directory `dir` on `mount`: on sshfs a problem (the lock protocol
/// does not hold there); on GlusterFS a note naming the volume's and the clients' options that
/// every machine needs, which the mount table does not show; on another network file system a
/// note that it has not been measured.  Nothing for a local file system.
void CheckMount(const MountEntry& mount, const std::string& dir, CheckFindings& findings);

/// CheckMount for the file system that holds `dir`, found in this process's mount table.
void CheckGameMount(const std::filesystem::path& dir, CheckFindings& findings);

}  // namespace keldo::admin
