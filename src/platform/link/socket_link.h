#pragma once

#include <memory>

#include "platform/link/fd_link.h"

namespace keldo {

/// The caller on socket descriptor `fd`, inherited from the BBS (which passes its number where
/// a COM port would go).  The door closes its copy at the end; the BBS's own copy keeps the
/// connection.  nullptr when `fd` is no open socket.
std::unique_ptr<FdLink> OpenSocketLink(int fd);

}  // namespace keldo
