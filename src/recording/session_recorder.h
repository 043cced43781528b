#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/recording_dir.h"

namespace keldo {

/// How many recordings a folder keeps (RECORDKEEP, RECORDMAX): before a new one starts, the
/// oldest are removed until fewer than `keep_files` remain and together they take less than
/// `max_bytes`.  0 sets no limit.
struct RecordingLimits {
  int32_t keep_files = 0;
  int64_t max_bytes = 0;
};

/// Who the recording is of, for its name and title.
struct RecordingSubject {
  Date date;
  TimeOfDay time;  // when it starts, for the name (hours and minutes)
  int node = 0;
  int player = 0;
  std::string title;  // UTF-8
  int64_t timestamp = 0;
};

/// One visit's caller stream as an asciicast v2 recording.  The bytes sent to the caller are
/// gathered; at each flush of the line they become one event, timed on the door's clock from
/// the session's start.  Until the file is opened (start-up knows the node and the player only
/// after the line is open) the events are kept in memory.  A failure stops the recording for
/// the rest of the visit and never the visit: the reason is kept for the local screen.
/// Flush and Open return false when they stopped it.
class SessionRecorder {
 public:
  SessionRecorder(Clock& clock, TimeOfDay start) : clock_(clock), last_(start) {}

  /// Bytes sent to the caller (code page 437).
  void Add(std::string_view cp437) {
    if (!stopped_) gathered_ += cp437;
  }
  /// What was gathered becomes one event.
  bool Flush();
  /// Removes the oldest recordings beyond `limits`, creates the file named after `subject` in
  /// `dir` and writes the header and the events so far.
  bool Open(const RecordingDir& dir, const RecordingLimits& limits,
            const RecordingSubject& subject);
  /// Writes what is left and closes the file.
  void Close();

  bool stopped() const { return stopped_; }
  /// The file being written, empty before Open.
  const std::string& name() const { return name_; }
  /// Why the recording stopped, once: the next flush of the line (a wait, with the screen
  /// drawn) says it on the local screen.
  std::optional<std::string> TakeFailure();

  /// The file name for `subject`, e.g. "2026-12-21_1530_node1_player5.cast"; `attempt` above 1
  /// adds "_<attempt>" (another visit of the player on the node in the same minute).
  static std::string NameOf(const RecordingSubject& subject, int attempt);
  /// Whether `name` is one this recorder makes: only those count for the limits, so a file the
  /// sysop keeps in the folder is never removed.
  static bool IsRecordingName(std::string_view name);

 private:
  void Stop(std::string why);
  int64_t Elapsed();

  Clock& clock_;
  TimeOfDay last_;          // when the last event was timed
  int64_t hundredths_ = 0;  // since the start
  std::string gathered_;
  std::string held_;  // event lines made before the file was opened
  std::optional<RecordingFile> file_;
  std::string name_;
  bool stopped_ = false;
  std::string failure_;
  bool failure_told_ = false;
};

/// ESC[2J followed by ESC[H wherever the cursor-home is missing: a terminal made for BBSes homes
/// the cursor on a clear screen, the terminals recordings are played on do not.
std::string WithHomeAfterClear(std::string_view bytes);

}  // namespace keldo
