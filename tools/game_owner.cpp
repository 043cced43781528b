#include "game_owner.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

namespace keldo::admin {
namespace {

// The ids the owner acts with: his own groups as the user database lists them, and as the
// effective group the directory's when he is one of its members, else his primary group (the
// one his own processes, the nodes, make their files with).  A directory's group the owner is
// not in is never taken: it would open to keldo-admin, through a link the owner planted in the
// directory, files of that group the owner himself cannot read or write.
struct OwnerIds {
  gid_t group = 0;
  std::vector<gid_t> groups;
};

// Nullopt when the owner has no entry in the user database, so that his groups are not known.
std::optional<OwnerIds> IdsOf(uid_t uid, gid_t dir_group) {
  const struct passwd* entry = ::getpwuid(uid);
  if (entry == nullptr) return std::nullopt;
  OwnerIds ids;
  int count = 32;
  ids.groups.resize(static_cast<size_t>(count));
  while (::getgrouplist(entry->pw_name, entry->pw_gid, ids.groups.data(), &count) < 0) {
    ids.groups.resize(static_cast<size_t>(count));
  }
  ids.groups.resize(static_cast<size_t>(count));
  bool member = std::find(ids.groups.begin(), ids.groups.end(), dir_group) != ids.groups.end();
  ids.group = member ? dir_group : entry->pw_gid;
  return ids;
}

}  // namespace

bool OwnerScope::Enter(const std::filesystem::path& dir, std::ostream& err) {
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
  std::optional<OwnerIds> ids = IdsOf(info.st_uid, info.st_gid);
  if (!ids) {
    err << "keldo-admin: " << dir.string() << " belongs to uid " << info.st_uid
        << ", who has no entry in the user database, so the groups to act with are not known: "
           "run keldo-admin as the user the nodes run as\n";
    return false;
  }
  switched_ = true;  // from here on Leave puts back whatever was changed
  if (::setgroups(ids->groups.size(), ids->groups.data()) != 0 || ::setegid(ids->group) != 0 ||
      ::seteuid(info.st_uid) != 0) {
    int error = errno;
    Leave();
    err << "keldo-admin: cannot act as the owner of " << dir.string() << " (" << owner
        << "): " << std::strerror(error) << "; files made as root would not be the game's\n";
    return false;
  }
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
