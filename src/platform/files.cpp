#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/fault_plan.h"
#include "platform/full_write.h"
#include "platform/reading_store.h"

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

bool DataDir::Refresh() const {
  if (Watched()) return true;
  std::optional<DirReading::Stamp> now = DirReading::StampOf(dir_);
  if (!now) return false;  // nothing to read: names are taken as spelt, and the calls tell
  if (reading_->CurrentAt(*now)) return true;
  ReadAnew(*now);
  return false;
}

bool DataDir::Watched() const {
  if (watch_->up()) {
    switch (watch_->Drain(*reading_)) {
      case DirWatch::Drained::kNothing:
      case DirWatch::Drained::kApplied:
        return true;
      case DirWatch::Drained::kLost:
        // Listed anew, the watch still up: what the listing misses is queued after it.
        if (std::optional<DirReading::Stamp> now = DirReading::StampOf(dir_)) {
          if (ReadAnew(*now)) return true;
        }
        watch_->Stop();
        reading_->Forget();
        return false;
      case DirWatch::Drained::kGone:
        // The directory went: the one that stands under its path now (if any) is watched.
        reading_->Forget();
        break;
    }
  }
  if (!watch_->Start(dir_, PlannedError(faults_, FileOp::kWatch, {}))) return false;
  // Taken up (again): from here on every change is queued, and replays onto the reading
  // (DirWatch::Apply), so the reading follows the directory once it is found current by the
  // stamp it kept at rest, or is listed anew.
  std::optional<DirReading::Stamp> now = DirReading::StampOf(dir_);
  if (now && (reading_->CurrentAt(*now) || ReadAnew(*now))) return true;
  watch_->Stop();
  return false;
}

bool DataDir::ReadAnew(const DirReading::Stamp& before) const {
  if (PlannedError(faults_, FileOp::kList, {}) != 0) {
    reading_->Forget();
    return false;
  }
  if (!reading_->made()) return ReadFirst(before);
  return reading_->Read(dir_, before);
}

bool DataDir::ReadFirst(const DirReading::Stamp& before) const {
  // The first listing of a run is spared when a copy saved at this very stamp is there.
  if (store_ && store_->LoadAtStart(before, reading_.get())) return true;
  return reading_->Read(dir_, before);
}

void DataDir::SettleReading() const {
  if (store_) store_->SettleAtFirstWait(dir_, reading_.get());
}

void DataDir::SaveReading() const {
  if (store_) store_->SaveAtEnd(dir_, reading_.get());
}

bool DataDir::CurrentNow() const {
  std::optional<DirReading::Stamp> now = DirReading::StampOf(dir_);
  return now && reading_->CurrentAt(*now);
}

bool DataDir::CurrentBeforeChange() const {
  return !watch_->up() && CurrentNow();
}

void DataDir::Rest() const {
  if (watch_->up()) {
    // The reading keeps the stamp the directory shows while no event comes between the drain
    // before the look at it and the drain after: the reading is then exact at that stamp.
    bool whole = false;
    if (watch_->Drain(*reading_) <= DirWatch::Drained::kApplied) {
      for (int tries = 0; tries < 3 && !whole; ++tries) {
        std::optional<DirReading::Stamp> now = DirReading::StampOf(dir_);
        if (!now) break;
        DirWatch::Drained after = watch_->Drain(*reading_);
        if (after == DirWatch::Drained::kNothing) {
          reading_->Adopt(*now);
          whole = true;
        } else if (after != DirWatch::Drained::kApplied) {
          break;
        }
      }
    }
    if (!whole) reading_->Forget();
  }
  watch_->Stop();
}

std::optional<std::filesystem::path> DataDir::Resolve(std::string_view name) const {
  if (!PlainName(name)) return std::nullopt;
  // An entry the reading names needs no look at the directory: the call made on it tells when
  // it has gone (OnEntry).  A name it lacks is missing in other spellings only if the reading is
  // current; the call on the name as spelt then checks that spelling on the disk itself.
  if (std::optional<std::string_view> entry = reading_->Find(name)) return dir_ / *entry;
  Refresh();
  return dir_ / reading_->Find(name).value_or(name);
}

