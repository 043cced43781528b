#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/sysop_log.h"
#include "platform/system_log_socket.h"

namespace keldo {

/// The file in the game directory that takes the lines the system log cannot take.
inline constexpr std::string_view kFallbackLogName = "KELDO.LOG";

/// How a log file is opened for a line (SystemSysopLog::AppendLine).
struct LogFileRules {
  bool no_follow = false;  // a symbolic link in the file's place is refused, never followed
  /// Written first when this write creates the file; empty: nothing.
  std::string_view first_line;
};

/// The real sysop's log.  Without a file, the system log: ident "keldo", facility LOG_USER
/// (every syslog daemon and journald file it by default; the LOG_LOCALn facilities are the
/// site's to hand out), so `journalctl -t keldo` shows the visits; LOG_INFO for a normal end,
/// LOG_WARNING for an abnormal one.  With a file, the line is appended to it.  A file that
/// cannot be written sends the line to the system log instead, with the file's name and the
/// reason.  When the system log cannot take a line either (no daemon: containers, minimal
/// hosts), it is appended to KELDO.LOG in the game directory, whose first line says why, so no
/// end goes without a trace.
class SystemSysopLog : public SysopLog {
 public:
  explicit SystemSysopLog(std::filesystem::path game_dir,
                          std::filesystem::path system_log_socket = kSystemLogSocket)
      : game_dir_(std::move(game_dir)), system_log_socket_(std::move(system_log_socket)) {}

  void Write(std::string_view line, bool abnormal, std::string_view file) override;

  /// Where a line of a node whose LOGFILE is `file` (empty: none) would go now, found without
  /// writing or creating anything.
  struct Route {
    std::string where;  // for the sysop: "to the system log", "to LOGFILE visits.log"...
    /// Why LOGFILE cannot take the lines; empty when it can or there is none.
    std::string logfile_refusal;
    /// Why KELDO.LOG cannot take them when the system log does not; empty otherwise.
    std::string fallback_refusal;
  };
  Route RouteFor(std::string_view file) const;

  /// Appends `line` and a line end to `path` (created with mode 0666 less the umask when
  /// missing) in one write(2) on a descriptor opened with O_APPEND, so the lines of nodes
  /// writing at once never interleave.  Only a regular file takes the line: the open never
  /// blocks (a FIFO without a reader would hold the node for good), and a FIFO, a device or a
  /// directory is refused.  Empty when done, else why not, for the sysop.
  static std::string AppendLine(const std::filesystem::path& path, std::string_view line,
                                const LogFileRules& rules);

 private:
  std::filesystem::path LogFilePath(std::string_view file) const;

  std::filesystem::path game_dir_;
  std::filesystem::path system_log_socket_;
};

}  // namespace keldo
