#include "platform/process_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace keldo {
namespace {

// The text of a small file of the kernel's (/proc), read with plain calls: the C++ streams would
// bring their locale machinery into every node's start for two lines of text.
std::string TextOf(const std::string& path) {
  std::string text;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[1024];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
    // The kernel gives such a file whole to one read that has room for it.
    if (static_cast<size_t>(n) < sizeof buffer) break;
  }
  ::close(fd);
  return text;
}

std::string FirstLineOf(const std::string& path) {
  std::string text = TextOf(path);
  return text.substr(0, text.find('\n'));
}

bool Blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The words of `text`, as blanks separate them.
std::vector<std::string_view> WordsOf(std::string_view text) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && Blank(text[at])) ++at;
    size_t begin = at;
    while (at < text.size() && !Blank(text[at])) ++at;
    if (at > begin) words.push_back(text.substr(begin, at - begin));
  }
  return words;
}

// The number a word starts with (a sign, then digits); nullopt when it starts with none.  With
// `whole`, nothing may follow the digits.
template <typename Number>
std::optional<Number> NumberOf(std::string_view word, bool whole) {
  std::string text(word);
  if (text.empty() || Blank(text[0])) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  Number value;
  if constexpr (std::is_signed_v<Number>) {
    value = static_cast<Number>(std::strtoll(text.c_str(), &end, 10));
  } else {
    value = static_cast<Number>(std::strtoull(text.c_str(), &end, 10));
  }
  if (end == text.c_str() || errno == ERANGE || (whole && *end != '\0')) return std::nullopt;
  return value;
}

std::string BootId() {
  std::string id = FirstLineOf("/proc/sys/kernel/random/boot_id");
  return id.empty() ? "-" : id;
}

std::string HostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "-";
  std::string host(name);
  for (char& c : host) {
    if (c == ' ') c = '_';
  }
  return host;
}

struct ProcessState {
  char state = '?';
  unsigned long long start = 0;
};

// The state and start time in `text`, a process's /proc/<pid>/stat; nullopt when it is none.
// The command name (field 2) is in parentheses and may hold blanks, so the fields are counted
// from its closing parenthesis.
std::optional<ProcessState> StateIn(std::string_view text) {
  size_t close = text.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  // Field 3 is the state; fields 4..21 lie between it and the start time (22).
  std::vector<std::string_view> fields = WordsOf(text.substr(close + 1));
  if (fields.size() < 20 || fields[0].size() != 1) return std::nullopt;
  std::optional<unsigned long long> start = NumberOf<unsigned long long>(fields[19], true);
  if (!start) return std::nullopt;
  return ProcessState{fields[0][0], *start};
}

std::optional<ProcessState> StateOf(long pid) {
  return StateIn(TextOf("/proc/" + std::to_string(pid) + "/stat"));
}

}  // namespace

std::string OwnProcessIdentity() {
  // /proc/self names this process (as it is after a fork too) and its first field is the pid:
  // one file read, no getpid() before it.
  const std::string text = TextOf("/proc/self/stat");
  std::optional<ProcessState> own = StateIn(text);
  std::optional<long> pid = NumberOf<long>(text.substr(0, text.find(' ')), true);
  if (!pid || !own) pid = static_cast<long>(::getpid());
  return std::to_string(*pid) + " " + std::to_string(own ? own->start : 0) + " " + BootId() + " " +
         HostName();
}

bool ProcessStillRuns(std::string_view identity) {
  std::vector<std::string_view> fields = WordsOf(identity);
  if (fields.size() != 4) return false;
  std::optional<long> pid = NumberOf<long>(fields[0], true);
  std::optional<unsigned long long> start = NumberOf<unsigned long long>(fields[1], true);
  if (!pid || !start || *pid <= 0) return false;
  const std::string_view boot = fields[2], host = fields[3];
  if (host != HostName()) return true;
  if (boot != BootId()) return false;
  std::optional<ProcessState> now = StateOf(*pid);
  return now && now->state != 'Z' && now->state != 'X' && now->start == *start;
}

ProcessView ViewProcess(std::string_view identity, const std::filesystem::path& dir) {
  ProcessView view;
  std::vector<std::string_view> fields = WordsOf(identity);
  std::optional<long> pid = fields.empty() ? std::nullopt : NumberOf<long>(fields[0], false);
  if (!pid) return view;
  view.pid = *pid;
  if (view.pid <= 0) return view;
  const std::string proc = "/proc/" + std::to_string(view.pid);
  view.command = FirstLineOf(proc + "/comm");
  // The current directory of another user's process is not shown (EACCES): works_in stays
  // unknown then.
  struct stat own {};
  struct stat wanted {};
  if (::stat((proc + "/cwd").c_str(), &own) == 0 && ::stat(dir.c_str(), &wanted) == 0) {
    view.works_in = own.st_dev == wanted.st_dev && own.st_ino == wanted.st_ino;
    std::error_code error;
    view.where = std::filesystem::read_symlink(proc + "/cwd", error).string();
  }
  return view;
}

}  // namespace keldo
