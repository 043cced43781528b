#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace keldo {

/// The system log's socket as every syslog daemon and journald offer it.
inline constexpr const char* kSystemLogSocket = "/dev/log";

/// Hands `line` to the syslog daemon listening on the Unix socket `socket_path`, as syslog(3)
/// would: "<priority>Mmm dd hh:mm:ss ident[pid]: line", a datagram, or a NUL-ended message on a
/// stream socket.  Unlike syslog(3), which drops a line it cannot deliver without a word, it
/// says whether the daemon took it: empty when it did, else why not ("No such file or
/// directory" when there is no daemon).  It never blocks for long: a daemon that takes nothing
/// for a second counts as not taking the line.  `priority` is a syslog facility and level.
std::string SendToSystemLog(const std::filesystem::path& socket_path, int priority,
                            std::string_view ident, std::string_view line);

/// Whether a syslog daemon answers on `socket_path`, without sending it anything: empty when one
/// does, else why not.
std::string SystemLogAnswers(const std::filesystem::path& socket_path);

}  // namespace keldo
