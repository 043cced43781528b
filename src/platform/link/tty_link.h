#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/link/fd_link.h"

namespace keldo {

/// The caller on a serial line (the default driver, and DIGI): tty device `path` in raw 8N1 at
/// `lock_baud` (0: the device's present speed), RTS/CTS flow control, hang-up on the last close,
/// the carrier from DCD.  A device without modem lines (a pseudo-terminal) has carrier until it
/// is hung up.  nullptr when the device cannot be opened or is no terminal.
std::unique_ptr<FdLink> OpenTtyLink(const std::string& path, int32_t lock_baud);

/// The device the default driver uses for COM port `com_port` (1 = COM1): /dev/ttyS0 onwards.
std::string SerialDevice(int com_port);

}  // namespace keldo
