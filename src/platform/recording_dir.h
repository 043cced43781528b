#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/unique_fd.h"

namespace keldo {

class FaultPlan;

/// One recording being written.  Every write is whole or undone: a write that fails (a full
/// disk) cuts the file back to the end of the last whole write, so what is left reads to its
/// last line.  Closed when destroyed.
class RecordingFile {
 public:
  /// Appends `bytes`; false (errno set) when they could not all be written.
  bool Write(std::string_view bytes);
  void Close();

 private:
  friend class RecordingDir;
  RecordingFile(UniqueFd fd, FaultPlan* faults, std::string name)
      : fd_(std::move(fd)), faults_(faults), name_(std::move(name)) {}

  UniqueFd fd_;
  int64_t size_ = 0;  // the end of the last whole write
  FaultPlan* faults_ = nullptr;
  std::string name_;
};

/// The folder session recordings go to: any path the sysop names, not only the game directory's
/// plain names.  Recordings show what players were shown, their private messages included, so
/// the folder is made owner-only (0700) when it is missing and each recording owner-only (0600),
/// whatever the umask; a folder that exists keeps the modes the sysop gave it.
///
/// A fault plan (tests) sees the folder's creates (kCreate, under the file's name) and the
/// recordings' writes (kWrite).
class RecordingDir {
 public:
  explicit RecordingDir(std::filesystem::path dir, FaultPlan* faults = nullptr)
      : dir_(std::move(dir)), faults_(faults) {}

  const std::filesystem::path& path() const { return dir_; }

  /// Makes the folder, and the folders above it that are missing; false (errno set) when it
  /// cannot be made or the path is no folder.
  bool Make() const;

  struct Entry {
    std::string name;
    uint64_t bytes = 0;
  };
  /// The regular files in the folder, in no particular order.
  std::vector<Entry> List() const;
  /// Deletes a file of the folder; true when it is gone afterwards.
  bool Remove(std::string_view name) const;
  /// Creates a new recording; none (errno set, EEXIST when the name is taken) when it cannot.
  std::optional<RecordingFile> Create(std::string_view name) const;

 private:
  std::filesystem::path dir_;
  FaultPlan* faults_;
};

}  // namespace keldo
