/*
 * Switches a root process to the effective ids of a directory's owner and back again. Enter saves
 * the current ids and groups, takes the new ones and then tests access with them; both of its
 * failure paths go through Leave, which the destructor calls too. The switched_ flag links the
 * two: it is set before the first id changes, so that a switch that fails halfway is undone as
 * well.
 */
#include "game_owner.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace keldo::admin {
namespace {

// The owner's groups as the system lists them, the directory's group first; only that one
// when the owner has no entry in the user database.
std::vector<gid_t> GroupsOf(uid_t uid, gid_t dir_group) {
  std::vector<gid_t> groups = {dir_group};
  const struct passwd* entry = ::getpwuid(uid);
  if (entry == nullptr) return groups;
  int count = 32;
  std::vector<gid_t> listed(static_cast<size_t>(count));
  // When the array is too small, getgrouplist fails and sets count to the number needed, so the
  // next try has room. On success count is the number found, which the resize after the loop trims
  // to.
  while (::getgrouplist(entry->pw_name, entry->pw_gid, listed.data(), &count) < 0) {
    listed.resize(static_cast<size_t>(count));
  }
  listed.resize(static_cast<size_t>(count));
  for (gid_t group : listed) {
    if (std::find(groups.begin(), groups.end(), group) == groups.end()) groups.push_back(group);
  }
  return groups;
}

}  // namespace

bool OwnerScope::Enter(const std::filesystem::path& dir, std::ostream& err) {
  // A second Enter while switched must not save again, or the owner's ids would replace root's as
  // the ones to restore.
  if (switched_ || ::geteuid() != 0) return true;
  struct stat info {};
  if (::stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid == 0) return true;

  old_uid_ = ::geteuid();
  old_gid_ = ::getegid();
  int count = ::getgroups(0, nullptr);
  old_groups_.resize(static_cast<size_t>(std::max(count, 0)));
  if (count > 0) count = ::getgroups(count, old_groups_.data());
  old_groups_.resize(static_cast<size_t>(std::max(count, 0)));

  const std::string owner =
      "uid " + std::to_string(info.st_uid) + ", gid " + std::to_string(info.st_gid);
  std::vector<gid_t> groups = GroupsOf(info.st_uid, info.st_gid);
  switched_ = true;  // from here on Leave puts back whatever was changed
  // The uid goes last: once it is no longer root's, the process may not set its groups.
  if (::setgroups(groups.size(), groups.data()) != 0 || ::setegid(info.st_gid) != 0 ||
      ::seteuid(info.st_uid) != 0) {
    // Kept before Leave, whose own system calls may overwrite errno.
    int error = errno;
    Leave();
    err << "keldo-admin: cannot act as the owner of " << dir.string() << " (" << owner
        << "): " << std::strerror(error) << "; files made as root would not be the game's\n";
    return false;
  }
  // Without AT_EACCESS the test would use the real uid, which is still root's.
  if (::faccessat(AT_FDCWD, dir.c_str(), R_OK | W_OK | X_OK, AT_EACCESS) != 0) {
    int error = errno;
    Leave();
    err << "keldo-admin: " << dir.string() << " belongs to " << owner
        << ", who cannot read and write it (" << std::strerror(error)
        << "): open the way for that user, or run keldo-admin as the user the nodes run as\n";
    return false;
  }
  return true;
}

void OwnerScope::Leave() {
  if (!switched_) return;
  switched_ = false;
  // Root's uid first: changing the group ids back needs it.
  (void)::seteuid(old_uid_);
  (void)::setegid(old_gid_);
  (void)::setgroups(old_groups_.size(), old_groups_.data());
}

}  // namespace keldo::admin
