// The door configuration file: any bytes, read as ZR.1, never crash the reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/module_end.h"
#include "door/door.h"
#include "door/door_config.h"
#include "support/game_files.h"
#include "support/scripted_platform.h"
#include "support/session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static keldo::testing::TempDir dir;
  keldo::testing::WriteFile(dir.path() / "ZR.1",
                            std::string_view(reinterpret_cast<const char*>(data), size));
  keldo::testing::ScriptedPlatform platform(dir.path());
  keldo::Door door(platform);
  try {
    keldo::ReadDoorConfig(door, "ZR.1");
  } catch (const keldo::ModuleEnd&) {
  }
  return 0;
}
