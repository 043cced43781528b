#include "data/module_list.h"

#include "base/module_end.h"
#include "door/door.h"
#include "door/file_lock.h"

namespace keldo {
namespace {

constexpr std::string_view kFileName = "VOD.DAT";

ModuleList ReadRecord(Door& door, const FileLock& lock) {
  File file = OpenChecked(door, lock, kFileName, OpenMode::kRead, "zf");
  ModuleList list;
  if (file.ReadAt(0, list.bytes()) != static_cast<int64_t>(ModuleList::kSize)) RunTimeError(100);
  return list;
}

}  // namespace

ModuleList ModuleList::Defaults() {
  ModuleList list;
  for (int i = 0; i < kEntries; ++i) {
    list.bytes()[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    list.bytes()[1425 + static_cast<size_t>(i)] = 20;
  }
  return list;
}

int ModuleList::LastEntryNamed(std::string_view name) const {
  int found = 0;
  for (int i = 0; i < kEntries; ++i) {
    if (ExeName(i) == name) found = i;
  }
  return found;
}

ModuleList ReadModuleList(Door& door) {
  if (door.files.Exists(kFileName)) {
    FileLock lock = LockFile(door, kFileName, true);
    return ReadRecord(door, lock);
  }
  FileLock lock = LockFile(door, kFileName, false);
  if (door.files.Exists(kFileName)) return ReadRecord(door, lock);
  std::optional<File> file;
  if (lock.held()) file = File::Open(door.files, kFileName, OpenMode::kCreateNew);
  CheckOpen(door, file.has_value(), "zf");
  ModuleList list = ModuleList::Defaults();
  if (!file->WriteAt(0, list.bytes()) || !file->Close()) RunTimeError(101);
  return list;
}

}  // namespace keldo
