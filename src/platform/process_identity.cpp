#include "platform/process_identity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace keldo {
namespace {

std::string FirstLineOf(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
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

// The state and start time of process `pid` from /proc/<pid>/stat; nullopt when there is none.
// The command name (field 2) is in parentheses and may hold blanks, so the fields are counted
// from its closing parenthesis.
std::optional<ProcessState> StateOf(long pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t close = text.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(text.substr(close + 1));
  ProcessState result;
  fields >> result.state;
  // Fields 4..21 lie between the state (3) and the start time (22).
  std::string skipped;
  for (int field = 4; field <= 21; ++field) fields >> skipped;
  if (!(fields >> result.start)) return std::nullopt;
  return result;
}

}  // namespace

std::string OwnProcessIdentity() {
  long pid = static_cast<long>(::getpid());
  std::optional<ProcessState> own = StateOf(pid);
  return std::to_string(pid) + " " + std::to_string(own ? own->start : 0) + " " + BootId() + " " +
         HostName();
}

bool ProcessStillRuns(std::string_view identity) {
  std::istringstream fields{std::string(identity)};
  long pid = 0;
  unsigned long long start = 0;
  std::string boot, host, extra;
  if (!(fields >> pid >> start >> boot >> host) || (fields >> extra) || pid <= 0) return false;
  if (host != HostName()) return true;
  if (boot != BootId()) return false;
  std::optional<ProcessState> now = StateOf(pid);
  return now && now->state != 'Z' && now->state != 'X' && now->start == start;
}

ProcessView ViewProcess(std::string_view identity, const std::filesystem::path& dir) {
  ProcessView view;
  std::istringstream fields{std::string(identity)};
  if (!(fields >> view.pid) || view.pid <= 0) return view;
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