std::optional<std::filesystem::path> DataDir::ResolveToCreate(std::string_view name,
                                                              bool* checked) const {
  if (!PlainName(name)) return std::nullopt;
  // Read anew, the reading holds the stamp from before its listing: it is current only when
  // nothing changed while it was read.
  bool current = Refresh() || CurrentNow();
  if (checked != nullptr) *checked = current;
  return dir_ / reading_->Find(name).value_or(name);
}

void DataDir::Changed(const std::filesystem::path& path, bool exists_now, bool checked) const {
  std::string entry = path.filename().string();
  if (exists_now) {
    reading_->Enter(entry);
  } else {
    reading_->Drop(entry);
  }
  // The change moved the directory's stamp.  When nothing else had moved it since the reading
  // (it was current just before), the reading is whole with this change and takes the new
  // stamp; otherwise the next lookup that needs it reads the directory again.
  // Under the watch there is no stamp to keep: the change's own event confirms it.
  if (!checked || watch_->up()) return;
  if (std::optional<DirReading::Stamp> now = DirReading::StampOf(dir_)) reading_->Adopt(*now);
}

bool DataDir::MakeEntry(std::string_view name, const std::function<bool()>& make) const {
  bool checked = PlainName(name) && CurrentBeforeChange();
  if (!make()) return false;
  if (PlainName(name)) Changed(dir_ / std::string(name), true, checked);
  return true;
}

template <typename Op>
bool DataDir::OnEntry(std::string_view name, Op op) const {
  const bool named = reading_->Find(name).has_value();
  auto path = Resolve(name);
  if (!path) return false;
  if (op(*path)) return true;
  if (errno != ENOENT || !named) return false;
  // The entry the reading named has gone since: another program removed or renamed it.  Under
  // the watch its event tells what stands now.  Else, or when the reading names that same entry
  // still (a link to nothing, or an event not queued yet), the directory is read again whatever
  // its stamp says (two changes within one tick of a coarse clock leave the same stamp), and
  // what stands now is tried.
  const std::string failed = path->filename().string();
  if (!Watched() || reading_->Find(name) == failed) {
    if (std::optional<DirReading::Stamp> now = DirReading::StampOf(dir_)) ReadAnew(*now);
  }
  std::optional<std::string_view> entry = reading_->Find(name);
  if (!entry) {
    errno = ENOENT;
    return false;
  }
  return op(dir_ / *entry);
}

bool DataDir::Exists(std::string_view name) const {
  struct stat st;
  return OnEntry(name,
                 [&](const std::filesystem::path& path) { return ::stat(path.c_str(), &st) == 0; });
}

std::optional<FileId> DataDir::Identity(std::string_view name) const {
  struct stat st;
  bool found = OnEntry(
      name, [&](const std::filesystem::path& path) { return ::lstat(path.c_str(), &st) == 0; });
  if (!found) return std::nullopt;
  return IdOf(st);
}

std::string_view KindName(EntryInfo::Kind kind) {
  switch (kind) {
    case EntryInfo::Kind::kDirectory:
      return "a directory";
    case EntryInfo::Kind::kLink:
      return "a symbolic link";
    case EntryInfo::Kind::kFifo:
      return "a FIFO";
    case EntryInfo::Kind::kSocket:
      return "a socket";
    case EntryInfo::Kind::kDevice:
      return "a device";
    case EntryInfo::Kind::kMissing:
    case EntryInfo::Kind::kFile:
    case EntryInfo::Kind::kOther:
      break;
  }
  return {};
}

