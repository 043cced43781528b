// NEWDAY ON: the first visit after midnight clears every player's daily flags, once for the
// game, before the player's own record is read; a visit across midnight keeps its day.
#include "data/new_day.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "data/daily_flags.h"
#include "door/door.h"
#include "platform/process_identity.h"
#include "support/case_name.h"
#include "support/game_files.h"
#include "support/scripted_platform.h"
#include "support/session.h"

namespace keldo {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::RecordIn;
using testing::Session;

constexpr std::string_view kNewDayConfig = "COMPORT 0\r\nNEWDAY ON\r\n";

bool FlagsClear(const PlayerRecord& record) {
  for (const DailyFlag& flag : kDailyFlags) {
    if (record.Get(flag.field) != 0) return false;
  }
  return true;
}

// The record with its daily flags and the ChoiceMark a visit's keys clear left out: what the
// new day must not touch.
std::string Untouched(PlayerRecord record) {
  ClearDailyFlags(record);
  record.Set(player::ChoiceMark, uint8_t{0});
  return testing::BytesOf(record);
}

int Visit(Session& s) {
  s.keyboard().Type("Q");
  return s.Run(Session::LocalParams());
}

struct DayCase {
  std::string name;
  std::optional<std::string> file;  // NEWDAY.DAT before the visit (clock: 2026-03-07)
  bool cleared;
};

class NewDayTest : public ::testing::TestWithParam<DayCase> {};

TEST_P(NewDayTest, ClearsTheFlagsOnTheFirstVisitOfALaterDay) {
  Session s;
  testing::WriteMinimalGame(s.dir(), kNewDayConfig);
  if (GetParam().file) testing::WriteFile(s.file("NEWDAY.DAT"), *GetParam().file);
  std::string before = ReadFile(s.file("ZELTOR.DAT"));
  ASSERT_EQ(Visit(s), 0);
  std::string after = ReadFile(s.file("ZELTOR.DAT"));
  ASSERT_EQ(after.size(), before.size());
  for (int i = 0; i < 8; ++i) {
    PlayerRecord record = RecordIn(after, i);
    EXPECT_EQ(FlagsClear(record), GetParam().cleared) << "player " << i;
    EXPECT_EQ(Untouched(record), Untouched(RecordIn(before, i))) << "player " << i;
  }
  EXPECT_EQ(ReadFile(s.file("NEWDAY.DAT")),
            GetParam().cleared ? "2026-03-07\r\n" : GetParam().file.value());
  EXPECT_FALSE(fs::exists(s.file("NEWDAY.TMP")));
  EXPECT_FALSE(fs::exists(s.file("ZELTOR.DAX")));
}

INSTANTIATE_TEST_SUITE_P(Cases, NewDayTest,
                         ::testing::Values(DayCase{"no_day_kept_yet", std::nullopt, true},
                                           DayCase{"yesterday", "2026-03-06\r\n", true},
                                           DayCase{"last_year", "2025-12-31\n", true},
                                           DayCase{"garbled", "yesterday\r\n", true},
                                           DayCase{"today", "2026-03-07\r\n", false},
                                           DayCase{"clock_set_back", "2026-03-09\r\n", false}),
                         testing::CaseName<DayCase>);

// Once for the game: a flag set after the day turned stays for the rest of the day.
TEST(NewDay, TurnsOnceADay) {
  Session s;
  testing::WriteMinimalGame(s.dir(), kNewDayConfig);
  testing::WriteFile(s.file("NEWDAY.DAT"), "2026-03-06\r\n");
  ASSERT_EQ(Visit(s), 0);
  std::string file = ReadFile(s.file("ZELTOR.DAT"));
  file[testing::RecordByte(2, player::PayoffTaken.offset)] = 1;  // player 2 takes the payoff
  testing::WriteFile(s.file("ZELTOR.DAT"), file);
  ASSERT_EQ(Visit(s), 0);
  EXPECT_EQ(RecordIn(ReadFile(s.file("ZELTOR.DAT")), 2).Get(player::PayoffTaken), 1);
}

TEST(NewDay, WithoutTheKeywordNothingChanges) {
  Session s;
  testing::WriteMinimalGame(s.dir());
  testing::WriteFile(s.file("NEWDAY.DAT"), "2026-03-06\r\n");
  std::string before = ReadFile(s.file("ZELTOR.DAT"));
  ASSERT_EQ(Visit(s), 0);
  std::string after = ReadFile(s.file("ZELTOR.DAT"));
  for (int i = 0; i < 8; ++i) {
    PlayerRecord now = RecordIn(after, i);
    PlayerRecord then = RecordIn(before, i);
    // The menu's keys clear Harry's ChoiceMark, as on every visit.
    now.Set(player::ChoiceMark, uint8_t{0});
    then.Set(player::ChoiceMark, uint8_t{0});
    EXPECT_EQ(testing::BytesOf(now), testing::BytesOf(then)) << "player " << i;
  }
  EXPECT_EQ(ReadFile(s.file("NEWDAY.DAT")), "2026-03-06\r\n");
}

TEST(NewDay, LeavesAPlayerInTheAlleyOnAnotherNodeAsHeIs) {
  Session s;
  testing::WriteMinimalGame(s.dir(), kNewDayConfig);
  testing::WriteFile(s.file("INALLEY.2"), OwnProcessIdentity() + "\n");
  ASSERT_EQ(Visit(s), 0);
  std::string after = ReadFile(s.file("ZELTOR.DAT"));
  EXPECT_FALSE(FlagsClear(RecordIn(after, 2)));
  EXPECT_TRUE(FlagsClear(RecordIn(after, 3)));
  EXPECT_EQ(ReadFile(s.file("NEWDAY.DAT")), "2026-03-07\r\n");
}

// A link planted as the date file is replaced, never written through.
TEST(NewDay, ReplacesALinkInsteadOfWritingThroughIt) {
  Session s;
  testing::WriteMinimalGame(s.dir(), kNewDayConfig);
  testing::TempDir elsewhere;
  testing::WriteFile(elsewhere.path() / "target", "2026-03-01\r\n");
  fs::create_symlink(elsewhere.path() / "target", s.file("NEWDAY.DAT"));
  ASSERT_EQ(Visit(s), 0);
  EXPECT_EQ(ReadFile(elsewhere.path() / "target"), "2026-03-01\r\n");
  EXPECT_FALSE(fs::is_symlink(s.file("NEWDAY.DAT")));
  EXPECT_EQ(ReadFile(s.file("NEWDAY.DAT")), "2026-03-07\r\n");
}

// Harry starts at 23:59 with the payoff taken; past midnight another node turns the day.  His
// record and his visit keep the payoff taken till he quits; it goes back cleared, and the next
// visit finds the day turned already.
TEST(NewDay, AVisitAcrossMidnightIsNotResetUnderThePlayersFeet) {
  Session s;
  testing::WriteMinimalGame(s.dir(), kNewDayConfig);
  testing::WriteFile(s.file("NEWDAY.DAT"), "2026-03-07\r\n");
  s.clock().Set({2026, 3, 7}, {23, 59, 0, 0});
  constexpr int64_t kMidnight = 24LL * 3600 * 1000;
  bool other_node_ran = false;
  bool typed = false;
  std::optional<PlayerRecord> harry_then;
  s.clock().on_advance = [&](int64_t now) {
    if (now >= kMidnight + 30'000 && !other_node_ran) {
      other_node_ran = true;
      testing::ScriptedPlatform other(s.dir());
      other.fake_clock().Set({2026, 3, 8}, {0, 0, 30, 0});
      Door door(other);
      EXPECT_TRUE(StartNewDay(door, "ZELTOR.DAT"));
      harry_then = RecordIn(ReadFile(s.file("ZELTOR.DAT")), 5);
    }
    if (now >= kMidnight + 60'000 && !typed) {
      typed = true;
      s.keyboard().Type("TQ");  // the payoff's key, used up today, then quit
    }
  };
  ASSERT_EQ(s.Run(Session::LocalParams()), 0);
  ASSERT_TRUE(other_node_ran && typed);
  ASSERT_TRUE(harry_then);
  EXPECT_NE(harry_then->Get(player::PayoffTaken), 0) << "reset under his feet";
  EXPECT_EQ(s.ScreenText().find("You take the"), std::string::npos) << "a second payoff";
  std::string after = ReadFile(s.file("ZELTOR.DAT"));
  EXPECT_TRUE(FlagsClear(RecordIn(after, 5)));
  EXPECT_TRUE(FlagsClear(RecordIn(after, 3)));
  EXPECT_EQ(ReadFile(s.file("NEWDAY.DAT")), "2026-03-08\r\n");
}

TEST(NewDay, DaysCompareByYearMonthAndDay) {
  EXPECT_TRUE(DayAfter({2027, 1, 1}, {2026, 12, 31}));
  EXPECT_TRUE(DayAfter({2026, 3, 8}, {2026, 3, 7}));
  EXPECT_FALSE(DayAfter({2026, 3, 7}, {2026, 3, 7}));
  EXPECT_FALSE(DayAfter({2026, 2, 28}, {2026, 3, 1}));
}

}  // namespace
}  // namespace keldo
