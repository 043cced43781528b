#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/dir_reading.h"
#include "platform/dir_watch.h"
#include "platform/unique_fd.h"

namespace keldo {

class FaultPlan;
class ReadingStore;
struct PlannedFile;

/// What makes one file on disk that file: a lock file deleted and created again by another node
/// is another file, even under the same name.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  int64_t change_seconds = 0;
  int64_t change_nanoseconds = 0;
  bool operator==(const FileId&) const = default;
};

enum class OpenMode {
  kRead,        // existing file, read only
  kReadNoLink,  // existing file, read only; a symbolic link in its place is refused, not followed
  kReadWrite,   // existing file, read and write, never truncated
  kCreate,      // created, or emptied when it exists
  kCreateNew,   // created; fails when the file exists
  kAppend,      // created when missing (exclusively: a link to nothing does not make its
                // target), written at the end, never truncated
  kFresh,       // a file of the module's own, made anew: whatever stands under the name (a file
                // or a symbolic link, which is not followed) is removed, then the file is created
                // exclusively, so nothing the name pointed to is ever written
};

/// What stands under a name, as lstat sees it: a symbolic link is the link, not what it names.
struct EntryInfo {
  enum class Kind { kMissing, kFile, kDirectory, kLink, kFifo, kDevice, kSocket, kOther };
  Kind kind = Kind::kMissing;
  int64_t size = 0;
  int64_t modified_ns = 0;  // when its contents last changed, in nanoseconds since 1970
};

/// What stands there, as a line for the sysop calls it: "a directory", "a symbolic link", "a
/// FIFO", "a socket" or "a device"; empty for a regular file, nothing, or anything else.
std::string_view KindName(EntryInfo::Kind kind);

/// The game's data directory.  The game spells its DOS names in several cases, so every name
/// is looked up without regard to case: an existing `zeltor.dat` answers to `ZELTOR.DAT`.  A
/// name that does not exist yet gets the spelling the caller gives.  Only plain names inside the
/// directory are accepted: a name with a '/' (or "." and "..") resolves to nothing, so no name
/// from outside can reach another directory.
///
/// Names are matched against a kept reading of the directory (platform/dir_reading.h), so a
/// lookup costs the same in a directory of 20 names and of 5,000:
/// - an entry the reading names is used as it is; when the operation finds it gone, the
///   directory is read again and the operation made once more on what stands now;
/// - a name the reading lacks is taken as missing in every other spelling only once the
///   directory's stamp shows no change since the reading (it is read again when it shows one),
///   and the operation itself is still made on the name as spelt, so a file another program
///   created meanwhile in that spelling is found;
/// - a name about to be created (a lock file, a message file, a marker) is looked up in a
///   reading found current just then, so it is never created beside the same name in another
///   spelling;
/// - what this program creates, renames and removes through the directory (or any copy of it)
///   is entered into the reading;
/// - with a store (KeepReadingIn), the first listing is replaced by the copy saved in it when
///   the directory shows the stamp that copy was saved at (platform/reading_store.h).
///
/// While the program works, on a local file system, a watch on the directory (platform/
/// dir_watch.h) keeps the reading exact: the changes anyone makes are entered from the watch's
/// events, so no lookup looks at the directory's stamp.  The watch is put down at Rest, when the
/// program is about to wait for its caller, and taken up again at the next lookup that needs
/// it.  Where it cannot be had, the stamps above keep the reading current.
///
/// A test's directory may carry a fault plan (platform/fault_plan.h), shared by its copies and
/// the files opened through it, that makes chosen creates, writes, renames and removes fail.
class DataDir {
 public:
  explicit DataDir(std::filesystem::path dir, FaultPlan* faults = nullptr)
      : dir_(std::move(dir)), faults_(faults) {}

  const std::filesystem::path& path() const { return dir_; }
  /// True when the directory is there (through a symbolic link too).
  bool IsDirectory() const;
  FaultPlan* faults() const { return faults_; }

  /// The path of `name`: the existing entry that matches without regard to case, else the name
  /// as spelled.
  std::optional<std::filesystem::path> Resolve(std::string_view name) const;
  bool Exists(std::string_view name) const;
  std::optional<FileId> Identity(std::string_view name) const;
  /// What stands under `name` (kMissing also for a name that is not plain).
  EntryInfo Entry(std::string_view name) const;
  /// True when the file that stands under `name` is the one with identity `id`.
  bool Stands(std::string_view name, const FileId& id) const;

  enum class CreateResult { kCreated, kExists, kFailed };
  /// Creates an empty file exclusively; `id` receives the new file's identity.
  CreateResult CreateExclusive(std::string_view name, FileId* id) const;
  /// Deletes the file; true when it is gone afterwards.
  bool Remove(std::string_view name) const;
  /// Gives file `from` the name `to` in one step, replacing a file of that name: a reader sees
  /// either the old file or the new one, never neither.
  bool Rename(std::string_view from, std::string_view to) const;
  /// Runs `make`, which creates the entry `name` by other means than this directory's (the
  /// console's socket), and enters it into the kept reading as the directory's own creations
  /// are; returns what `make` returned.
  bool MakeEntry(std::string_view name, const std::function<bool()>& make) const;
  /// The program is about to wait for its caller: the directory's watch is put down, and the
  /// reading keeps the stamp the directory shows, for the next lookup to find it current by.
  void Rest() const;

