#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/dir_reading.h"

namespace keldo {

/// A copy of the game directory's reading saved between runs, so that a new node finds its
/// files in a directory of thousands of names without listing it before the caller's first
/// screen.
///
/// The copies live in a private cache of this user's, outside the game directory (which thus
/// gets no new name and keeps its stamp): one file per directory, named by its device and
/// inode, holding the reading and the stamp it was current at (platform/reading_file.h).  The
/// cache is used only when it is a directory of the effective user's that nobody else may
/// enter, not a symbolic link; otherwise, and whenever a copy is missing, damaged or of
/// another stamp, the directory is listed as without a cache.  A copy is written under a name
/// of its own and renamed over the old one, so a reader never sees half a copy and two nodes
/// saving at once leave one whole copy or the other.
///
/// The three moments of a run:
/// - at the first lookup that would list the directory, the copy is taken when it was saved at
///   the stamp the directory shows now: nothing was created, removed or renamed since;
/// - at the first wait for the caller (the first screen is out), a reading that was loaded is
///   replaced by a listing of the directory (one that is not current is listed too), and that
///   is saved: a change the stamps could not show (two within one tick of a coarse clock) lasts
///   until the next node's first prompt at most;
/// - at the end of the run the reading is saved, so the next node starts from it; one that is
///   not current (without a watch, the console socket's removal, made outside it, leaves it
///   behind) or was loaded and not yet checked is listed first.
/// A failing cache (missing, not private, unwritable, full, raced) changes nothing else.
class ReadingStore {
 public:
  /// The cache directory for this user: `$XDG_RUNTIME_DIR/keldo` when XDG_RUNTIME_DIR is an
  /// absolute path naming a directory of user `euid`'s (not a link), else
  /// `$TMPDIR/keldo-<euid>` when TMPDIR is an absolute path, else `/tmp/keldo-<euid>`.
  static std::filesystem::path CacheDirOf(const char* xdg_runtime_dir, const char* tmpdir,
                                          uid_t euid);
  /// The store in this user's cache directory, as the environment names it.
  static std::shared_ptr<ReadingStore> ForThisUser();

  /// A store in `cache_dir` (nullopt: found from the environment at its first use).
  explicit ReadingStore(std::optional<std::filesystem::path> cache_dir = std::nullopt)
      : cache_dir_(std::move(cache_dir)) {}

  /// Where the copy for the directory `stamp` names is kept.
  std::filesystem::path CopyPath(const DirReading::Stamp& stamp);
  /// Replaces `reading` with the copy saved for the directory at stamp `now`; false, leaving
  /// it untouched, when there is no such copy or the cache is not private.
  bool Load(const DirReading::Stamp& now, DirReading* reading);
  /// Saves `reading` as the copy for its directory; false when it could not be saved.
  bool Save(const DirReading& reading);

  /// The first lookup that would list the directory: Load, tried once per run.
  bool LoadAtStart(const DirReading::Stamp& now, DirReading* reading);
  /// The first wait for the caller (later calls do nothing): the reading made current by a
  /// listing of `dir` unless it is current from one already, then saved.
  void SettleAtFirstWait(const std::filesystem::path& dir, DirReading* reading);
  /// The end of the run: the reading saved, listed first unless it is current from a listing of
  /// this run's.
  void SaveAtEnd(const std::filesystem::path& dir, DirReading* reading);

 private:
  uid_t Euid();
  // The cache directory's path, found from the environment at the first use unless given.
  const std::filesystem::path& Dir();
  // True when the cache directory is private to this user; `create` makes it first when it is
  // missing.
  bool PrivateDir(bool create);
  // Lists `dir` into `reading` and saves it when the directory did not change meanwhile.
  void ListAndSave(const std::filesystem::path& dir, DirReading* reading);
  // Saves `reading` as it is when it is current from a listing of this run's, else lists first.
  void SaveCurrent(const std::filesystem::path& dir, DirReading* reading);

  std::optional<std::filesystem::path> cache_dir_;
  uid_t euid_ = 0;
  bool euid_known_ = false;
  bool tried_ = false;    // the copy was looked for
  bool loaded_ = false;   // the reading is the copy, not checked by a listing since
  bool settled_ = false;  // the first wait came
  unsigned saves_ = 0;    // for the temporary names of this process's saves
};

}  // namespace keldo
