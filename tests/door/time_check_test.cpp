// The time check: the local status line and its clock, the time limit and the inactivity limit.
#include "door/time_check.h"

#include <gtest/gtest.h>

#include <string>

#include "door/door_input.h"
#include "door/door_output.h"
#include "support/alley_session.h"
#include "support/fake_door_user.h"
#include "support/game_files.h"
#include "support/live_door.h"
#include "support/screen_text.h"
#include "support/session.h"

namespace keldo {
namespace {

using testing::LiveDoor;
using testing::Trimmed;

// Tests on this fixture use the one door they inherit. The table tests below build a new LiveDoor
// for each case instead, so that clock, screen and limits start afresh every time.
class TimeCheckTest : public ::testing::Test, public LiveDoor {};

TEST_F(TimeCheckTest, TheStatusLineIsDrawnOnTheLocalRow25Only) {
  testing::FakeDoorUser user;
  user.name = "Harry Smith";
  Plays(user);
  testing::SteadyLink& link = Caller();
  SetColors(door, 3, 0);
  GotoXY(door, 10, 5);
  // Setting the colours and the cursor may itself have sent something, so the link is emptied to
  // leave only what TimeCheck sends.
  link.sent_.clear();

  TimeCheck(door);

  std::string expected(80, ' ');
  expected.replace(0, 11, "Harry Smith");
  const std::string title = "Zeltor Keldo v2.53 - Node 1";
  // The title has 27 characters, so it starts at index 40 - 13 - 1 = 26, which is column 27, and
  // ends in column 53. The clock below starts at index 73, column 74.
  expected.replace(40 - title.size() / 2 - 1, title.size(), title);
  expected.replace(73, 5, "59:60");
  EXPECT_EQ(screen().RowText(25), expected);
  // One column in the name, one in the title and the blank last one: the bar's colours must reach
  // across the whole row.
  for (int column : {1, 50, 80}) {
    EXPECT_EQ(screen().At(column, 25).color, 14) << column;
    EXPECT_EQ(screen().At(column, 25).background, 1) << column;
  }
  EXPECT_TRUE(link.sent_.empty()) << "the caller never sees the status line";
  // Window, cursor and colours are as they were.
  EXPECT_EQ(screen().window_top(), 1);
  EXPECT_EQ(screen().window_bottom(), 24);
  EXPECT_EQ(screen().column(), 10);
  EXPECT_EQ(screen().row(), 5);
  EXPECT_EQ(screen().text_color(), 3);
  EXPECT_EQ(screen().background(), 0);
  EXPECT_TRUE(screen().cursor_visible());
}

TEST_F(TimeCheckTest, ANameWithControlCodesCannotScrollTheScreen) {
  testing::FakeDoorUser user;
  user.name = std::string("Ann\r\n\n\bBee");
  Plays(user);
  // This row is the witness: had a line feed in the name scrolled the screen, the text would no
  // longer stand on row 1. Each of the four control codes shows as one blank in the status line.
  WriteLineRaw(door, "first row");
  TimeCheck(door);
  EXPECT_EQ(Row(1), "first row");
  EXPECT_EQ(screen().RowText(25).substr(0, 10), "Ann    Bee");
}

TEST(TimeCheckClock, CountsTheSecondsOfTheMinuteDown) {
  struct Case {
    int elapsed_seconds;
    int16_t allowed;
    int16_t adjust;
    std::string shown;
    int column;  // where the clock starts
  };
  // The seconds run from 60 down to 1, never 0, so a full minute reads as one minute less and 60
  // seconds: 10 minutes start as 9:60, after 51 seconds 9:09 is shown, and after 60 seconds 8:60.
  // The eight characters of 32766:60 would run to column 81 from column 74; from 72 they end in
  // 79.
  const Case cases[] = {
      {30, 10, 0, "9:30", 74},  {5, 10, 0, "9:55", 74},        {51, 10, 0, "9:09", 74},
      {0, 10, 0, "9:60", 74},   {60, 10, 0, "8:60", 74},       {119, 10, 0, "8:01", 74},
      {0, 10, 10, "19:60", 74}, {0, 32767, 0, "32766:60", 72},  // too long for 74: moved left
  };
  for (const Case& c : cases) {
    LiveDoor f;
    f.time().TimeAllowed = c.allowed;
    f.time().TimeAdjust = c.adjust;
    f.clock().SleepMs(c.elapsed_seconds * 1000);
    // Marks the caller as active after the clock has jumped, so that the inactivity limit plays no
    // part in these cases.
    NoteActivity(f.door);
    TimeCheck(f.door);
    EXPECT_EQ(testing::Trimmed(f.screen().RowText(25).substr(c.column - 1)), c.shown)
        << c.elapsed_seconds << " s, " << c.allowed << " + " << c.adjust;
  }
}

TEST(TimeLeftTest, CountsWholeMinutesAcrossMidnightWithin16Bits) {
  struct Case {
    const char* name;
    int start_hour, start_minute, start_second;
    int elapsed_seconds;
    int16_t allowed;
    int16_t adjust;
    int16_t left;
  };
  // The result is allowed + adjust - whole minutes gone, held within 16 bits. 61 seconds are one
  // minute, so 60 - 10 - 1 gives 49; 90 seconds from 23:59:30 are also one, although the clock has
  // gone back to 00:01:00. At the top 32767 + 5 stays at 32767 instead of wrapping to a negative
  // number.
  const Case cases[] = {
      {"AtTheStart", 12, 0, 0, 0, 60, 0, 60},
      {"AMinuteIsNotUpBeforeItsEnd", 12, 0, 0, 59, 60, 0, 60},
      {"AfterAMinute", 12, 0, 0, 61, 60, 0, 59},
      {"SysopMinutesCount", 12, 0, 0, 61, 60, -10, 49},
      {"PastMidnight", 23, 59, 30, 90, 60, 0, 59},
      {"PastMidnightLater", 23, 30, 0, 45 * 60, 60, 0, 15},
      {"StopsAtTheTop", 12, 0, 0, 0, 32767, 5, 32767},
      {"StopsAtTheBottom", 12, 0, 0, 120, -32768, -5, -32768},
  };
  for (const Case& c : cases) {
    LiveDoor f;
    f.StartAt(c.start_hour, c.start_minute, c.start_second);
    f.time().TimeAllowed = c.allowed;
    f.time().TimeAdjust = c.adjust;
    f.clock().SleepMs(c.elapsed_seconds * 1000);
    EXPECT_EQ(TimeLeft(f.door), c.left) << c.name;
  }
}

TEST(TimeCheckLimit, EndsTheVisitWhenTheTimeIsUsedUp) {
  struct Case {
    std::string marker;
    std::string sent;
  };
  // The marker only decides whether the message is written; its own text does not reach the
  // caller.
  const Case cases[] = {
      {"**** TIMEOUT ****", "(*** Time limit exceeded ***)\r\n\r\n"},
      {"", "\r\n"},  // without the marker only the empty line
  };
  for (const Case& c : cases) {
    LiveDoor f;
    testing::SteadyLink& link = f.Caller();
    f.time().TimeAllowed = 2;
    f.setup().TimeoutMarker = c.marker;
    f.At(60, [&] { link.input.push_back('k'); });  // a key keeps the caller awake
    ModuleEnd end = f.EndOf([&] {
      // The key at 60 seconds makes ReadKey return once, so it is called again. Only the end of
      // the module leaves this loop, and EndOf turns that into a result.
      for (;;) ReadKey(f.door);
    });
    EXPECT_EQ(end.code, 0);
    EXPECT_FALSE(end.run_time_error);
    EXPECT_EQ(f.SecondsSinceStart(), 120) << "ends as the second minute is up";
    EXPECT_EQ(link.sent_, c.sent);
    EXPECT_EQ(f.Row(1), c.marker.empty() ? "" : "(*** Time limit exceeded ***)")
        << "written in the text window";
  }
}

TEST(TimeCheckIdle, ThrowsTheCallerOutAfterThreeMinutesWithoutActivity) {
  struct Case {
    const char* name;
    int start_hour, start_minute;
    int last_activity;  // minute of the day
    int busy_until;     // seconds after the start; -1 never busy
    int key_every;      // the caller types a key this often (seconds), 0 never
    int keys_until;     // ... up to this many seconds after the start
    int64_t out_after;  // seconds after the start
  };
  // Inactivity is counted in minutes of the day, not in seconds since the last key. In
  // KeysAcrossMidnight the last key comes after 270 seconds, at 00:01:30; that counts as minute
  // 00:01, so the visit ends at 00:04:00, 420 seconds after 23:57 and not 450. While the door is
  // busy nobody is thrown out, but the idle minutes still add up: in BusyWaits the end comes as
  // soon as the flag drops at 600.
  const Case cases[] = {
      {"IdleAtAPrompt", 12, 0, 12 * 60, -1, 0, 0, 180},
      {"ThreeMinutesFromTheLastActivity", 12, 0, 11 * 60 + 59, -1, 0, 0, 120},
      {"EveryKeyCounts", 12, 0, 12 * 60, -1, 100, 600, 780},
      {"BusyWaits", 12, 0, 12 * 60, 600, 0, 0, 600},
      {"MidnightDoesNotDelay", 23, 58, 23 * 60 + 58, -1, 0, 0, 180},
      {"MidnightIsNoShield", 23, 50, 23 * 60 + 50, 15 * 60, 0, 0, 15 * 60},
      {"KeysAcrossMidnight", 23, 57, 23 * 60 + 57, -1, 90, 270, 420},
  };
  for (const Case& c : cases) {
    LiveDoor f;
    f.StartAt(c.start_hour, c.start_minute, 0);
    f.input().LastActivity = c.last_activity;
    testing::SteadyLink& link = f.Caller();
    if (c.busy_until >= 0) {
      f.time().DoorBusy = true;
      f.At(c.busy_until, [&] { f.time().DoorBusy = false; });
    }
    // The test for key_every > 0 is needed: with a step of 0, t would stay at 0 and the loop would
    // never end.
    for (int t = c.key_every; c.key_every > 0 && t <= c.keys_until; t += c.key_every) {
      f.At(t, [&] { link.input.push_back('x'); });
    }
    ModuleEnd end = f.EndOf([&] {
      for (;;) ReadKey(f.door);
    });
    EXPECT_EQ(end.code, 0) << c.name;
    EXPECT_EQ(f.SecondsSinceStart(), c.out_after) << c.name;
    EXPECT_EQ(f.Row(23), std::string(21, ' ') + "***  I guess you fell asleep!  ***") << c.name;
  }
}

// A screen nobody looks at needs no clock: the wait sleeps until a limit falls due (a minute at
// most), yet the inactivity and the time limit end the visit at the very second they do with the
// clock shown.
TEST(TimeCheckWakeUps, AnUnwatchedNodeWakesAMinuteApartAndEndsOnTime) {
  struct Case {
    const char* name;
    int hour, minute;  // the session starts at 37 seconds into this minute
    int16_t allowed, adjust;
    int out_after;        // seconds after the start, the same either way
    const char* message;  // on the caller's screen
  };
  const Case cases[] = {
      // Idle since minute 12:00: out when 12:03:00 comes.
      {"inactivity", 12, 0, 60, 0, 143, "I guess you fell asleep!"},
      // Idle since 23:59: out when 00:02:00 comes.
      {"inactivity past midnight", 23, 59, 60, 0, 143, "I guess you fell asleep!"},
      // Two minutes allowed, counted from 12:00:37: out at 12:02:37.
      {"time limit", 12, 0, 2, 0, 120, "(*** Time limit exceeded ***)"},
      // The sysop took one of them away: out at 12:01:37.
      {"time limit, shortened", 12, 0, 2, -1, 60, "(*** Time limit exceeded ***)"},
  };
  for (const Case& c : cases) {
    int wakes[2] = {0, 0};
    for (bool watched : {true, false}) {
      LiveDoor f;
      // Starting at 37 seconds tells the two limits apart: inactivity falls due on a full minute,
      // 180 - 37 = 143 seconds later, while the time limit runs whole minutes from the start
      // itself.
      f.StartAt(c.hour, c.minute, 37);
      f.time().TimeAllowed = c.allowed;
      f.time().TimeAdjust = c.adjust;
      f.keyboard().watched = watched;
      testing::SteadyLink& link = f.Caller();
      int& count = wakes[watched ? 0 : 1];
      // The callback already on the clock is kept and called from the counting one, so that
      // whatever the fixture does as time passes still happens.
      auto steps = std::move(f.clock().on_advance);
      f.clock().on_advance = [&](int64_t now_ms) {
        ++count;
        if (steps) steps(now_ms);
      };
      ModuleEnd end = f.EndOf([&] {
        for (;;) ReadKey(f.door);
      });
      EXPECT_EQ(end.code, 0) << c.name;
      EXPECT_EQ(f.SecondsSinceStart(), c.out_after) << c.name << (watched ? "" : ", unwatched");
      EXPECT_NE(testing::WithoutAnsi(link.sent_).find(c.message), std::string::npos) << c.name;
    }
    EXPECT_GE(wakes[0], c.out_after - 1) << c.name << ": the shown clock ticks every second";
    // For 143 seconds this allows three wakes, enough for 60, 120 and the end itself.
    EXPECT_LE(wakes[1], c.out_after / 60 + 1) << c.name << ": unwatched, one a minute at most";
  }
}

TEST_F(TimeCheckTest, TheFellAsleepLineGoesToTheCallerOnRow23) {
  testing::SteadyLink& link = Caller();
  ModuleEnd end = EndOf([&] { ReadKey(door); });
  EXPECT_EQ(end.code, 0);
  EXPECT_EQ(link.sent_, "\x1b[23;1f\x1b[K" + std::string(21, ' ') +
                            "\x1b[1;37m***  \x1b[31mI guess you fell asleep!  \x1b[37m***\r\n");
  // Column 27 is the I: 21 blanks, three stars and two more blanks stand before it. The caller
  // gets the same colour as bold plus red.
  EXPECT_EQ(screen().At(27, 23).color, 12) << "the words in light red";
}

TEST_F(TimeCheckTest, StatusOffMeansNoStatusLineNoTimeLimitAndNoInactivity) {
  testing::SteadyLink& link = Caller();
  config().StatusOn = false;
  // No minutes at all and half an hour without a key: either limit would end the visit long before
  // the key arrives.
  time().TimeAllowed = 0;
  At(30 * 60, [&] { link.input.push_back('k'); });
  EXPECT_EQ(ReadKey(door), 'k');
  EXPECT_EQ(SecondsSinceStart(), 30 * 60);
  EXPECT_EQ(Row(25), "");
  EXPECT_TRUE(link.sent_.empty());
}

TEST_F(TimeCheckTest, NothingIsCheckedBeforeTheDoorHasStarted) {
  time().TimeWatch = false;
  time().TimeAllowed = 0;
  // Called without EndOf, since it has to return although no time is allowed.
  TimeCheck(door);
  EXPECT_EQ(Row(25), "");
}

// Whole visits.

class TimeLimitVisitTest : public ::testing::Test {
 protected:
  testing::Session s;
};

TEST_F(TimeLimitVisitTest, AnIdleVisitFallsAsleepAndSavesTheRecord) {
  testing::WriteMinimalGame(s.dir());
  std::string before = testing::ReadFile(s.file("ZELTOR.DAT"));
  // The module's copy of the record is what goes back: a change made on disk meanwhile is
  // overwritten by it.
  bool changed = false;
  // Changes the file once, at the first wait, when the module has already read its record. The XOR
  // makes sure that the byte differs, so the file can equal its old content at the end only if the
  // module wrote the record back.
  s.clock().on_advance = [&](int64_t) {
    if (changed) return;
    std::string tampered = before;
    tampered[testing::RecordByte(5, 300)] ^= 0x5a;
    testing::WriteFile(s.file("ZELTOR.DAT"), tampered);
    changed = true;
  };
  EXPECT_EQ(s.Run(testing::Session::LocalParams()), 0);
  EXPECT_NE(s.ScreenText().find("***  I guess you fell asleep!  ***"), std::string::npos);
  EXPECT_EQ(testing::ReadFile(s.file("ZELTOR.DAT")), before);
  EXPECT_EQ(s.clock().slept_ms() / 1000, 180);
  EXPECT_NE(s.screen().RowText(25).find("Zeltor Keldo v2.53 - Node 1"), std::string::npos);
}

TEST_F(TimeLimitVisitTest, StatusOffLetsAVisitWaitAsLongAsItLikes) {
  testing::WriteMinimalGame(s.dir(), "COMPORT 0\r\nSTATUS OFF\r\n");
  s.clock().on_advance = [&](int64_t) {
    // The comparison is for equality, so the waits have to land exactly on the ninetieth minute
    // for the key to be typed.
    if (s.clock().slept_ms() == 90 * 60 * 1000) s.keyboard().Type("q");
  };
  EXPECT_EQ(s.Run({"1", "5", "0", "3", "3", "10", "0"}), 0);
  EXPECT_EQ(s.clock().slept_ms(), 90 * 60 * 1000) << "ten minutes allowed, ninety waited";
  EXPECT_EQ(s.screen().RowText(25), std::string(80, ' '));
}

}  // namespace
}  // namespace keldo
