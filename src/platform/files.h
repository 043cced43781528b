#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace keldo {

class FaultPlan;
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
  kRead,       // existing file, read only
  kReadWrite,  // existing file, read and write, never truncated
  kCreate,     // created, or emptied when it exists
  kCreateNew,  // created; fails when the file exists
  kAppend,     // created when missing (exclusively: a link to nothing does not make its
               // target), written at the end, never truncated
  kFresh,      // a file of the module's own, made anew: whatever stands under the name (a file
               // or a symbolic link, which is not followed) is removed, then the file is created
               // exclusively, so nothing the name pointed to is ever written
};

/// The game's data directory.  The game spells its DOS names in several cases, so every name
/// is looked up without regard to case: an existing `zeltor.dat` answers to `ZELTOR.DAT`.  A
/// name that does not exist yet gets the spelling the caller gives.  Only plain names inside the
/// directory are accepted: a name with a '/' (or "." and "..") resolves to nothing, so no name
/// from outside can reach another directory.
///
/// A test's directory may carry a fault plan (platform/fault_plan.h), shared by its copies and
/// the files opened through it, that makes chosen creates, writes, renames and removes fail.
class DataDir {
 public:
  explicit DataDir(std::filesystem::path dir, FaultPlan* faults = nullptr)
      : dir_(std::move(dir)), faults_(faults) {}

  const std::filesystem::path& path() const { return dir_; }
  FaultPlan* faults() const { return faults_; }

  /// The path of `name`: the existing entry that matches without regard to case, else the name
  /// as spelled.
  std::optional<std::filesystem::path> Resolve(std::string_view name) const;
  bool Exists(std::string_view name) const;
  std::optional<FileId> Identity(std::string_view name) const;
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

 private:
  std::filesystem::path dir_;
  FaultPlan* faults_;  // null but in tests
};

/// An open data file.  Closed when destroyed.  Opened through a directory with a fault plan, its
/// writes are the plan's to fail.
class File {
 public:
  File() = default;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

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
  int64_t Size() const;
  /// Cuts the file to `size` bytes; false on error.
  bool Truncate(int64_t size) const;
  /// Flushes and closes; false when closing reported an error.
  bool Close();

 private:
  File(int fd, const PlannedFile* faults) : fd_(fd), faults_(faults) {}
  bool WriteBytes(const void* data, size_t size, int64_t offset) const;

  int fd_ = -1;
  const PlannedFile* faults_ = nullptr;  // null but in tests
};

}  // namespace keldo
