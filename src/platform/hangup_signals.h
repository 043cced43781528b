#pragma once

#include <signal.h>

#include <memory>
#include <utility>

#include "platform/unique_fd.h"

namespace keldo {

/// SIGHUP and SIGTERM taken as a lost carrier: while watched (the whole run, see RealPlatform)
/// they are blocked and collected on a signalfd, so the door notices them at its next key wait
/// or carrier check and ends the normal way (the record written back) instead of dying where it
/// stands.
class HangupSignals {
 public:
  /// Blocks the two signals, and with them `kept_blocked` (when given) for good: signals that
  /// must never end the process, blocked in the same call.  A blocked signal is never
  /// delivered, so it acts as an ignored one, also after the watch ends.  nullptr when the
  /// signalfd cannot be made: the two are given back then, `kept_blocked` stays blocked.
  static std::unique_ptr<HangupSignals> Watch(const sigset_t* kept_blocked = nullptr);
  /// Gives the two signals back as they were; one that arrived meanwhile has been seen and is
  /// dropped.  `kept_blocked` stays blocked.
  ~HangupSignals();
  HangupSignals(const HangupSignals&) = delete;
  HangupSignals& operator=(const HangupSignals&) = delete;

  /// Readable once a signal has arrived.
  int fd() const { return fd_.get(); }
  /// True once either signal has arrived (stays true).
  bool Raised();

 private:
  struct Made {};  // only Watch makes one

 public:
  HangupSignals(Made, UniqueFd fd, const sigset_t& mask_after)
      : fd_(std::move(fd)), mask_after_(mask_after) {}

 private:
  UniqueFd fd_;
  sigset_t mask_after_;  // the mask before the watch, with the kept signals added
  bool raised_ = false;
};

}  // namespace keldo
