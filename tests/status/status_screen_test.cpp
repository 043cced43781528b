// The status screen: the panel as the caller and the sysop see it, the pocket, the bottoms.
#include "status/status_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "door/ansi_interpreter.h"
#include "door/door_input.h"
#include "game/visit.h"
#include "platform/cp437.h"
#include "support/alley_session.h"
#include "support/game_files.h"
#include "support/live_door.h"
#include "support/visit_fixture.h"

namespace keldo {
namespace {

// A screen row as UTF-8, trailing blanks removed, so the box characters read as drawn.
std::string Utf8Row(const ScreenModel& screen, int row) {
  std::string text;
  for (int column = 1; column <= ScreenModel::kColumns; ++column) {
    // The model holds one CP437 byte per cell. A box character takes several bytes in UTF-8, so
    // the result can be compared as a whole but not indexed by column.
    text += Utf8Encode(Cp437ToUnicode(screen.At(column, row).ch));
  }
  // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so everything is erased
  // and the row reads as "".
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// What the caller's terminal shows after `bytes`.
ScreenModel Rendered(std::string_view bytes) {
  // Both start empty, so `bytes` must be everything sent since the beginning: a later piece would
  // lack the colours and the cursor position set before it.
  ScreenModel shown;
  AnsiInterpreter ansi;
  ansi.Write(bytes, shown);
  return shown;
}

// Compares cells rather than row texts, so a difference beyond the characters counts. The ASSERT
// leaves the helper at the first cell that differs, which gives one message instead of a
// screenful.
void ExpectSameCells(const ScreenModel& local, const ScreenModel& theirs) {
  for (int row = 1; row <= ScreenModel::kTextRows; ++row) {
    for (int column = 1; column <= ScreenModel::kColumns; ++column) {
      ASSERT_EQ(local.At(column, row), theirs.At(column, row))
          << "column " << column << ", row " << row;
    }
  }
}

// Harry of rank 4 with a value in every row and three items spread over his pocket.
PlayerRecord Harry() {
  PlayerRecord me = testing::MakePlayer(1, "`!Harry", 1234);
  me.Set(player::Rank, uint8_t{4});
  me.Set(player::Weight, int16_t{180});
  me.Set(player::Health, int16_t{100});
  // The four hour fields combine into the Hours Left row: 8 + 2 - 3 - 4 = 3.
  me.Set(player::DailyHours, int16_t{8});
  me.Set(player::BonusHours, int16_t{2});
  me.Set(player::HoursLost, int16_t{3});
  me.Set(player::HoursUsed, int16_t{4});
  me.Set(player::TotalHours, int16_t{1234});
  me.Set(player::Esteem, int16_t{50});
  me.Set(player::Arrests, int16_t{12});
  me.Set(player::MostWanted, uint8_t{3});
  // 0 is a real weapon, the .38 Special, and not a mark for none.
  me.Set(player::Weapon, uint8_t{0});
  me.Set(player::Gear, uint8_t{10});
  me.Set(player::BankMoney, int32_t{1000000});
  me.Set(player::AtmPin, uint16_t{4321});
  // 99 marks an empty slot. The items lie in slots 0, 2 and 5, so the screen has gaps to close,
  // and values of 100 plus the slot number reveal where each pair came from.
  const uint8_t pocket[10] = {7, 99, 3, 99, 99, 12, 99, 99, 99, 99};
  for (size_t slot = 0; slot < 10; ++slot) {
    me.Set(player::Pocket(slot), pocket[slot]);
    me.Set(player::PocketValue(slot), static_cast<int16_t>(100 + slot));
  }
  return me;
}

// Harry's visit with the caller on the line, zpa.dat present and the academy loaded.
struct StatusFixture : testing::VisitFixture {
  explicit StatusFixture(PlayerRecord me = Harry()) : caller(Remote()) {
    UsePlayers({testing::MakePlayer(0, "Zed"), me}, 1);
    // Only the file's presence counts for this screen, as the chat test shows with an empty one.
    // The times that appear are those put into the visit below.
    testing::WriteFile(file("zpa.dat"), std::string(35 * 2, '\0'));
    visit.Academy.AcademyTimes = {2345, 7123, 1234};
    visit.Academy.BestTimes = {{{"`4Bob", 7722}, {"abcdefghijklmnopqrst", 7000}, {"Cy", 9999}}};
  }
  void Show() {
    // The key must be waiting before the call, because StatusScreen returns only after one has
    // been read.
    caller.input.push_back('x');
    StatusScreen(visit);
  }
  testing::ScriptedLink& caller;
};

// Entry 0 is screen row 1, hence the "row - 1" in the lookups. The wall is 79 columns wide, and
// the blank column 80 is lost in Utf8Row. Within it the statistics take columns 12 to 42 and the
// pocket box 43 to 68.
const std::vector<std::string> kFullScreen = {
    "┌──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┐",
    "├──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┤",
    "├──┼──┼─░▒▓█                        Harry                          █▓▒░─┼──┼──┤",
    "├──┼──┼─░▒▓                               ┌────────────────────────┐▓▒░─┼──┼──┤",
    "├──┼──┼─░▒▓ Rank:           Det. Sergeant │     Items in Pocket    │▓▒░─┼──┼──┤",
    "├──┼──┼─░▒▓ Health:        180 lbs.  100% ╞════════════════════════╡▓▒░─┼──┼──┤",
    "├──┼──┼─░▒▓ Hours Left:                 3 │(0) Gun Belt            │▓▒░─┼──┼──┤",
    "├──┼──┼─░▒▓ Total Hours:            1,234 │(1) Notepad             │▓▒░─┼──┼──┤",
    "├──┼──┼─░▒▓ Self-Esteem:               50 │(2) 8-Track Tape        │▓▒░─┼──┼──┤",
    "├──┼──┼─░▒▓ Arrests:                   12 │(3)                     │▓▒░─┼──┼──┤",
    "├──┼──┼─░▒▓ Most Wanted:                3 │(4)                     │▓▒░─┼──┼──┤",
    "├──┼──┼─░▒▓ Weapon:           .38 Special │(5)                     │▓▒░─┼──┼──┤",
    "├──┼──┼─░▒▓ Gear:                 T-Shirt │(6)                     │▓▒░─┼──┼──┤",
    "├──┼──┼─░▒▓ Pocket Money:           1,234 │(7)                     │▓▒░─┼──┼──┤",
    "├──┼──┼─░▒▓ Banked Money:       1,000,000 │(8)                     │▓▒░─┼──┼──┤",
    "├──┼──┼─░▒▓ ATM Pin Number:          4321 │(9)                     │▓▒░─┼──┼──┤",
    "├──┼──┼─░▒▓                               ├────────Best Times──────┤▓▒░─┼──┼──┤",
    "├──┼──┼─░▒▓ Barricade           23.45 sec │Bob                77.22│▓▒░─┼──┼──┤",
    "├──┼──┼─░▒▓ Mile Run       7 min 12.3 sec │abcdefghijklmnopq 7:00.0│▓▒░─┼──┼──┤",
    "├──┼──┼─░▒▓ Rope Climb          1.234 sec │Cy                 9.999│▓▒░─┼──┼──┤",
    "├──┼──┼─░▒▓                               └────────────────────────┘▓▒░─┼──┼──┤",
    "├──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┤",
    "└──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┘",
    "                                 <ANY KEY>",
};

TEST(StatusScreenTest, TheSysopsKeysWorkWhileTheScreenWaits) {
  testing::VisitFixture f;
  f.UsePlayers({testing::MakePlayer(0, "Zed"), Harry()}, 1);
  // The scan codes of the function keys follow one another, so F1 + 6 is F7. It is queued ahead of
  // the x, which ends the screen.
  f.platform.scripted_console().Press(LocalKey{0, static_cast<uint8_t>(kScanF1 + 6)});
  f.platform.scripted_console().Type("x");
  StatusScreen(f.visit);
  EXPECT_EQ(f.door.time().TimeAdjust, 5) << "F7 at the status screen adds five minutes";
}

TEST(StatusScreenTest, TheCallerAndTheSysopSeeThePanelWithTheBestTimes) {
  StatusFixture f;
  f.Show();
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(Utf8Row(f.screen(), row), kFullScreen[static_cast<size_t>(row - 1)]) << row;
  }
  EXPECT_TRUE(f.caller.sent_.starts_with("\x1b[40m\x1b[2J\x1b[1H"));
  // Rebuilding the caller's screen from all the bytes sent exposes a colour or cursor move that
  // reached only one of the two sides.
  ExpectSameCells(f.screen(), Rendered(f.caller.sent_));
  // "<ANY KEY>" fills columns 34 to 42, so a cursor at 43 also shows that the key pressed was not
  // echoed.
  EXPECT_EQ(f.screen().column(), 43);
  EXPECT_EQ(f.screen().row(), 24);
  EXPECT_FALSE(f.door.output().AnsiLocal);
  EXPECT_EQ(f.door.input().HotKeyContext, KeyContext::kNone) << "the screen's keys end with it";

  struct Spot {
    const char* what;
    int column, row;
    uint8_t color, background;
  };
  // The row comparison above sees characters only, so one cell of each part is checked for its
  // colours. The alias keeps its own colour code and shows 11, while the holder "`4Bob" loses his
  // and appears in 15 like the headings.
  const Spot spots[] = {
      {"a statistic", 13, 5, 1, 3},       {"the alias in its own colour", 37, 3, 11, 3},
      {"the title bar", 14, 3, 1, 3},     {"the shading", 9, 4, 3, 0},
      {"the pocket box", 43, 4, 4, 3},    {"its heading", 48, 5, 15, 3},
      {"an item", 48, 7, 1, 3},           {"Best Times", 52, 17, 15, 3},
      {"a record holder", 44, 18, 15, 3}, {"a record time", 63, 18, 1, 3},
      {"an own time", 33, 18, 1, 3},      {"the key prompt", 34, 24, 1, 0},
      {"ANY KEY", 35, 24, 11, 0},
  };
  for (const Spot& s : spots) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(f.screen().At(s.column, s.row).color, s.color);
    EXPECT_EQ(f.screen().At(s.column, s.row).background, s.background);
  }
  for (int column = 1; column <= 79; ++column) {
    uint8_t color = f.screen().At(column, 1).color;
    EXPECT_TRUE(color == 7 || color == 8 || color == 15) << "the wall is grey, column " << column;
  }
}

TEST(StatusScreenTest, WithoutBestTimesTheBoxAndTheWallCloseOnRowsSeventeenToNineteen) {
  struct Case {
    const char* name;
    const char* test_flag;
    bool zpa_dat;
  };
  // Either condition is enough by itself: the first row has zpa.dat but runs in test mode, the
  // second is a normal visit without the file.
  for (const Case& c : {Case{"test mode", "2", true}, Case{"no zpa.dat", "0", false}}) {
    SCOPED_TRACE(c.name);
    StatusFixture f;
    // The flag is a parameter of the visit, so the fixture's own cannot be used. This one gets
    // only the record, not the academy times.
    Visit visit(f.door, {"1", "1", c.test_flag, "3", "3", "60", "1"});
    visit.Record = Harry();
    f.Plays(visit);
    if (!c.zpa_dat) std::filesystem::remove(f.file("zpa.dat"));
    f.caller.input.push_back('x');
    StatusScreen(visit);
    for (int row = 1; row <= 16; ++row) {
      EXPECT_EQ(Utf8Row(f.screen(), row), kFullScreen[static_cast<size_t>(row - 1)]) << row;
    }
    const std::vector<std::string> bottom = {
        "├──┼──┼─░▒▓                               └────────────────────────┘▓▒░─┼──┼──┤",
        "├──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┤",
        "└──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┘",
        "                                 <ANY KEY>",
        "",
    };
    // Row 17 closes the box where the full screen has its Best Times divider, and the prompt moves
    // up from row 24 to row 20. Row 21 must be blank, so nothing of the longer form is drawn below
    // it.
    for (int row = 17; row <= 21; ++row) {
      EXPECT_EQ(Utf8Row(f.screen(), row), bottom[static_cast<size_t>(row - 17)]) << row;
    }
    ExpectSameCells(f.screen(), Rendered(f.caller.sent_));
    EXPECT_EQ(f.screen().column(), 43);
    EXPECT_EQ(f.screen().row(), 20);
  }
}

// Columns 12..42 of one row of the panel.
std::string PanelRow(StatusFixture& f, int row) {
  // Index 11 is column 12, and 31 characters reach column 42. This works because RowText has one
  // byte per column, unlike Utf8Row.
  std::string text = f.screen().RowText(row).substr(11, 31);
  return text;
}

TEST(StatusScreenTest, EveryValueStandsRightAlignedToColumnFortyOne) {
  struct Case {
    const char* name;
    std::function<void(PlayerRecord&)> edit;
    int row;
    const char* shown;  // columns 12..42
  };
  // Each row changes Harry in one respect and names the line where it shows. Hours left become 8 +
  // 2 - 12 - 4 = -6, and 32767 + 32767 - 3 - 4 = 65527 is held at 32767. Thousands are separated
  // only in positive numbers: 32,767 but -5000. Numbers without a name leave the value blank,
  // except gear 11, which reads Illegal.
  const Case cases[] = {
      {"rank 1", [](PlayerRecord& r) { r.Set(player::Rank, uint8_t{1}); }, 5,
       " Rank:               Patrolman "},
      {"rank 11 has no name", [](PlayerRecord& r) { r.Set(player::Rank, uint8_t{11}); }, 5,
       " Rank:                         "},
      {"health and weight at their ends",
       [](PlayerRecord& r) {
         r.Set(player::Weight, int16_t{-32768});
         r.Set(player::Health, int16_t{32767});
       },
       6, " Health:  -32768 lbs.  32,767% "},
      {"hours left below 0", [](PlayerRecord& r) { r.Set(player::HoursLost, int16_t{12}); }, 7,
       " Hours Left:                -6 "},
      {"hours left stop at 16 bits",
       [](PlayerRecord& r) {
         r.Set(player::DailyHours, int16_t{32767});
         r.Set(player::BonusHours, int16_t{32767});
       },
       7, " Hours Left:            32,767 "},
      {"Most Wanted", [](PlayerRecord& r) { r.Set(player::MostWanted, uint8_t{255}); }, 11,
       " Most Wanted:              255 "},
      {"weapon 12 has no name", [](PlayerRecord& r) { r.Set(player::Weapon, uint8_t{12}); }, 12,
       " Weapon:                       "},
      {"illegal gear", [](PlayerRecord& r) { r.Set(player::Gear, uint8_t{11}); }, 13,
       " Gear:                 Illegal "},
      {"a debt", [](PlayerRecord& r) { r.Set(player::PocketMoney, int32_t{-5000}); }, 14,
       " Pocket Money:           -5000 "},
      {"no PIN", [](PlayerRecord& r) { r.Set(player::AtmPin, uint16_t{0}); }, 16,
       " ATM Pin Number:          None "},
      {"a PIN above 16 bits signed",
       [](PlayerRecord& r) { r.Set(player::AtmPin, uint16_t{65535}); }, 16,
       " ATM Pin Number:         65535 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The edit has to come before the fixture, which takes the record by value and installs it in
    // its constructor; later changes to `me` would not reach the screen.
    PlayerRecord me = Harry();
    c.edit(me);
    StatusFixture f(me);
    f.Show();
    EXPECT_EQ(PanelRow(f, c.row), c.shown);
  }
}

TEST(StatusScreenTest, ThePocketIsCompactedInMemoryWithItsValues) {
  PlayerRecord me = Harry();
  me.Set(player::Pocket(9), uint8_t{61});  // no item of the table: a neutral, empty name
  StatusFixture f(me);
  f.Show();
  // Items move up in their old order: slots 0, 2, 5 and 9 become 0 to 3. Their values 100, 102,
  // 105 and 109 go with them, and the values of the empty slots line up behind, also in order, so
  // none is lost.
  const uint8_t items[10] = {7, 3, 12, 61, 99, 99, 99, 99, 99, 99};
  const int16_t values[10] = {100, 102, 105, 109, 101, 103, 104, 106, 107, 108};
  for (size_t slot = 0; slot < 10; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(f.visit.Record.Get(player::Pocket(slot)), items[slot]);
    EXPECT_EQ(f.visit.Record.Get(player::PocketValue(slot)), values[slot]);
  }
  // Slot 0 is on row 7, so slot 3 is on row 10. The unknown item 61 keeps its line there, with
  // nothing after the number.
  EXPECT_EQ(Utf8Row(f.screen(), 10),
            "├──┼──┼─░▒▓ Arrests:                   12 │(3)                     │▓▒░─┼──┼──┤");
  // Slot 1 already holds item 3 in memory, but the file still has the old gap: showing the screen
  // writes nothing.
  EXPECT_EQ(f.OnDisk(1).Get(player::Pocket(1)), 99) << "written with the record's next write";
}

// The sysop chats while the screen waits for its key: only the bottom rows come back.
TEST(StatusScreenTest, AfterASysopChatOnlyTheBottomIsDrawnAgain) {
  for (bool best_times : {true, false}) {
    SCOPED_TRACE(best_times);
    testing::LiveDoor d;
    d.Caller();
    Visit visit(d.door, {"1", "1", "0", "3", "3", "60", "1"});
    d.Plays(visit);
    visit.Record = Harry();
    visit.Academy.AcademyTimes = {2345, 7123, 1234};
    visit.Academy.BestTimes = {{{"`4Bob", 7722}, {"abcdefghijklmnopqrst", 7000}, {"Cy", 9999}}};
    if (best_times) testing::WriteFile(d.file("zpa.dat"), "");
    size_t before_chat = 0;
    // The script plays in order: F2 opens the chat, the hook notes how much the caller had been
    // sent by then, and Esc closes the chat. The caller's x then ends the status screen.
    d.F(2).Then([&] { before_chat = d.caller->sent_.size(); }).SysopTypes("\x1b");
    d.CallerTypes("x");
    StatusScreen(visit);
    std::string after = d.caller->sent_.substr(before_chat);
    // The last clearing of row 24 belongs to the end of the chat, so everything after it is the
    // redraw. The ASSERT that follows guards substr, which throws when given npos.
    size_t chat_end = after.rfind("\x1b[24;1f\x1b[K");
    ASSERT_NE(chat_end, std::string::npos) << "the chat clears its rows";
    std::string redraw = after.substr(chat_end);
    // The bottom ends on row 23 above a prompt on row 24 or, without best times, on row 19 above a
    // prompt on row 20.
    int last_row = best_times ? 23 : 19;
    for (int row = 18; row <= last_row; ++row) {
      EXPECT_NE(redraw.find("\x1b[" + std::to_string(row) + ";1H"), std::string::npos) << row;
    }
    EXPECT_EQ(redraw.find("\x1b[17;1H"), std::string::npos) << "nothing above the bottom";
    EXPECT_EQ(testing::Count(redraw, "ANY KEY"), 1);
    ExpectSameCells(d.screen(), Rendered(d.caller->sent_));
    for (int row = 18; row <= 24; ++row) {
      std::string want = best_times ? kFullScreen[static_cast<size_t>(row - 1)] : "";
      // Rows 18 to 20 of the short form hold the end of the wall and the prompt, which the blank
      // `want` does not describe. Rows 21 to 24 must be empty, so no chat text may remain there.
      if (!best_times && row <= 20) continue;
      EXPECT_EQ(Utf8Row(d.screen(), row), want) << row;
    }
  }
}

}  // namespace
}  // namespace keldo
