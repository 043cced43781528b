#pragma once

#include <filesystem>
#include <string_view>

#include "platform/sysop_log.h"

namespace keldo {

/// The real sysop's log.  Without a file, syslog(3) with the ident "keldo" and the facility
/// LOG_USER (every syslog daemon and journald file it by default; the LOG_LOCALn facilities are
/// the site's to hand out), so `journalctl -t keldo` shows the visits; LOG_INFO for a normal
/// end, LOG_WARNING for an abnormal one.  With a file, the line is appended to it.  A file that
/// cannot be written sends the line to the system log instead, with the file's name and the
/// reason.
class SystemSysopLog : public SysopLog {
 public:
  explicit SystemSysopLog(std::filesystem::path game_dir) : game_dir_(std::move(game_dir)) {}

  void Write(std::string_view line, bool abnormal, std::string_view file) override;

  /// Appends `line` and a line end to `path` (created with mode 0666 less the umask when
  /// missing) in one write(2) on a descriptor opened with O_APPEND, so the lines of nodes
  /// writing at once never interleave.  0 when done, else the errno.
  static int AppendLine(const std::filesystem::path& path, std::string_view line);

 private:
  std::filesystem::path game_dir_;
};

}  // namespace keldo
