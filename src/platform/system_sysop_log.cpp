/*
 * Routes a visit's line to the system log or to a file. AppendLine reports failure as an errno
 * value, which Write turns into text and passes on to ToSystemLog.
 */
#include "platform/system_sysop_log.h"

#include <fcntl.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace keldo {
namespace {

void ToSystemLog(std::string_view line, bool abnormal) {
  std::string text(line);
  openlog("keldo", LOG_PID, LOG_USER);
  syslog((abnormal ? LOG_WARNING : LOG_INFO) | LOG_USER, "%s", text.c_str());
  closelog();
}

}  // namespace

int SystemSysopLog::AppendLine(const std::filesystem::path& path, std::string_view line) {
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return errno;
  std::string text(line);
  text += '\n';
  ssize_t written;
  do {
    written = ::write(fd, text.data(), text.size());
  } while (written < 0 && errno == EINTR);
  // A short write is not continued, as the rest could land after another node's line: 40 of 60
  // bytes written returns ENOSPC, and those 40 stay in the file.
  int error = written < 0 ? errno : (static_cast<size_t>(written) == text.size() ? 0 : ENOSPC);
  if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  return error;
}

void SystemSysopLog::Write(std::string_view line, bool abnormal, std::string_view file) {
  if (file.empty()) {
    ToSystemLog(line, abnormal);
    return;
  }
  std::filesystem::path path(file);
  if (path.is_relative()) path = game_dir_ / path;
  if (int error = AppendLine(path, line); error != 0) {
    std::string text(line);
    text += " (LOGFILE ";
    text += file;
    text += ": ";
    text += std::strerror(error);
    text += ")";
    // A warning even after a normal visit, because the log file itself failed.
    ToSystemLog(text, true);
  }
}

}  // namespace keldo
