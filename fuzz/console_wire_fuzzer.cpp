// What arrives on a node's console socket, from either end: any bytes, cut anywhere, never crash
// the readers, and every frame they give is a screen the terminal console can draw.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/console/console_wire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t step = static_cast<size_t>(data[0] % 17) + 1;
  std::string_view wire(reinterpret_cast<const char*>(data + 1), size - 1);

  keldo::ConsoleMessageReader messages;
  keldo::ConsoleKeyReader keys;
  for (size_t at = 0; at < wire.size(); at += step) {
    messages.Feed(wire.substr(at, step));
    keys.Feed(wire.substr(at, step));
    while (auto message = messages.Next()) {
      const keldo::ScreenModel& screen = message->screen;
      if (screen.column() < 1 || screen.column() > keldo::ScreenModel::kColumns ||
          screen.row() < 1 || screen.row() > keldo::ScreenModel::kRows ||
          message->text.size() > keldo::kMaxPayloadSize) {
        std::abort();
      }
    }
    while (auto key = keys.Next()) {
      if (key->ch == 0 && key->scan == 0) std::abort();
    }
  }
  return 0;
}
