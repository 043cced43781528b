#pragma once

#include <sys/types.h>

#include <filesystem>
#include <ostream>
#include <vector>

namespace keldo::admin {

/// Makes root's keldo-admin act as the owner of the game directory while it works on the
/// game's files, so that every file it creates there (a message file, the newspaper, a lock,
/// a temp file, a demo game's files) belongs to the user and group the nodes run as, and a
/// file it could write is one that user can write too.
///
/// Switching the effective ids, rather than handing each new file over afterwards, reaches every
/// file the module's own writers create, locks and temp files included, without a moment in
/// which one of them is root's; and the permissions checked are then the nodes' own.
///
/// Only the effective ids change (setgroups, setegid, seteuid), so the scope puts root back when
/// it ends; an ordinary user's keldo-admin, and root's on a directory root owns, change nothing.
class OwnerScope {
 public:
  OwnerScope() = default;
  ~OwnerScope() { Leave(); }
  OwnerScope(const OwnerScope&) = delete;
  OwnerScope& operator=(const OwnerScope&) = delete;

  /// When the process runs as root and `dir` is a directory that belongs to another user,
  /// takes that user's uid and his own groups (the user database's) as its effective ones; the
  /// effective group is the directory's when he is a member of it, else his primary group, so
  /// nothing is reached through the directory's group that he could not reach himself.  False,
  /// after a line on `err` and with the ids as they were, when the owner has no entry in the
  /// user database (his groups are not known), when the ids cannot be taken or when the owner
  /// then cannot read and write the directory (a parent closed to him, say): the files made
  /// there would not be his to use.  A missing `dir` is left to the command.
  bool Enter(const std::filesystem::path& dir, std::ostream& err);

  /// Puts the ids back as they were before Enter; nothing when Enter switched none.
  void Leave();

  bool switched() const { return switched_; }

 private:
  bool switched_ = false;
  uid_t old_uid_ = 0;
  gid_t old_gid_ = 0;
  std::vector<gid_t> old_groups_;
};

}  // namespace keldo::admin
