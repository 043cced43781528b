/*
 * Builds the default module list and loads the stored one through ReadOrCreate, which gets one
 * callback to read an existing file and one to supply a new file's bytes.
 */
#include "data/module_list.h"

#include "base/game_files.h"
#include "base/module_end.h"
#include "data/read_or_create.h"

namespace keldo {
namespace {

constexpr std::string_view kFileName = game_file::kModules.name;
static_assert(ModuleList::kSize == game_file::kModules.least);

}  // namespace

ModuleList ModuleList::Defaults() {
  ModuleList list;
  for (int i = 0; i < kEntries; ++i) {
    list.bytes()[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    list.bytes()[1425 + static_cast<size_t>(i)] = 20;
  }
  return list;
}

// The loop does not stop at a match: with the name at entries 3 and 7 the result is 7. A 0 can
// also mean a match at entry 0.
int ModuleList::LastEntryNamed(std::string_view name) const {
  int found = 0;
  for (int i = 0; i < kEntries; ++i) {
    if (ExeName(i) == name) found = i;
  }
  return found;
}

ModuleList ReadModuleList(Door& door) {
  ModuleList list;
  ReadOrCreate(
      door, kFileName, "zf",
      [&](const File& file) {
        if (file.ReadAt(0, list.bytes()) != static_cast<int64_t>(ModuleList::kSize)) {
          RunTimeError(100, "VOD.DAT is shorter than its record");
        }
      },
      [&] {
        // Assigned to the outer list too, so the caller gets the same defaults as the file.
        list = ModuleList::Defaults();
        return std::string(list.bytes().begin(), list.bytes().end());
      });
  return list;
}

}  // namespace keldo
