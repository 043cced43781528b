#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace keldo {

/// One character cell of the local screen.
struct Cell {
  uint8_t ch = ' ';        // code page 437
  uint8_t color = 7;       // text colour 0..15
  bool blink = false;      // the text colour blinks
  uint8_t background = 0;  // 0..7
  bool operator==(const Cell&) const = default;
};

/// The sysop's 80 x 25 text screen as a plain value: cells, cursor, attributes and the text
/// window in which output is written and scrolls.  No I/O: the terminal console mirrors it, tests
/// compare it.
///
/// Coordinates are screen coordinates, column 1..80 and row 1..25.  The window always spans all
/// 80 columns; normally it is rows 1..24, so row 25 (the status line) is outside it and never
/// scrolls.  Characters written go to the cursor with the present attributes; CR returns to column
/// 1, LF moves down a row (scrolling the window at its bottom), BS moves left within the row and
/// BEL counts a bell.  Writing into column 80 wraps to the next row.
class ScreenModel {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr int kTextRows = 24;

  ScreenModel();
  bool operator==(const ScreenModel&) const = default;

  /// Text colour for what is written next: 0..15, or 16..31 for colour code - 16 blinking.
  void SetTextColor(uint8_t code);
  void SetBackground(uint8_t color);
  uint8_t text_color() const { return color_; }
  bool blink() const { return blink_; }
  uint8_t background() const { return background_; }

  /// Rows top..bottom (1..25) become the window; the cursor moves to its top left.
  void SetWindow(int top, int bottom);
  int window_top() const { return top_; }
  int window_bottom() const { return bottom_; }

  int column() const { return column_; }
  int row() const { return row_; }
  /// Moves the cursor; a position outside the window is ignored.
  void GotoXY(int column, int row);

  void Write(uint8_t ch);
  void Write(std::string_view text);
  /// CR LF.
  void NewLine();
  /// Clears the window in the present background and homes the cursor.
  void ClearWindow();
  /// Clears from the cursor to the end of its row in the present background.
  void ClearEol();

  void SetCursorVisible(bool visible) { cursor_visible_ = visible; }
  bool cursor_visible() const { return cursor_visible_; }

  const Cell& At(int column, int row) const { return cells_[Index(column, row)]; }
  /// Sets one cell as it is, cursor and attributes untouched (a copy of another screen's
  /// cell); a position off the screen is ignored.
  void PutCell(int column, int row, const Cell& cell);
  /// The characters of one row, all 80 of them.
  std::string RowText(int row) const;
  /// The whole screen as text, rows joined by '\n', trailing blanks of each row removed.
  std::string Text() const;
  int bells() const { return bells_; }

 private:
  static size_t Index(int column, int row) {
    return static_cast<size_t>(row - 1) * kColumns + static_cast<size_t>(column - 1);
  }
  Cell Blank() const;
  void LineFeed();
  void ScrollWindow();

  std::array<Cell, size_t{kColumns} * kRows> cells_{};
  int column_ = 1;
  int row_ = 1;
  int top_ = 1;
  int bottom_ = kTextRows;
  uint8_t color_ = 7;
  bool blink_ = false;
  uint8_t background_ = 0;
  bool cursor_visible_ = true;
  int bells_ = 0;
};

}  // namespace keldo
