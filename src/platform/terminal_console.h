#pragma once

#include <memory>
#include <string>

#include "platform/local_console.h"

namespace keldo {

/// The local console on a real terminal, drawn with ncursesw.  `in_fd` and `out_fd` are the
/// terminal's descriptors (they may be the same).  The terminal is taken over only when there is
/// something to show, so a run that ends before drawing anything leaves it untouched; `Close`
/// gives it back and leaves the last screen's text on it.
///
/// A `help_line` (ASCII) is drawn in reverse video on the row below the screen, or on the
/// terminal's last row when it has no row to spare; with one, the terminal is taken over at the
/// first Present even before anything is on the screen.
std::unique_ptr<LocalConsole> OpenTerminalConsole(int in_fd, int out_fd,
                                                  std::string help_line = {});

}  // namespace keldo
