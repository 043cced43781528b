#pragma once

#include <memory>

#include "platform/link.h"

namespace keldo {

/// The caller's real line as the settings choose it: a tty device, standard input/output or an
/// inherited socket, with telnet and UTF-8 on top when asked for, SIGHUP and SIGTERM counting as
/// a lost carrier.  nullptr when it cannot be opened.
std::unique_ptr<Link> OpenCallerLink(const LinkSettings& settings);

/// Whether the caller is on the program's standard input/output.
bool OnStdio(LinkKind kind);

}  // namespace keldo
