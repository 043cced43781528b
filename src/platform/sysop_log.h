#pragma once

#include <string>
#include <string_view>

namespace keldo {

/// The sysop's log: one line for each visit, whatever ended it.  The real one writes to the
/// system log or to a file of the sysop's choosing (SystemSysopLog); tests record the lines.
class SysopLog {
 public:
  virtual ~SysopLog() = default;

  /// Writes `line` (one visit, no line end).  `file` is the door configuration's LOGFILE: the
  /// line is appended there when it is not empty (a relative path from the game directory),
  /// else it goes to the system log.  `abnormal` marks an end the sysop has to look at (an
  /// exit code other than 0, a run-time error), which the system log gets as a warning.
  virtual void Write(std::string_view line, bool abnormal, std::string_view file) = 0;
};

/// One value of a line of the sysop's log, written so that the line reads as shell assignments
/// (`. line` or `eval` runs nothing): a plain word of letters, digits and `_.:-` as it is, else in
/// double quotes with `$`, backquote, backslash and double quote behind a backslash.  The text
/// must hold no line end.
std::string LogValue(std::string_view text);

/// The same, always in double quotes.
std::string QuotedLogValue(std::string_view text);

}  // namespace keldo
