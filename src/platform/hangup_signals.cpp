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

std::unique_ptr<HangupSignals> HangupSignals::Watch() {
  sigset_t set = HangupSet();
  sigset_t old_mask;
  if (::pthread_sigmask(SIG_BLOCK, &set, &old_mask) != 0) return nullptr;
  int fd = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  if (fd < 0) {
    ::pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
    return nullptr;
  }
  return std::make_unique<HangupSignals>(Made{}, UniqueFd(fd), old_mask);
}

HangupSignals::~HangupSignals() {
  Raised();
  fd_.Close();
  ::pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
}

bool HangupSignals::Raised() {
  struct signalfd_siginfo info;
  while (::read(fd_.get(), &info, sizeof info) == static_cast<ssize_t>(sizeof info)) raised_ = true;
  return raised_;
}

}  // namespace keldo
