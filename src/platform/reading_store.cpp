#include "platform/reading_store.h"

#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include "platform/full_write.h"
#include "platform/reading_file.h"
#include "platform/unique_fd.h"

namespace keldo {
namespace {

// Reads from `fd` into `buffer` from `done` on until `size` bytes are there or the file ends;
// the bytes there are, or -1 on an error.  A read shorter than asked for is the end: a copy is
// a regular file (anything else fails to decode).
ssize_t ReadUpTo(int fd, char* buffer, size_t done, size_t size) {
  while (done < size) {
    const size_t want = size - done;
    ssize_t n = ::read(fd, buffer + done, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    done += static_cast<size_t>(n);
    if (static_cast<size_t>(n) < want) break;
  }
  return static_cast<ssize_t>(done);
}

// `value` in lower-case hexadecimal.
std::string Hex(uint64_t value) {
  std::string out;
  do {
    out.insert(out.begin(), "0123456789abcdef"[value & 15]);
    value >>= 4;
  } while (value != 0);
  return out;
}

}  // namespace

std::filesystem::path ReadingStore::CacheDirOf(const char* xdg_runtime_dir, const char* tmpdir,
                                               uid_t euid) {
  if (xdg_runtime_dir != nullptr && xdg_runtime_dir[0] == '/') {
    struct stat st;
    if (::lstat(xdg_runtime_dir, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == euid) {
      return std::filesystem::path(xdg_runtime_dir) / "keldo";
    }
  }
  // A relative TMPDIR would put the cache in the game directory, the current one.
  const char* base = tmpdir != nullptr && tmpdir[0] == '/' ? tmpdir : "/tmp";
  return std::filesystem::path(base) / ("keldo-" + std::to_string(euid));
}

std::shared_ptr<ReadingStore> ReadingStore::ForThisUser() {
  return std::make_shared<ReadingStore>();
}

uid_t ReadingStore::Euid() {
  if (!euid_known_) {
    // As the kernel gave it at exec (the module never changes it): no system call.
    euid_ = static_cast<uid_t>(::getauxval(AT_EUID));
    euid_known_ = true;
  }
  return euid_;
}

const std::filesystem::path& ReadingStore::Dir() {
  if (!cache_dir_) {
    cache_dir_ = CacheDirOf(std::getenv("XDG_RUNTIME_DIR"), std::getenv("TMPDIR"), Euid());
  }
  return *cache_dir_;
}

bool ReadingStore::PrivateDir(bool create) {
  const std::filesystem::path& dir = Dir();
  struct stat st;
  if (::lstat(dir.c_str(), &st) != 0) {
    if (!create || errno != ENOENT || ::mkdir(dir.c_str(), 0700) != 0 ||
        ::lstat(dir.c_str(), &st) != 0) {
      return false;
    }
  }
  // Anyone else who could write there could plant a copy that hides a file; anyone who could
  // read it would learn the game directory's names.
  return S_ISDIR(st.st_mode) && st.st_uid == Euid() && (st.st_mode & 077) == 0;
}

std::filesystem::path ReadingStore::CopyPath(const DirReading::Stamp& stamp) {
  const std::string name = "dir-" + Hex(static_cast<uint64_t>(stamp.device)) + "-" +
                           Hex(static_cast<uint64_t>(stamp.inode));
  return Dir() / name;
}

bool ReadingStore::Load(const DirReading::Stamp& now, DirReading* reading) {
  if (!PrivateDir(false)) return false;
  // Not followed if a link, and never waited on (a FIFO put there would otherwise hold the
  // node in open()).
  UniqueFd fd(::open(CopyPath(now).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) return false;
  // A small directory's copy is read whole into this buffer; a larger one's header says how
  // much more there is.  One byte past the size declared tells a copy that grew.
  char first[4096];
  ssize_t got = ReadUpTo(fd.get(), first, 0, sizeof(first));
  if (got < 0) return false;
  std::string_view bytes(first, static_cast<size_t>(got));
  DirReading::Stamp saved;
  if (!ReadingFile::StampIn(bytes, &saved) || saved != now) return false;
  std::unique_ptr<char[]> whole;
  if (static_cast<size_t>(got) == sizeof(first)) {
    const size_t size = ReadingFile::DeclaredSize(bytes);
    if (size < sizeof(first)) return false;
    whole = std::make_unique_for_overwrite<char[]>(size + 1);
    std::memcpy(whole.get(), first, sizeof(first));
    got = ReadUpTo(fd.get(), whole.get(), sizeof(first), size + 1);
    if (got < 0) return false;
    bytes = std::string_view(whole.get(), static_cast<size_t>(got));
  }
  return ReadingFile::Decode(bytes, reading);
}

bool ReadingStore::Save(const DirReading& reading) {
  const std::string bytes = ReadingFile::Encode(reading);
  DirReading::Stamp stamp;
  if (bytes.empty() || !ReadingFile::StampIn(bytes, &stamp)) return false;
  if (!PrivateDir(true)) return false;
  const std::filesystem::path path = CopyPath(stamp);
  // A name no other saver uses (the time to the nanosecond, and this store's count; one taken
  // meanwhile is passed over): another node saving the same directory at once writes its own
  // and renames it over, and whichever rename comes last leaves its whole copy.
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const std::string base =
      path.string() + "." +
      Hex(static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec)) +
      ".";
  std::string temporary;
  UniqueFd fd;
  for (int tries = 0; tries < 4 && !fd.valid(); ++tries) {
    temporary = base + Hex(++saves_) + ".new";
    fd = UniqueFd(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid() && errno != EEXIST) return false;
  }
  if (!fd.valid()) return false;
  const bool written = WriteFully(fd.get(), bytes.data(), bytes.size());
  if (fd.Close() && written && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
  ::unlink(temporary.c_str());
  return false;
}

bool ReadingStore::LoadAtStart(const DirReading::Stamp& now, DirReading* reading) {
  if (tried_) return false;
  tried_ = true;
  loaded_ = Load(now, reading);
  return loaded_;
}

void ReadingStore::ListAndSave(const std::filesystem::path& dir, DirReading* reading) {
  std::optional<DirReading::Stamp> before = DirReading::StampOf(dir);
  if (!before || !reading->Read(dir, *before)) return;
  loaded_ = false;
  // Saved only when nothing changed while the names were read: the copy must hold every name
  // the stamp stands for.
  std::optional<DirReading::Stamp> after = DirReading::StampOf(dir);
  if (after && reading->CurrentAt(*after)) Save(*reading);
}

void ReadingStore::SaveCurrent(const std::filesystem::path& dir, DirReading* reading) {
  // A reading current from this run's own listing is saved as it is.  One loaded and not yet
  // checked, or one another program's change has left behind, is listed first.
  std::optional<DirReading::Stamp> now = DirReading::StampOf(dir);
  if (!now) return;
  if (loaded_ || !reading->CurrentAt(*now)) {
    ListAndSave(dir, reading);
  } else {
    Save(*reading);
  }
}

void ReadingStore::SettleAtFirstWait(const std::filesystem::path& dir, DirReading* reading) {
  if (settled_) return;
  settled_ = true;
  tried_ = true;  // nothing is loaded after this
  SaveCurrent(dir, reading);
}

void ReadingStore::SaveAtEnd(const std::filesystem::path& dir, DirReading* reading) {
  // The caller is gone by now, and the next node starts without a listing only from a copy of
  // the stamp the directory will show: a reading the end's changes left behind is listed (without
  // a watch, the console's socket removed as the console closes is such a change, made outside
  // the reading).
  SaveCurrent(dir, reading);
}

}  // namespace keldo
