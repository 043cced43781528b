#include "door/file_lock.h"

#include <cerrno>
#include <cstring>

#include "base/module_end.h"
#include "base/text.h"
#include "door/door.h"
#include "door/door_output.h"

namespace keldo {
namespace {

constexpr int kWaitMs = 50;
constexpr int kWaitsBeforeStale = 9;

}  // namespace

FileLock::FileLock(FileLock&& other) noexcept
    : dir_(other.dir_),
      lock_name_(std::move(other.lock_name_)),
      id_(other.id_),
      held_(other.held_),
      literal_(other.literal_) {
  other.held_ = false;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Unlock();
    dir_ = other.dir_;
    lock_name_ = std::move(other.lock_name_);
    id_ = other.id_;
    held_ = other.held_;
    literal_ = other.literal_;
    other.held_ = false;
  }
  return *this;
}

bool FileLock::Lost() const {
  return held_ && !literal_ && !dir_->Stands(lock_name_, id_);
}

void FileLock::Unlock() {
  if (!held_) return;
  held_ = false;
  // Another node may have broken this lock as stale and taken it since: its lock file is not
  // ours to delete.
  if (literal_ || dir_->Identity(lock_name_) == id_) dir_->Remove(lock_name_);
}

namespace {

// The rule as first worded, kept to measure it against (see LockFile).
FileLock LiteralLock(Door& door, FileLock lock, const std::string& lock_name) {
  if (door.files.Exists(lock_name)) {
    int waits = 0;
    do {
      door.Sleep(kWaitMs);
      if (++waits == kWaitsBeforeStale) door.files.Remove(lock_name);
    } while (door.files.Exists(lock_name));
  }
  if (auto file = File::Open(door.files, lock_name, OpenMode::kCreate)) file->Close();
  return lock;
}

}  // namespace

std::string LockNameOf(std::string_view name) {
  // One spelling for every node, whatever case the caller spells the data file in.
  std::string lock = UpperCase(name);
  if (lock.empty()) return "X";
  lock.back() = 'X';
  return lock;
}

FileLock LockFile(Door& door, std::string_view name, bool must_exist) {
  if (must_exist && !door.files.Exists(name)) {
    std::string line(name);
    line += " Does Not Exist!";
    WriteLocalLine(door, line);
    TellCallerOfFault(door);
    if (auto marker = File::Open(door.files, "ZR.ERR", OpenMode::kFresh)) marker->Close();
    EndModule(0, std::string(name) + " does not exist");
  }
  FileLock lock;
  lock.dir_ = &door.files;
  lock.lock_name_ = LockNameOf(name);
  if (door.platform.LiteralLockRule()) {
    lock.held_ = true;
    lock.literal_ = true;
    std::string lock_name = lock.lock_name_;
    return LiteralLock(door, std::move(lock), lock_name);
  }
  for (;;) {
    switch (door.files.CreateExclusive(lock.lock_name_, &lock.id_)) {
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
    std::optional<FileId> seen = door.files.Identity(lock.lock_name_);
    int waits = 0;
    while (seen) {
      door.Sleep(kWaitMs);
      std::optional<FileId> now = door.files.Identity(lock.lock_name_);
      if (now != seen) {
        seen = now;
        waits = 0;
        continue;
      }
      if (++waits == kWaitsBeforeStale) {
        if (!door.files.Remove(lock.lock_name_)) return lock;  // cannot break it: open fails
        break;
      }
    }
  }
}

void WithOwnLock(Door& door, std::string_view name, bool must_exist,
                 const std::function<bool(const FileLock& lock)>& step) {
  for (;;) {
    FileLock lock = LockFile(door, name, must_exist);
    if (step(lock)) return;
  }
}

std::string OpenFailure(Door& door, const FileLock& lock, std::string_view name, int error) {
  std::string text(name);
  if (!lock.held()) return text + ": its lock " + LockNameOf(name) + " could not be taken";
  if (error != 0) return text + ": " + std::strerror(error);
  // File::Open refuses a FIFO, a device or a directory without an errno of its own.
  return text + (door.files.Exists(name) ? ": not a regular file" : ": cannot be opened");
}

void CheckOpen(Door& door, bool opened, std::string_view code, std::string_view failure) {
  if (opened) return;
  std::string first = "`%\xFE Error: Opening ";
  first += code;
  first += " file... Please notify Sysop.";
  WriteLocalLine(door, first);
  WriteLocalLine(door, "");
  std::string second =
      "`% \xFE"
      "Error: Opening ";
  second += code;
  second += " -- Exiting at Errorlevel 11";
  WriteLocalLine(door, second);
  // Which file and why, for the sysop: on the local screen only, after the message above.
  if (!failure.empty()) WriteLocalLine(door, failure);
  std::string cause = "open error (";
  cause += code;
  cause += "): ";
  cause += failure.empty() ? std::string_view("file not named") : failure;
  EndModule(11, std::move(cause));
}

File OpenChecked(Door& door, const FileLock& lock, std::string_view name, OpenMode mode,
                 std::string_view code) {
  std::optional<File> file;
  errno = 0;
  if (lock.held()) file = File::Open(door.files, name, mode);
  if (!file) CheckOpen(door, false, code, OpenFailure(door, lock, name, errno));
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