  /// Keeps the reading between runs in `store`, shared by the copies of this directory made
  /// from now on.
  void KeepReadingIn(std::shared_ptr<ReadingStore> store) { store_ = std::move(store); }
  /// The caller's first screen is out (after Rest): the store's reading is checked by a listing
  /// and saved (ReadingStore::SettleAtFirstWait).  Nothing without a store.
  void SettleReading() const;
  /// The run ends (after Rest): the reading is saved for the next run, listed first unless it
  /// is current (ReadingStore::SaveAtEnd).  Nothing without a store.
  void SaveReading() const;

 private:
  friend class File;  // its opens that create go through the reading as the directory's own do

  // The path under which `name` is created, or a file renamed onto: as Resolve, from a reading
  // made current first.  `checked` (optional) tells whether the reading was current without
  // being read again, which lets the change that follows keep it current (Changed).
  std::optional<std::filesystem::path> ResolveToCreate(std::string_view name,
                                                       bool* checked = nullptr) const;
  // Enters a change this program made under `path` (its entry now exists, or is gone) into the
  // reading; with `checked` (the reading was current just before the change) the reading takes
  // the stamp the change left.
  void Changed(const std::filesystem::path& path, bool exists_now, bool checked) const;
  // The reading made current: true when it was current already or the watch keeps it exact,
  // false when it was read anew by the stamps (or the directory cannot be looked at).
  bool Refresh() const;
  // True when the watch is up and the reading exact with every event it queued: taken up when
  // it was down, its events drained, the directory listed anew when they were lost.  False when
  // the watch cannot be had; the stamps keep the reading then.
  bool Watched() const;
  // True when the directory shows the reading's stamp now.
  bool CurrentNow() const;
  // Before a change of this program's own: true when the directory shows the reading's stamp
  // (the change then leaves the reading current by the stamps).  Under the watch nothing is
  // looked at: the change is entered, and its event enters it again.
  bool CurrentBeforeChange() const;
  // Lists the directory into the reading, its stamp `before` taken just before; every listing
  // comes here.  False when it cannot be listed.
  bool ReadAnew(const DirReading::Stamp& before) const;
  // The first reading of the directory in this process: the store's copy saved at `before`
  // when there is one, else a listing.
  bool ReadFirst(const DirReading::Stamp& before) const;
  // Runs `op` on the path of `name`; when it fails with ENOENT on an entry the kept reading
  // named, the directory is read again and `op` runs once more on the entry that stands now.
  template <typename Op>
  bool OnEntry(std::string_view name, Op op) const;

  std::filesystem::path dir_;
  FaultPlan* faults_;  // null but in tests
  // Shared by the copies of this directory (the platform's and the door's), so what one of
  // them changes the others see without a listing.
  std::shared_ptr<DirReading> reading_ = std::make_shared<DirReading>();
  // The watch that keeps `reading_` exact while it is up, shared with it.
  std::shared_ptr<DirWatch> watch_ = std::make_shared<DirWatch>();
  std::shared_ptr<ReadingStore> store_;  // null but for the module's own game directory
};

/// An open data file.  Closed when destroyed.  Opened through a directory with a fault plan, its
/// writes are the plan's to fail.
class File {
 public:
  File() = default;

  static std::optional<File> Open(const DataDir& dir, std::string_view name, OpenMode mode);

  /// Reads up to buffer.size() bytes at `offset`; the number read, or -1 on error.
  int64_t ReadAt(int64_t offset, std::span<uint8_t> buffer) const;
  /// Writes all of `bytes` at `offset`; false on any error or short write.
  bool WriteAt(int64_t offset, std::span<const uint8_t> bytes) const;
  /// Writes all of `bytes` at the end (append mode) or at the present position.
  bool Write(std::string_view bytes) const;
  /// The whole file, or nullopt on error or when it holds more than `limit` bytes (EFBIG): each
  /// kind of file has a size beyond which it cannot be the game's, and nothing is read into
  /// memory past it.
  std::optional<std::string> ReadAll(size_t limit) const;
  /// The file's size: the open's own look at it until something is written through this file.
  int64_t Size() const;
  /// Cuts the file to `size` bytes; false on error.
  bool Truncate(int64_t size) const;
  /// Flushes and closes; false when closing reported an error.
  bool Close();

 private:
  File(UniqueFd fd, const PlannedFile* faults, int64_t size)
      : fd_(std::move(fd)), faults_(faults), size_at_open_(size) {}
  bool WriteBytes(const void* data, size_t size, int64_t offset) const;

  UniqueFd fd_;
  const PlannedFile* faults_ = nullptr;  // null but in tests
  // The size the open saw, for the first ReadAll (which reads on past it when the file has grown
  // since); -1 once used or written to.
  mutable int64_t size_at_open_ = -1;
};

}  // namespace keldo
