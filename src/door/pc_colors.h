#pragma once

#include <cstdint>

namespace keldo {

/// The ANSI colour number (0..7, added to 30 for a text colour and to 40 for a background) of a
/// PC colour index: the PC counts blue, green, cyan, red where ANSI counts red, green, yellow,
/// blue.  A PC colour 8..15 is the bright form of `color % 8`.
constexpr int AnsiColorOf(uint8_t pc_color) {
  constexpr int kTable[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kTable[pc_color % 8];
}

}  // namespace keldo
