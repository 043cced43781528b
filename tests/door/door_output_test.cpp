// What the caller receives and the sysop sees for coloured text, colour changes, cursor moves,
// the 10-4 prompt and a dropped carrier.
#include "door/door_output.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/module_end.h"
#include "door/door.h"
#include "door/door_input.h"
#include "platform/screen_model.h"
#include "support/case_name.h"
#include "support/door_fixture.h"
#include "support/screen_text.h"
#include "support/scripted_platform.h"
#include "support/session.h"

namespace keldo {
namespace {

using testing::CaseName;

// A control sequence: ESC [ and the rest.
std::string Csi(std::string_view rest) {
  // The argument carries the parameters and the final letter, so Csi("0;36m") is the colour change
  // ESC [0;36m.
  return "\x1b[" + std::string(rest);
}

// A door of its own on a scripted platform; local until Remote() gives it a caller.
struct OutputDoor : testing::DoorFixture {
  // Hides the fixture's function of the same name so that the link is also kept in `link`. A test
  // that reads link->sent_ has to call this first.
  testing::ScriptedLink& Remote() {
    link = &DoorFixture::Remote();
    return *link;
  }
  // Rows count from 1. Blanks at the end of the row are dropped but those at the start stay, so a
  // row holding " [Q" compares with its leading blank.
  std::string Row(int row) { return testing::TrimmedRow(screen(), row); }
  bool ScreenHas(std::string_view text) { return screen().Text().find(text) != std::string::npos; }

