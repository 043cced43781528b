#include "lock/file_lock.h"

#include <cerrno>
#include <cstring>

#include "base/game_files.h"
#include "base/module_end.h"
#include "base/text.h"

namespace keldo {

FileLock::FileLock(FileLock&& other) noexcept
    : dir_(other.dir_),
      lock_name_(std::move(other.lock_name_)),
      id_(other.id_),
      held_(other.held_),
      rule_(other.rule_) {
  other.held_ = false;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Unlock();
    dir_ = other.dir_;
    lock_name_ = std::move(other.lock_name_);
    id_ = other.id_;
    held_ = other.held_;
    rule_ = other.rule_;
    other.held_ = false;
  }
  return *this;
}

bool FileLock::Lost() const {
  if (!held_) return false;
  return rule_ != nullptr ? rule_->Lost(*dir_, lock_name_) : !dir_->Stands(lock_name_, id_);
}

void FileLock::Unlock() {
  if (!held_) return;
  held_ = false;
  if (rule_ != nullptr) {
    rule_->Release(*dir_, lock_name_);
    return;
  }
  // Another node may have broken this lock as stale and taken it since: its lock file is not
  // ours to delete.
  if (dir_->Identity(lock_name_) == id_) dir_->Remove(lock_name_);
}

std::string LockNameOf(std::string_view name) {
  // One spelling for every node, whatever case the caller spells the data file in.
  std::string lock = UpperCase(name);
  if (lock.empty()) return "X";
  lock.back() = 'X';
  return lock;
}

FileLock LockFile(LockHolder& holder, std::string_view name, bool must_exist) {
  if (must_exist && !holder.lock_dir().Exists(name)) {
    std::string line(name);
    line += " Does Not Exist!";
    holder.SayLocally(line);
    holder.TellCallerOfFault();
    if (auto marker =
            File::Open(holder.lock_dir(), game_file::kMissingMarker.name, OpenMode::kFresh))
      marker->Close();
    EndModule(0, std::string(name) + " does not exist");
  }
  FileLock lock;
  lock.dir_ = &holder.lock_dir();
  lock.lock_name_ = LockNameOf(name);
  if (const LockRule* rule = holder.lock_rule()) {
    lock.held_ =
        rule->Take(holder.lock_dir(), lock.lock_name_, [&holder](int ms) { holder.LockWait(ms); });
    lock.rule_ = rule;
    return lock;
  }
  for (;;) {
    switch (holder.lock_dir().CreateExclusive(lock.lock_name_, &lock.id_)) {
      case DataDir::CreateResult::kCreated:
        lock.held_ = true;
        return lock;
      case DataDir::CreateResult::kFailed:
        return lock;  // reported by the open that follows
      case DataDir::CreateResult::kExists:
        break;
    }
    // Someone holds it.  Wait while that same lock file stands; one that stands through all nine
    // waits was left by a node that stopped and is broken.  A lock that other nodes take and
    // release meanwhile is a new file each time and starts the count again.
    std::optional<FileId> seen = holder.lock_dir().Identity(lock.lock_name_);
    int waits = 0;
    while (seen) {
      holder.LockWait(kLockWaitMs);
      std::optional<FileId> now = holder.lock_dir().Identity(lock.lock_name_);
      if (now != seen) {
        seen = now;
        waits = 0;
        continue;
      }
      if (++waits == kLockWaitsBeforeStale) {
        if (!holder.lock_dir().Remove(lock.lock_name_)) return lock;  // cannot break it: open fails
        break;
      }
    }
  }
}

void WithOwnLock(LockHolder& holder, std::string_view name, bool must_exist,
                 const std::function<bool(const FileLock& lock)>& step) {
  for (;;) {
    FileLock lock = LockFile(holder, name, must_exist);
    if (step(lock)) return;
  }
}

std::string OpenFailure(LockHolder& holder, const FileLock& lock, std::string_view name,
                        int error) {
  std::string text(name);
  if (!lock.held()) return text + ": its lock " + LockNameOf(name) + " could not be taken";
  if (error != 0) return text + ": " + std::strerror(error);
  // File::Open refuses a FIFO, a device or a directory without an errno of its own.
  return text + (holder.lock_dir().Exists(name) ? ": not a regular file" : ": cannot be opened");
}

void CheckOpen(LockHolder& holder, bool opened, std::string_view code, std::string_view failure) {
  if (opened) return;
  std::string first = "`%\xFE Error: Opening ";
  first += code;
  first += " file... Please notify Sysop.";
  holder.SayLocally(first);
  holder.SayLocally("");
  std::string second =
      "`% \xFE"
      "Error: Opening ";
  second += code;
  second += " -- Exiting at Errorlevel 11";
  holder.SayLocally(second);
  // Which file and why, for the sysop: on the local screen only, after the message above.
  if (!failure.empty()) holder.SayLocally(failure);
  std::string cause = "open error (";
  cause += code;
  cause += "): ";
  cause += failure.empty() ? std::string_view("file not named") : failure;
  EndModule(11, std::move(cause));
}

File OpenChecked(LockHolder& holder, const FileLock& lock, std::string_view name, OpenMode mode,
                 std::string_view code) {
  std::optional<File> file;
  errno = 0;
  if (lock.held()) file = File::Open(holder.lock_dir(), name, mode);
  if (!file) CheckOpen(holder, false, code, OpenFailure(holder, lock, name, errno));
  return std::move(*file);
}

void AppendWhole(File& file, std::string_view bytes) {
  const int64_t length = file.Size();
  if (length < 0) RunTimeError(101, std::string("append: ") + std::strerror(errno));
  if (!file.Write(bytes)) {
    std::string cause = std::string("append: ") + std::strerror(errno);
    file.Truncate(length);
    RunTimeError(101, std::move(cause));
  }
  if (!file.Close()) RunTimeError(101, std::string("append: ") + std::strerror(errno));
}

}  // namespace keldo
