// Types arbitrary keys into the reply editor: the lines stay within 80 characters, the cursor
// within the window's rows and the screen, and the editor ends within the lines it was given.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "messages/line_composer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  keldo::LineComposer composer(5, 4, 19);
  for (size_t i = 0; i < size && !composer.Done(); ++i) {
    composer.Key(data[i]);
    composer.TakeOutput();
    if (composer.column() < 1 || composer.column() > 80 || composer.row() < 19 ||
        composer.row() > 24) {
      std::abort();
    }
  }
  if (composer.LinesUsed() < 1 || composer.LinesUsed() > 5) std::abort();
  for (int n = 1; n <= 5; ++n) {
    if (composer.Line(n).size() > 80) std::abort();
  }
  return 0;
}
