#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen_model.h"

namespace keldo {

/// Carries out the ANSI sequences of the door's output on the sysop's local screen, so that the
/// local picture matches the caller's.  Only a small subset is understood, and it departs from a
/// real terminal in a few places on purpose (marked "!" below):
///
///   Input            Effect
///   ---------------  ---------------------------------------------------------------------
///   FF (12)          clears the window, cursor home; also inside a sequence, not collected
///   TAB (9)          a blank, then blanks while column() % 8 != 0 (from column 1 it stops
///                    at 8 !); also inside a sequence, not collected
///   ESC [ ... X      a sequence; X is the first of A B C D H J K f k m s u or byte 14 (any
///                    other byte, LF included, is collected !); at most 255 bytes are kept
///   ESC other        ! writes the ESC itself as a character, drops `other`, clears bold/blink
///   CR in sequence   abandons the sequence; the CR is not written
///   ESC [ n A/B/C/D  cursor up/down/right/left by n (default 1); ! no move at all if the
///                    target is off the screen (rows 1..25, columns 1..80)
///   ESC [ r ; c H/f  cursor to column c, row r (missing or non-digit: 1); exactly one
///                    separator byte is skipped after r
///   ESC [ ... K/k    clear to end of line
///   ESC [ s / u      save / restore the cursor position
///   ESC [ ... m/J    colours: 0 reset, 1 bold, 2 clear screen, 5 blink, 30..37 text,
///                    40..47 background; ! "ESC [ m" makes the text bright instead of resetting
///   ESC [ ... 14     writes the collected "[..." as text and ends the line
///
/// Numbers are one or two decimal digits; "123" is read as 12, then 3.
class AnsiInterpreter {
 public:
  /// Leaves any sequence in progress and forgets bold and blink.
  void Reset();
  /// Interprets `text` on `screen`.  State is kept between calls, so a sequence may be split
  /// across calls.
  void Write(std::string_view text, ScreenModel& screen);

 private:
  static constexpr size_t kMaxSequence = 255;

  void Put(unsigned char ch, ScreenModel& screen);
  void Execute(unsigned char final_char, ScreenModel& screen);
  void MoveCursor(unsigned char final_char, std::string_view params, ScreenModel& screen) const;
  void ApplyColors(std::string_view params, ScreenModel& screen);
  /// PC text colour code of `foreground`, bright and/or blinking as asked.
  uint8_t TextColor(bool bright, bool blinking) const;

  bool in_sequence_ = false;
  bool expect_bracket_ = false;
  std::string sequence_;  // bytes after ESC, starting with '['
  bool bold_ = false;
  bool blink_ = false;
  int foreground_ = 0;  // ANSI colour number 0..7
  int saved_column_ = 0;
  int saved_row_ = 0;
};

}  // namespace keldo
