#pragma once

#include <optional>
#include <string>

#include "admin_command.h"

namespace keldo::admin {

/// The player number N of `show` and `set` (0..32767), or a message on `io.err`.
std::optional<int> PlayerArgument(const std::string& text, CommandIo& io);

}  // namespace keldo::admin
