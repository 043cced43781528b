#pragma once

#include <cstdint>
#include <memory>

#include "platform/link/fd_link.h"

namespace keldo {

/// The caller on standard input/output, as BBS packages run stdio doors: a terminal there (often
/// a pseudo-terminal left in cooked mode) is put into raw mode for the session, at `lock_baud`
/// when that is not 0, and given back as found at the end; a socket or pipes are used as they
/// are.  The carrier follows DCD only on a terminal with modem lines whose settings honour them
/// (CLOCAL off).  The descriptors stay open.  nullptr when either is not open.
std::unique_ptr<FdLink> OpenStdioLink(int32_t lock_baud);

}  // namespace keldo
