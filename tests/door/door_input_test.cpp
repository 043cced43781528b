#include "door/door_input.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "support/door_fixture.h"
#include "support/fake_door_user.h"
#include "support/screen_text.h"

namespace keldo {
namespace {

using testing::DoorFixture;

class DoorInputTest : public ::testing::Test, public DoorFixture {
 protected:
  testing::ScriptedLink& Caller(std::string_view keys) {
    testing::ScriptedLink& link = Remote();
    for (char c : keys) link.input.push_back(static_cast<uint8_t>(c));
    return link;
  }
  testing::ScriptedConsole& Keyboard() { return platform.scripted_console(); }
};

TEST_F(DoorInputTest, ChooseKeyUpperCasesAndWaitsForAnAllowedKey) {
  testing::FakeDoorUser user;
  Plays(user);
  Caller("x\ry");
  EXPECT_EQ(ChooseKey(door, "YN"), 'Y');
  EXPECT_EQ(door.input().LastKey, 'Y');
  // The game hears of every key read, upper-cased, and whether the prompt takes it.
  const std::vector<std::pair<uint8_t, bool>> chosen = {{'X', false}, {13, false}, {'Y', true}};
  EXPECT_EQ(user.chosen, chosen);
}

TEST_F(DoorInputTest, ReadKeySwallowsCtrlAAndCtrlN) {
  Caller(
      "\x01\x0e"
      "a");
  EXPECT_EQ(ReadKey(door), 'a');
  EXPECT_TRUE(door.input().KeyFromRemote);
}

TEST_F(DoorInputTest, TheLocalKeyWinsAPassAndAnExtendedKeyNotAllowedGivesNothing) {
  Caller("r12");
  Keyboard().Present();  // the keyboard is live from the start
  Keyboard().Press(LocalKey{'L', 0});
  // Both sides have a key in the first pass: the local one is delivered, the caller's is lost.
  EXPECT_EQ(ReadKey(door), 'L');
  EXPECT_FALSE(door.input().KeyFromRemote);
  // F5 outside a hot-key context is no key, and it takes the caller's key of that pass with it.
  input().HotKeyContext = KeyContext::kNone;
  Keyboard().Press(LocalKey{0, kScanF1 + 4});
  EXPECT_EQ(ReadKey(door), '2');
}

TEST_F(DoorInputTest, LocalArrowsAreNavigationKeysBelowContextTen) {
  struct Case {
    uint8_t scan;
    int context;
    uint8_t delivered;  // 0: nothing, the next key comes instead
  };
  const Case cases[] = {{kScanUp, 0, 'H'}, {kScanDown, 6, 'P'}, {kScanUp, 10, 0}, {75, 0, 0}};
  for (const Case& c : cases) {
    DoorFixture f;
    f.input().HotKeyContext = static_cast<KeyContext>(c.context);
    f.platform.scripted_console().Press(LocalKey{0, c.scan});
    f.platform.scripted_console().Press(LocalKey{'z', 0});
    EXPECT_EQ(ReadKey(f.door), c.delivered ? c.delivered : 'z') << int(c.scan) << " " << c.context;
    EXPECT_EQ(f.door.input().NavigationFlags.up, c.delivered == 'H');
    EXPECT_EQ(f.door.input().NavigationFlags.down, c.delivered == 'P');
  }
}

TEST_F(DoorInputTest, ReadInputCharShowsUnprintableCodesAsDots) {
  const std::string keys = std::string("\x02\x07\x08\x09\x0a\x0d\x16\x19\x1a\x7f") + "\xe9~ ";
  Caller(keys);
  std::string got;
  for (size_t i = 0; i < keys.size(); ++i) got.push_back(static_cast<char>(ReadInputChar(door)));
  // DEL from the caller's terminal is its Backspace key.
  EXPECT_EQ(got, std::string("..\x08\x09.\x0d\x16\x19.\x08.~ "));
}

TEST_F(DoorInputTest, ChooseKeyTellsTheGameWhetherBIsAllowed) {
  testing::FakeDoorUser user;
  Plays(user);
  Caller("bQBq");
  EXPECT_EQ(ChooseKey(door, "Q"), 'Q');
  EXPECT_EQ(ChooseKey(door, "BQ"), 'B');
  const std::vector<std::pair<uint8_t, bool>> chosen = {{'B', false}, {'Q', true}, {'B', true}};
  EXPECT_EQ(user.chosen, chosen);
}

TEST_F(DoorInputTest, ChooseKeyStoresTheMinuteItStartsWaiting) {
  Caller("Q");
  platform.fake_clock().SleepMs(17 * 60 * 1000);  // 12:17
  ChooseKey(door, "Q");
  EXPECT_EQ(door.input().LastActivity, 12 * 60 + 17);
}

TEST_F(DoorInputTest, CommandPromptTypes) {
  testing::FakeDoorUser user;
  user.alias = "`#Ann";
  user.pocket = 1234567;
  Plays(user);
  const std::string lead = std::string(19, ' ') + "Your Command Ann";
  const std::pair<int, std::string> cases[] = {
      {2, lead + " : "},
      {3, lead + " [Q] : "},
      {4, "  Your Command Ann [Q] : "},
      {5, lead + " V [Q] : "},
      {6, lead + " V [$1,234,567] : "},
      {1, ""},
      {7, ""},
  };
  for (const auto& [type, text] : cases) {
    DoorFixture f;
    f.Plays(user);
    // Inside an ANSI screen the prompt is still written plainly, and the screen's mode is back
    // afterwards.
    f.output().AnsiLocal = true;
    CommandPrompt(f.door, static_cast<PromptType>(type), PromptFlag::kInPlace);
    EXPECT_TRUE(f.door.output().AnsiLocal);
    EXPECT_EQ(testing::TrimmedRow(f.screen(), 1), testing::Trimmed(text)) << type;
  }
}

TEST_F(DoorInputTest, CommandPromptFlags) {
  testing::FakeDoorUser user;
  user.alias = "Ann";
  Plays(user);
  Caller("k");
  CommandPrompt(door, PromptType::kAlias, PromptFlag::kNewLine);
  EXPECT_EQ(screen().row(), 2) << "flag 0 ends an empty line first";
  EXPECT_EQ(door.input().LastKey, 0);
  CommandPrompt(door, PromptType::kAlias, PromptFlag::kReadKey);
  EXPECT_EQ(door.input().LastKey, 'k') << "flag 1 reads a key as it is";
}

// SIGHUP or SIGTERM ends the wait the way a dropped carrier does, a local session's too (it has
// no line whose carrier could drop); a key already waiting does not keep the visit going.
TEST_F(DoorInputTest, AHangupSignalEndsTheWaitAsADroppedCarrier) {
  for (bool remote : {false, true}) {
    SCOPED_TRACE(remote ? "a caller's line" : "a local session");
    platform.hangup_signalled = false;
    if (remote) {
      Caller("k");
      platform.hangup_signalled = true;
    } else {
      platform.fake_clock().on_advance = [&](int64_t) { platform.hangup_signalled = true; };
    }
    ModuleEnd end = EndOf([&] { WaitKey(door); });
    EXPECT_EQ(end.code, 0);
    EXPECT_FALSE(end.run_time_error);
    EXPECT_NE(screen().Text().find("Carrier Dropped, returning to BBS."), std::string::npos);
  }
}

TEST_F(DoorInputTest, WaitingBlocksInsteadOfSpinning) {
  // A caller who types nothing for a while: the wait sleeps in steps of about a second (one
  // time check each) rather than polling in a loop.
  int wakes = 0;
  // Keep the carrier up while the queue is empty: this link drops only when told to.
  struct Steady : testing::ScriptedLink {
    bool ByteAvailable() override { return !input.empty(); }
  };
  testing::ScriptedLink* raw = &testing::Remote(door, std::make_unique<Steady>());
  platform.fake_clock().on_advance = [&](int64_t) {
    if (++wakes == 30) raw->input.push_back('k');
  };
  EXPECT_EQ(ReadKey(door), 'k');
  EXPECT_EQ(wakes, 30);
  EXPECT_GE(platform.fake_clock().slept_ms(), 29 * 1000);
}

TEST_F(DoorInputTest, InputLineDrawsABlueFieldAndKeepsAtMostMaxLen) {
  testing::ScriptedLink& link = Caller("1x2a;3\b45\r");
  input().CommandStacking = true;
  EXPECT_EQ(InputLine(door, 4), "12a4");
  std::string field;
  for (int i = 0; i < 6; ++i) field += "\x1b[;44m ";
  field += "\b\b\b\b\b";
  const std::string echo = "\x1b[;44m\x1b[1;33m";
  EXPECT_EQ(link.sent_, "\x1b[1;33m" + field + echo + "1" + echo + "2" + echo + "a" + echo + "3" +
                            "\b\x1b[;44m \b" + echo + "4" + "\x1b[0;40m");
  EXPECT_EQ(door.input().InputResult, "12a4");
  EXPECT_EQ(door.output().CurrentColor, 14) << "yellow stays current after the reset sent raw";
  EXPECT_FALSE(door.output().AnsiLocal);
}

TEST_F(DoorInputTest, InputLineMasksThePin) {
  testing::ScriptedLink& link = Caller("42\r");
  input().MaskInput = true;
  EXPECT_EQ(InputLine(door, 4), "42");
  EXPECT_NE(link.sent_.find("\x1b[;44m\x1b[1;33m*\x1b[;44m\x1b[1;33m*\x1b[0;40m"),
            std::string::npos);
  EXPECT_EQ(link.sent_.find('4'), link.sent_.find("44m")) << "the digits themselves never go out";
}

TEST_F(DoorInputTest, StackedAnswersAreTakenWithoutReadingKeys) {
  testing::ScriptedLink& link = Caller("bob;200;3\r");
  input().CommandStacking = true;
  setup().NavigationKeys = true;
  EXPECT_EQ(InputWord(door), "bob");
  EXPECT_EQ(door.input().StackedCommands, "200;3");
  link.sent_.clear();
  EXPECT_EQ(InputLine(door, 4), "200");
  EXPECT_EQ(link.sent_, "200\x1b[0;40m") << "shown, no field";
  EXPECT_EQ(InputLine(door, 4), "3");
  EXPECT_EQ(door.input().StackedCommands, "");
  // A stacked name is typed, not navigated: flags left from before are gone.
  input().StackedCommands = "amy";
  input().NavigationFlags.down = true;
  EXPECT_EQ(InputWord(door), "amy");
  EXPECT_FALSE(door.input().NavigationFlags.down);
}

TEST_F(DoorInputTest, InputWordNavigationKeysAndLimits) {
  struct Case {
    std::string keys;
    std::string answer;
    bool up, down, minus;
  };
  const Case cases[] = {
      {"HARRY\r", "", true, false, false},
      {"harry\r", "harry", false, false, false},
      {"[x\r", "", true, false, false},
      {"ab]\r", "ab", false, true, false},
      {"abP", "ab", false, true, false},
      {"a-", "a", false, false, true},
      {"a\x16"
       "bc\r",
       "a", false, false, true},  // 22 sets minus but does not end the input
      {std::string(25, 'z') + "\r", std::string(20, 'z'), false, false, false},
      {"ab\b\bc\b\r", "", false, false, false},
  };
  for (const Case& c : cases) {
    DoorFixture f;
    f.setup().NavigationKeys = true;
    f.input().CommandStacking = true;
    f.input().NavigationFlags.up = true;  // left from an earlier input: cleared at the start
    testing::ScriptedLink& link = f.Remote();
    for (char k : c.keys) link.input.push_back(static_cast<uint8_t>(k));
    EXPECT_EQ(InputWord(f.door), c.answer) << c.keys;
    EXPECT_EQ(f.door.input().NavigationFlags.up, c.up) << c.keys;
    EXPECT_EQ(f.door.input().NavigationFlags.down, c.down) << c.keys;
    EXPECT_EQ(f.door.input().NavigationFlags.minus, c.minus) << c.keys;
  }
}

TEST_F(DoorInputTest, InputWordEchoesAndErases) {
  testing::ScriptedLink& link = Caller("ab\bc\r");
  EXPECT_EQ(InputWord(door), "ac");
  EXPECT_EQ(link.sent_, "ab\b \bc");
}

// --- The caller's terminal keys ----------------------------------------------------------------

TEST_F(DoorInputTest, TheCallersCursorAndFunctionKeysDoNothingAtAPrompt) {
  testing::FakeDoorUser user;
  Plays(user);
  // Up, Down, F7, Home and Delete, then a menu key: only the menu key reaches the prompt.
  Caller("\x1b[A\x1b[B\x1b[18~\x1b[H\x1b[3~q");
  EXPECT_EQ(ChooseKey(door, "AQB"), 'Q');
  const std::vector<std::pair<uint8_t, bool>> chosen = {{'Q', true}};
  EXPECT_EQ(user.chosen, chosen);
  EXPECT_EQ(door.time().TimeAdjust, 0) << "the caller's F7 is no sysop key";
}

TEST_F(DoorInputTest, TheCallersUpAndDownNavigateANameInput) {
  const std::pair<std::string, bool> cases[] = {{"ab\x1b[A", true}, {"ab\x1bOB", false}};
  for (const auto& [keys, up] : cases) {
    DoorFixture f;
    f.setup().NavigationKeys = true;
    testing::ScriptedLink& link = f.Remote();
    for (char k : keys) link.input.push_back(static_cast<uint8_t>(k));
    EXPECT_EQ(InputWord(f.door), "ab");
    EXPECT_EQ(f.door.input().NavigationFlags.up, up);
    EXPECT_EQ(f.door.input().NavigationFlags.down, !up);
    EXPECT_EQ(link.sent_, "ab") << "nothing of the sequence is echoed";
  }
}

TEST_F(DoorInputTest, EscapeAndFunctionKeysInANameAreNotTyped) {
  testing::ScriptedLink& link = Caller(
      "a\x1b"
      "b\x1b[18~c\r");
  EXPECT_EQ(InputWord(door), "abc");
  EXPECT_EQ(link.sent_, "abc");
}

TEST_F(DoorInputTest, ALoneEscapeIsDeliveredAfterTheGapWithoutWaitingForMore) {
  testing::ScriptedLink& link = Caller("\x1b");
  int64_t before = platform.fake_clock().now_ms();
  EXPECT_EQ(ReadKey(door), kEscape);
  int64_t waited = platform.fake_clock().now_ms() - before;
  EXPECT_GE(waited, CallerKeys::kGapMs);
  EXPECT_LT(waited, 1000) << "the escape does not wait for the clock's next second";
  EXPECT_TRUE(link.input.empty());
}

TEST_F(DoorInputTest, DelErasesInAnInputLine) {
  // A PIN typed with a terminal's Backspace: 1 2 9, Backspace, 3 4.
  testing::ScriptedLink& link = Caller(
      "129\x7f"
      "34\r");
  EXPECT_EQ(InputLine(door, 4), "1234");
  EXPECT_NE(link.sent_.find("\b\x1b[;44m \b"), std::string::npos);
}

}  // namespace
}  // namespace keldo
