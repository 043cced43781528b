#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/fault_plan.h"

namespace keldo {
namespace {

bool PlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

FileId IdOf(const struct stat& st) {
  return FileId{st.st_dev, st.st_ino, static_cast<int64_t>(st.st_ctim.tv_sec),
                static_cast<int64_t>(st.st_ctim.tv_nsec)};
}

// The errno a fault plan gives operation `op` (0: make the real call); sets errno as the failing
// system call would.
int PlannedError(FaultPlan* faults, FileOp op, std::string_view name, std::string_view other = {}) {
  if (faults == nullptr) return 0;
  int error = faults->Next(op, name, other).error;
  if (error != 0) errno = error;
  return error;
}

}  // namespace

std::optional<std::filesystem::path> DataDir::Resolve(std::string_view name) const {
  if (!PlainName(name)) return std::nullopt;
  std::string wanted(name);
  std::filesystem::path exact = dir_ / wanted;
  struct stat st;
  if (::lstat(exact.c_str(), &st) == 0) return exact;
  DIR* d = ::opendir(dir_.c_str());
  if (d == nullptr) return exact;
  std::optional<std::filesystem::path> found;
  while (struct dirent* entry = ::readdir(d)) {
    if (::strcasecmp(entry->d_name, wanted.c_str()) == 0) {
      found = dir_ / entry->d_name;
      break;
    }
  }
  ::closedir(d);
  return found ? found : exact;
}

bool DataDir::Exists(std::string_view name) const {
  auto path = Resolve(name);
  if (!path) return false;
  struct stat st;
  return ::stat(path->c_str(), &st) == 0;
}

std::optional<FileId> DataDir::Identity(std::string_view name) const {
  auto path = Resolve(name);
  if (!path) return std::nullopt;
  struct stat st;
  if (::lstat(path->c_str(), &st) != 0) return std::nullopt;
  return IdOf(st);
}

bool DataDir::Stands(std::string_view name, const FileId& id) const {
  if (PlannedError(faults_, FileOp::kCheck, name) != 0) return false;
  return Identity(name) == id;
}

DataDir::CreateResult DataDir::CreateExclusive(std::string_view name, FileId* id) const {
  auto path = Resolve(name);
  if (!path) return CreateResult::kFailed;
  if (int error = PlannedError(faults_, FileOp::kCreate, name); error != 0) {
    return error == EEXIST ? CreateResult::kExists : CreateResult::kFailed;
  }
  int fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno == EEXIST ? CreateResult::kExists : CreateResult::kFailed;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0;
  ::close(fd);
  if (!ok) return CreateResult::kFailed;
  if (id != nullptr) *id = IdOf(st);
  return CreateResult::kCreated;
}

bool DataDir::Remove(std::string_view name) const {
  auto path = Resolve(name);
  if (!path) return false;
  if (PlannedError(faults_, FileOp::kRemove, name) != 0) return errno == ENOENT;
  return ::unlink(path->c_str()) == 0 || errno == ENOENT;
}

bool DataDir::Rename(std::string_view from, std::string_view to) const {
  auto source = Resolve(from);
  auto target = Resolve(to);
  if (!source || !target) return false;
  if (PlannedError(faults_, FileOp::kRename, from, to) != 0) return false;
  return ::rename(source->c_str(), target->c_str()) == 0;
}

File::File(File&& other) noexcept : fd_(other.fd_), faults_(other.faults_) {
  other.fd_ = -1;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    faults_ = other.faults_;
    other.fd_ = -1;
  }
  return *this;
}

File::~File() {
  Close();
}

