#include <signal.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "commands.h"
#include "line_reader.h"
#include "platform/files.h"
#include "recording/asciicast.h"
#include "replay_filter.h"

namespace keldo::admin {
namespace {

constexpr double kDefaultIdleSeconds = 2.0;
// A line holds one piece of output between two waits for a key: a screen, at most a picture
// (1 MiB) and what goes with it, each byte written as up to six in the file (\u001b).
constexpr size_t kLineLimit = size_t{16} << 20;
constexpr std::string_view kLineLimitText = "16 MiB";
// Far beyond a visit of hours: a file larger than this is no recording of the door's.
constexpr int64_t kFileLimit = int64_t{1} << 30;
constexpr std::string_view kFileLimitText = "1 GiB";

struct ReplayOptions {
  std::string file;
  // Divides the waits: 2 halves them, 0.5 doubles them.
  double speed = 1.0;
  double idle = kDefaultIdleSeconds;
};

// A number above 0 (the speed) or at least 0 (the idle cap).
std::optional<double> PositiveNumber(const std::string& text, bool zero_allowed) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  // strtod stops at the first character it cannot use, so "2x" is refused by the end test. It also
  // reads "inf" and "nan", which isfinite refuses.
  if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  if (value < 0 || (value == 0 && !zero_allowed)) return std::nullopt;
  return value;
}

std::optional<ReplayOptions> ReadOptions(const std::vector<std::string>& args, CommandIo& io) {
  ReplayOptions options;
  bool have_file = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--speed" || arg == "--idle") {
      std::optional<double> value;
      // Stepping `i` consumes the value so that it is not taken for FILE. A missing value and a
      // bad one both leave `value` empty and share the message.
      if (i + 1 < args.size()) value = PositiveNumber(args[++i], arg == "--idle");
      if (!value) {
        io.err << "keldo-admin replay: " << arg << " takes a number"
               << (arg == "--speed" ? " above 0" : " of seconds, 0 or more") << '\n';
        return std::nullopt;
      }
      (arg == "--speed" ? options.speed : options.idle) = *value;
    } else if (!have_file) {
      options.file = arg;
      have_file = true;
    } else {
      io.err << "keldo-admin replay: one FILE only\n";
      return std::nullopt;
    }
  }
  if (!have_file) {
    io.err << "usage: keldo-admin replay [--speed N] [--idle SECONDS] FILE\n";
    return std::nullopt;
  }
  return options;
}

