// The sysop's split-screen chat on rows 19..24 of both screens.
#include "door/chat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/door_input.h"
#include "door/door_output.h"
#include "door/sysop_keys.h"
#include "door/time_check.h"
#include "support/fake_door_user.h"
#include "support/live_door.h"
#include "support/screen_text.h"

namespace keldo {
namespace {

using testing::LiveDoor;
using testing::Trimmed;

// Plays the sysop's chat from the F2 key to ESC against a scripted door and checks what both
// screens show. A test queues keys from either side, idle time and callbacks; a single ReadKey,
// ChooseKey or Pause then works through that queue, so the chat runs inside the waiting call.
// Screens are inspected in a callback queued ahead of ESC, because leaving the chat blanks its
// rows. The tests also follow the chat's effects outside it: the busy flag, the activity time, a
// lost carrier and the prompt that was waiting.
constexpr const char* kHeader = " The MAYOR wants to chat with you.       [ESC] to exit.";
// Stands in column 1 of each chat row, so typed text begins in column 2. A row with nothing typed
// on it still reads as the mark alone.
const std::string kMark = "\xaf";

// A chat started with F2 at the menu, with a caller on the line.
class ChatTest : public ::testing::Test, public LiveDoor {
 protected:
  ChatTest() {
    Caller();
    input().HotKeyContext = KeyContext::kAlleyMenu;
  }

  // Rows 20..24 of a screen, trailing blanks removed.
  static std::vector<std::string> ChatRows(const ScreenModel& shown) {
    std::vector<std::string> rows;
    for (int row = 20; row <= 24; ++row) rows.push_back(Trimmed(shown.RowText(row)));
    return rows;
  }