std::optional<File> File::Open(const DataDir& dir, std::string_view name, OpenMode mode) {
  auto path = dir.Resolve(name);
  if (!path) return std::nullopt;
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::kRead:
      flags |= O_RDONLY;
      break;
    case OpenMode::kReadWrite:
      flags |= O_RDWR;
      break;
    case OpenMode::kCreate:
      flags |= O_RDWR | O_CREAT | O_TRUNC;
      break;
    case OpenMode::kCreateNew:
      flags |= O_RDWR | O_CREAT | O_EXCL;
      break;
    case OpenMode::kAppend:
      flags |= O_WRONLY | O_APPEND;  // O_CREAT below, exclusively
      break;
    case OpenMode::kFresh:
      flags |= O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;
      break;
  }
  if (mode == OpenMode::kFresh) {
    // A stale one is removed (a link itself, not what it points to); one that cannot be removed
    // makes the exclusive creation below fail.
    struct stat st;
    if (::lstat(path->c_str(), &st) == 0 &&
        PlannedError(dir.faults(), FileOp::kRemove, name) == 0) {
      ::unlink(path->c_str());
    }
  }
  if (mode != OpenMode::kRead && mode != OpenMode::kReadWrite &&
      PlannedError(dir.faults(), FileOp::kCreate, name) != 0) {
    return std::nullopt;
  }
  // Opened without blocking: a FIFO or a device put where a data file belongs would otherwise
  // hold the node in open() for good, with the file's lock taken.  Only a regular file is a data
  // file; the blocking mode comes back for it.
  int fd = ::open(path->c_str(), flags | O_NONBLOCK, 0666);
  if (fd < 0 && errno == ENOENT && mode == OpenMode::kAppend) {
    // A file that stands is appended to, through a link too (sysops link shared files into a
    // node's directory); a missing one is created exclusively, so a link to nothing never makes
    // its target.  One another node made in between is appended to as it stands.
    fd = ::open(path->c_str(), flags | O_CREAT | O_EXCL | O_NONBLOCK, 0666);
    if (fd < 0 && errno == EEXIST) fd = ::open(path->c_str(), flags | O_NONBLOCK);
  }
  if (fd < 0) return std::nullopt;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  return File(fd, dir.faults() == nullptr ? nullptr : dir.faults()->Track(name));
}

int64_t File::ReadAt(int64_t offset, std::span<uint8_t> buffer) const {
  size_t done = 0;
  while (done < buffer.size()) {
    ssize_t n = ::pread(fd_, buffer.data() + done, buffer.size() - done,
                        static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(done);
}

namespace {

// Writes all of `size` bytes, at `offset` or (negative) at the descriptor's position, going on
// after interruptions and short writes.
bool WriteFully(int fd, const void* data, size_t size, int64_t offset) {
  const char* bytes = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    ssize_t n = offset < 0 ? ::write(fd, bytes + done, size - done)
                           : ::pwrite(fd, bytes + done, size - done,
                                      static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool File::WriteBytes(const void* data, size_t size, int64_t offset) const {
  if (faults_ != nullptr) {
    FaultPlan::Decision decision = faults_->plan->Next(FileOp::kWrite, faults_->name);
    if (decision.error != 0) {
      // What reached the disk before it filled up stays there, as after a real short write.
      WriteFully(fd_, data, std::min(decision.bytes_first, size), offset);
      errno = decision.error;
      return false;
    }
  }
  return WriteFully(fd_, data, size, offset);
}

bool File::WriteAt(int64_t offset, std::span<const uint8_t> bytes) const {
  return WriteBytes(bytes.data(), bytes.size(), offset);
}

bool File::Write(std::string_view bytes) const {
  return WriteBytes(bytes.data(), bytes.size(), -1);
}

std::optional<std::string> File::ReadAll(size_t limit) const {
  // Read straight into the string, in one piece when the size is known.  The file may have
  // grown since fstat, so a read that fills what was asked for goes on; a shorter one is the end
  // (File holds regular files only).  Never more than one byte past the limit is asked for: that
  // byte tells a file that grew too large.
  constexpr size_t kChunk = 8192;
  struct stat st;
  size_t want = kChunk;
  if (::fstat(fd_, &st) == 0 && st.st_size > 0) {
    if (static_cast<uint64_t>(st.st_size) > limit) {
      errno = EFBIG;
      return std::nullopt;
    }
    want = static_cast<size_t>(st.st_size) + 1;
  }
  std::string data;
  size_t done = 0;
  for (;;) {
    want = std::min(want, limit + 1 - done);
    data.resize(done + want);
    ssize_t n = ::pread(fd_, data.data() + done, want, static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    done += static_cast<size_t>(n);
    if (static_cast<size_t>(n) < want) break;
    if (done > limit) {
      errno = EFBIG;
      return std::nullopt;
    }
    want = kChunk;
  }
  data.resize(done);
  return data;
}

int64_t File::Size() const {
  struct stat st;
  if (::fstat(fd_, &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool File::Truncate(int64_t size) const {
  int rc;
  do {
    rc = ::ftruncate(fd_, static_cast<off_t>(size));
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

bool File::Close() {
  if (fd_ < 0) return true;
  int rc = ::close(fd_);
  fd_ = -1;
  return rc == 0;
}

}  // namespace keldo
