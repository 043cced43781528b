/*
 * Draws the player's status panel and waits for a key. The statistics are prepared as one string
 * per panel row and the pocket is compacted; then each row from 4 to 17 is put together from wall,
 * shading, statistics and pocket box and sent as a whole. The bottom rows have their own function,
 * so that they can be drawn again without the rest.
 */
#include "status/status_screen.h"

#include <array>
#include <string>

#include "base/game_files.h"
#include "base/saturate.h"
#include "base/text.h"
#include "data/academy_times.h"
#include "data/game_tables.h"
#include "door/door.h"
#include "door/door_input.h"
#include "door/door_modes.h"
#include "door/door_output.h"
#include "game/visit.h"
#include "status/academy_bottom.h"
#include "status/pocket_order.h"
#include "status/screen_row.h"
#include "status/status_frame.h"

namespace keldo {
namespace {

constexpr int kFirstPanelRow = 4;
constexpr int kLastPanelRow = 17;
constexpr size_t kPanelWidth = 31;  // columns 12..42
constexpr size_t kItemWidth = 20;

// Label, blanks, the value right-aligned in its field, one blank.  A value longer than its
// field pushes the blank on.
std::string Stat(std::string_view label, const std::string& value, size_t field) {
  std::string text(label);
  if (value.size() < field) text.append(field - value.size(), ' ');
  return text + value + " ";
}

// The statistics panel, rows 4..17.
std::array<std::string, kLastPanelRow - kFirstPanelRow + 1> PanelRows(const PlayerRecord& r) {
  std::string weight = NumText(r.Get(player::Weight));
  std::string health = NumText(r.Get(player::Health));
  size_t numbers = weight.size() + health.size();
  // The blanks bring the row to 31 columns: weight 180 and health 100 have 6 characters, so 7
  // blanks go in. The test keeps the unsigned subtraction from wrapping when the numbers are
  // longer than 13.
  std::string health_row = " Health: " + std::string(numbers < 13 ? 13 - numbers : 0, ' ') +
                           weight + " lbs.  " + health + "% ";
  // The sum is taken in 64 bits, so it cannot overflow on the way, and is then held within 16
  // bits.
  auto hours_left =
      Saturate<int16_t>(int64_t{r.Get(player::DailyHours)} + r.Get(player::BonusHours) -
                        r.Get(player::HoursLost) - r.Get(player::HoursUsed));
  uint16_t pin = r.Get(player::AtmPin);
  // Label, field and final blank add up to kPanelWidth: " Rank: " has 7 characters, its field 23,
  // the blank 1, together 31. A label that changes length needs its field changed by as much, or
  // the pocket box beside it shifts. The array's order is the order on the screen, starting at row
  // 4.
  return {
      std::string(kPanelWidth, ' '),
      Stat(" Rank: ", std::string(RankName(r.Get(player::Rank))), 23),
      health_row,
      Stat(" Hours Left: ", NumText(hours_left), 17),
      Stat(" Total Hours: ", NumText(r.Get(player::TotalHours)), 16),
      Stat(" Self-Esteem:  ", NumText(r.Get(player::Esteem)), 15),
      Stat(" Arrests: ", NumText(r.Get(player::Arrests)), 20),
      Stat(" Most Wanted: ", NumText(r.Get(player::MostWanted)), 16),
      Stat(" Weapon: ", std::string(WeaponName(r.Get(player::Weapon))), 21),
      Stat(" Gear:", std::string(GearName(r.Get(player::Gear))), 24),
      Stat(" Pocket Money: ", NumText(r.Get(player::PocketMoney)), 15),
      Stat(" Banked Money: ", NumText(r.Get(player::BankMoney)), 15),
      Stat(" ATM Pin Number: ", pin == 0 ? std::string("None") : NumTextPlain(pin), 13),
      std::string(kPanelWidth, ' '),
  };
}

// The pocket box's piece of panel row `row`.
void PutBox(ScreenRow& out, int row, const PlayerRecord& record, bool best_times) {
  // Whatever the row, the box takes 26 columns, two edges with 24 between them, so the shading to
  // its right stays in line.
  const std::string line(24, '\xC4');
  if (row == 4) {
    out.Put(kBoxPaint, "\xDA" + line + "\xBF");
  } else if (row == 5) {
    out.Put(kBoxPaint, "\xB3")
        .Put(kHeadingPaint, "     Items in Pocket    ")
        .Put(kBoxPaint, "\xB3");
  } else if (row == 6) {
    out.Put(kBoxPaint, "\xC6" + std::string(24, '\xCD') + "\xB5");
  } else if (row <= 16) {
    // Rows 7 to 16 show slots 0 to 9. The one-digit slot number with its brackets and blank takes
    // 4 columns and the name, cut or padded, 20.
    auto slot = static_cast<size_t>(row - 7);
    std::string name = ItemName(record.Get(player::Pocket(slot)));
    name.resize(kItemWidth, ' ');
    out.Put(kBoxPaint, "\xB3");
    out.Put(kPanelPaint, "(" + std::to_string(slot) + ") " + name);
    out.Put(kBoxPaint, "\xB3");
  } else if (best_times) {
    // The box stays open downwards here, because DrawBestTimes continues it on row 18; without
    // best times it is closed on this row.
    out.Put(kBoxPaint, "\xC3" + std::string(8, '\xC4'));
    out.Put(kHeadingPaint, "Best Times");
    out.Put(kBoxPaint, std::string(6, '\xC4') + "\xB4");
  } else {
    out.Put(kBoxPaint, "\xC0" + line + "\xD9");
  }
}

void DrawTop(Door& door, std::string_view alias) {
  WriteRaw(door, "\x1b[40m\x1b[2J\x1b[1H");
  // The cursor is already at the top after the clear, so row 0 sends no move, while PutWall still
  // gets the real row 1 for its shades.
  ScreenRow top(0);
  PutWall(top, 1, WallRow::kTop);
  WriteRow(door, top);
  ScreenRow crossing(2);
  PutWall(crossing, 2, WallRow::kCrossing);
  WriteRow(door, crossing);
  ScreenRow title(3);
  PutWallLeft(title, 3);
  title.Put(kShadePaint, "\xB0\xB1\xB2\xDB");
  title.Put(kPanelPaint, std::string(55, ' '));
  title.Put(kShadePaint, "\xDB\xB2\xB1\xB0");
  PutWallRight(title, 3);
  WriteRow(door, title);
  // The alias can hold colour codes, so it goes out with Print, over the blanks just drawn, and
  // not as a piece of the raw row.
  SetBackground(door, 3);
  SetColor(door, 1);
  GotoXY(door, 21, 3);
  Print(door, CenterText(alias, 38));
  SetColor(door, 3);
  SetBackground(door, 0);
}

void DrawBottom(Door& door, const Visit& visit, bool best_times) {
  if (best_times) {
    DrawBestTimes(door, visit.Academy);
  } else {
    DrawPlainBottom(door);
  }
}

}  // namespace

void StatusScreen(Visit& visit) {
  ScopedWhere where(visit, "status screen");
  Door& door = visit.door;
  // Decided once, so the redraw after a chat shows the same bottom as the screen above it.
  bool best_times = !visit.TestMode() && FileExists(door.files, game_file::kAcademyPlayers.name);
  auto panel = PanelRows(visit.Record);
  // This has to come before the rows are drawn, as PutBox reads the slots straight from the
  // record.
  CompactPocket(visit.Record);

  {
    // The scope ends before DrawBottom, whose functions switch the ANSI interpreter on for their
    // own rows and print the key prompt without it.
    ScopedAnsiLocal ansi(door);
    DrawTop(door, ShownText(visit.Record.Get(player::Alias)));
    for (int row = kFirstPanelRow; row <= kLastPanelRow; ++row) {
      ScreenRow out(row);
      PutWallLeft(out, row);
      out.Put(kShadePaint, kShadeLeft);
      out.Put(kPanelPaint, panel[static_cast<size_t>(row - kFirstPanelRow)]);
      PutBox(out, row, visit.Record, best_times);
      out.Put(kShadePaint, kShadeRight);
      PutWallRight(out, row);
      WriteRow(door, out);
    }
  }
  DrawBottom(door, visit, best_times);

  ScopedKeyContext keys(door, KeyContext::kStatusScreen);
  while (ReadKey(door) == kChatReturnKey) DrawBottom(door, visit, best_times);
}

}  // namespace keldo