// SIGINT held back while the recording plays: the waits between events take it, so Ctrl-C
// stops the replay between two events and the terminal's colours can be put back.
class InterruptWatch {
 public:
  InterruptWatch() {
    sigemptyset(&set_);
    sigaddset(&set_, SIGINT);
    // A blocked SIGINT stays pending until sigtimedwait takes it; the former mask is kept for the
    // destructor.
    pthread_sigmask(SIG_BLOCK, &set_, &old_);
  }
  ~InterruptWatch() {
    // An interrupt that came meanwhile is taken here, not delivered once unblocked.
    timespec none{};
    // The zero timeout makes this a poll that ends once no SIGINT is pending.
    while (sigtimedwait(&set_, nullptr, &none) == SIGINT) {
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  // A copy would restore the signal mask a second time.
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  // Waits `seconds`; false when Ctrl-C came.
  bool Wait(double seconds) {
    if (interrupted_) return false;
    timespec wait{};
    wait.tv_sec = static_cast<time_t>(seconds);
    // The fraction goes into nanoseconds: 1.25 seconds become tv_sec 1 and tv_nsec 250000000.
    wait.tv_nsec = static_cast<long>((seconds - static_cast<double>(wait.tv_sec)) * 1e9);
    for (;;) {
      int signal = sigtimedwait(&set_, nullptr, &wait);
      if (signal == SIGINT) {
        interrupted_ = true;
        return false;
      }
      // EINTR: another signal; the rest of the wait is not worth tracking to the nanosecond.
      if (signal < 0 && errno == EINTR) continue;
      return true;
    }
  }

 private:
  sigset_t set_;
  sigset_t old_;
  bool interrupted_ = false;
};

// What stands at `path` when it is no regular file, as a sysop would name it.
std::string_view KindOf(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return "a directory";
  if (S_ISFIFO(st.st_mode)) return "a FIFO";
  if (S_ISCHR(st.st_mode)) return "a character device";
  if (S_ISBLK(st.st_mode)) return "a block device";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  return "no regular file";
}

// The recording opened for reading: only a regular file within the size limit.  A FIFO or a
// device (/dev/zero) would never end, or hold the command in open().
std::optional<File> OpenRecording(const std::string& path, CommandIo& io) {
  std::string prefix = "keldo-admin replay: ";
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    io.err << prefix << "cannot open " << path << ": " << std::strerror(errno) << '\n';
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    io.err << prefix << path << " is " << KindOf(st) << ", not a recording\n";
    return std::nullopt;
  }
  // File opens without blocking and keeps only a regular file, whatever stands there by now.
  std::filesystem::path name(path);
  std::optional<File> file =
      File::Open(DataDir(name.parent_path()), name.filename().string(), OpenMode::kRead);
  if (!file) {
    io.err << prefix << "cannot open " << path << ": " << std::strerror(errno) << '\n';
    return std::nullopt;
  }
  if (file->Size() > kFileLimit) {
    io.err << prefix << path << " is " << file->Size() << " bytes, more than a recording can be ("
           << kFileLimitText << ")\n";
    return std::nullopt;
  }
  return file;
}

// True, with a line that says why, when the reader stopped before the end of the file.
bool ReadFailed(LineReader::Step step, const LineReader& reader, const std::string& path,
                CommandIo& io) {
  std::string prefix = "keldo-admin replay: " + path;
  switch (step) {
    case LineReader::Step::kLine:
    case LineReader::Step::kEnd:
      return false;
    case LineReader::Step::kTooLong:
      io.err << prefix << ", line " << reader.number() << ": longer than " << kLineLimitText
             << ", no line of a recording\n";
      break;
    case LineReader::Step::kTooLarge:
      io.err << prefix << ": goes on past " << kFileLimitText << ", more than a recording can be\n";
      break;
    case LineReader::Step::kError:
      io.err << prefix << ": cannot be read: " << std::strerror(errno) << '\n';
      break;
  }
  return true;
}

}  // namespace

int RunReplay(const std::vector<std::string>& args, CommandIo& io) {
  std::optional<ReplayOptions> options = ReadOptions(args, io);
  if (!options) return 2;
  std::optional<File> file = OpenRecording(options->file, io);
  if (!file) return 1;
  LineReader reader(*file, kLineLimit, kFileLimit);
  std::string line;
  LineReader::Step step = reader.Next(line);
  if (ReadFailed(step, reader, options->file, io)) return 1;
  std::optional<CastFormat> format;
  if (step == LineReader::Step::kLine) format = ParseCastHeader(line);
  if (!format || format->version != 2) {
    io.err << "keldo-admin replay: " << options->file << " is no asciicast v2 recording\n";
    return 1;
  }
  InterruptWatch interrupt;
  ReplayFilter filter;
  double last = 0;
  while ((step = reader.Next(line)) == LineReader::Step::kLine) {
    if (line.empty()) continue;
    std::optional<CastEvent> event = ParseCastEvent(line);
    if (!event) {
      io.err << "keldo-admin replay: " << options->file << ", line " << reader.number()
             << ": no asciicast event\n";
      return 1;
    }
    if (event->code != "o") continue;
    double gap = std::clamp(event->seconds - last, 0.0, options->idle);
    last = std::max(last, event->seconds);
    if (gap > 0 && !interrupt.Wait(gap / options->speed)) {
      io.out << "\x1b[0m\r\n";
      io.out.flush();
      return 130;
    }
    io.out << filter.Pass(event->text);
    io.out.flush();
  }
  return ReadFailed(step, reader, options->file, io) ? 1 : 0;
}

}  // namespace keldo::admin
