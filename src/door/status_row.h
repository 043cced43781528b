#pragma once

#include <cstdint>
#include <string_view>

namespace keldo {

class Door;
class ScreenModel;

/// Writing on row 25 of the local screen, the status row outside the text window.  The status
/// line, its clock and the sysop's help line live there and on the local screen only: nothing
/// here is sent to the caller.  While a StatusRow lives the whole screen is the window, the
/// cursor is hidden and the status colours are set; window, cursor and colours are put back by
/// Restore or at the end of its life.
class StatusRow {
 public:
  static constexpr int kRow = 25;

  explicit StatusRow(Door& door);
  ~StatusRow() { Restore(); }
  StatusRow(const StatusRow&) = delete;
  StatusRow& operator=(const StatusRow&) = delete;

  /// The whole row blank in the status colours.
  void Clear();
  /// Clears the row from `column` to its end.
  void ClearFrom(int column);
  /// `text` from `column` on, cut before column 80: a character written there would wrap and
  /// scroll the whole screen, status row included.
  void Write(int column, std::string_view text);
  /// Gives back the window, cursor and colours as they were; once only.
  void Restore();

 private:
  ScreenModel& screen_;
  int column_;
  int row_;
  int top_;
  int bottom_;
  uint8_t color_;
  uint8_t background_;
  bool cursor_visible_;
  bool restored_ = false;
};

}  // namespace keldo
