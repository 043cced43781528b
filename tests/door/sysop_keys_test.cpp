// The sysop's function keys: time adjustment, the help line, eject, and the contexts that take
// them.
#include "door/sysop_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/door_input.h"
#include "door/time_check.h"
#include "support/fake_door_user.h"
#include "support/game_files.h"
#include "support/live_door.h"
#include "support/screen_text.h"
#include "support/session.h"

namespace keldo {
namespace {

using testing::LiveDoor;
using testing::Trimmed;

// 61 characters long, which is where the 61 in the row comparisons below comes from. \xb3 is the
// vertical bar of code page 437; the space after it also ends the hex escape.
constexpr const char* kHelpLine =
    " F1=Help Toggle \xb3 F2=Chat \xb3 F7=+5Min \xb3 F8=-5Min \xb3 F10=Eject \xb3";

class SysopKeysTest : public ::testing::Test, public LiveDoor {};

TEST(SysopKeysAdjust, F7AndF8MoveTheTimeByFiveMinutesWithin16Bits) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    int16_t allowed;
    int16_t adjust_before;
    int16_t adjust_after;
    int16_t left;
  };
  // The time left is allowed plus adjustment, and both the adjustment and the sum stop at the
  // 16-bit limits. At the top, 32765 + 5 stops at 32767, and 10 + 32767 stops there too. At the
  // bottom, -32766 - 5 stops at -32768, and 32767 - 32768 leaves -1.
  const Case cases[] = {
      {"TwiceF7", {7, 7}, 10, 0, 10, 20},
      {"F8", {8}, 10, 0, -5, 5},
      {"F7ThenF8", {7, 8}, 10, 0, 0, 10},
      {"F7AtTheTopOfTheAdjustment", {7}, 10, 32765, 32767, 32767},
      {"F8AtTheBottomOfTheAdjustment", {8}, 32767, -32766, -32768, -1},
      {"F7WithTheLongestTimeAllowed", {7}, 32767, 0, 5, 32767},
  };
  for (const Case& c : cases) {
    LiveDoor f;
    f.input().HotKeyContext = KeyContext::kAlleyMenu;
    f.time().TimeAllowed = c.allowed;
    f.time().TimeAdjust = c.adjust_before;
    for (int key : c.keys) f.F(key);
    // The letter is queued behind the function keys, so ReadKey has handled them all by the time
    // it returns it.
    f.SysopTypes("z");
    if (c.left >= 1) {
      EXPECT_EQ(ReadKey(f.door), 'z') << c.name;
      // The clock counts down inside the running minute, so its minutes are one less than the time
      // left: 20 minutes left shows as 19 and some seconds.
      EXPECT_NE(f.screen().RowText(25).find(std::to_string(c.left - 1) + ":"), std::string::npos)
          << c.name << ": the clock shows the new time";
    } else {
      EXPECT_EQ(f.EndOf([&] { ReadKey(f.door); }).code, 0) << c.name << ": the time is up";
    }
    EXPECT_EQ(f.door.time().TimeAdjust, c.adjust_after) << c.name;
    EXPECT_EQ(TimeLeft(f.door), c.left) << c.name;
  }
}

TEST(SysopKeysContext, FunctionKeysWorkOnlyBetweenContexts5And19) {
  // Both ends of the range are taken: 5 and 19 work, their neighbours 4 and 20 do not.
  const std::pair<int, bool> contexts[] = {{0, false}, {4, false}, {5, true},  {6, true},
                                           {10, true}, {19, true}, {20, false}};
  for (const auto& [context, allowed] : contexts) {
    LiveDoor f;
    f.input().HotKeyContext = static_cast<KeyContext>(context);
    f.F(7).SysopTypes("z");
    EXPECT_EQ(ReadKey(f.door), 'z') << context << ": a function key delivers nothing";
    EXPECT_EQ(f.door.time().TimeAdjust, allowed ? 5 : 0) << context;
  }
}

TEST_F(SysopKeysTest, F1TogglesTheHelpLineOnTheLocalScreenOnly) {
  testing::FakeDoorUser user;
  user.name = "Harry Smith";
  Plays(user);
  testing::SteadyLink& link = Caller();
  input().HotKeyContext = KeyContext::kAlleyMenu;
  // Queued as F1, a, F1, b: one ReadKey handles one F1 and stops at the letter, so the screen can
  // be checked between the two toggles.
  F(1).SysopTypes("a").F(1).SysopTypes("b");

  EXPECT_EQ(ReadKey(door), 'a');
  std::string row = screen().RowText(25);
  EXPECT_EQ(row.substr(0, 61), kHelpLine);
  // Columns 62 to 73, between the end of the help line and the clock at column 74.
  EXPECT_EQ(Trimmed(row.substr(61, 12)), "") << "the status line is gone";
  EXPECT_EQ(Trimmed(row.substr(73)), "59:59") << "the clock is written again";
  EXPECT_EQ(screen().At(1, 25).background, 1);
  EXPECT_TRUE(door.time().HelpShown);

  EXPECT_EQ(ReadKey(door), 'b');
  TimeCheck(door);
  EXPECT_EQ(Row(25).substr(0, 11), "Harry Smith") << "the status line is back";
  EXPECT_NE(Row(25).find("Zeltor Keldo v2.53 - Node 1"), std::string::npos);
  EXPECT_FALSE(door.time().HelpShown);
  EXPECT_TRUE(link.sent_.empty());
}

