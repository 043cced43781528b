/*
 * Forks a /bin/sh child with its standard output on a pipe, gathers what it prints until the pipe
 * closes, then reaps it and notes a failure at the end of the returned text.
 */
#include "support/shell_source.h"

#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace keldo::testing {

std::string SourcedByShell(const std::filesystem::path& dir, const std::string& file,
                           const std::vector<std::string>& names) {
  // The directory, the file and the names reach the shell as arguments, never as its text.
  const char* script =
      "cd \"$1\" && . \"./$2\" && shift 2 && for n; do eval \"v=\\${$n}\"; printf '%s\\n' \"$v\"; "
      "done";
  std::vector<std::string> args = {"sh", "-c", script, "sh", dir.string(), file};
  args.insert(args.end(), names.begin(), names.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int out[2];
  if (::pipe(out) != 0) return "(no pipe)";
  pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::close(out[1]);
    ::execv("/bin/sh", argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  std::string printed;
  char buffer[512];
  ssize_t n;
  // Read to the end before waitpid: a child with more output than the pipe holds would block, and
  // neither side would finish.
  while ((n = ::read(out[0], buffer, sizeof buffer)) > 0)
    printed.append(buffer, static_cast<size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // The raw wait status, not the exit code: exit 1 shows as 256 on Linux.
  if (status != 0) printed += "(shell status " + std::to_string(status) + ")";
  return printed;
}

}  // namespace keldo::testing
