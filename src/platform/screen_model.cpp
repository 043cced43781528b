/*
 * Applies terminal-style output to an array of cells. A written byte either acts as a control or
 * fills the cell at the cursor, and both line feeds and wraps go through LineFeed, which scrolls
 * at the window's last row. The cursor always stays inside the window, which is why the writing
 * methods index cells without a range check.
 */
#include "platform/screen_model.h"

#include <algorithm>
#include <cstddef>

namespace keldo {

ScreenModel::ScreenModel() {
  cells_.fill(Cell{});
}

void ScreenModel::SetTextColor(uint8_t code) {
  // Five bits count: 20 gives colour 4 blinking, and 36 wraps round to 4 steady.
  code &= 31;
  color_ = code & 15;
  blink_ = code >= 16;
}

void ScreenModel::SetBackground(uint8_t color) {
  background_ = color & 7;
}

void ScreenModel::SetWindow(int top, int bottom) {
  if (top < 1 || bottom > kRows || top > bottom) return;
  top_ = top;
  bottom_ = bottom;
  column_ = 1;
  row_ = top;
}

void ScreenModel::GotoXY(int column, int row) {
  if (column < 1 || column > kColumns || row < top_ || row > bottom_) return;
  column_ = column;
  row_ = row;
}

void ScreenModel::PutCell(int column, int row, const Cell& cell) {
  // Checked against the screen, not the window, so a row outside the window can be set too.
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
  cells_[Index(column, row)] = cell;
}

Cell ScreenModel::Blank() const {
  return Cell{' ', color_, blink_, background_};
}

void ScreenModel::ScrollWindow() {
  // The window spans whole rows, so its rows lie one after another: one move shifts them all.
  auto top = cells_.begin() + static_cast<std::ptrdiff_t>(Index(1, top_));
  auto bottom = cells_.begin() + static_cast<std::ptrdiff_t>(Index(1, bottom_));
  // Copying forwards is sound because the target lies before the source. With rows 1..24, rows
  // 2..24 move to 1..23; a one-row window copies nothing and is just blanked.
  std::copy(top + kColumns, bottom + kColumns, top);
  std::fill(bottom, bottom + kColumns, Blank());
}

void ScreenModel::LineFeed() {
  if (row_ >= bottom_) {
    ScrollWindow();
    row_ = bottom_;
  } else {
    ++row_;
  }
}

void ScreenModel::Write(uint8_t ch) {
  switch (ch) {
    case '\r':
      column_ = 1;
      return;
    case '\n':
      LineFeed();
      return;
    case '\b':
      // Only the cursor moves; the character stays until overwritten.
      if (column_ > 1) --column_;
      return;
    case 7:
      ++bells_;
      return;
    default:
      break;
  }
  cells_[Index(column_, row_)] = Cell{ch, color_, blink_, background_};
  // The wrap is immediate, so filling column 80 of the window's bottom row scrolls at once.
  if (column_ < kColumns) {
    ++column_;
  } else {
    column_ = 1;
    LineFeed();
  }
}

void ScreenModel::Write(std::string_view text) {
  for (char c : text) Write(static_cast<uint8_t>(c));
}

void ScreenModel::NewLine() {
  column_ = 1;
  LineFeed();
}

void ScreenModel::ClearWindow() {
  for (int r = top_; r <= bottom_; ++r) {
    for (int c = 1; c <= kColumns; ++c) cells_[Index(c, r)] = Blank();
  }
  column_ = 1;
  row_ = top_;
}

void ScreenModel::ClearEol() {
  for (int c = column_; c <= kColumns; ++c) cells_[Index(c, row_)] = Blank();
}

std::string ScreenModel::RowText(int row) const {
  std::string text;
  text.reserve(kColumns);
  for (int c = 1; c <= kColumns; ++c) text.push_back(static_cast<char>(At(c, row).ch));
  return text;
}

std::string ScreenModel::Text() const {
  std::string text;
  for (int r = 1; r <= kRows; ++r) {
    std::string line = RowText(r);
    // For an all-blank row the search gives npos, and npos + 1 is 0, so the whole row is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    if (r > 1) text.push_back('\n');
    text += line;
  }
  return text;
}

}  // namespace keldo
