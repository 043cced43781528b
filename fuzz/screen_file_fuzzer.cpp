// ANSI pictures: any file contents are shown without a crash, on both sides.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "base/module_end.h"
#include "door/door.h"
#include "door/screen_file.h"
#include "support/door_fixture.h"
#include "support/game_files.h"
#include "support/scripted_platform.h"
#include "support/session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Static, so one directory serves every input of the process and each writes the same file name;
  // platform and door are built anew.
  static keldo::testing::TempDir dir;
  keldo::testing::WriteFile(dir.path() / "ALLEY.Ans",
                            std::string_view(reinterpret_cast<const char*>(data), size));
  keldo::testing::ScriptedPlatform platform(dir.path());
  keldo::Door door(platform);
  keldo::testing::Remote(door);
  // ModuleEnd counts as an ordinary way out of the picture; any other exception escapes and is
  // reported as a crash.
  try {
    keldo::ShowScreen(door, "ALLEY");
  } catch (const keldo::ModuleEnd&) {
  }
  return 0;
}
