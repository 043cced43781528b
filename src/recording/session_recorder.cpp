/*
 * Gathers the bytes sent to a caller and turns them into timed event lines in a recording file.
 * Each flush makes one line, which waits in memory until Open has made room in the folder, created
 * the file and written the header ahead of the waiting lines; later ones go straight to the file.
 * A failure or Close ends the recording for good: from then on new bytes are ignored and Open
 * refuses.
 */
#include "recording/session_recorder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/clock.h"
#include "recording/asciicast.h"

namespace keldo {
namespace {

constexpr int kNameAttempts = 99;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

// Only this piece is looked at, so a clear at its very end gets a home even if the next piece
// starts with one; the cursor is then homed twice.
std::string WithHomeAfterClear(std::string_view bytes) {
  static constexpr std::string_view kClear = "\x1b[2J";
  static constexpr std::string_view kHome = "\x1b[H";
  std::string out;
  size_t from = 0;
  for (;;) {
    size_t at = bytes.find(kClear, from);
    if (at == std::string_view::npos) break;
    size_t end = at + kClear.size();
    out.append(bytes.substr(from, end - from));
    if (bytes.substr(end, kHome.size()) != kHome) out.append(kHome);
    from = end;
  }
  out.append(bytes.substr(from));
  return out;
}

// Zero padding makes the order of names follow the order of dates, which Open relies on to find
// the oldest.
std::string SessionRecorder::NameOf(const RecordingSubject& subject, int attempt) {
  char name[96];
  std::snprintf(name, sizeof name, "%04d-%02d-%02d_%02d%02d_node%d_player%d", subject.date.year,
                subject.date.month, subject.date.day, subject.time.hour, subject.time.minute,
                subject.node, subject.player);
  std::string result = name;
  if (attempt > 1) result += "_" + std::to_string(attempt);
  return result + ".cast";
}

bool SessionRecorder::IsRecordingName(std::string_view name) {
  // YYYY-MM-DD_HHMM_node...cast
  static constexpr std::string_view kShape = "9999-99-99_9999_node";
  // The 5 is the length of ".cast": a name needs at least 25 characters, so shape and ending
  // cannot overlap and the loop stays inside the name.
  if (name.size() < kShape.size() + 5 || !name.ends_with(".cast")) return false;
  for (size_t i = 0; i < kShape.size(); ++i) {
    if (kShape[i] == '9' ? !IsDigit(name[i]) : name[i] != kShape[i]) return false;
  }
  return true;
}

// Hundredths since the start.  The clock gives the time of day: a visit over midnight goes on
// counting, and a clock set back (the end of summer time) stops the count instead of turning it
// back, so the times never decrease.
int64_t SessionRecorder::Elapsed() {
  TimeOfDay now = clock_.Now();
  // From 23:59:59 to 00:00:01 the difference is negative, and adding a day makes it 200. One hour
  // back comes out as 23 hours, over half a day, and counts as 0; so does a real gap of more than
  // twelve hours.
  int64_t step = (int64_t{HundredthOfDay(now)} - HundredthOfDay(last_) + kHundredthsPerDay) %
                 kHundredthsPerDay;
  if (step > kHundredthsPerDay / 2) step = 0;
  hundredths_ += step;
  last_ = now;
  return hundredths_;
}

// Callers build the reason, with its errno text, before this runs, so closing the file cannot
// change it.
void SessionRecorder::Stop(std::string why) {
  stopped_ = true;
  failure_ = std::move(why);
  gathered_.clear();
  held_.clear();
  if (file_) file_->Close();
  file_.reset();
}

// False comes only from the call whose write failed; once stopped, later calls return true.
bool SessionRecorder::Flush() {
  if (stopped_ || gathered_.empty()) return true;
  std::string line = CastEventLine(Elapsed(), WithHomeAfterClear(gathered_));
  gathered_.clear();
  if (!file_) {
    held_ += line;
    return true;
  }
  if (file_->Write(line)) return true;
  Stop("Recording stopped: cannot write " + name_ + ": " + std::strerror(errno));
  return false;
}

bool SessionRecorder::Open(const RecordingDir& dir, const RecordingLimits& limits,
                           const RecordingSubject& subject) {
  if (stopped_) return false;
  if (!dir.Make()) {
    Stop("Recording off: cannot make " + dir.path().string() + ": " + std::strerror(errno));
    return false;
  }
  std::vector<RecordingDir::Entry> old = dir.List();
  std::erase_if(old, [](const RecordingDir::Entry& e) { return !IsRecordingName(e.name); });
  // The names start with the date and time, so they sort oldest first.
  std::sort(old.begin(), old.end(), [](const RecordingDir::Entry& a, const RecordingDir::Entry& b) {
    return a.name < b.name;
  });
  uint64_t total = 0;
  for (const RecordingDir::Entry& entry : old) total += entry.bytes;
  size_t first = 0;
  // The new file needs a place too: with keep_files 3 and three recordings present, one goes,
  // leaving two. Each pass moves on whatever Remove did, so the loop ends.
  auto over = [&] {
    size_t left = old.size() - first;
    bool too_many = limits.keep_files > 0 && left >= static_cast<size_t>(limits.keep_files);
    bool too_big = limits.max_bytes > 0 && total >= static_cast<uint64_t>(limits.max_bytes);
    return left > 0 && (too_many || too_big);
  };
  while (over()) {
    dir.Remove(old[first].name);
    total -= old[first].bytes;
    ++first;
  }

  for (int attempt = 1; attempt <= kNameAttempts && !file_; ++attempt) {
    name_ = NameOf(subject, attempt);
    file_ = dir.Create(name_);
    // Only a name already taken is worth another number; any other error ends the search.
    if (!file_ && errno != EEXIST) break;
  }
  if (!file_) {
    Stop("Recording off: cannot create " + (dir.path() / name_).string() + ": " +
         std::strerror(errno));
    return false;
  }
  CastHeader header;
  header.timestamp = subject.timestamp;
  header.title = subject.title;
  header.term = "ansi";
  std::string start = CastHeaderLine(header) + held_;
  held_.clear();
  if (!file_->Write(start)) {
    Stop("Recording stopped: cannot write " + name_ + ": " + std::strerror(errno));
    return false;
  }
  return true;
}

std::optional<std::string> SessionRecorder::TakeFailure() {
  if (failure_.empty() || failure_told_) return std::nullopt;
  failure_told_ = true;
  return failure_;
}

// The flush must come first, while the file is still open. If Open never ran, its line lands in
// memory and is dropped with the rest. The failure text stays for TakeFailure.
void SessionRecorder::Close() {
  Flush();
  held_.clear();
  if (file_) file_->Close();
  file_.reset();
  stopped_ = true;
}

}  // namespace keldo
