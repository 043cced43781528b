/*
 * Turns SIGHUP and SIGTERM into a sticky flag read from a signalfd. Watch blocks them before
 * making the descriptor, Raised drains it, and the destructor restores the mask.
 */
#include "platform/hangup_signals.h"

#include <sys/signalfd.h>
#include <unistd.h>

namespace keldo {
namespace {

sigset_t HangupSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

std::unique_ptr<HangupSignals> HangupSignals::Watch(const sigset_t* kept_blocked) {
  const sigset_t hangups = HangupSet();
  sigset_t blocked = hangups;
  if (kept_blocked != nullptr) sigorset(&blocked, &blocked, kept_blocked);
  sigset_t mask_after;
  if (::pthread_sigmask(SIG_BLOCK, &blocked, &mask_after) != 0) return nullptr;
  // The saved mask predates the block, so restoring it without this would unblock the kept
  // signals.
  if (kept_blocked != nullptr) sigorset(&mask_after, &mask_after, kept_blocked);
  int fd = ::signalfd(-1, &hangups, SFD_NONBLOCK | SFD_CLOEXEC);
  if (fd < 0) {
    ::pthread_sigmask(SIG_SETMASK, &mask_after, nullptr);
    return nullptr;
  }
  return std::make_unique<HangupSignals>(Made{}, UniqueFd(fd), mask_after);
}

HangupSignals::~HangupSignals() {
  // A signal still pending when the mask is restored would be delivered then, so it is read off
  // first.
  Raised();
  fd_.Close();
  ::pthread_sigmask(SIG_SETMASK, &mask_after_, nullptr);
}

bool HangupSignals::Raised() {
  struct signalfd_siginfo info;
  while (::read(fd_.get(), &info, sizeof info) == static_cast<ssize_t>(sizeof info)) raised_ = true;
  return raised_;
}

}  // namespace keldo
