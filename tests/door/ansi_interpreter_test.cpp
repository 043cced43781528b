/*
 * Feeds byte strings to an AnsiInterpreter that draws on a ScreenModel, then checks the cursor,
 * colours and text the model ends up with. Three tables of cases drive the parameterised tests,
 * and they come from functions because the split-input test goes through them again and cuts their
 * inputs at each position. The interpreter keeps state such as bold, blink and a half-read
 * sequence from one Write to the next, so cases start with a fresh screen and a fresh interpreter.
 * The limit on the length of a sequence and the effect of Reset have tests of their own.
 */
#include "door/ansi_interpreter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/screen_model.h"
#include "support/case_name.h"

namespace keldo {
namespace {

using testing::CaseName;

// Returns a std::string so that table entries can be joined with + to literals and to strings such
// as std::string(100, '1'). With the escape byte in a literal of its own, a hex digit that follows
// cannot be read into \x1b.
std::string Esc(std::string_view rest) {
  return "\x1b" + std::string(rest);
}

// --- Cursor: bytes in -> cursor position out -------------------------------------------------

struct CursorCase {
  std::string name;
  std::string input;
  // Both positions count from 1. The column stands first here although the sequence gives the row
  // first: "[12;34H" is expected as 34, 12.
  int column;
  int row;
};

class CursorTest : public ::testing::TestWithParam<CursorCase> {};

TEST_P(CursorTest, MovesCursor) {
  ScreenModel screen;
  AnsiInterpreter ansi;
  ansi.Write(GetParam().input, screen);
  EXPECT_EQ(screen.column(), GetParam().column);
  EXPECT_EQ(screen.row(), GetParam().row);
}

// A parameter takes at most two digits, then one byte is skipped whatever it is, then the next
// parameter is read. So "[123;5H" gives row 12, skips the 3, finds ";" where the column should
// start and uses 1. In the same way "[?25lH" has no digit at the "?", so the row is 1, and after
// the skipped "?" the column is 25. A hundred 1s give 11, skip one, and give 11 again.
std::vector<CursorCase> CursorCases() {
  // A move that would leave the window or the screen is dropped whole, not cut short at the edge.
  // From column 70, 10 to the right reaches 80, but 11 would be 81 and the cursor stays at 70.
  // From row 20, 4 down reaches 24, while 5 down is row 25, which the default window leaves out,
  // so the row stays 20.
  return {
      {"HomeNoParameters", Esc("[5;5H") + Esc("[H"), 1, 1},
      {"HomeEmptyParameters", Esc("[5;5H") + Esc("[;H"), 1, 1},
      {"RowOnly", Esc("[5H"), 1, 5},
      {"RowAndColumn", Esc("[12;34H"), 34, 12},
      {"LowercaseF", Esc("[12;34f"), 34, 12},
      {"ColumnOnly", Esc("[;7H"), 7, 1},
      {"ExtraParametersIgnored", Esc("[12;34;56H"), 34, 12},
      {"ThreeDigitRowSkipsOneByteOnly", Esc("[123;5H"), 1, 12},
      {"ThreeDigitColumnTakesTwo", Esc("[5;123H"), 12, 5},
      {"OneSeparatorOnly", Esc("[5;;9H"), 1, 5},
      {"ZeroIsOutsideAndIgnored", Esc("[5;5H") + Esc("[0;0H"), 5, 5},
      {"StatusRowIsOutsideWindow", Esc("[5;5H") + Esc("[25;1H"), 5, 5},
      {"UpDefaultOne", Esc("[3;10H") + Esc("[A"), 10, 2},
      {"UpNonDigitIsOne", Esc("[3;10H") + Esc("[xA"), 10, 2},
      {"UpToTopRow", Esc("[3;10H") + Esc("[2A"), 10, 1},
      {"UpPastTopDoesNotMove", Esc("[3;10H") + Esc("[5A"), 10, 3},
      {"DownToLastWindowRow", Esc("[20;1H") + Esc("[4B"), 1, 24},
      {"DownToStatusRowIgnoredByWindow", Esc("[20;1H") + Esc("[5B"), 1, 20},
      {"DownPastScreenDoesNotMove", Esc("[20;1H") + Esc("[6B"), 1, 20},
      {"RightToColumn80", Esc("[1;70H") + Esc("[10C"), 80, 1},
      {"RightPastColumn80DoesNotMove", Esc("[1;70H") + Esc("[11C"), 70, 1},
      {"Right99FromColumn1DoesNotMove", Esc("[99C"), 1, 1},
      {"LeftToColumn1", Esc("[1;10H") + Esc("[9D"), 1, 1},
      {"LeftPastColumn1DoesNotMove", Esc("[1;10H") + Esc("[10D"), 10, 1},
      {"SaveRestore", Esc("[7;9H") + Esc("[s") + Esc("[1;1H") + Esc("[u"), 9, 7},
      {"RestoreBeforeSaveIgnored", Esc("[3;3H") + Esc("[u"), 3, 3},
      // Tabs stop where the 1-based column is a multiple of 8.
      {"TabFromColumn1", "\t", 8, 1},
      {"TabFromColumn2", "a\t", 8, 1},
      {"TabOnStopGoesToNext", "abcdefg\t", 16, 1},
      {"TabFromColumn79", Esc("[1;79H") + "\t", 80, 1},
      {"TabFromColumn80Wraps", Esc("[1;80H") + "\t", 8, 2},
      {"TabInsideSequenceNotCollected", Esc("[\t1;2H"), 2, 1},
      {"FormFeedInsideSequenceNotCollected", Esc("[\f5;6H"), 6, 5},
      {"LineFeedInsideSequenceCollected", Esc("[2\n;3H"), 1, 2},
      {"EscapeRestartsSequence", Esc("[9;9") + Esc("[4;4H"), 4, 4},
      {"CarriageReturnInSequenceNotWritten", Esc("[1;10H") + Esc("[5\rX"), 11, 1},
      {"UnknownLetterKeepsCollecting", Esc("[?25lH"), 25, 1},
      {"HundredDigitParameter", Esc("[" + std::string(100, '1') + "H"), 11, 11},
      {"JunkBeyondLimitNotStored", Esc("[5;5H") + Esc("[" + std::string(1000, 'x') + "3;4H"), 1, 1},
  };
}

INSTANTIATE_TEST_SUITE_P(Ansi, CursorTest, ::testing::ValuesIn(CursorCases()),
                         CaseName<CursorCase>);

// With the window over all 25 rows the status row is reachable, and a move past it still is not.
TEST(AnsiInterpreterTest, CursorDownStopsAtScreenNotWindow) {
  struct Case {
    std::string input;
    int row;
  };
  // From row 20, 5 down is 25, the last row of the widened window. 6 down would be 26, so the
  // cursor stays on 20.
  for (const Case& c : {Case{Esc("[5B"), 25}, Case{Esc("[6B"), 20}}) {
    ScreenModel screen;
    screen.SetWindow(1, ScreenModel::kRows);
    AnsiInterpreter ansi;
    ansi.Write(Esc("[20;1H") + c.input, screen);
    EXPECT_EQ(screen.row(), c.row) << ::testing::PrintToString(c.input);
  }
}

// --- Colours: bytes in -> text colour, blink and background out ------------------------------

struct ColorCase {
  std::string name;
  std::string input;
  // Colours are numbered in the screen's order, not in the order of the ANSI codes: 31 gives 4, 34
  // gives 1 and 33 gives 6. Bold adds 8, so bold 33 is 14.
  int color;
  bool blink;
  int background;
};

class ColorTest : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ColorTest, SetsColors) {
  ScreenModel screen;
  AnsiInterpreter ansi;
  ansi.Write(GetParam().input, screen);
  EXPECT_EQ(screen.text_color(), GetParam().color);
  EXPECT_EQ(screen.blink(), GetParam().blink);
  EXPECT_EQ(screen.background(), GetParam().background);
}

// Codes are read two digits at a time and need no separator: "4434" is 44 and then 34, while "133"
// is 13 and then 3, neither of them known. A sequence without a known code brightens the
// remembered foreground, so after 31 the code 22 gives 4 + 8 = 12. With no foreground set yet the
// result is 8, as from foreground 0; after a reset it is 15, as from 7.
std::vector<ColorCase> ColorCases() {
  // A 0 clears a background set by an earlier sequence, but a 44 ahead of the 0 in the same
  // sequence keeps its background. Giving up a sequence because of a byte other than "[" after the
  // escape forgets bold and blink and keeps the foreground. A carriage return inside a sequence
  // gives it up too, yet keeps bold, so the 32 that follows is 10 and not 2.
  return {
      {"Initial", "", 7, false, 0},
      {"Red", Esc("[31m"), 4, false, 0},
      {"Blue", Esc("[34m"), 1, false, 0},
      {"Black", Esc("[30m"), 0, false, 0},
      {"YellowIsBrownWithoutBold", Esc("[33m"), 6, false, 0},
      {"ResetBoldYellow", Esc("[0;1;33m"), 14, false, 0},
      {"ResetWithForegroundClearsBackground", Esc("[44m") + Esc("[0;1;33m"), 14, false, 0},
      {"BackgroundAfterResetKept", Esc("[44;0;1;33m"), 14, false, 1},
      {"BoldPersists", Esc("[1m") + Esc("[34m"), 9, false, 0},
      {"BackgroundOnly", Esc("[;44m"), 7, false, 1},
      {"BackgroundRed", Esc("[41m"), 7, false, 4},
      {"BrightCyanBlinking", Esc("[1;5;36m"), 11, true, 0},
      {"CyanBlinking", Esc("[5;36m"), 3, true, 0},
      {"BlinkAloneBlinksForeground", Esc("[31m") + Esc("[5m"), 4, true, 0},
      {"ResetAfterColors", Esc("[1;5;31;44m") + Esc("[0m"), 7, false, 0},
      {"ResetBold", Esc("[31;44m") + Esc("[0;1m"), 15, false, 0},
      {"ResetBlink", Esc("[31;44m") + Esc("[0;5m"), 7, true, 0},
      {"ResetBoldBlink", Esc("[31;44m") + Esc("[0;1;5m"), 15, true, 0},
      {"ResetWithBackground", Esc("[31;44m") + Esc("[0;45m"), 7, false, 5},
      {"ResetMakesForegroundWhite", Esc("[31m") + Esc("[0m") + Esc("[1m"), 15, false, 0},
      {"NoParameterBrightens", Esc("[m"), 8, false, 0},
      {"NoParameterBrightensForeground", Esc("[33m") + Esc("[m"), 14, false, 0},
      {"BoldAloneBrightens", Esc("[31m") + Esc("[1m"), 12, false, 0},
      {"UnknownCodeBrightens", Esc("[31m") + Esc("[22m"), 12, false, 0},
      {"ThreeDigitsReadAsTwoThenOne", Esc("[313m"), 4, false, 0},
      {"ThreeDigitsNoKnownCode", Esc("[133m"), 8, false, 0},
      {"NoSeparatorNeeded", Esc("[4434m"), 1, false, 1},
      {"HundredDigitParameter", Esc("[32m") + Esc("[" + std::string(100, '1') + "m"), 10, false, 0},
      {"JWithoutParameterBrightens", Esc("[32m") + Esc("[J"), 10, false, 0},
      {"ClearIsAnAttribute", Esc("[32m") + Esc("[2J"), 2, false, 0},
      {"AbandonClearsBold", Esc("[1m") + Esc("x") + Esc("[32m"), 2, false, 0},
      {"AbandonClearsBlink", Esc("[5m") + Esc("x") + Esc("[32m"), 2, false, 0},
      {"AbandonKeepsForeground", Esc("[33m") + Esc("x") + Esc("[m"), 14, false, 0},
      {"CarriageReturnAbandonKeepsBold", Esc("[1m") + Esc("[3\r") + Esc("[32m"), 10, false, 0},
  };
}

INSTANTIATE_TEST_SUITE_P(Ansi, ColorTest, ::testing::ValuesIn(ColorCases()), CaseName<ColorCase>);

// ";44m" leaves the text colour to bold: with bold it shows the bright foreground again,
// without it the colour set by other code stays.
TEST(AnsiInterpreterTest, BackgroundSequenceRestoresBrightForegroundOnlyWithBold) {
  struct Case {
    std::string before;
    int expected;
  };
  for (const Case& c : {Case{Esc("[1;32m"), 10}, Case{Esc("[32m"), 3}}) {
    ScreenModel screen;
    AnsiInterpreter ansi;
    ansi.Write(c.before, screen);
    // Changes the colour on the screen behind the interpreter's back, so the two disagree. After
    // bold 32 the interpreter puts its own 2 + 8 = 10 back; without bold it leaves the 3 alone.
    screen.SetTextColor(3);
    ansi.Write(Esc("[;44m"), screen);
    EXPECT_EQ(screen.text_color(), c.expected) << ::testing::PrintToString(c.before);
    EXPECT_EQ(screen.background(), 1);
  }
}

// --- Screen: bytes in -> text and cursor out ---------------------------------------------------

struct ScreenCase {
  std::string name;
  std::string input;
  std::string text;  // ScreenModel::Text() with trailing empty rows removed
  int column;
  int row;
};

std::string TrimmedText(const ScreenModel& screen) {
  std::string text = screen.Text();
  // When the text is nothing but line ends, find_last_not_of returns npos, and npos + 1 wraps to
  // 0, so the whole string goes and an empty screen compares equal to "".
  text.erase(text.find_last_not_of('\n') + 1);
  return text;
}

class ScreenTest : public ::testing::TestWithParam<ScreenCase> {};

// Whole, and one byte per call: a sequence or a run of text cut anywhere draws the same.
TEST_P(ScreenTest, Draws) {
  for (bool bytewise : {false, true}) {
    ScreenModel screen;
    AnsiInterpreter ansi;
    std::string_view input = GetParam().input;
    if (bytewise) {
      // The interpreter has to carry a half-read sequence over from call to call here, since no
      // call holds more than one byte.
      for (size_t i = 0; i < input.size(); ++i) ansi.Write(input.substr(i, 1), screen);
    } else {
      ansi.Write(input, screen);
    }
    SCOPED_TRACE(bytewise ? "one byte per call" : "whole");
    EXPECT_EQ(TrimmedText(screen), GetParam().text);
    EXPECT_EQ(screen.column(), GetParam().column);
    EXPECT_EQ(screen.row(), GetParam().row);
  }
}

// After an escape without "[" the escape itself is drawn and the byte behind it is lost: "ab",
// escape, "xy" shows four characters and leaves the cursor in column 5. A shift out inside a
// sequence draws the collected bytes as text and starts a new line, which is why the "b" lands on
// row 2. A tab writes blanks up to its stop: after "a" the cursor is in column 2, six blanks take
// it to 8, and "b" leaves it in 9.
std::vector<ScreenCase> ScreenCases() {
  return {
      {"PlainText", "ab\r\ncd", "ab\ncd", 3, 2},
      {"EscapeThenOtherShowsEscape", "ab" + Esc("xy"), "ab\x1by", 5, 1},
      {"EscapeThenCarriageReturnShowsEscape", "ab" + Esc("\rc"),
       "ab\x1b"
       "c",
       5, 1},
      {"EscapeEscapeDoesNotShow", Esc("") + Esc("[1;5H") + "z", "    z", 6, 1},
      {"CarriageReturnAbandonsSequence", Esc("[5\r;5H"), ";5H", 4, 1},
      {"ClearToEndOfLine", "hello" + Esc("[1;3H") + Esc("[K"), "he", 3, 1},
      {"ClearToEndOfLineLowercase", "hello" + Esc("[1;3H") + Esc("[7k"), "he", 3, 1},
      {"ClearScreen", "hello\r\nworld" + Esc("[2J"), "", 1, 1},
      {"FormFeed", "hello\fab", "ab", 3, 1},
      {"FormFeedInsideSequenceClears", "hello" + Esc("[2;3\fH") + "x", "\n  x", 4, 2},
      {"ShiftOutShowsSequence", "a" + Esc("[1;2\x0e") + "b", "a[1;2\x0e\nb", 2, 2},
      {"ShiftOutOutsideSequenceIsText", "a\x0e", "a\x0e", 3, 1},
      {"TabWritesBlanks", "a\tb", "a      b", 9, 1},
      {"FinalCharacterNotWritten", Esc("[1;1H") + "x" + Esc("[s") + "y", "xy", 3, 1},
      {"SequenceAtEndOfJunkStillEnds", Esc("[" + std::string(1000, 'x') + "H") + "Z", "Z", 2, 1},
  };
}

INSTANTIATE_TEST_SUITE_P(Ansi, ScreenTest, ::testing::ValuesIn(ScreenCases()),
                         CaseName<ScreenCase>);

// Only 255 bytes of a sequence are kept: "[" and 254 of the junk, not the closing byte 14.
TEST(AnsiInterpreterTest, LongSequenceShownTruncatedTo255Bytes) {
  ScreenModel screen;
  AnsiInterpreter ansi;
  ansi.Write(Esc("[" + std::string(1000, 'y') + "\x0e"), screen);
  const std::string text = screen.Text();
  EXPECT_EQ(std::count(text.begin(), text.end(), 'y'), 254);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\x0e'), 0);
  // The text starts with "[" because the escape byte is not among the bytes shown.
  EXPECT_EQ(screen.RowText(1)[0], '[');
  EXPECT_EQ(screen.column(), 1);
  EXPECT_EQ(screen.row(), 5);  // 255 bytes fill three rows and 15 columns, then a new line
}

// Any way of cutting the input over calls gives the same screen as one call.
TEST(AnsiInterpreterTest, SplitInputGivesSameScreen) {
  std::vector<std::string> inputs;
  for (const auto& c : CursorCases()) inputs.push_back(c.input);
  for (const auto& c : ColorCases()) inputs.push_back(c.input);
  for (const auto& c : ScreenCases()) inputs.push_back(c.input);
  for (const std::string& input : inputs) {
    ScreenModel whole;
    AnsiInterpreter whole_ansi;
    whole_ansi.Write(input, whole);
    // Cuts at 0 and at the full size make one of the two calls empty, so an empty Write must leave
    // the screen as it was.
    for (size_t cut = 0; cut <= input.size(); ++cut) {
      ScreenModel split;
      AnsiInterpreter split_ansi;
      split_ansi.Write(std::string_view(input).substr(0, cut), split);
      split_ansi.Write(std::string_view(input).substr(cut), split);
      // The screens are compared, not what the interpreters still hold. ASSERT stops at the first
      // bad cut, as an input of over 1000 bytes would otherwise report its failure for a long run
      // of cuts.
      ASSERT_EQ(split, whole) << "input " << ::testing::PrintToString(input) << " cut at " << cut;
    }
  }
}

TEST(AnsiInterpreterTest, ResetLeavesSequenceAndForgetsBoldAndBlink) {
  ScreenModel screen;
  AnsiInterpreter ansi;
  // The second sequence is left open on purpose. Without the Reset, the "1m" written next would
  // complete it to "[31m" and nothing would be drawn.
  ansi.Write(Esc("[1;5;33m") + Esc("[3"), screen);
  ansi.Reset();
  ansi.Write("1m", screen);
  EXPECT_EQ(screen.RowText(1).substr(0, 3), "1m ");
  ansi.Write(Esc("[m"), screen);  // foreground 3 survives the reset; bold and blink do not
  // 33 is colour 6, and the empty "[m" brightens it by 8.
  EXPECT_EQ(screen.text_color(), 14);
  EXPECT_FALSE(screen.blink());
  ansi.Write(Esc("[32m"), screen);
  // Shows that the brightening by "[m" was not kept as bold, or this would be 10.
  EXPECT_EQ(screen.text_color(), 2);

  ansi.Write(Esc(""), screen);  // Reset also drops the wait for "["
  ansi.Reset();
  // If the interpreter still waited for "[", this byte would be lost and an escape drawn in its
  // place.
  ansi.Write("x", screen);
  EXPECT_EQ(screen.RowText(1).substr(0, 3), "1mx");
}

}  // namespace
}  // namespace keldo
