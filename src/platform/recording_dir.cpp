/*
 * Makes one folder and creates, lists and deletes the files in it, and appends to a created file
 * in whole writes. Create makes no directories, so a missing folder needs Make first. The file it
 * returns shares the folder's fault plan, so creating and writing both consult the same one.
 */
#include "platform/recording_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/fault_plan.h"

namespace keldo {
namespace {

// Keeps Create and Remove inside the folder: a slash or ".." would lead out of it, and an embedded
// NUL would cut the name short at c_str().
bool PlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

bool IsFolder(const std::filesystem::path& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

void RecordingFile::Close() {
  fd_.Close();
}

bool RecordingFile::Write(std::string_view bytes) {
  if (!fd_.valid()) {
    errno = EBADF;
    return false;
  }
  size_t allowed = bytes.size();
  int planned = 0;
  // With 10 bytes to write, a planned error and bytes_first 4, allowed becomes 4: four bytes
  // really reach the file, are cut off again below, and errno gets the planned error.
  if (faults_ != nullptr) {
    FaultPlan::Decision decision = faults_->Next(FileOp::kWrite, name_);
    planned = decision.error;
    if (planned != 0) allowed = std::min(allowed, decision.bytes_first);
  }
  size_t done = 0;
  while (done < allowed) {
    ssize_t n = ::write(fd_.get(), bytes.data() + done, allowed - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  if (planned == 0 && done == bytes.size()) {
    size_ += static_cast<int64_t>(done);
    return true;
  }
  // Saved first, since the calls that cut the file back may overwrite errno.
  int error = planned != 0 ? planned : (errno != 0 ? errno : ENOSPC);
  // A line written in part would leave the file unreadable from there on.
  if (done > 0 && ::ftruncate(fd_.get(), static_cast<off_t>(size_)) == 0) {
    ::lseek(fd_.get(), static_cast<off_t>(size_), SEEK_SET);
  }
  errno = error;
  return false;
}

bool RecordingDir::Make() const {
  if (IsFolder(dir_)) return true;
  std::filesystem::path made;
  // "/var/rec" is tried as "/", "/var" and "/var/rec".
  for (const std::filesystem::path& part : dir_) {
    made /= part;
    if (IsFolder(made)) continue;
    // EEXIST is let through because another process may have made the folder since the check; if
    // something else stands there, the next mkdir or the last check fails.
    if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  if (IsFolder(dir_)) return true;
  errno = ENOTDIR;
  return false;
}

std::vector<RecordingDir::Entry> RecordingDir::List() const {
  std::vector<Entry> entries;
  DIR* d = ::opendir(dir_.c_str());
  if (d == nullptr) return entries;
  while (struct dirent* entry = ::readdir(d)) {
    struct stat st;
    // Links are looked at themselves, so they fail the regular-file test and stay out of the list.
    if (::fstatat(::dirfd(d), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode)) continue;
    entries.push_back({entry->d_name, static_cast<uint64_t>(st.st_size)});
  }
  ::closedir(d);
  return entries;
}

bool RecordingDir::Remove(std::string_view name) const {
  if (!PlainName(name)) return false;
  return ::unlink((dir_ / std::string(name)).c_str()) == 0 || errno == ENOENT;
}

std::optional<RecordingFile> RecordingDir::Create(std::string_view name) const {
  if (!PlainName(name)) {
    errno = EINVAL;
    return std::nullopt;
  }
  if (faults_ != nullptr) {
    if (int error = faults_->Next(FileOp::kCreate, name).error; error != 0) {
      errno = error;
      return std::nullopt;
    }
  }
  // O_EXCL refuses a name already taken, so the file starts empty, matching size_ at 0.
  int fd = ::open((dir_ / std::string(name)).c_str(),
                  O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return std::nullopt;
  // The mode given to open is cut by the umask; 0600 is wanted whatever it is.
  ::fchmod(fd, 0600);
  return RecordingFile(UniqueFd(fd), faults_, std::string(name));
}

}  // namespace keldo