bool DataDir::IsDirectory() const {
  struct stat st;
  return ::stat(dir_.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

EntryInfo DataDir::Entry(std::string_view name) const {
  EntryInfo info;
  auto path = Resolve(name);
  struct stat st;
  if (!path || ::lstat(path->c_str(), &st) != 0) return info;
  using Kind = EntryInfo::Kind;
  info.kind = S_ISREG(st.st_mode)                          ? Kind::kFile
              : S_ISDIR(st.st_mode)                        ? Kind::kDirectory
              : S_ISLNK(st.st_mode)                        ? Kind::kLink
              : S_ISFIFO(st.st_mode)                       ? Kind::kFifo
              : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? Kind::kDevice
              : S_ISSOCK(st.st_mode)                       ? Kind::kSocket
                                                           : Kind::kOther;
  info.size = static_cast<int64_t>(st.st_size);
  info.modified_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return info;
}

bool DataDir::Stands(std::string_view name, const FileId& id) const {
  if (PlannedError(faults_, FileOp::kCheck, name) != 0) return false;
  return Identity(name) == id;
}

DataDir::CreateResult DataDir::CreateExclusive(std::string_view name, FileId* id) const {
  bool checked = false;
  auto path = ResolveToCreate(name, &checked);
  if (!path) return CreateResult::kFailed;
  if (int error = PlannedError(faults_, FileOp::kCreate, name); error != 0) {
    return error == EEXIST ? CreateResult::kExists : CreateResult::kFailed;
  }
  UniqueFd fd(::open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!fd.valid()) {
    if (errno != EEXIST) return CreateResult::kFailed;
    // Another program has it: the name stands, though the directory's stamp is not this
    // program's to take.
    Changed(*path, true, false);
    errno = EEXIST;
    return CreateResult::kExists;
  }
  struct stat st;
  bool ok = ::fstat(fd.get(), &st) == 0;
  fd.Close();
  Changed(*path, true, checked);
  if (!ok) return CreateResult::kFailed;
  if (id != nullptr) *id = IdOf(st);
  return CreateResult::kCreated;
}

bool DataDir::Remove(std::string_view name) const {
  if (!PlainName(name)) return false;
  if (PlannedError(faults_, FileOp::kRemove, name) != 0) return errno == ENOENT;
  bool checked = false;
  bool removed = OnEntry(name, [&](const std::filesystem::path& path) {
    checked = CurrentBeforeChange();
    if (::unlink(path.c_str()) != 0) return false;
    Changed(path, false, checked);
    return true;
  });
  return removed || errno == ENOENT;
}

bool DataDir::Rename(std::string_view from, std::string_view to) const {
  bool checked = false;
  auto target = ResolveToCreate(to, &checked);
  if (!target || !PlainName(from)) return false;
  if (PlannedError(faults_, FileOp::kRename, from, to) != 0) return false;
  return OnEntry(from, [&](const std::filesystem::path& source) {
    if (::rename(source.c_str(), target->c_str()) != 0) return false;
    if (source != *target) Changed(source, false, false);
    Changed(*target, true, checked);
    return true;
  });
}

std::optional<File> File::Open(const DataDir& dir, std::string_view name, OpenMode mode) {
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::kRead:
      flags |= O_RDONLY;
      break;
    case OpenMode::kReadNoLink:
      flags |= O_RDONLY | O_NOFOLLOW;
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
  // Opened without blocking: a FIFO or a device put where a data file belongs would otherwise
  // hold the node in open() for good, with the file's lock taken.  Only a regular file is a data
  // file, and on a regular file O_NONBLOCK changes nothing (reads and writes of its data wait
  // for the disk whatever the flag says), so the descriptor keeps it: no fcntl to clear it.
  int fd = -1;
  auto open_file = [&](const std::filesystem::path& path, int more) {
    fd = ::open(path.c_str(), flags | more | O_NONBLOCK, 0666);
    return fd >= 0;
  };
  auto as_it_stands = [&](const std::filesystem::path& path) { return open_file(path, 0); };
  if (mode == OpenMode::kRead || mode == OpenMode::kReadNoLink || mode == OpenMode::kReadWrite) {
    dir.OnEntry(name, as_it_stands);
  } else if (mode == OpenMode::kAppend) {
    if (PlannedError(dir.faults(), FileOp::kCreate, name) != 0) return std::nullopt;
    // A file that stands is appended to, through a link too (sysops link shared files into a
    // node's directory); a missing one is created exclusively, so a link to nothing never makes
    // its target.  One another node made in between is appended to as it stands.
    if (!dir.OnEntry(name, as_it_stands) && errno == ENOENT) {
      bool checked = false;
      auto path = dir.ResolveToCreate(name, &checked);
      if (!path) return std::nullopt;
      if (open_file(*path, O_CREAT | O_EXCL) || (errno == EEXIST && open_file(*path, 0))) {
        dir.Changed(*path, true, checked);
      }
    }
  } else {
    bool checked = false;
    auto path = dir.ResolveToCreate(name, &checked);
    if (!path) return std::nullopt;
    if (mode == OpenMode::kFresh) {
      // A stale one is removed (a link itself, not what it points to); one that cannot be
      // removed makes the exclusive creation below fail.
      struct stat st;
      if (::lstat(path->c_str(), &st) == 0 &&
          PlannedError(dir.faults(), FileOp::kRemove, name) == 0 && ::unlink(path->c_str()) == 0) {
        dir.Changed(*path, false, checked);
      }
    }
    if (PlannedError(dir.faults(), FileOp::kCreate, name) != 0) return std::nullopt;
    if (open_file(*path, 0)) dir.Changed(*path, true, checked);
  }
  if (fd < 0) return std::nullopt;
  UniqueFd owned(fd);
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    return std::nullopt;
  }
  return File(std::move(owned), dir.faults() == nullptr ? nullptr : dir.faults()->Track(name),
              static_cast<int64_t>(st.st_size));
}

int64_t File::ReadAt(int64_t offset, std::span<uint8_t> buffer) const {
  size_t done = 0;
  while (done < buffer.size()) {
    ssize_t n = ::pread(fd_.get(), buffer.data() + done, buffer.size() - done,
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

bool File::WriteBytes(const void* data, size_t size, int64_t offset) const {
  size_at_open_ = -1;
  if (faults_ != nullptr) {
    FaultPlan::Decision decision = faults_->plan->Next(FileOp::kWrite, faults_->name);
    if (decision.error != 0) {
      // What reached the disk before it filled up stays there, as after a real short write.
      WriteFully(fd_.get(), data, std::min(decision.bytes_first, size), offset);
      errno = decision.error;
      return false;
    }
  }
  return WriteFully(fd_.get(), data, size, offset);
}

bool File::WriteAt(int64_t offset, std::span<const uint8_t> bytes) const {
  return WriteBytes(bytes.data(), bytes.size(), offset);
}

bool File::Write(std::string_view bytes) const {
  return WriteBytes(bytes.data(), bytes.size(), -1);
}

std::optional<std::string> File::ReadAll(size_t limit) const {
  // Read straight into the string, in one piece when the size is known (the first time, from
  // the open's own look at the file).  The file may have grown since, so a read that fills what
  // was asked for goes on; a shorter one is the end (File holds regular files only).  Never
  // more than one byte past the limit is asked for: that byte tells a file that grew too large.
  constexpr size_t kChunk = 8192;
  int64_t size = size_at_open_;
  size_at_open_ = -1;
  if (size < 0) size = Size();
  size_t want = kChunk;
  if (size > 0) {
    if (static_cast<uint64_t>(size) > limit) {
      errno = EFBIG;
      return std::nullopt;
    }
    want = static_cast<size_t>(size) + 1;
  }
  std::string data;
  size_t done = 0;
  for (;;) {
    want = std::min(want, limit + 1 - done);
    data.resize(done + want);
    ssize_t n = ::pread(fd_.get(), data.data() + done, want, static_cast<off_t>(done));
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
  // Right after the open nothing has been written through this file: the open's own look at it
  // is its size (its lock keeps the other nodes' writes out).
  if (size_at_open_ >= 0) return size_at_open_;
  struct stat st;
  if (::fstat(fd_.get(), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool File::Truncate(int64_t size) const {
  size_at_open_ = -1;
  int rc;
  do {
    rc = ::ftruncate(fd_.get(), static_cast<off_t>(size));
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

bool File::Close() {
  return fd_.Close();
}

}  // namespace keldo
