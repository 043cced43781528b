#include "platform/real_platform.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

#include "platform/console/console_client.h"
#include "platform/console/console_server.h"
#include "platform/console/console_slot.h"
#include "platform/link/open_link.h"
#include "platform/reading_store.h"
#include "platform/terminal_console.h"

namespace keldo {

namespace {

// Whether `fd` is this process's controlling terminal, the one /dev/tty opens.  (A descriptor
// opened through /dev/tty names /dev/tty itself, so the devices cannot be compared.)
bool IsControllingTerminal(int fd) {
  return ::isatty(fd) && ::tcgetsid(fd) == ::getsid(0);
}

// Signals that must never end a visit, blocked (never delivered) for the whole process in the
// same call that blocks the hang-ups: SIGPIPE (a caller's line or a log that is gone shows as
// an error of the write), and SIGINT and SIGQUIT, which Ctrl-C and Ctrl-\ typed by a caller
// on a line that is still cooked raise (the BBS would get no exit code and the record would not
// be written back).  The module starts no program, which would inherit the mask.
sigset_t NeverEnding() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGQUIT);
  return set;
}

std::shared_ptr<HangupSignals> WatchSignals() {
  const sigset_t never_ending = NeverEnding();
  return HangupSignals::Watch(&never_ending);
}

}  // namespace

RealPlatform::RealPlatform() : hangup_signals_(WatchSignals()), data_dir_(".") {
  std::unique_ptr<LocalConsole> shown;
  if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) {
    shown = OpenTerminalConsole(STDIN_FILENO, STDOUT_FILENO);
  }
  if (!shown) shown = std::make_unique<HeadlessConsole>();
  console_ = std::make_unique<ConsoleSlot>(std::move(shown));
  data_dir_.KeepReadingIn(ReadingStore::ForThisUser());
}

RealPlatform::~RealPlatform() {
  console_.reset();  // before the terminal it may show on
  own_tty_.Close();
  // The watch's last events (the console socket's removal) into the reading and the stamp kept,
  // then the reading saved for the next node, which then needs no listing at its start.
  data_dir_.Rest();
  data_dir_.SaveReading();
}

LocalConsole& RealPlatform::console() {
  return *console_;
}

std::optional<std::string> RealPlatform::GetEnv(const char* name) const {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

void RealPlatform::ListenForViewers() {
  if (!console_node_) return;
  const int node = *std::exchange(console_node_, std::nullopt);
  std::string why;  // no console: the node runs on, `keldo-admin attach` tells the sysop
  std::string taken_over;
  std::unique_ptr<ConsoleServer> server;
  // The socket is a name of the data directory like the game's files: entered into its kept
  // reading, it costs the next lookup no listing.
  const bool offered = data_dir_.MakeEntry(ConsoleSocketName(node).string(), [&] {
    server = ConsoleServer::Listen(data_dir_.path() / ConsoleSocketName(node), &why,
                                   ConsoleServer::kStuckLimit, &taken_over);
    return server != nullptr;
  });
  if (offered) console_->Offer(std::move(server));
  if (!taken_over.empty()) {
    // Another user's process had the console's name: whatever came of it, it is said on the
    // local screen.
    ScreenModel& screen = console_->screen();
    screen.Write(taken_over);
    screen.NewLine();
    console_->Present();
  }
}

void RealPlatform::AboutToWait() {
  // The caller has the first screen: the console socket costs its start nothing now.
  ListenForViewers();
  // The socket's name went into the reading under the watch, which is put down for the wait.
  data_dir_.Rest();
  // Then, the first time, the saved copy the start took is checked by a listing and saved.
  data_dir_.SettleReading();
}

bool RealPlatform::NodeRunning(int node) {
  // A node answers within a second of its key wait; one busy longer than this is taken as gone.
  constexpr int kAnswerMs = 2000;
  NodeAnswer answer =
      AskNode(data_dir_.path() / ConsoleSocketName(node), ConsoleRequest::kStatus, kAnswerMs);
  return answer.kind == NodeAnswer::Kind::kAnswered && answer.message.kind == kStatusMessage;
}

std::unique_ptr<Link> RealPlatform::OpenLink(const LinkSettings& settings) {
  std::unique_ptr<Link> link = OpenCallerLink(settings, hangup_signals_);
  if (link && !settings.local_screen) {
    // Nothing tells the sysop's terminal from one the caller sees too (the pty a BBS runs the
    // door on shows the caller everything drawn there, and sends the caller's keys as the
    // sysop's): without LOCALSCREEN ON no terminal is the local screen, and `keldo-admin attach`
    // shows the node.  The terminal console has drawn nothing yet, so nothing reaches it.
    console_->Replace(std::make_unique<HeadlessConsole>());
  } else if (link && OnStdio(settings.kind) && !own_tty_.valid()) {
    // Standard output is the caller's now: the sysop's screen must not be drawn there.  The
    // process's own terminal serves when it is not the caller's line too (a stdio door on a
    // pseudo-terminal usually has that as its controlling terminal).
    std::unique_ptr<LocalConsole> shown;
    if (!IsControllingTerminal(STDIN_FILENO) && !IsControllingTerminal(STDOUT_FILENO)) {
      // Only in its foreground: drawing from the background would stop the door (SIGTTOU).
      UniqueFd tty(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
      if (tty.valid() && ::tcgetpgrp(tty.get()) == ::getpgrp()) {
        shown = OpenTerminalConsole(tty.get(), tty.get());
        own_tty_ = std::move(tty);
      }
    }
    if (!shown) shown = std::make_unique<HeadlessConsole>();
    console_->Replace(std::move(shown));
  }
  return link;
}

}  // namespace keldo