TEST_F(SysopKeysTest, WithStatusOffTheSecondF1ClearsTheHelpLine) {
  config().StatusOn = false;
  input().HotKeyContext = KeyContext::kAlleyMenu;
  F(1).SysopTypes("a").F(1).SysopTypes("b");
  EXPECT_EQ(ReadKey(door), 'a');
  EXPECT_EQ(screen().RowText(25).substr(0, 61), kHelpLine);
  EXPECT_EQ(ReadKey(door), 'b');
  // With no status line to put back, the row has to be blanked, background included; otherwise the
  // help text would stay.
  EXPECT_EQ(screen().RowText(25), std::string(80, ' '));
  EXPECT_EQ(screen().At(1, 25).background, 0);
}

TEST_F(SysopKeysTest, F10EjectsTheCaller) {
  testing::SteadyLink& link = Caller();
  input().HotKeyContext = KeyContext::kLineEditor;
  F(10);
  ModuleEnd end = EndOf([&] { ReadKey(door); });
  EXPECT_EQ(end.code, 0);
  EXPECT_FALSE(end.run_time_error);
  // The two line ends before the message put it on row 3 of the local screen. Bold white, 1;37, is
  // colour 15 there.
  EXPECT_EQ(link.sent_,
            "\r\n\r\n\x1b[1;37mThe SYSOP has terminated the game and is returning you to the BBS!");
  EXPECT_EQ(Row(3), "The SYSOP has terminated the game and is returning you to the BBS!");
  EXPECT_EQ(screen().At(1, 3).color, 15);
}

// An eject from the console socket (keldo-admin eject, attach's F10) ends the visit at any
// prompt, also where the local F10 does nothing.
TEST(SysopKeysEjectRequest, EndsTheVisitInEveryKeyContext) {
  // kNone and 20 are contexts in which the local F10 is ignored, so an end there can only come
  // from the request.
  for (KeyContext context : {KeyContext::kNone, KeyContext::kStatusScreen, KeyContext::kAlleyMenu,
                             KeyContext::kLineEditor, static_cast<KeyContext>(20)}) {
    LiveDoor f;
    testing::SteadyLink& link = f.Caller();
    f.input().HotKeyContext = context;
    // No key is queued: the flag alone has to make the waiting ReadKey end the module.
    f.keyboard().eject_requested = true;
    ModuleEnd end = f.EndOf([&] { ReadKey(f.door); });
    EXPECT_EQ(end.code, 0) << static_cast<int>(context);
    EXPECT_FALSE(end.run_time_error);
    EXPECT_EQ(link.sent_,
              "\r\n\r\n\x1b[1;37mThe SYSOP has terminated the game and is returning you to the "
              "BBS!")
        << static_cast<int>(context);
  }
}

TEST_F(SysopKeysTest, TheLocalF10DoesNothingOutsideTheSysopContexts) {
  Caller();
  input().HotKeyContext = KeyContext::kNone;
  // Without the letter behind it, an ignored F10 would leave ReadKey waiting.
  F(10).SysopTypes("z");
  EXPECT_EQ(ReadKey(door), 'z');
  EXPECT_TRUE(caller->sent_.empty());
}

TEST_F(SysopKeysTest, TheOtherFunctionKeysDoNothing) {
  Caller();
  input().HotKeyContext = KeyContext::kAlleyMenu;
  // The function keys up to F10 that the help line does not name.
  for (int key : {3, 4, 5, 6, 9}) F(key);
  SysopTypes("z");
  ScreenModel before = screen();
  EXPECT_EQ(ReadKey(door), 'z');
  EXPECT_EQ(door.time().TimeAdjust, 0);
  EXPECT_TRUE(caller->sent_.empty());
  // Row 25 is left out because the status line and its running clock are drawn there.
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(screen().RowText(row), before.RowText(row));
}

TEST(SysopKeysVisit, F10AtTheMenuEjectsTheCallerAndSavesTheRecord) {
  testing::Session s;
  testing::WriteMinimalGame(s.dir());
  std::string before = testing::ReadFile(s.file("ZELTOR.DAT"));
  // The record the module holds goes back: a change made on disk meanwhile is overwritten.
  bool pressed = false;
  // Runs when the fake clock moves, and acts the first time only. A second run could change the
  // file again after the visit had saved it, and the comparison at the end would fail. The file is
  // changed before F10 is pressed, so the save comes after the change.
  s.clock().on_advance = [&](int64_t) {
    if (pressed) return;
    std::string tampered = before;
    // An exclusive or with a nonzero value changes the byte whatever it held, so the file surely
    // differs from the one read before.
    tampered[testing::RecordByte(5, 300)] ^= 0x5a;
    testing::WriteFile(s.file("ZELTOR.DAT"), tampered);
    s.keyboard().Press(LocalKey{0, kScanF10});
    pressed = true;
  };
  EXPECT_EQ(s.Run(testing::Session::LocalParams()), 0);
  EXPECT_NE(
      s.ScreenText().find("The SYSOP has terminated the game and is returning you to the BBS!"),
      std::string::npos);
  // Equal to the old file means the changed byte was written over from the copy in memory; a visit
  // that saved nothing would leave the change in place.
  EXPECT_EQ(testing::ReadFile(s.file("ZELTOR.DAT")), before);
  EXPECT_FALSE(std::filesystem::exists(s.file("KELDO.ERR")));
}

}  // namespace
}  // namespace keldo
