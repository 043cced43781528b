#pragma once

#include <string>
#include <string_view>

namespace keldo {

/// This process as a marker file names it: "<pid> <start> <boot id> <host>", where <start> is
/// the process's start time in clock ticks since boot.  The pid alone is not enough: after a
/// node is killed its pid may be given to another process, and after a reboot every pid is.
std::string OwnProcessIdentity();

/// Whether the process `identity` (as OwnProcessIdentity wrote it) still runs.  False when it
/// names another boot of this machine, a pid that is gone or only a zombie, a pid a later
/// process has taken, or when it is not an identity at all (a node killed while writing it).
/// True for a process of another host, which cannot be looked at from here.
bool ProcessStillRuns(std::string_view identity);

}  // namespace keldo