  // Ends the chat scripted after F2 with ESC; `during` looks at the screens just before it.
  void ChatAndLook(const std::function<void()>& during) {
    // Queued before the ESC, so `during` runs while the chat is still up. Its expectations count
    // only if the script gets that far, which is what a `looked` flag proves.
    Then(during);
    SysopTypes("\x1b");
    // The whole chat happens in this call. The special return key lets the waiting code tell a
    // finished chat from a typed character.
    EXPECT_EQ(ReadKey(door), kChatReturnKey);
  }
};

TEST_F(ChatTest, BothSidesTypeInTheirOwnColours) {
  // The caller's `hi ` fills columns 2..4 of row 20, so the sysop's `yo` begins at column 5 of the
  // same row; the CR takes `ok` to row 21.
  F(2).CallerTypes("hi ").SysopTypes("yo\rok");
  bool looked = false;
  ChatAndLook([&] {
    looked = true;
    EXPECT_EQ(Row(19), kHeader);
    EXPECT_EQ(screen().At(2, 19).color, 1);
    EXPECT_EQ(screen().At(2, 19).background, 3);
    EXPECT_EQ(screen().At(80, 19).background, 3) << "the whole row in cyan";
    EXPECT_EQ(ChatRows(screen()),
              (std::vector<std::string>{kMark + "hi yo", kMark + "ok", kMark, kMark, kMark}));
    EXPECT_EQ(screen().At(2, 20).color, 14) << "the caller in yellow";
    EXPECT_EQ(screen().At(5, 20).color, 15) << "the sysop in white";
    ScreenModel theirs = CallerScreen();
    EXPECT_EQ(Trimmed(theirs.RowText(19)), kHeader);
    EXPECT_EQ(ChatRows(theirs), ChatRows(screen()));
    EXPECT_TRUE(door.time().DoorBusy);
  });
  EXPECT_TRUE(looked);
  for (int row = 19; row <= 24; ++row) EXPECT_EQ(Row(row), "") << row;
  EXPECT_FALSE(door.time().DoorBusy);
  EXPECT_EQ(door.output().CurrentColor, 11);
  EXPECT_EQ(door.output().CurrentBackground, 0);
}

TEST(ChatScrolling, RowsTwentyToTwentyFourAreUsedInTwoHalves) {
  struct Case {
    int lines;
    std::vector<std::string> rows;
    int cursor_row;
  };
  const std::string m = kMark;
  // The fifth CR finds the cursor on row 24 and takes it back to row 20, clearing only rows 20 and
  // 21, so L3..L5 stay readable. After L7 the cursor enters row 22, and rows 22..24 are cleared in
  // their turn while L6 and L7 stay.
  const Case cases[] = {
      {1, {m + "L1", m, m, m, m}, 21},
      {2, {m + "L1", m + "L2", m, m, m}, 22},
      {4, {m + "L1", m + "L2", m + "L3", m + "L4", m}, 24},
      {5, {m, m, m + "L3", m + "L4", m + "L5"}, 20},
      {6, {m + "L6", m, m + "L3", m + "L4", m + "L5"}, 21},
      {7, {m + "L6", m + "L7", m, m, m}, 22},
  };
  for (const Case& c : cases) {
    LiveDoor f;
    f.Caller();
    f.input().HotKeyContext = KeyContext::kAlleyMenu;
    f.F(2);
    for (int i = 1; i <= c.lines; ++i) f.SysopTypes("L" + std::to_string(i) + "\r");
    bool looked = false;
    f.Then([&] {
      looked = true;
      std::vector<std::string> mine, theirs;
      ScreenModel shown = f.CallerScreen();
      for (int row = 20; row <= 24; ++row) {
        mine.push_back(testing::Trimmed(f.screen().RowText(row)));
        theirs.push_back(testing::Trimmed(shown.RowText(row)));
      }
      EXPECT_EQ(mine, c.rows) << c.lines << " lines";
      EXPECT_EQ(theirs, c.rows) << c.lines << " lines, the caller's screen";
      EXPECT_EQ(f.screen().row(), c.cursor_row) << c.lines;
      EXPECT_EQ(f.screen().column(), 2) << c.lines;
      EXPECT_EQ(shown.row(), c.cursor_row) << c.lines;
    });
    f.SysopTypes("\x1b");
    EXPECT_EQ(ReadKey(f.door), kChatReturnKey);
    EXPECT_TRUE(looked);
  }
}

// Text has columns 2..75, 74 characters, and the break comes as soon as column 75 is filled: in
// TwoWraps the 70 b's end at column 71 and `ccc` fills 73..75, yet it moves to row 22. A row
// without a blank is cut where it stands, so 80 y's make 74 and 6.
TEST(ChatWrap, AWordThatPassesColumn75MovesToTheNextRow) {
  struct Case {
    const char* name;
    std::string typed;
    std::string row20;
    std::string row21;
    std::string row22;
  };
  // In AMovedWordThatGrowsOn, `a ` leaves columns 4..75 for 72 w's. These move to row 21, where
  // two more fill the row at 74, and the last 6 go to row 22.
  const Case cases[] = {
      {"TheWordMoves", std::string(69, 'x') + " hello", std::string(69, 'x'), "hello", ""},
      {"NoBlankBreaksTheRow", std::string(80, 'y'), std::string(74, 'y'), std::string(6, 'y'), ""},
      {"ABlankAtTheEdge", std::string(73, 'z') + " q", std::string(73, 'z'), "q", ""},
      {"TwoWraps", std::string(70, 'a') + " " + std::string(70, 'b') + " ccc", std::string(70, 'a'),
       std::string(70, 'b'), "ccc"},
      // The word that moved is the start of its new row: it breaks there, nothing is lost.
      {"AMovedWordThatGrowsOn", "a " + std::string(80, 'w'), "a", std::string(74, 'w'),
       std::string(6, 'w')},
  };
  for (const Case& c : cases) {
    LiveDoor f;
    f.Caller();
    f.input().HotKeyContext = KeyContext::kAlleyMenu;
    f.F(2).SysopTypes(c.typed);
    f.Then([&] {
      ScreenModel theirs = f.CallerScreen();
      for (const ScreenModel* shown : {&f.screen(), &theirs}) {
        EXPECT_EQ(testing::Trimmed(shown->RowText(20)), kMark + c.row20) << c.name;
        EXPECT_EQ(testing::Trimmed(shown->RowText(21)), kMark + c.row21) << c.name;
        EXPECT_EQ(testing::Trimmed(shown->RowText(22)), kMark + c.row22) << c.name;
      }
    });
    f.SysopTypes("\x1b");
    EXPECT_EQ(ReadKey(f.door), kChatReturnKey) << c.name;
  }
}

TEST_F(ChatTest, BackspaceStopsAtTheMarkAndOtherControlCodesAreNotShown) {
  // The first backspace comes with the cursor right after the mark and must leave the mark
  // standing. Then `\b` erases x, the line feed does nothing and DEL erases b. The literal is
  // split before `c` because the hex escape would otherwise take it as one more digit.
  F(2).SysopTypes("\b").CallerTypes(
      "abx\b\n\x7f"
      "c");
  ChatAndLook([&] {
    EXPECT_EQ(Row(20), kMark + "ac") << "DEL, a terminal's Backspace, erases too";
    EXPECT_EQ(Row(21), kMark);
    EXPECT_EQ(ChatRows(CallerScreen()), ChatRows(screen()));
    // Each erasure reaches the caller as backspace, blank, backspace; the line feed between the
    // two sends nothing.
    EXPECT_NE(caller->sent_.find("abx\b \b\b \bc"), std::string::npos);
  });
}

TEST_F(ChatTest, F2DuringAChatDoesNotStartASecondOne) {
  F(2).SysopTypes("a").F(2).SysopTypes("b");
  ChatAndLook([&] { EXPECT_EQ(Row(20), kMark + "ab"); });
  // Counted in the stream sent to the caller, because a second header drawn over the first would
  // look the same on the screen.
  size_t headers = 0;
  for (size_t at = caller->sent_.find(kHeader); at != std::string::npos;
       at = caller->sent_.find(kHeader, at + 1)) {
    ++headers;
  }
  EXPECT_EQ(headers, 1u);
}

TEST_F(ChatTest, F2WhileTheInboxIsDeliveredDoesNothing) {
  // With the flag already set, F2 is dropped, the next key goes to the waiting ReadKey as usual,
  // and the flag stays set.
  time().DoorBusy = true;
  F(2).SysopTypes("z");
  EXPECT_EQ(ReadKey(door), 'z');
  EXPECT_EQ(Row(19), "");
  EXPECT_TRUE(caller->sent_.empty());
  EXPECT_TRUE(door.time().DoorBusy);
}

TEST_F(ChatTest, ALongChatIsNotInactivityAndCountsAsActivityAfterwards) {
  F(2).Idle(10 * 60);
  ChatAndLook([] {});
  EXPECT_EQ(door.input().LastActivity, MinuteOfDay(clock().Now()));
  EXPECT_GE(SecondsSinceStart(), 10 * 60);
}

TEST_F(ChatTest, ACallerWhoHangsUpInTheChatEndsTheVisitAsCarrierLoss) {
  // No ESC follows, so the hang-up itself has to end the chat. It leaves ReadKey as a ModuleEnd
  // with code 0.
  F(2).CallerTypes("bye").Then([this] { caller->HangUp(); });
  ModuleEnd end = EndOf([&] { ReadKey(door); });
  EXPECT_EQ(end.code, 0);
  EXPECT_FALSE(end.run_time_error);
  EXPECT_NE(screen().Text().find("Carrier Dropped, returning to BBS."), std::string::npos);
  EXPECT_EQ(caller->sent_.find("Carrier"), std::string::npos) << "the caller is gone";
}

TEST(ChatReturn, TheWaitingPromptWaitsAgainWithTheCursorBack) {
  struct Case {
    int context;
    bool prompt_again;
  };
  // The cursor goes back in both contexts, but only context 5 has its prompt drawn again on row
  // 24.
  for (const Case& c : {Case{5, true}, Case{6, false}}) {
    LiveDoor f;
    f.Caller();
    testing::FakeDoorUser user;
    user.alias = "Ann";
    f.Plays(user);
    GotoXY(f.door, 1, 10);
    CommandPrompt(f.door, PromptType::kAlias, PromptFlag::kInPlace);
    const int column = f.screen().column();
    const int row = f.screen().row();
    f.input().HotKeyContext = static_cast<KeyContext>(c.context);
    f.F(2).SysopTypes(
        "\x1b"
        "q");
    EXPECT_EQ(ChooseKey(f.door, "Q"), 'Q') << c.context;
    EXPECT_EQ(f.screen().column(), column) << c.context;
    EXPECT_EQ(f.screen().row(), row) << c.context;
    EXPECT_EQ(f.caller->sent_.ends_with("\x1b[" + std::to_string(row) + ";" +
                                        std::to_string(column) + "f"),
              true)
        << c.context << ": the caller's cursor goes back too";
    // The chat ends with the cursor on row 24, where the status screen's prompt comes again.
    EXPECT_EQ(f.Row(24), c.prompt_again ? std::string(19, ' ') + "Your Command Ann :" : "")
        << c.context;
    EXPECT_EQ(f.door.input().HotKeyContext, KeyContext::kNone) << "the choice ends the context";
  }
}

TEST_F(ChatTest, PauseWaitsAgainAfterAChat) {
  // The ESC ends the chat, not the pause. Had the chat's return key been enough for Pause, `x`
  // would still be unread and could not be LastKey.
  F(2).SysopTypes(
      "\x1b"
      "x");
  Pause(door, "Hello", PauseMode::kLineAfter);
  EXPECT_EQ(door.input().LastKey, 'x');
}

}  // namespace
}  // namespace keldo
