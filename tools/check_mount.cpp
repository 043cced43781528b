// check: the file system the game directory is on, from the mount table.
#include "check_mount.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace keldo::admin {
namespace {

// The mount table writes a space, a tab, a line end and a backslash in a path as \040, \011,
// \012 and \134.
std::string Unescaped(std::string_view field) {
  std::string text;
  for (size_t i = 0; i < field.size(); ++i) {
    // The bound on i makes sure three characters follow the backslash, and a first digit of at
    // most 3 keeps the value within one byte (\377 is 255).
    if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3') {
      int value = 0;
      bool octal = true;
      for (size_t k = 1; k <= 3; ++k) {
        char c = field[i + k];
        octal = octal && c >= '0' && c <= '7';
        // For \040 the value goes 0, 4, 32, a space. A character that is no octal digit also
        // spoils the value, but then octal is false and the value is not used.
        value = value * 8 + (c - '0');
      }
      if (octal) {
        text += static_cast<char>(value);
        // Skips the three digits; the loop's own increment passes the backslash.
        i += 3;
        continue;
      }
    }
    text += field[i];
  }
  return text;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; in >> field;) fields.push_back(field);
  return fields;
}

bool Under(const std::string& path, const std::string& point) {
  // The root needs its own case: in "/srv" the character after the leading "/" is "s", so the
  // separator test below would refuse it.
  if (point == "/") return true;
  // The match must end at a whole path component: "/srv/game" lies under "/srv", "/srv2" does not.
  // The size comparison comes first, so that equal paths do not go on to the separator test.
  return path.starts_with(point) && (path.size() == point.size() || path[point.size()] == '/');
}

constexpr std::string_view kGuide = "README, \"Several machines, one game\"";

// Network file systems the module has not been measured on.
constexpr std::string_view kOtherNetworkTypes[] = {"nfs", "nfs4", "cifs", "smb3", "9p", "ceph"};

}  // namespace

std::optional<MountEntry> MountHolding(std::string_view mountinfo, std::string_view device,
                                       const std::filesystem::path& path) {
  // A line: id, parent id, major:minor, root, mount point, options, optional fields, "-",
  // type, source, super options.
  std::optional<MountEntry> best;
  std::istringstream lines{std::string(mountinfo)};
  const std::string target = path.string();
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields = Fields(line);
    // The optional fields vary in number, so the type and source are found from the "-". In "36 35
    // 8:1 / /srv rw shared:1 - ext4 /dev/sda1 rw" the dash is field 7, the type field 8 and the
    // source field 9.
    size_t dash = 6;
    while (dash < fields.size() && fields[dash] != "-") ++dash;
    // When no "-" is found, dash is at least fields.size(), so the second test drops that line as
    // well as one cut off before its source. The reads of fields[dash + 1] and fields[dash + 2]
    // below depend on it.
    if (fields.size() < 5 || dash + 2 >= fields.size() || fields[2] != device) continue;
    MountEntry entry{Unescaped(fields[4]), fields[dash + 1], Unescaped(fields[dash + 2])};
    if (!Under(target, entry.point)) continue;
    if (!best || entry.point.size() >= best->point.size()) best = std::move(entry);
  }
  return best;
}

void CheckMount(const MountEntry& mount, const std::string& dir, CheckFindings& findings) {
  const std::string on =
      dir + " is on " + mount.type + " (" + mount.source + ", mounted at " + mount.point + ")";
  // This goes to problems, so the whole check returns 1, while the notes below leave its result
  // alone. Each branch returns, so a mount gets at most one finding.
  if (mount.type == "fuse.sshfs" || mount.type == "sshfs") {
    findings.problems.push_back(
        on +
        ": sshfs is not safe for a game directory: a lock file another machine has just "
        "made cannot be created there (the node ends with exit code 11), and a lock's "
        "identity does not hold, so a live lock is broken and messages are lost; share it "
        "over GlusterFS instead (" +
        std::string(kGuide) + ")");
    return;
  }
  if (mount.type == "fuse.glusterfs" || mount.type == "glusterfs") {
    findings.notes.push_back(
        on +
        ": every machine must mount it with -o entry-timeout=0,attribute-timeout=0,"
        "negative-timeout=0,direct-io-mode=enable, and the volume must have "
        "performance.stat-prefetch, open-behind, write-behind, quick-read, io-cache, "
        "read-ahead, readdir-ahead and nl-cache off (" +
        std::string(kGuide) +
        "); the client's options do not show in /proc/self/mountinfo, so this check cannot "
        "see whether they are set: see the mount line in /etc/fstab or the glusterfs "
        "process's command line, and `gluster volume info`");
    return;
  }
  // Types are compared whole, which is why "nfs" and "nfs4" are both listed. A type not in the
  // list, such as ext4, adds nothing.
  for (std::string_view type : kOtherNetworkTypes) {
    if (mount.type == type) {
      findings.notes.push_back(on +
                               ": a network file system the module has not been measured "
                               "on; nodes on several machines are safe on GlusterFS (" +
                               std::string(kGuide) + ")");
      return;
    }
  }
}

void CheckGameMount(const std::filesystem::path& dir, CheckFindings& findings) {
  std::error_code ec;
  // Under compares text, so symbolic links and ".." must be resolved first; otherwise a link in
  // "/home" to a directory on "/srv" would be matched against the wrong mount point.
  std::filesystem::path canonical = std::filesystem::canonical(dir, ec);
  struct stat st {};
  if (ec || ::stat(canonical.c_str(), &st) != 0) return;  // the other parts say what is wrong
  std::ifstream in("/proc/self/mountinfo");
  std::stringstream table;
  table << in.rdbuf();
  // Built in the form of the table's third field, such as "8:1", because MountHolding compares the
  // two as strings.
  const std::string device =
      std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
  // When no line of the table fits, or the table cannot be read, nothing is reported. The search
  // uses the canonical path, but the finding shows the directory as it was given.
  if (std::optional<MountEntry> mount = MountHolding(table.str(), device, canonical)) {
    CheckMount(*mount, dir.string(), findings);
  }
}

}  // namespace keldo::admin
