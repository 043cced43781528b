// Feeds arbitrary bytes to the ANSI interpreter in chunks whose sizes come from the input, and
// checks that the cursor never leaves the window and that the screen ends as it does when the
// same bytes come in one piece.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "door/ansi_interpreter.h"
#include "platform/screen_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the chunk sizes, so that sequences get cut at every kind of place.
  const size_t step = static_cast<size_t>(data[0] % 17) + 1;
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  keldo::ScreenModel whole;
  keldo::AnsiInterpreter whole_ansi;
  whole_ansi.Write(text, whole);

  keldo::ScreenModel screen;
  keldo::AnsiInterpreter ansi;
  size_t chunk = step;
  while (!text.empty()) {
    const size_t n = chunk < text.size() ? chunk : text.size();
    ansi.Write(text.substr(0, n), screen);
    text.remove_prefix(n);
    chunk = chunk % step + 1;  // 1..step, varying between calls
    if (screen.column() < 1 || screen.column() > keldo::ScreenModel::kColumns ||
        screen.row() < screen.window_top() || screen.row() > screen.window_bottom()) {
      std::abort();
    }
  }
  for (int row = 1; row <= keldo::ScreenModel::kRows; ++row) {
    for (int column = 1; column <= keldo::ScreenModel::kColumns; ++column) {
      if (!(screen.At(column, row) == whole.At(column, row))) std::abort();
    }
  }
  if (screen.column() != whole.column() || screen.row() != whole.row()) std::abort();
  return 0;
}
