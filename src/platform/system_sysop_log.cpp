#include "platform/system_sysop_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace keldo {
namespace {

std::string KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return {};
}

std::string NotRegular(mode_t mode) {
  std::string kind = KindOf(mode);
  return kind.empty() ? "not a regular file" : kind + ", not a regular file";
}

constexpr const char* kLinkRefused = "a symbolic link, which is not followed";

// Why the open of `path` failed with `error`, in words for the sysop: what stands there when
// it is no regular file, else the system's reason.
std::string OpenRefusal(const std::filesystem::path& path, int error, bool no_follow) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode) && no_follow) {
    return kLinkRefused;
  }
  if ((error == ENXIO || error == EISDIR) && ::stat(path.c_str(), &info) == 0 &&
      !S_ISREG(info.st_mode)) {
    return NotRegular(info.st_mode);
  }
  return std::strerror(error);
}

// A descriptor for appending to `path`, or -1 with `why` set.  Opened without blocking, which
// a FIFO with no reader would do for ever, and taken only when it is a regular file; then
// blocking again, as an ordinary write is.  `created` tells whether this open made the file.
int OpenForAppend(const std::filesystem::path& path, const LogFileRules& rules, bool& created,
                  std::string& why) {
  int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  if (rules.no_follow) flags |= O_NOFOLLOW;
  created = false;
  int fd = -1;
  int error = 0;
  if (rules.first_line.empty()) {
    fd = ::open(path.c_str(), flags | O_CREAT, 0666);
    error = fd < 0 ? errno : 0;
  } else {
    // Exclusively first, so the one node that makes the file writes its first line; a file
    // removed between the two opens is made anew.
    for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
      fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0666);
      if (fd >= 0) {
        created = true;
        break;
      }
      error = errno;
      if (error != EEXIST) break;
      fd = ::open(path.c_str(), flags);
      error = fd < 0 ? errno : 0;
      if (error != ENOENT) break;
    }
  }
  if (fd < 0) {
    why = OpenRefusal(path, error, rules.no_follow);
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    why = NotRegular(info.st_mode);
    ::close(fd);
    return -1;
  }
  int status = ::fcntl(fd, F_GETFL);
  if (status >= 0 && (status & O_NONBLOCK) != 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  return fd;
}

// Why `path` could not take a line now, found without writing to it or creating it; empty when
// it could.
std::string WouldRefuse(const std::filesystem::path& path, bool no_follow) {
  struct stat info {};
  if ((no_follow ? ::lstat(path.c_str(), &info) : ::stat(path.c_str(), &info)) == 0) {
    if (S_ISLNK(info.st_mode)) return kLinkRefused;
    if (!S_ISREG(info.st_mode)) return NotRegular(info.st_mode);
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return std::strerror(errno);
    return {};
  }
  if (errno != ENOENT) return std::strerror(errno);
  std::filesystem::path parent = path.parent_path();
  if (::faccessat(AT_FDCWD, parent.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return "it cannot be created: " + parent.string() + ": " + std::strerror(errno);
  }
  return {};
}

int Priority(bool abnormal) {
  return (abnormal ? LOG_WARNING : LOG_INFO) | LOG_USER;
}

}  // namespace

std::string SystemSysopLog::AppendLine(const std::filesystem::path& path, std::string_view line,
                                       const LogFileRules& rules) {
  bool created = false;
  std::string why;
  int fd = OpenForAppend(path, rules, created, why);
  if (fd < 0) return why;
  std::string text;
  if (created && !rules.first_line.empty()) {
    text = rules.first_line;
    text += '\n';
  }
  text += line;
  text += '\n';
  ssize_t written;
  do {
    written = ::write(fd, text.data(), text.size());
  } while (written < 0 && errno == EINTR);
  int error = written < 0 ? errno : (static_cast<size_t>(written) == text.size() ? 0 : ENOSPC);
  if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  return error == 0 ? std::string() : std::strerror(error);
}

std::filesystem::path SystemSysopLog::LogFilePath(std::string_view file) const {
  std::filesystem::path path(file);
  return path.is_relative() ? game_dir_ / path : path;
}

void SystemSysopLog::Write(std::string_view line, bool abnormal, std::string_view file) {
  std::string text(line);
  if (!file.empty()) {
    // A log named from the game directory is never reached through a link: anyone who may
    // write there could plant one pointing at a file of the node's user.
    bool relative = std::filesystem::path(file).is_relative();
    std::string why = AppendLine(LogFilePath(file), line, {relative, {}});
    if (why.empty()) return;
    text += " logfile=" + QuotedLogValue(std::string(file) + ": " + why);
    abnormal = true;
  }
  std::string refused = SendToSystemLog(system_log_socket_, Priority(abnormal), "keldo", text);
  if (refused.empty()) return;
  // Nothing is left to tell when this fails too: standard error may be the caller's line.
  std::string first = "# keldo: the system log (" + system_log_socket_.string() +
                      ") did not take the sysop's log lines (" + refused +
                      "), so they are appended here";
  AppendLine(game_dir_ / kFallbackLogName, text, {true, first});
}

SystemSysopLog::Route SystemSysopLog::RouteFor(std::string_view file) const {
  Route route;
  if (!file.empty()) {
    route.logfile_refusal =
        WouldRefuse(LogFilePath(file), std::filesystem::path(file).is_relative());
    if (route.logfile_refusal.empty()) {
      route.where = "to LOGFILE " + std::string(file);
      return route;
    }
  }
  std::string refused = SystemLogAnswers(system_log_socket_);
  if (refused.empty()) {
    route.where = "to the system log";
    return route;
  }
  route.fallback_refusal = WouldRefuse(game_dir_ / kFallbackLogName, true);
  std::string no_system_log =
      "there is no system log (" + system_log_socket_.string() + ": " + refused + ")";
  route.where =
      route.fallback_refusal.empty()
          ? "to " + std::string(kFallbackLogName) + " in the game directory, as " + no_system_log
          : "nowhere: " + no_system_log + ", and " + std::string(kFallbackLogName) +
                " cannot take them (" + route.fallback_refusal + ")";
  return route;
}

}  // namespace keldo
