/*
 * Runs code under another user id in forked children and brings their output back through pipes.
 * The constructor starts a listening child and waits for its one-byte report; Stop closes the stop
 * pipe and collects what the child received. RunAsUser does the same for a single function. End of
 * file serves as a signal, so each process closes the pipe ends it does not use.
 */
#include "support/foreign_listener.h"

#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace keldo::testing {
namespace {

// The groups go first, because after setuid the process no longer has the right to change them.
bool BecomeUser(uid_t uid) {
  return ::setgroups(0, nullptr) == 0 && ::setgid(static_cast<gid_t>(uid)) == 0 &&
         ::setuid(uid) == 0;
}

void WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// Returns once every copy of the write end is closed, or on a read error.
std::string ReadToEnd(int fd) {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return bytes;
    bytes.append(buffer, static_cast<size_t>(n));
  }
}

// The child: listens, takes every connection and reads it until `stop` ends, then reports.
[[noreturn]] void Listen(const std::filesystem::path& path, uid_t uid, int ready, int stop,
                         int result) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ::umask(0);  // open to everyone: the impostor wants the sysop to connect
  // The switch comes before bind so that the socket file belongs to `uid`.
  bool ok = BecomeUser(uid) && fd >= 0 &&
            ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(fd, 8) == 0;
  WriteAll(ready, ok ? "y" : "n");
  ::close(ready);
  if (!ok) ::_exit(1);
  std::vector<pollfd> fds = {{stop, POLLIN, 0}, {fd, POLLIN, 0}};
  std::string received;
  // Once told to stop, it takes what is still on its way before it reports.
  bool stopping = false;
  for (;;) {
    // Waits without limit until told to stop; from then on, 200 ms without an event ends the loop.
    int ready_count = ::poll(fds.data(), fds.size(), stopping ? 200 : -1);
    if (ready_count < 0) continue;
    if (ready_count == 0) break;
    if (fds[0].revents != 0) {
      stopping = true;
      // A closed pipe would report its hang-up on every poll, and the 200 ms timeout would never
      // come.
      fds[0].fd = -1;
    }
    if (fds[1].revents & POLLIN) {
      int peer = ::accept(fd, nullptr, nullptr);
      if (peer >= 0) fds.push_back({peer, POLLIN, 0});
    }
    // Connections start at index 2, after the stop pipe and the listening socket. One accepted
    // just now has revents 0 and is read after the next poll.
    for (size_t i = 2; i < fds.size(); ++i) {
      if (fds[i].revents == 0) continue;
      char buffer[4096];
      ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        received.append(buffer, static_cast<size_t>(n));
      } else {
        fds[i].fd = -1;  // poll skips it from now on
      }
    }
  }
  WriteAll(result, received);
  ::_exit(0);
}

}  // namespace

bool ForeignListener::CanRun() {
  return ::geteuid() == 0;
}

ForeignListener::ForeignListener(const std::filesystem::path& path, uid_t uid) {
  int ready[2], stop[2], result[2];
  if (::pipe(ready) != 0 || ::pipe(stop) != 0 || ::pipe(result) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(ready[0]);
    ::close(stop[1]);
    ::close(result[0]);
    // Does not return, so the child never goes on into the test's own code.
    Listen(path, uid, ready[1], stop[0], result[1]);
  }
  ::close(ready[1]);
  ::close(stop[0]);
  ::close(result[1]);
  stop_fd_ = stop[1];
  result_fd_ = result[0];
  // Blocks until the child reports. If it dies first, the string is empty and listening_ stays
  // false.
  listening_ = ReadToEnd(ready[0]) == "y";
  ::close(ready[0]);
}

std::string ForeignListener::Stop() {
  // Covers a failed start and a second call, such as the destructor's after an explicit Stop.
  if (pid_ <= 0) return {};
  ::close(stop_fd_);
  // Reading comes before waitpid: a child with more bytes than the pipe holds would block in write
  // and never exit.
  std::string received = ReadToEnd(result_fd_);
  ::close(result_fd_);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
  return received;
}

ForeignListener::~ForeignListener() {
  Stop();
}

std::string RunAsUser(uid_t uid, void (*body)(int out_fd, const std::filesystem::path& arg),
                      const std::filesystem::path& arg) {
  int out[2];
  if (::pipe(out) != 0) return {};
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(out[0]);
    // When the switch fails, `body` is skipped and the result is empty.
    if (BecomeUser(uid)) body(out[1], arg);
    ::_exit(0);
  }
  ::close(out[1]);
  std::string bytes = ReadToEnd(out[0]);
  ::close(out[0]);
  ::waitpid(pid, nullptr, 0);
  return bytes;
}

}  // namespace keldo::testing
