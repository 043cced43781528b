#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "lock/lock_holder.h"
#include "platform/files.h"

namespace keldo {

/// A lock file another node holds is looked at again after each wait of kLockWaitMs; one that
/// stood unchanged through kLockWaitsBeforeStale waits was left by a node that stopped.
inline constexpr int kLockWaitMs = 50;
inline constexpr int kLockWaitsBeforeStale = 9;

/// The lock of one shared data file, held from LockFile until it is released or destroyed.
///
/// The lock is an empty file beside the data file, named like it with the last character
/// replaced by "X" (ZELTOR.DAT -> ZELTOR.DAX, OLM.12 -> OLM.1X); its existence means the data
/// file is in use.  Every program that shares the data follows the same protocol.
class FileLock {
 public:
  FileLock() = default;
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock() { Unlock(); }

  /// True when the lock file was taken; false when it could not be created (the next open of
  /// the data file then counts as failed).
  bool held() const { return held_; }

  /// True when this lock was taken and the lock file that stands now is not the one it created:
  /// another node took it for stale (it stood through nine waits) and broke it, and may have
  /// changed the data file since.  A step that commits a change it read under the lock asks just
  /// before the write or rename that commits it, and when the lock is lost does not commit but
  /// starts again under a fresh lock (WithOwnLock).  Under another rule (LockRule), as that rule
  /// says.
  bool Lost() const;

  /// UnlockFile: deletes the lock file, but only the one this lock created.
  void Unlock();

 private:
  friend FileLock LockFile(LockHolder& holder, std::string_view name, bool must_exist);
  const DataDir* dir_ = nullptr;
  std::string lock_name_;
  FileId id_;
  bool held_ = false;
  const LockRule* rule_ = nullptr;  // taken by another rule than the module's, which releases it
};

/// The lock file's name for a data file.
std::string LockNameOf(std::string_view name);

/// LockFile: with `must_exist`, a missing data file ends the module ("Does Not Exist!", ZR.ERR,
/// exit code 0).  Then waits while another node holds the lock, breaking a lock that has stood
/// unchanged through nine waits of 50 ms (left by a node that stopped), and takes it.
///
/// When the holder names another rule (`LockHolder::lock_rule`, a test machine's), the lock is
/// taken, asked and given back by that rule instead.
[[nodiscard]] FileLock LockFile(LockHolder& holder, std::string_view name, bool must_exist);

/// Runs `step` under the lock of `name` (taken as LockFile takes it) until it has committed under
/// a lock still its own.  `step` reads what it needs, asks `lock.Lost()` just before its commit
/// and returns false without committing when the lock is lost; the lock is then released (its
/// lock file, another node's now, left standing) and `step` runs again from the start under a
/// fresh one.  Returns once `step` returned true.
void WithOwnLock(LockHolder& holder, std::string_view name, bool must_exist,
                 const std::function<bool(const FileLock& lock)>& step);

/// CheckOpen: ends the module with exit code 11 and the file's code when `opened` is false.
/// `failure` (from OpenFailure: the file's name and the system's reason) follows the message on
/// the local screen and is the end's cause.
void CheckOpen(LockHolder& holder, bool opened, std::string_view code,
               std::string_view failure = {});

/// "ZELTOR.DAT: Permission denied": why the open of `name` under `lock` failed, `error` being
/// the errno the open left (0 when it set none).
std::string OpenFailure(LockHolder& holder, const FileLock& lock, std::string_view name, int error);

/// Opens a data file under its lock and runs CheckOpen; a lock that could not be taken counts
/// as a failed open.
File OpenChecked(LockHolder& holder, const FileLock& lock, std::string_view name, OpenMode mode,
                 std::string_view code);

/// Appends `bytes` to a file opened for appending and closes it.  When the write fails (a full
/// disk) the file is cut back to the length it had, so no torn record is left for the next
/// writer to glue its own onto, and the module stops with run-time error 101.
void AppendWhole(File& file, std::string_view bytes);

}  // namespace keldo
