#include "status/academy_bottom.h"

#include <optional>

#include "base/text.h"
#include "door/door.h"
#include "door/door_modes.h"
#include "door/door_output.h"
#include "status/screen_row.h"
#include "status/status_frame.h"

namespace keldo {
namespace {

constexpr size_t kHolderWidth = 18;
constexpr std::string_view kKeyPrompt = "                                  `5`1<`!ANY KEY`1>";

// The four digits of a time, or nothing for a time the academy does not give.
std::optional<std::string> DigitsOf(int16_t time) {
  if (time < 0 || time > 9999) return std::nullopt;
  std::string digits = NumTextPlain(time);
  return std::string(4 - digits.size(), '0') + digits;
}

// `shape` with its '#' marks replaced by the time's digits in order, or by dashes.
std::string Shaped(std::string_view shape, int16_t time) {
  std::optional<std::string> digits = DigitsOf(time);
  std::string text;
  size_t next = 0;
  for (char c : shape) {
    if (c != '#') {
      text += c;
    } else {
      text += digits ? (*digits)[next++] : '-';
    }
  }
  return text;
}

void PutTimesRow(ScreenRow& row, int row_number, std::string_view label, const std::string& own,
                 const std::string& holder, bool blank_before_record, const std::string& record) {
  PutWallLeft(row, row_number);
  row.Put(kShadePaint, kShadeLeft);
  row.Put(kPanelPaint, std::string(label) + own + " sec ");
  row.Put(kBoxPaint, "\xB3");
  row.Put(kHeadingPaint, HolderColumn(holder) + (blank_before_record ? " " : ""));
  row.Code('1', kPanelPaint.color);
  row.Put(kPanelPaint, record);
  row.Put(kBoxPaint, "\xB3");
  row.Put(kShadePaint, kShadeRight);
  PutWallRight(row, row_number);
}

// The wall's last two rows, a crossing at `row` and the bottom under it, where the bottom part
// of the panel ends.
void CloseWall(Door& door, int row) {
  ScreenRow crossing(row);
  PutWall(crossing, row, WallRow::kCrossing);
  WriteRow(door, crossing);
  ScreenRow bottom(row + 1);
  PutWall(bottom, row + 1, WallRow::kBottom);
  WriteRow(door, bottom);
}

}  // namespace

std::string OwnTimeText(AcademyEvent event, int16_t time) {
  switch (event) {
    case kBarricade:
      return Shaped("##.##", time);
    case kMileRun:
      return Shaped("# min ##.#", time);
    case kRopeClimb:
      break;
  }
  return Shaped("#.###", time);
}

std::string RecordTimeText(AcademyEvent event, int16_t time) {
  if (event == kMileRun) return Shaped("#:##.#", time);
  return OwnTimeText(event, time);
}

std::string HolderColumn(std::string_view name) {
  std::string column = StripCodes(ShownText(name));
  column.resize(kHolderWidth, ' ');
  column.back() = ' ';
  return column;
}

namespace {

// Rows 18..23: the three events, the box's bottom and the wall's end.
void DrawTimesRows(Door& door, const AcademyRecords& academy) {
  struct Event {
    AcademyEvent event;
    std::string_view label;
    bool blank_before_record;
  };
  static constexpr Event kEvents[] = {
      {kBarricade, " Barricade           ", true},
      {kMileRun, " Mile Run       ", false},
      {kRopeClimb, " Rope Climb          ", true},
  };
  int row_number = 18;
  for (const Event& e : kEvents) {
    ScreenRow row(row_number);
    const BestTime& best = academy.BestTimes[e.event];
    PutTimesRow(row, row_number, e.label, OwnTimeText(e.event, academy.AcademyTimes[e.event]),
                best.Holder, e.blank_before_record, RecordTimeText(e.event, best.Time));
    PrintRow(door, row);
    ++row_number;
  }
  ScreenRow row(21);
  PutWallLeft(row, 21);
  row.Put(kShadePaint, kShadeLeft);
  row.Put(kPanelPaint, std::string(31, ' '));
  row.Put(kBoxPaint, "\xC0" + std::string(24, '\xC4') + "\xD9");
  row.Put(kShadePaint, kShadeRight);
  PutWallRight(row, 21);
  WriteRow(door, row);
  CloseWall(door, 22);
}

}  // namespace

void DrawBestTimes(Door& door, const AcademyRecords& academy) {
  {
    ScopedAnsiLocal ansi(door);
    DrawTimesRows(door, academy);
  }
  // Directly after row 23: the prompt's first blank takes column 80, so its "<" stands in
  // column 34 of row 24.
  Print(door, kKeyPrompt);
  GotoXY(door, 43, 24);
}

void DrawPlainBottom(Door& door) {
  {
    ScopedAnsiLocal ansi(door);
    CloseWall(door, 18);
  }
  PrintLine(door, kKeyPrompt);
  GotoXY(door, 43, 20);
}

}  // namespace keldo