  // Null until Remote() is called; the door's fixture hands out the object, and this is just a
  // pointer to it.
  testing::ScriptedLink* link = nullptr;
};

// Builds an expected screen cell. The colour is 0..15 with blinking as a separate flag, so text
// written in code 16 is expected as colour 0 with blink set.
Cell Ch(char ch, uint8_t color, bool blink = false, uint8_t background = 0) {
  return Cell{static_cast<uint8_t>(ch), color, blink, background};
}

// --- The colour code of each character after a backtick ------------------------------------

TEST(ColorCodeTest, EveryCharacterMapsToItsCodeOrNone) {
  // Foreground colours 0..15, then A..P for 16..31 (the blinking ones); every other byte is none.
  const std::pair<char, int> kCodes[] = {
      {'*', 0},  {'1', 1},  {'2', 2},  {'3', 3},  {'4', 4},  {'5', 5},  {'6', 6},  {'7', 7},
      {'8', 8},  {'9', 9},  {'0', 10}, {'!', 11}, {'@', 12}, {'#', 13}, {'$', 14}, {'%', 15},
      {'A', 16}, {'B', 17}, {'C', 18}, {'D', 19}, {'E', 20}, {'F', 21}, {'G', 22}, {'H', 23},
      {'I', 24}, {'J', 25}, {'K', 26}, {'L', 27}, {'M', 28}, {'N', 29}, {'O', 30}, {'P', 31},
  };
  // The counter is an int because a char could not reach 256 and the loop would not end. The cast
  // then covers every byte value, including those that are negative where char is signed.
  for (int c = 0; c < 256; ++c) {
    char ch = static_cast<char>(c);
    // -1 is what ColorCodeOf returns for a character that is no code; 0 cannot serve, since it is
    // the code for black.
    int expected = -1;
    for (const auto& [code_char, code] : kCodes) {
      if (code_char == ch) expected = code;
    }
    EXPECT_EQ(ColorCodeOf(ch), expected) << "character " << c;
  }
}

// --- Print and PrintLine: text pieces and colour changes, in order -------------------------

struct PrintCase {
  // Becomes the last part of the test's name through CaseName, so names must differ within a table
  // and hold just letters and digits, as GoogleTest requires.
  std::string name;
  uint8_t color;       // CurrentColor before
  uint8_t background;  // CurrentBackground before
  std::string text;
  bool line;  // PrintLine rather than Print
  // The exact bytes the caller must receive, so an extra or missing colour sequence fails the case
  // as surely as wrong text.
  std::string sent;
  uint8_t color_after;
};

class PrintTest : public ::testing::TestWithParam<PrintCase>, public OutputDoor {};

TEST_P(PrintTest, SendsPiecesAndColourChangesWhereTheCodesStood) {
  const PrintCase& c = GetParam();
  Remote();
  // The starting state is written straight into the output record, not through SetColor, so that
  // no bytes reach the link before the call under test.
  output().CurrentColor = c.color;
  output().CurrentBackground = c.background;
  if (c.line) {
    PrintLine(door, c.text);
  } else {
    Print(door, c.text);
  }
  EXPECT_EQ(link->sent_, c.sent);
  EXPECT_EQ(door.output().CurrentColor, c.color_after);
  EXPECT_EQ(door.output().CurrentBackground, c.background)
      << "text codes never change the background";
}

// Starting from grey, code 9 sends 1;34, code 11 needs just 36 because bright is already on, and
// going back to 9 sends 34. Code 3 is not bright, so a reset must come first: 0;36.
const std::string kCommandTail = "`9 [`!Q`9]`3 : ";

// A backtick takes the next character with it whether or not that is a code: "` Hi" prints "Hi"
// without the blank, and in "``3Hi" the second backtick is the character taken, so the 3 is
// printed as text. Each code that changes the colour is sent where it stands, even if another
// follows at once: "`1`2x" sends 34 and then 32. A code at the end of a line goes out before the
// CR LF.
INSTANTIATE_TEST_SUITE_P(
    DoorOutput, PrintTest,
    ::testing::ValuesIn(std::vector<PrintCase>{
        {"CommandTail", 7, 0, kCommandTail, false,
         Csi("1;34m") + " [" + Csi("36m") + "Q" + Csi("34m") + "]" + Csi("0;36m") + " : ", 3},
        {"CommandTailOnBlue", 7, 1, kCommandTail, false,
         Csi("1;34m") + " [" + Csi("36m") + "Q" + Csi("34m") + "]" + Csi("0;36;44m") + " : ", 3},
        {"PrintLineEndsWithCrLf", 7, 0, "`3Hi", true, Csi("36m") + "Hi\r\n", 3},
        {"EmptyLine", 7, 0, "", true, "\r\n", 7},
        {"PlainText", 7, 0, "Hi there", false, "Hi there", 7},
        {"DoubledBacktickDropsBoth", 7, 0, "``3Hi", false, "3Hi", 7},
        {"TrailingBacktickDropped", 7, 0, "Hi`", false, "Hi", 7},
        {"TrailingBacktickDroppedBeforeLineEnd", 7, 0, "Hi`", true, "Hi\r\n", 7},
        {"LowerCaseLetterIsNoCode", 7, 0, "`zHi", false, "Hi", 7},
        {"BlankIsNoCode", 7, 0, "` Hi", false, "Hi", 7},
        {"LetterAfterPIsNoCode", 7, 0, "`QHi", false, "Hi", 7},
        {"CodeOfPresentColourSendsNothing", 3, 0, "A`3B", false, "AB", 3},
        {"CodeAtTheEnd", 7, 0, "Hi`3", false, "Hi" + Csi("36m"), 3},
        {"CodeAtTheEndOfALine", 7, 0, "Hi`3", true, "Hi" + Csi("36m") + "\r\n", 3},
        {"AdjacentCodes", 7, 0, "`1`2x", false, Csi("34m") + Csi("32m") + "x", 2},
        {"BackToGreyOnBlackIsAReset", 14, 0, "`7x", false, Csi("0m") + "x", 7},
        {"StarIsBlack", 7, 0, "`*x", false, Csi("30m") + "x", 0},
        {"ZeroIsLightGreen", 7, 0, "`0x", false, Csi("1;32m") + "x", 10},
        {"FirstBlinkingCode", 7, 0, "`Ax", false, Csi("5;30m") + "x", 16},
        {"LastBlinkingCode", 7, 0, "`Px", false, Csi("1;5;37m") + "x", 31},
        {"YellowToCyanOnBlue", 14, 1, "`3x", false, Csi("0;36;44m") + "x", 3},
        {"CyanToYellow", 3, 1, "`$x", false, Csi("1;33m") + "x", 14},
    }),
    CaseName<PrintCase>);

// --- SetColor: every change of colour class, the background tail and the grey reset ----------

struct ColorCase {
  std::string name;
  uint8_t from;
  // The background is an input that SetColor must leave as it is; it matters because a sequence
  // with a reset also wipes the background on the caller's terminal.
  uint8_t background;
  uint8_t code;
  std::string sent;
};

class SetColorTest : public ::testing::TestWithParam<ColorCase>, public OutputDoor {};

TEST_P(SetColorTest, SendsTheShortestSequenceForTheChange) {
  const ColorCase& c = GetParam();
  Remote();
  output().CurrentColor = c.from;
  output().CurrentBackground = c.background;
  SetColor(door, c.code);
  EXPECT_EQ(link->sent_, c.sent);
  // Codes run from 0 to 31. A higher one is ignored as a whole: nothing is sent and the present
  // colour stays.
  EXPECT_EQ(door.output().CurrentColor, c.code > 31 ? c.from : c.code);
  EXPECT_EQ(door.output().CurrentBackground, c.background);
}

// Codes 0..7 are normal, 8..15 bright, 16..23 blinking and 24..31 both. A reset is needed when the
// old colour has bright or blink and the new one lacks it, and the reset makes the background be
// sent again unless it is black. So 14 to 3 on background 1 gives 0;36;44, while 3 to 14 gives
// 1;33 with no tail. The colour numbers are not in ANSI order: 1 is sent as 34 and 4 as 31.
INSTANTIATE_TEST_SUITE_P(DoorOutput, SetColorTest,
                         ::testing::ValuesIn(std::vector<ColorCase>{
                             // To a normal colour (cyan).
                             {"NormalFromNormal", 1, 0, 3, Csi("36m")},
                             {"NormalFromNormalOnBlueHasNoTail", 1, 1, 3, Csi("36m")},
                             {"NormalFromBright", 14, 0, 3, Csi("0;36m")},
                             {"NormalFromBrightOnBlue", 14, 1, 3, Csi("0;36;44m")},
                             {"NormalFromBlinking", 17, 0, 3, Csi("0;36m")},
                             {"NormalFromBlinkingBright", 30, 4, 3, Csi("0;36;41m")},
                             // To a bright colour (yellow).
                             {"BrightFromNormal", 3, 0, 14, Csi("1;33m")},
                             {"BrightFromNormalOnBlueHasNoTail", 3, 1, 14, Csi("1;33m")},
                             {"BrightFromBright", 9, 0, 14, Csi("33m")},
                             {"BrightFromBlinking", 16, 0, 14, Csi("0;1;33m")},
                             {"BrightFromBlinkingOnGreen", 16, 2, 14, Csi("0;1;33;42m")},
                             {"BrightFromBlinkingBright", 24, 5, 14, Csi("0;1;33;45m")},
                             // To a blinking colour (red, code 20).
                             {"BlinkingFromNormal", 1, 0, 20, Csi("5;31m")},
                             {"BlinkingFromBright", 9, 0, 20, Csi("0;5;31m")},
                             {"BlinkingFromBrightOnGrey", 9, 7, 20, Csi("0;5;31;47m")},
                             {"BlinkingFromBlinking", 17, 0, 20, Csi("31m")},
                             {"BlinkingFromBlinkingBright", 25, 6, 20, Csi("0;5;31;43m")},
                             // To a blinking bright colour (white, code 31).
                             {"BlinkingBrightFromNormal", 0, 0, 31, Csi("1;5;37m")},
                             {"BlinkingBrightFromBright", 15, 0, 31, Csi("5;37m")},
                             {"BlinkingBrightFromBlinking", 16, 3, 31, Csi("1;37m")},
                             {"BlinkingBrightFromBlinkingBright", 24, 0, 31, Csi("37m")},
                             // Every foreground number.
                             {"Black", 7, 0, 0, Csi("30m")},
                             {"Blue", 7, 0, 1, Csi("34m")},
                             {"Green", 7, 0, 2, Csi("32m")},
                             {"Red", 7, 0, 4, Csi("31m")},
                             {"Magenta", 7, 0, 5, Csi("35m")},
                             {"Brown", 7, 0, 6, Csi("33m")},
                             {"LightMagenta", 5, 0, 13, Csi("1;35m")},
                             // Grey on black is always a plain reset.
                             {"GreyFromBright", 14, 0, 7, Csi("0m")},
                             {"GreyFromBlinkingBright", 31, 0, 7, Csi("0m")},
                             {"GreyFromBlack", 0, 0, 7, Csi("0m")},
                             {"GreyFromBrightOnCyan", 14, 3, 7, Csi("0;37;46m")},
                             {"GreyFromNormalOnCyan", 3, 3, 7, Csi("37m")},
                             // No change.
                             {"PresentColour", 14, 1, 14, ""},
                             {"PresentGrey", 7, 0, 7, ""},
                             {"CodeAbove31", 3, 0, 32, ""},
                             {"CodeFarAbove31", 3, 0, 255, ""},
                         }),
                         CaseName<ColorCase>);

// --- SetBackground ------------------------------------------------------------------------

struct BackgroundCase {
  std::string name;
  // The foreground decides how a change to black is sent, since a plain reset also sets the
  // foreground to grey.
  uint8_t color;  // CurrentColor
  uint8_t from;
  uint8_t to;
  std::string sent;
};

class SetBackgroundTest : public ::testing::TestWithParam<BackgroundCase>, public OutputDoor {};

TEST_P(SetBackgroundTest, SendsTheBackgroundChange) {
  const BackgroundCase& c = GetParam();
  Remote();
  output().CurrentColor = c.color;
  output().CurrentBackground = c.from;
  SetBackground(door, c.to);
  EXPECT_EQ(link->sent_, c.sent);
  // Backgrounds run from 0 to 7; a higher value sends nothing and leaves the present one in place.
  EXPECT_EQ(door.output().CurrentBackground, c.to > 7 ? c.from : c.to);
  EXPECT_EQ(door.output().CurrentColor, c.color);
}

// Going to black under colour 7 can be a plain reset, because grey on black is the state a reset
// leaves. Under yellow the same reset would lose the foreground, so 40 is sent instead. The
// numbers follow the same order as the foreground: 1 is 44 and 4 is 41.
INSTANTIATE_TEST_SUITE_P(DoorOutput, SetBackgroundTest,
                         ::testing::ValuesIn(std::vector<BackgroundCase>{
                             {"Blue", 7, 0, 1, Csi("44m")},
                             {"Green", 7, 0, 2, Csi("42m")},
                             {"Cyan", 7, 0, 3, Csi("46m")},
                             {"Red", 7, 0, 4, Csi("41m")},
                             {"Magenta", 7, 0, 5, Csi("45m")},
                             {"Brown", 7, 0, 6, Csi("43m")},
                             {"Grey", 7, 0, 7, Csi("47m")},
                             {"BlackUnderGreyIsAReset", 7, 1, 0, Csi("0m")},
                             {"BlackUnderYellow", 14, 1, 0, Csi("40m")},
                             {"BlueUnderYellow", 14, 2, 1, Csi("44m")},
                             {"PresentBackground", 7, 1, 1, ""},
                             {"Above7", 7, 0, 8, ""},
                         }),
                         CaseName<BackgroundCase>);

// --- SetColors: both at once --------------------------------------------------------------

struct ColorsCase {
  std::string name;
  uint8_t from_code;
  uint8_t from_background;
  uint8_t code;
  uint8_t background;
  std::string sent;
  // False for the cases where nothing differs or where either value is out of range, so the checks
  // expect the starting pair.
  bool changes;  // false: the state stays as it was
};

class SetColorsTest : public ::testing::TestWithParam<ColorsCase>, public OutputDoor {};

TEST_P(SetColorsTest, SendsOneSequenceForBothOrDefersToTheSingleChange) {
  const ColorsCase& c = GetParam();
  Remote();
  output().CurrentColor = c.from_code;
  output().CurrentBackground = c.from_background;
  SetColors(door, c.code, c.background);
  EXPECT_EQ(link->sent_, c.sent);
  // Both values are taken or neither is: asking for code 3 on background 8 must leave the colour
  // at 7, although 3 alone would be valid.
  EXPECT_EQ(door.output().CurrentColor, c.changes ? c.code : c.from_code);
  EXPECT_EQ(door.output().CurrentBackground, c.changes ? c.background : c.from_background);
}

// When both change, whether the background is named depends on the reset. From 14 on 1 to 3 on 0
// the reset already gives black, so 0;36 is enough; from 3 on 4 to 1 on 0 there is no reset, so 40
// must be sent as well: 34;40. When just one of the two differs, the bytes are those of SetColor
// or SetBackground alone.
INSTANTIATE_TEST_SUITE_P(DoorOutput, SetColorsTest,
                         ::testing::ValuesIn(std::vector<ColorsCase>{
                             {"NothingDiffers", 14, 1, 14, 1, "", false},
                             {"CodeAbove31", 7, 0, 32, 1, "", false},
                             {"BackgroundAbove7", 7, 0, 3, 8, "", false},
                             {"OnlyCodeTakesTheBackgroundTail", 14, 1, 3, 1, Csi("0;36;44m"), true},
                             {"OnlyCodeToGreyOnBlack", 14, 0, 7, 0, Csi("0m"), true},
                             {"OnlyBackground", 7, 0, 7, 1, Csi("44m"), true},
                             {"OnlyBackgroundToBlackUnderGrey", 7, 1, 7, 0, Csi("0m"), true},
                             {"BothToGreyOnBlack", 14, 1, 7, 0, Csi("0m"), true},
                             {"BothResetOntoBlack", 14, 1, 3, 0, Csi("0;36m"), true},
                             {"BothResetOntoGreen", 14, 1, 3, 2, Csi("0;36;42m"), true},
                             {"BothNoResetOntoBlue", 3, 0, 14, 1, Csi("1;33;44m"), true},
                             {"BothNoResetOntoBlackKeepsTheBackground", 3, 4, 1, 0, Csi("34;40m"),
                              true},
                             {"BothToBlinkingFromBright", 9, 0, 20, 6, Csi("0;5;31;43m"), true},
                             {"BothGreyOntoCyan", 14, 0, 7, 3, Csi("0;37;46m"), true},
                         }),
                         CaseName<ColorsCase>);

// --- The local screen -----------------------------------------------------------------------

class DoorOutputTest : public ::testing::Test, public OutputDoor {};

// The same output in a local and in a remote session.
void ShowSample(Door& door) {
  PrintLine(door, kCommandTail);
  // Here A and P are the codes and B and b the text: a blinking black B followed by a blinking
  // bright white b.
  PrintLine(door, "`AB`Pb");
  SetBackground(door, 4);
  Print(door, "`$y");
  SetColors(door, 7, 0);
  PrintLine(door, "z");
  GotoXY(door, 10, 5);
  Print(door, "`0at");
  // Runs last so that it cuts row 1 back from " [Q] : " to " [Q" and leaves the cursor at column 4
  // of row 1, which the expected screen checks.
  ClearLines(door, 4, 1, 1);
}

void ExpectSampleScreen(const ScreenModel& screen) {
  // Column 4 held the closing bracket until ClearLines blanked it. The blank carries colour 10,
  // the colour in force at the time of clearing, not the 9 the bracket was written in.
  const Cell first_row[] = {Ch(' ', 9), Ch('[', 9), Ch('Q', 11), Ch(' ', 10)};
  for (int column = 1; column <= 4; ++column) {
    EXPECT_EQ(screen.At(column, 1), first_row[column - 1]) << "column " << column;
  }
  EXPECT_EQ(screen.At(1, 2), Ch('B', 0, true));
  EXPECT_EQ(screen.At(2, 2), Ch('b', 15, true));
  EXPECT_EQ(screen.At(1, 3), Ch('y', 14, false, 4));
  // The z follows the y on the same row because Print does not end the line; SetColors has put the
  // colour back to grey on black in between.
  EXPECT_EQ(screen.At(2, 3), Ch('z', 7));
  EXPECT_EQ(screen.At(10, 5), Ch('a', 10));
  EXPECT_EQ(screen.At(11, 5), Ch('t', 10));
  EXPECT_EQ(screen.column(), 4);
  EXPECT_EQ(screen.row(), 1);
}

TEST_F(DoorOutputTest, ALocalSessionSendsNothingAndShowsTextAndColours) {
  testing::ScriptedLink& caller = Remote();
  // With a link attached, an empty sent_ shows that this flag alone keeps output from the caller;
  // without a link there would be nothing to check.
  output().LocalSession = true;  // a link that is there but not used
  ShowSample(door);
  EXPECT_EQ(caller.sent_, "");
  EXPECT_EQ(Row(1), " [Q");
  ExpectSampleScreen(screen());
}

TEST_F(DoorOutputTest, ALocalSessionNeedsNoLink) {
  ShowSample(door);
  ExpectSampleScreen(screen());
  // The current colour is tracked without a caller too: 10 is left by the "`0at" in the sample.
  EXPECT_EQ(door.output().CurrentColor, 10);
}

TEST_F(DoorOutputTest, TheSysopSeesTheSameScreenAsInALocalSession) {
  Remote();
  ShowSample(door);
  ExpectSampleScreen(screen());
  OutputDoor local;
  ShowSample(local.door);
  // Compares the two screens directly as well, so a difference outside the cells that
  // ExpectSampleScreen looks at is also noticed.
  EXPECT_TRUE(screen() == local.screen());
  // Shows that the remote half really sent something; otherwise equal screens could just mean that
  // both sessions ran as local ones.
  EXPECT_FALSE(link->sent_.empty());
}

TEST_F(DoorOutputTest, BackgroundAndBlinkReachTheLocalCells) {
  SetBackground(door, 4);
  // Code 16 reaches the cell as colour 0 with the blink flag, on top of the background set before
  // it.
  Print(door, "`Ax");
  SetColors(door, 2, 6);
  Print(door, "y");
  EXPECT_EQ(screen().At(1, 1), Ch('x', 0, true, 4));
  EXPECT_EQ(screen().At(2, 1), Ch('y', 2, false, 6));
}

// With ColorDisplay off, local text is grey and does not blink, but the backgrounds 2 and 5 still
// show. The caller's bytes and the tracked colours are the same as with a colour display.
TEST_F(DoorOutputTest, MonoKeepsLocalColoursButNotTheBackgroundOrTheCaller) {
  Remote();
  output().ColorDisplay = false;
  Print(door, "`3a");
  SetBackground(door, 2);
  Print(door, "`Ab");
  SetColors(door, 14, 5);
  Print(door, "c");
  EXPECT_EQ(screen().At(1, 1), Ch('a', 7));
  EXPECT_EQ(screen().At(2, 1), Ch('b', 7, false, 2));
  EXPECT_EQ(screen().At(3, 1), Ch('c', 7, false, 5));
  // From blinking black, code 16, to 14 on background 5 blink has to go off, so the last change
  // starts with a reset and names the background: 0;1;33;45.
  EXPECT_EQ(link->sent_,
            Csi("36m") + "a" + Csi("42m") + Csi("5;30m") + "b" + Csi("0;1;33;45m") + "c");
  EXPECT_EQ(door.output().CurrentColor, 14);
  EXPECT_EQ(door.output().CurrentBackground, 5);
}

// --- Cursor, clearing and blank lines -----------------------------------------------------

struct CursorCase {
  std::string name;
  std::function<void(Door&)> act;
  std::string sent;
  // Columns and rows count from 1, with the column first, as in the arguments of GotoXY.
  int column;  // where the local cursor ends up
  int row;
};

class CursorOutputTest : public ::testing::TestWithParam<CursorCase>, public OutputDoor {};

TEST_P(CursorOutputTest, SendsTheSequenceAndMovesTheLocalCursor) {
  const CursorCase& c = GetParam();
  Remote();
  // Starts away from the home position so that a call that leaves the cursor alone, ending at 3,2,
  // can be told from one that homes it. The move is made on the screen itself, so the link stays
  // empty.
  screen().GotoXY(3, 2);
  c.act(door);
  EXPECT_EQ(link->sent_, c.sent);
  EXPECT_EQ(screen().column(), c.column);
  EXPECT_EQ(screen().row(), c.row);
}

// GotoXY takes column then row, but the sequence has the row first: GotoXY(d, 27, 12) sends
// 12;27f. ClearLines takes the column, the first row and the last row, clears to the end of each
// row and leaves the cursor on the last one. With a first row past the last, 6 and 5, it sends
// nothing and does not move the cursor.
INSTANTIATE_TEST_SUITE_P(
    DoorOutput, CursorOutputTest,
    ::testing::ValuesIn(std::vector<CursorCase>{
        {"GotoRowThenColumn", [](Door& d) { GotoXY(d, 27, 12); }, Csi("12;27f"), 27, 12},
        {"GotoHome", [](Door& d) { GotoXY(d, 1, 1); }, Csi("1;1f"), 1, 1},
        {"ClearScreenHomes", [](Door& d) { ClearScreen(d); }, Csi("2J"), 1, 1},
        {"ClearEolStays", [](Door& d) { ClearEol(d); }, Csi("K"), 3, 2},
        {"ClearLines", [](Door& d) { ClearLines(d, 5, 3, 5); },
         Csi("3;5f") + Csi("K") + Csi("4;5f") + Csi("K") + Csi("5;5f") + Csi("K"), 5, 5},
        {"ClearOneLine", [](Door& d) { ClearLines(d, 1, 7, 7); }, Csi("7;1f") + Csi("K"), 1, 7},
        {"ClearNoLines", [](Door& d) { ClearLines(d, 5, 6, 5); }, "", 3, 2},
        {"TwoBlankLines", [](Door& d) { TwoBlankLines(d); }, "\r\n\r\n", 1, 4},
    }),
    CaseName<CursorCase>);

TEST_F(DoorOutputTest, ClearLinesBlanksFromTheColumnOnInEachRow) {
  for (int row = 1; row <= 6; ++row) {
    screen().GotoXY(1, row);
    // Written to the screen model directly, so the text is in place before the background changes
    // and no door output is involved.
    screen().Write("0123456789");
  }
  SetBackground(door, 1);
  ClearLines(door, 5, 3, 5);
  EXPECT_EQ(Row(2), "0123456789");
  EXPECT_EQ(Row(3), "0123");
  EXPECT_EQ(Row(4), "0123");
  EXPECT_EQ(Row(5), "0123");
  EXPECT_EQ(Row(6), "0123456789");
  // Column 5 is the first cleared one and takes the present background; column 4 next to it keeps
  // the digit and its old background.
  EXPECT_EQ(screen().At(5, 4).background, 1);
  EXPECT_EQ(screen().At(4, 4).background, 0);
}

TEST_F(DoorOutputTest, ClearScreenBlanksTheWindowInThePresentBackground) {
  screen().Write("something");
  SetBackground(door, 3);
  ClearScreen(door);
  EXPECT_EQ(Row(1), "");
  // A cell far from the text shows that the whole window takes the background, not just the cells
  // that had been written.
  EXPECT_EQ(screen().At(40, 12).background, 3);
}

// --- A dropped carrier ends the module -----------------------------------------------------

struct CarrierCase {
  std::string name;
  // Has to produce output for the caller, since sending is where the lost carrier is noticed. The
  // colour cases therefore ask for a real change, and PrintLine with empty text still has its CR
  // LF to send.
  std::function<void(Door&)> act;
};

class CarrierTest : public ::testing::TestWithParam<CarrierCase>, public OutputDoor {};

TEST_P(CarrierTest, OutputWithoutCarrierEndsTheModule) {
  // The carrier is gone before the call, so the first attempt to send must end the module.
  Remote().dropped_ = true;
  try {
    GetParam().act(door);
    // Reached when the call returns normally. FAIL reports the error and leaves the test, so the
    // checks below run just after a ModuleEnd was caught.
    FAIL() << "the module did not end";
  } catch (const ModuleEnd& end) {
    EXPECT_EQ(end.code, 0);
    EXPECT_FALSE(end.run_time_error);
  }
  EXPECT_TRUE(ScreenHas("Carrier Dropped, returning to BBS."));
  // The notice goes to the local screen alone; nothing may be sent on a line that has dropped.
  EXPECT_EQ(link->sent_, "");
}

INSTANTIATE_TEST_SUITE_P(DoorOutput, CarrierTest,
                         ::testing::ValuesIn(std::vector<CarrierCase>{
                             {"SendRemote", [](Door& d) { SendRemote(d, "x"); }},
                             {"Print", [](Door& d) { Print(d, "Hi"); }},
                             {"PrintLine", [](Door& d) { PrintLine(d, ""); }},
                             {"SetColor", [](Door& d) { SetColor(d, 3); }},
                             {"SetBackground", [](Door& d) { SetBackground(d, 1); }},
                             {"SetColors", [](Door& d) { SetColors(d, 3, 1); }},
                             {"GotoXY", [](Door& d) { GotoXY(d, 1, 1); }},
                             {"ClearScreen", [](Door& d) { ClearScreen(d); }},
                             {"TwoBlankLines", [](Door& d) { TwoBlankLines(d); }},
                         }),
                         CaseName<CarrierCase>);

// --- The 10-4 prompt ---------------------------------------------------------------------

struct PauseCase {
  std::string name;
  PauseMode mode;
  // Whether a line end is expected ahead of the prompt; line_after is the same for after the key.
  // Together they turn each mode into the exact bytes and the final cursor row.
  bool line_before;
  bool line_after;
};

class PauseTest : public ::testing::TestWithParam<PauseCase>, public OutputDoor {};

// The two leading blanks come from Pause, not from the text passed in. The text has no colour
// sequence of its own and shows in the present colour; the brackets are code 9 and the 10-4 is
// code 11.
const std::string kPrompt = "  Hello" + Csi("1;34m") + "<" + Csi("36m") + "10-4" + Csi("34m") + ">";

TEST_P(PauseTest, PromptsWaitsForAKeyAndKeepsTheBlankLines) {
  const PauseCase& c = GetParam();
  testing::ScriptedLink& caller = Remote();
  // Three keys wait: the first must be skipped, x answers the prompt, and y must still be in the
  // queue afterwards.
  caller.input = {kChatReturnKey, 'x', 'y'};
  Pause(door, "Hello", c.mode);
  std::string expected =
      std::string(c.line_before ? "\r\n" : "") + kPrompt + (c.line_after ? "\r\n" : "");
  EXPECT_EQ(caller.sent_, expected);
  EXPECT_EQ(door.input().LastKey, 'x') << "the chat return key is passed over";
  EXPECT_EQ(caller.input.size(), 1u) << "one key after the chat return is read, no more";
}

TEST_P(PauseTest, TheSysopSeesThePromptAndAnswersIt) {
  const PauseCase& c = GetParam();
  // The same from the local keyboard, with no caller attached: code 3 is passed over and z is the
  // answer. The escape ends after 03 because z is not a hex digit.
  platform.scripted_console().Type("\x03z");
  Pause(door, "Hello", c.mode);
  EXPECT_EQ(door.input().LastKey, 'z');
  int prompt_row = c.line_before ? 2 : 1;
  EXPECT_EQ(Row(prompt_row), "  Hello<10-4>");
  // Two blanks and Hello fill columns 1 to 7, so the opening bracket is at 8, the 10-4 at 9 to 12
  // and the closing bracket at 13. Without a line end after it, the cursor stays at 14.
  EXPECT_EQ(screen().At(8, prompt_row).color, 9);
  EXPECT_EQ(screen().At(9, prompt_row).color, 11);
  EXPECT_EQ(screen().At(13, prompt_row).color, 9);
  EXPECT_EQ(screen().row(), prompt_row + (c.line_after ? 1 : 0));
  EXPECT_EQ(screen().column(), c.line_after ? 1 : 14);
}

// The last case casts 3 to PauseMode and expects the same blank lines as kLineBefore: one before
// the prompt and none after.
INSTANTIATE_TEST_SUITE_P(DoorOutput, PauseTest,
                         ::testing::ValuesIn(std::vector<PauseCase>{
                             {"LineAfter", PauseMode::kLineAfter, false, true},
                             {"LinesAround", PauseMode::kLinesAround, true, true},
                             {"LineBefore", PauseMode::kLineBefore, true, false},
                             {"Mode3", static_cast<PauseMode>(3), true, false},
                         }),
                         CaseName<PauseCase>);

}  // namespace
}  // namespace keldo
