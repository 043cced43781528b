#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "admin_command.h"

namespace keldo::admin {

/// The player number N of `show` and `set` (0..32767), or a message on `io.err`.
std::optional<int> PlayerArgument(const std::string& text, CommandIo& io);

/// The player number N of the message-file commands (0..255: OLM.N), or a message on `io.err`
/// naming `command`.
std::optional<int> MessagePlayerArgument(std::string_view command, const std::string& text,
                                         CommandIo& io);

}  // namespace keldo::admin
