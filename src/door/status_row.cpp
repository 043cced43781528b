#include "door/status_row.h"

#include <algorithm>

#include "door/door.h"
#include "door/door_state.h"
#include "platform/screen_model.h"

namespace keldo {
namespace {

// The status line's colours on the local screen: yellow on blue.
constexpr uint8_t kStatusFore = 14;
constexpr uint8_t kStatusBack = 1;

}  // namespace

StatusRow::StatusRow(Door& door)
    : screen_(door.screen),
      column_(screen_.column()),
      row_(screen_.row()),
      top_(screen_.window_top()),
      bottom_(screen_.window_bottom()),
      color_(static_cast<uint8_t>(screen_.text_color() + (screen_.blink() ? 16 : 0))),
      background_(screen_.background()),
      cursor_visible_(screen_.cursor_visible()) {
  screen_.SetCursorVisible(false);
  screen_.SetWindow(1, ScreenModel::kRows);
  screen_.SetTextColor(kStatusFore);
  screen_.SetBackground(kStatusBack);
}

void StatusRow::Clear() {
  ClearFrom(1);
}

void StatusRow::ClearFrom(int column) {
  screen_.GotoXY(std::clamp(column, 1, ScreenModel::kColumns), kRow);
  screen_.ClearEol();
}

void StatusRow::Write(int column, std::string_view text) {
  column = std::max(column, 1);
  // Column 74 leaves 6 cells, 74 to 79; from column 80 on nothing is written.
  int room = ScreenModel::kColumns - column;
  if (room <= 0) return;
  screen_.GotoXY(column, kRow);
  // Control codes move the cursor in the screen model; a garbled name must not scroll the screen.
  for (char c : text.substr(0, static_cast<size_t>(room))) {
    auto ch = static_cast<uint8_t>(c);
    screen_.Write(ch < 32 ? uint8_t{' '} : ch);
  }
}

void StatusRow::Restore() {
  // After an early Restore the destructor must not move the cursor back over text written since.
  if (restored_) return;
  restored_ = true;
  screen_.SetWindow(top_, bottom_);
  screen_.GotoXY(column_, row_);
  screen_.SetTextColor(color_);
  screen_.SetBackground(background_);
  screen_.SetCursorVisible(cursor_visible_);
}

}  // namespace keldo
