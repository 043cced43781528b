#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace keldo {

/// One thing the editor shows: text written as it is, or a move of the cursor.
struct EditorStep {
  bool is_goto = false;
  std::string raw;  // when !is_goto
  int column = 0;   // when is_goto
  int row = 0;
  bool operator==(const EditorStep&) const = default;
};

/// The reply editor: up to `max_lines` lines typed into the message window, each starting at
/// `left` with the marker "\xAF", with word wrap past column 75.  Keys go in; the lines typed and
/// what to show come out, so every key stream can be tried without a door.  The cursor is
/// followed as the sysop's screen moves it.
///
///   Blank      ends the word; the column after it is where a wrap goes back to
///   Backspace  just after the marker: takes the word's last character and shows nothing else;
///              elsewhere rubs out the character before the cursor
///   Enter      the next line; a line of blanks only starts over instead; Enter on the last line
///              ends the editor
///   ESC        ends the editor; the unfinished word is kept
///   past 75    the unfinished word moves to the next line; on the last line the editor ends and
///              the word is lost.  A word that starts its line (nothing but blanks before it)
///              is cut there instead, as it stands, and goes on at the start of the next line;
///              on the last line the editor ends with the line kept.  What the lines hold is
///              what the editor showed.
///   3          (after a sysop chat) puts the cursor back
///
/// Other control keys (below 32, and 127) are dropped: a reply carries only what a terminal
/// shows as text, so no caller can send terminal sequences into another caller's session.
class LineComposer {
 public:
  /// The cursor stands at column `left` of row `top`, where the marker is written first.
  LineComposer(int max_lines, int left, int top);

  void Key(uint8_t key);
  bool Done() const { return done_; }

  /// What to show since the last call.
  std::vector<EditorStep> TakeOutput();
  /// Line n (1..max_lines).
  const std::string& Line(int n) const { return lines_[static_cast<size_t>(n)]; }
  /// The number of the line the editor ended on.
  int LinesUsed() const { return current_; }
  int column() const { return column_; }
  int row() const { return row_; }

 private:
  void Raw(std::string_view text);
  void Goto(int column, int row);
  bool OnlyBlanks(const std::string& line) const;
  void Append(std::string& line, std::string_view text) const;
  void StartLineOver(std::string& line);
  /// The lines are used up: the one begun past the last is dropped, the last is the one the
  /// editor ends on, and nothing more is typed into it.
  void Overflow();
  void Finish();

  int max_;
  int left_;
  std::vector<std::string> lines_;  // 1..max_ + 1; the extra line is never kept
  int current_ = 1;
  std::string word_;
  int blanks_ = 0;
  int last_blank_ = 0;
  bool full_ = false;
  bool done_ = false;
  int column_;
  int row_;
  std::vector<EditorStep> output_;
};

}  // namespace keldo
