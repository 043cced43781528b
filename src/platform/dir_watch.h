#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/unique_fd.h"

namespace keldo {

class DirReading;

/// A watch on a directory (inotify) that keeps a DirReading exact while it is up: every name
/// created, removed or renamed in the directory by anyone is queued by the kernel as an event,
/// and draining the queue enters each into the reading, so a lookup needs no look at the
/// directory's stamp.  It is held only while the node works (a watch held while it waits for the
/// caller would queue every other node's lock files for nothing), and only on a file system
/// whose every change the kernel sees: not on a network or FUSE file system, where another
/// machine's changes raise no event.  Where it cannot be had, the reading keeps to the stamps.
class DirWatch {
 public:
  /// Takes the watch up on `dir`: true when it is up now.  Where it cannot be had (another
  /// machine's file system, no inotify, the user's instances or watches used up), false; tried
  /// once more only after the next Stop, and never again when it cannot be had at all.
  /// `refused` (tests) is an errno to act on as if the kernel had answered it.
  bool Start(const std::filesystem::path& dir, int refused = 0);
  /// Closes the watch; the next Start may try again.
  void Stop();
  bool up() const { return fd_.valid(); }

  /// What a drain found.
  enum class Drained {
    kNothing,  // no event: the reading was exact already
    kApplied,  // events, each entered into the reading
    kLost,     // the kernel's queue overflowed: the reading must be listed anew
    kGone,     // the directory itself went (removed, moved, unmounted): the watch is closed
  };
  /// Reads every event queued and enters each into `reading`.
  Drained Drain(DirReading& reading);

  /// Enters a buffer of raw events of watch `wd`, as read(2) gives them, into `reading`.  Each
  /// event sets one name present (created, moved in) or absent (removed, moved away), so the
  /// last event of a name wins, and an event queued before a listing replays harmlessly onto
  /// it: the listing holds the name as that event left it, or as a later event (queued after
  /// it, so replayed after it) left it.
  static Drained Apply(std::span<const char> events, int wd, DirReading& reading);
  /// True for a file system whose every change to a directory this kernel makes itself (and so
  /// reports): false for the network and cluster file systems and FUSE, by statfs's f_type.
  static bool Local(int64_t filesystem_type);

 private:
  UniqueFd fd_;
  int wd_ = -1;
  bool tried_ = false;  // Start failed since the last Stop
  bool never_ = false;  // it cannot be had on this directory or this kernel at all
  bool local_known_ = false;
};

}  // namespace keldo
