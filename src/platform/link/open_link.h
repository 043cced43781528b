#pragma once

#include <memory>

#include "platform/hangup_signals.h"
#include "platform/link/link.h"

namespace keldo {

/// The caller's real line as the settings choose it: a tty device, standard input/output or an
/// inherited socket, with telnet and UTF-8 on top when asked for, SIGHUP and SIGTERM (collected
/// by `signals`, when there are any) counting as a lost carrier.  nullptr when it cannot be
/// opened.
std::unique_ptr<Link> OpenCallerLink(const LinkSettings& settings,
                                     std::shared_ptr<HangupSignals> signals);

/// Whether the caller is on the program's standard input/output.
bool OnStdio(LinkKind kind);

}  // namespace keldo
