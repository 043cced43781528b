// The game's binary files as another program or a broken disk may leave them: the player file,
// the module list, the maintenance and partner files read from any bytes at any length, without
// a crash and without a byte of the file changed by reading it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/module_end.h"
#include "data/maintenance.h"
#include "data/module_list.h"
#include "data/partner_file.h"
#include "data/player_file.h"
#include "data/player_scan.h"
#include "door/door.h"
#include "support/game_files.h"
#include "support/scripted_platform.h"
#include "support/session.h"

namespace {

template <typename Read>
void Survive(Read read) {
  try {
    read();
  } catch (const keldo::ModuleEnd&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using keldo::testing::ReadFile;
  using keldo::testing::WriteFile;
  static keldo::testing::TempDir dir;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const char* name : {"ZELTOR.DAT", "VOD.DAT", "ZRMaint.Dat", "PARTNER.DAT"}) {
    WriteFile(dir.path() / name, bytes);
  }
  keldo::testing::ScriptedPlatform platform(dir.path());
  keldo::Door door(platform);
  Survive([&] { keldo::ReadModuleList(door); });
  Survive([&] { keldo::ReadMaintenance(door); });
  Survive([&] { keldo::ReadPartners(door); });
  Survive([&] {
    keldo::ScanPlayers(door, "ZELTOR.DAT", 0, [](int, const keldo::PlayerRecord& record) {
      return !record.Get(keldo::player::Alias).empty() || record.Get(keldo::player::Rank) != 0;
    });
  });
  for (int index : {0, 1, 149, -1}) {
    keldo::PlayerRecord record;
    Survive([&] { keldo::ReadPlayerRecord(door, "ZELTOR.DAT", index, record); });
  }
  for (const char* name : {"ZELTOR.DAT", "VOD.DAT", "ZRMaint.Dat", "PARTNER.DAT"}) {
    if (ReadFile(dir.path() / name) != bytes) std::abort();  // reading changed the file
  }
  return 0;
}
