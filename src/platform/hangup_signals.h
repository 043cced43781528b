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
  /// Blocks the two signals; nullptr when the signalfd cannot be made (they stay as they were).
  static std::unique_ptr<HangupSignals> Watch();
  /// Gives the signals back as they were; one that arrived meanwhile has been seen and is
  /// dropped.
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
  HangupSignals(Made, UniqueFd fd, const sigset_t& old_mask)
      : fd_(std::move(fd)), old_mask_(old_mask) {}

 private:
  UniqueFd fd_;
  sigset_t old_mask_;
  bool raised_ = false;
};

}  // namespace keldo
