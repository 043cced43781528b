#pragma once

#include <memory>

#include "platform/local_console.h"

namespace keldo {

/// The local console on a real terminal, drawn with ncursesw.  `in_fd` and `out_fd` are the
/// terminal's descriptors (they may be the same).  The terminal is taken over only when there is
/// something to show, so a run that ends before drawing anything leaves it untouched; `Close`
/// gives it back and leaves the last screen's text on it.
std::unique_ptr<LocalConsole> OpenTerminalConsole(int in_fd, int out_fd);

}  // namespace keldo
