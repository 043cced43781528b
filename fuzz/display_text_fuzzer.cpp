// Display text with colour codes, to a caller and the local screen: no crash, and the caller's
// bytes are the text with every code replaced by a colour sequence.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "base/text.h"
#include "door/door.h"
#include "door/door_output.h"
#include "support/door_fixture.h"
#include "support/scripted_platform.h"
#include "support/session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static keldo::testing::TempDir dir;
  keldo::testing::ScriptedPlatform platform(dir.path());
  keldo::Door door(platform);
  keldo::testing::ScriptedLink& caller = keldo::testing::Remote(door);
  std::string_view text(reinterpret_cast<const char*>(data), size);
  keldo::Print(door, text);
  std::string visible = keldo::StripCodes(text);
  // Without escape bytes in the text, what is left of the caller's bytes after dropping the
  // colour sequences is exactly the visible text.
  if (visible.find('\x1b') == std::string::npos) {
    std::string shown;
    for (size_t i = 0; i < caller.sent_.size(); ++i) {
      if (caller.sent_[i] == '\x1b') {
        while (i < caller.sent_.size() && caller.sent_[i] != 'm') ++i;
        continue;
      }
      shown.push_back(caller.sent_[i]);
    }
    if (shown != visible) std::abort();
  }
  return 0;
}
