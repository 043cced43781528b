#include "data/read_or_create.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "base/module_end.h"
#include "door/door.h"
#include "lock/file_lock.h"

namespace keldo {
namespace {

// The file is closed on return, while the caller still holds the lock.
void ReadLocked(Door& door, const FileLock& lock, std::string_view name, std::string_view code,
                const std::function<void(const File&)>& read) {
  File file = OpenChecked(door, lock, name, OpenMode::kRead, code);
  read(file);
}

}  // namespace

void ReadOrCreate(Door& door, std::string_view name, std::string_view code,
                  const std::function<void(const File&)>& read,
                  const std::function<std::string()>& initial) {
  if (door.files.Exists(name)) {
    // Its existence has just been seen: the lock's own look would be a second one.  A file gone
    // since fails the open after the lock, as one removed just after any look would.
    FileLock lock = LockFile(door, name, false);
    ReadLocked(door, lock, name, code, read);
    return;
  }
  WithOwnLock(door, name, false, [&](const FileLock& lock) {
    if (door.files.Exists(name)) {
      ReadLocked(door, lock, name, code, read);
      return true;
    }
    // A lock broken meanwhile: another node may have created the file; look again.
    if (lock.Lost()) return false;
    std::optional<File> file;
    errno = 0;
    if (lock.held()) file = File::Open(door.files, name, OpenMode::kCreateNew);
    if (!file) CheckOpen(door, false, code, OpenFailure(door, lock, name, errno));
    if (!file->Write(initial()) || !file->Close()) {
      RunTimeError(101, std::string(name) + " could not be written: " + std::strerror(errno));
    }
    return true;
  });
}

}  // namespace keldo
