#include "platform/dir_watch.h"

#include <sys/inotify.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>

#include "platform/dir_reading.h"

namespace keldo {
namespace {

constexpr uint32_t kNameEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr uint32_t kSelfEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

// The longest event the kernel queues: the header and a name of NAME_MAX bytes with its NUL,
// padded to a whole header.
constexpr size_t kLongestEvent = sizeof(struct inotify_event) + NAME_MAX + 1;

}  // namespace

bool DirWatch::Local(int64_t filesystem_type) {
  switch (static_cast<uint32_t>(filesystem_type)) {
    case 0x6969u:      // NFS
    case 0x517Bu:      // SMB
    case 0xFF534D42u:  // CIFS
    case 0xFE534D42u:  // SMB2
    case 0x564Cu:      // NCP
    case 0x65735546u:  // FUSE (GlusterFS, sshfs, virtiofs, ...)
    case 0x00C36400u:  // Ceph
    case 0x01021997u:  // 9p
    case 0x5346414Fu:  // AFS
    case 0x6B414653u:  // kAFS
    case 0x73757245u:  // Coda
    case 0x0BD00BD0u:  // Lustre
    case 0x01161970u:  // GFS2
    case 0x7461636Fu:  // OCFS2
    case 0x20030528u:  // OrangeFS
    case 0x47504653u:  // GPFS
    case 0x786F4256u:  // vboxsf (a host's directory)
      return false;
    default:
      return true;
  }
}

bool DirWatch::Start(const std::filesystem::path& dir, int refused) {
  if (up()) return true;
  if (never_ || tried_) return false;
  tried_ = true;
  if (!local_known_) {
    struct statfs fs;
    if (::statfs(dir.c_str(), &fs) != 0) return false;
    local_known_ = true;
    if (!Local(static_cast<int64_t>(fs.f_type))) {
      never_ = true;
      return false;
    }
  }
  UniqueFd fd(refused != 0 ? -1 : ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  int wd = -1;
  if (fd.valid()) {
    wd = ::inotify_add_watch(fd.get(), dir.c_str(),
                             kNameEvents | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
  } else if (refused != 0) {
    errno = refused;
  }
  if (wd < 0) {
    // No inotify in this kernel: never.  The user's instances (EMFILE) or watches (ENOSPC) used
    // up by other programs, or the directory not there: not during this piece of work.
    if (errno == ENOSYS || errno == EINVAL) never_ = true;
    return false;
  }
  fd_ = std::move(fd);
  wd_ = wd;
  return true;
}

void DirWatch::Stop() {
  fd_.Close();
  wd_ = -1;
  tried_ = false;
}

DirWatch::Drained DirWatch::Apply(std::span<const char> events, int wd, DirReading& reading) {
  Drained result = Drained::kNothing;
  size_t at = 0;
  while (at + sizeof(struct inotify_event) <= events.size()) {
    struct inotify_event event;
    std::memcpy(&event, events.data() + at, sizeof event);
    const size_t end = at + sizeof event + event.len;
    if (end > events.size()) break;  // read(2) never cuts an event
    std::string_view name(events.data() + at + sizeof event, event.len);
    name = name.substr(0, name.find('\0'));
    at = end;
    if (event.mask & IN_Q_OVERFLOW) {
      if (result != Drained::kGone) result = Drained::kLost;
      continue;
    }
    if (event.wd != wd) continue;
    if (event.mask & kSelfEvents) {
      result = Drained::kGone;
      continue;
    }
    if (name.empty() || !(event.mask & kNameEvents)) continue;
    if (event.mask & (IN_CREATE | IN_MOVED_TO)) {
      reading.Enter(name);
    } else {
      reading.Drop(name);
    }
    if (result == Drained::kNothing) result = Drained::kApplied;
  }
  return result;
}

DirWatch::Drained DirWatch::Drain(DirReading& reading) {
  if (!up()) return Drained::kGone;
  Drained result = Drained::kNothing;
  alignas(struct inotify_event) char buffer[2048];
  for (;;) {
    ssize_t n = ::read(fd_.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0 && errno != EAGAIN) result = Drained::kGone;
      break;
    }
    Drained got = Apply(std::span<const char>(buffer, static_cast<size_t>(n)), wd_, reading);
    if (got > result) result = got;
    // A read stops at an event that does not fit or at the end of the queue: with room left
    // for the longest event, it was the end, and another read would only say so.
    if (static_cast<size_t>(n) + kLongestEvent <= sizeof buffer) break;
  }
  if (result == Drained::kGone) Stop();  // another may be taken up on what stands there now
  return result;
}

}  // namespace keldo
