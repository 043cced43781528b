/*
 * Reads the whole partner table, lets a caller change it and writes it back in one piece, with the
 * lock and the open file carried between the steps in a PartnerUpdate.
 */
#include "data/partner_file.h"

#include <string>

#include "base/game_files.h"
#include "base/module_end.h"
#include "door/door.h"

namespace keldo {
namespace {
constexpr std::string_view kFileName = game_file::kPartners.name;
static_assert(PartnerTable::kSize == game_file::kPartners.least);
}  // namespace

PartnerUpdate ReadPartners(Door& door) {
  PartnerUpdate update;
  update.lock = LockFile(door, kFileName, true);
  update.file = OpenChecked(door, update.lock, kFileName, OpenMode::kReadWrite, "nf");
  if (update.file.ReadAt(0, update.table.bytes()) != static_cast<int64_t>(PartnerTable::kSize)) {
    RunTimeError(100, std::string(kFileName) + " is shorter than its table");
  }
  return update;
}

bool WritePartners(Door& /*door*/, PartnerUpdate& update) {
  if (update.lock.Lost()) {
    update.file.Close();
    update.lock.Unlock();
    return false;
  }
  bool written = update.file.WriteAt(0, update.table.bytes());
  bool closed = update.file.Close();
  // Released before the results are tested, so a failed write does not reach RunTimeError with the
  // lock still held.
  update.lock.Unlock();
  if (!written || !closed) RunTimeError(101, std::string(kFileName) + " could not be written");
  return true;
}

// The change may run more than once, each time on a freshly read table, so it must not build on
// what an earlier run left outside the table.
void UpdatePartners(Door& door, const std::function<void(PartnerTable& table)>& change) {
  for (;;) {
    PartnerUpdate update = ReadPartners(door);
    change(update.table);
    if (WritePartners(door, update)) return;
  }
}

}  // namespace keldo
