#include <signal.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "commands.h"
#include "recording/asciicast.h"

namespace keldo::admin {
namespace {

constexpr double kDefaultIdleSeconds = 2.0;

struct ReplayOptions {
  std::string file;
  double speed = 1.0;
  double idle = kDefaultIdleSeconds;
};

// A number above 0 (the speed) or at least 0 (the idle cap).
std::optional<double> PositiveNumber(const std::string& text, bool zero_allowed) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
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
    pthread_sigmask(SIG_BLOCK, &set_, &old_);
  }
  ~InterruptWatch() {
    // An interrupt that came meanwhile is taken here, not delivered once unblocked.
    timespec none{};
    while (sigtimedwait(&set_, nullptr, &none) == SIGINT) {
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  // Waits `seconds`; false when Ctrl-C came.
  bool Wait(double seconds) {
    if (interrupted_) return false;
    timespec wait{};
    wait.tv_sec = static_cast<time_t>(seconds);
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

}  // namespace

int RunReplay(const std::vector<std::string>& args, CommandIo& io) {
  std::optional<ReplayOptions> options = ReadOptions(args, io);
  if (!options) return 2;
  std::ifstream in(options->file, std::ios::binary);
  if (!in) {
    io.err << "keldo-admin replay: cannot open " << options->file << ": " << std::strerror(errno)
           << '\n';
    return 1;
  }
  std::string line;
  std::optional<CastFormat> format;
  if (std::getline(in, line)) format = ParseCastHeader(line);
  if (!format || format->version != 2) {
    io.err << "keldo-admin replay: " << options->file << " is no asciicast v2 recording\n";
    return 1;
  }
  InterruptWatch interrupt;
  double last = 0;
  int number = 1;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty()) continue;
    std::optional<CastEvent> event = ParseCastEvent(line);
    if (!event) {
      io.err << "keldo-admin replay: " << options->file << ", line " << number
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
    io.out << event->text;
    io.out.flush();
  }
  return 0;
}

}  // namespace keldo::admin
