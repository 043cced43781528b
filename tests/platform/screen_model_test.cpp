/*
 * Drives a screen model of 80 columns by 25 rows through short scripts and compares what it then
 * holds. In the main table each entry gets a fresh model, runs its script and has the cursor, bell
 * count, window bounds and chosen cells compared, so no entry depends on another. Separate tests
 * cover the model's text form and its equality. Columns and rows count from 1 throughout, and rows
 * are those of the whole screen even while a smaller window is set.
 */
#include "platform/screen_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace keldo {
namespace {

struct CellAt {
  int column;
  int row;
  Cell cell;
};

// Cells left out of `cells` are not looked at, so an empty list checks just the cursor, bells and
// window. The last three defaults are a fresh model's state; as the entries are positional, one
// that expects another window must spell out the 0 bells first.
struct Case {
  const char* name;
  std::function<void(ScreenModel&)> act;
  int column;  // where the cursor ends up
  int row;
  std::vector<CellAt> cells;  // cells that must hold exactly this
  int bells = 0;
  int window_top = 1;
  int window_bottom = 24;
};

// Row 25 as a status line: written through a one-row window, then the normal window is back.
void WriteStatus(ScreenModel& s, const char* text) {
  // SetWindow homes the cursor to column 1 of row 25, which GotoXY could not reach from the normal
  // window. The text must stay under 80 characters: the 80th would wrap and scroll this one-row
  // window.
  s.SetWindow(25, 25);
  s.Write(text);
  // This homes the cursor again, so the caller continues at column 1, row 1.
  s.SetWindow(1, 24);
}

const Cell kBlank{};

// The defaults are the attributes a fresh model writes with, so a bare Ch('A') also asserts that
// colour, blink and background were left alone.
Cell Ch(char ch, uint8_t color = 7, bool blink = false, uint8_t background = 0) {
  return Cell{static_cast<uint8_t>(ch), color, blink, background};
}

TEST(ScreenModelTest, Behaviour) {
  const Case cases[] = {
      {"fresh screen", [](ScreenModel&) {}, 1, 1, {{1, 1, kBlank}, {80, 25, kBlank}}},
      {"write advances",
       [](ScreenModel& s) { s.Write("AB"); },
       3,
       1,
       {{1, 1, Ch('A')}, {2, 1, Ch('B')}, {3, 1, kBlank}}},
      {"write wraps after column 80",
       [](ScreenModel& s) {
         s.GotoXY(79, 1);
         s.Write("XYZ");
       },
       2,
       2,
       {{79, 1, Ch('X')}, {80, 1, Ch('Y')}, {1, 2, Ch('Z')}}},
      {"column 80 sends the cursor to the next row",
       [](ScreenModel& s) {
         // The wrap happens as column 80 is filled, not when the next character comes: the cursor
         // is already at column 1 of row 4.
         s.GotoXY(80, 3);
         s.Write('Q');
       },
       1,
       4,
       {{80, 3, Ch('Q')}, {1, 4, kBlank}}},
      {"CR returns to column 1 without clearing",
       [](ScreenModel& s) { s.Write("abc\rX"); },
       2,
       1,
       {{1, 1, Ch('X')}, {2, 1, Ch('b')}, {3, 1, Ch('c')}}},
      {"LF keeps the column",
       [](ScreenModel& s) { s.Write("ab\n"); },
       3,
       2,
       {{1, 1, Ch('a')}, {3, 2, kBlank}}},
      {"NewLine is CR LF",
       [](ScreenModel& s) {
         s.Write("ab");
         s.NewLine();
       },
       1,
       2,
       {}},
      {"BS moves left without erasing",
       [](ScreenModel& s) { s.Write("ab\b"); },
       2,
       1,
       {{2, 1, Ch('b')}}},
      {"BS stops at column 1", [](ScreenModel& s) { s.Write("\b\b"); }, 1, 1, {{1, 1, kBlank}}},
      {"BEL counts and draws nothing",
       [](ScreenModel& s) { s.Write("a\a\a"); },
       2,
       1,
       {{1, 1, Ch('a')}, {2, 1, kBlank}},
       2},
      {"LF at row 24 scrolls the window, not row 25",
       [](ScreenModel& s) {
         // The scroll drops "top", lifts "second" from row 2 to row 1 and "last" from row 24 to
         // row 23.
         s.Write("top");
         s.GotoXY(1, 2);
         s.Write("second");
         WriteStatus(s, "status");
         s.GotoXY(1, 24);
         s.Write("last\r\n");
       },
       1,
       24,
       {{1, 1, Ch('s')},
        {1, 2, kBlank},
        {1, 23, Ch('l')},
        {1, 24, kBlank},
        {1, 25, Ch('s')},
        {6, 25, Ch('s')}}},
      {"wrap at the bottom right scrolls",
       [](ScreenModel& s) {
         WriteStatus(s, "S");
         s.GotoXY(80, 24);
         s.Write('E');
       },
       1,
       24,
       {{80, 23, Ch('E')}, {80, 24, kBlank}, {1, 25, Ch('S')}}},
      {"scrolled-in row has the present attributes",
       [](ScreenModel& s) {
         // Set before the line feed, as the scroll fills the new row 24 with the attributes of
         // that moment. The old row 24, now row 23, keeps its own.
         s.SetBackground(4);
         s.SetTextColor(14);
         s.GotoXY(1, 24);
         s.Write('\n');
       },
       1,
       24,
       {{1, 24, Cell{' ', 14, false, 4}},
        {80, 24, Cell{' ', 14, false, 4}},
        {1, 23, kBlank},
        {1, 25, kBlank}}},
      {"GotoXY outside the window is ignored",
       [](ScreenModel& s) {
         // A valid move first, so that an ignored one is told from a move home. Each of the next
         // four breaks one bound: row 25, column 0, column 81, row 0.
         s.GotoXY(5, 5);
         s.GotoXY(1, 25);
         s.GotoXY(0, 3);
         s.GotoXY(81, 3);
         s.GotoXY(3, 0);
       },
       5,
       5,
       {}},
      {"SetWindow homes to its top and bounds GotoXY",
       [](ScreenModel& s) {
         s.SetWindow(5, 10);
         s.GotoXY(2, 4);
         s.GotoXY(2, 11);
       },
       1,
       5,
       {},
       0,
       5,
       10},
      {"a smaller window scrolls only its rows",
       [](ScreenModel& s) {
         // Both markers go outside rows 3 to 10 before the window shrinks, since GotoXY(1, 11)
         // would be ignored afterwards.
         s.Write("above");
         s.GotoXY(1, 11);
         s.Write("below");
         s.SetWindow(3, 10);
         s.Write("first");
         s.GotoXY(1, 10);
         // The line feed at the window's bottom scrolls "first" away and moves the x from row 10
         // to row 9; the cursor stays in column 2.
         s.Write("x\n");
       },
       2,
       10,
       {{1, 1, Ch('a')}, {1, 3, kBlank}, {1, 9, Ch('x')}, {1, 10, kBlank}, {1, 11, Ch('b')}},
       0,
       3,
       10},
      {"invalid windows are ignored",
       [](ScreenModel& s) {
         // Away from home, so that a refused SetWindow is seen not to home the cursor either.
         s.GotoXY(4, 4);
         s.SetWindow(0, 5);
         s.SetWindow(5, 26);
         s.SetWindow(6, 5);
       },
       4,
       4,
       {}},
      {"ClearEol clears from the cursor in the present background",
       [](ScreenModel& s) {
         s.Write("abcdef");
         s.GotoXY(3, 1);
         // Changed after the text is written: column 2 keeps background 0, while columns 3 to 80,
         // the cursor's own cell included, take background 1.
         s.SetBackground(1);
         s.ClearEol();
       },
       3,
       1,
       {{2, 1, Ch('b')},
        {3, 1, Cell{' ', 7, false, 1}},
        {80, 1, Cell{' ', 7, false, 1}},
        {1, 2, kBlank}}},
      {"ClearWindow clears the window in the present background and homes",
       [](ScreenModel& s) {
         WriteStatus(s, "S");
         s.Write("x");
         s.SetBackground(2);
         s.ClearWindow();
       },
       1,
       1,
       {{1, 1, Cell{' ', 7, false, 2}}, {80, 24, Cell{' ', 7, false, 2}}, {1, 25, Ch('S')}}},
      {"text colours 16..31 blink",
       [](ScreenModel& s) {
         // 28 is colour 12 plus blink. Setting plain 12 ends the blinking, and 16 gives blinking
         // colour 0 without touching background 3.
         s.SetTextColor(16 + 12);
         s.Write('b');
         s.SetTextColor(12);
         s.Write('n');
         s.SetBackground(3);
         s.SetTextColor(16);
         s.Write('k');
       },
       4,
       1,
       {{1, 1, Ch('b', 12, true)}, {2, 1, Ch('n', 12)}, {3, 1, Ch('k', 0, true, 3)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenModel screen;
    c.act(screen);
    EXPECT_EQ(screen.column(), c.column);
    EXPECT_EQ(screen.row(), c.row);
    EXPECT_EQ(screen.bells(), c.bells);
    EXPECT_EQ(screen.window_top(), c.window_top);
    EXPECT_EQ(screen.window_bottom(), c.window_bottom);
    for (const CellAt& expected : c.cells) {
      const Cell& got = screen.At(expected.column, expected.row);
      // The int conversions print colour and background as numbers; a byte-sized value would be
      // streamed as a character.
      EXPECT_EQ(got, expected.cell) << "at " << expected.column << "," << expected.row << ": got '"
                                    << char(got.ch) << "' colour " << int{got.color} << " blink "
                                    << got.blink << " background " << int{got.background};
    }
  }
}

// RowText keeps the full width: 10 characters and 70 spaces. Text drops trailing spaces but no
// empty rows, so 25 rows give 24 line breaks, 2 before the x and 22 after it.
TEST(ScreenModelTest, TextTrimsEachRowAndJoinsAllRows) {
  ScreenModel screen;
  screen.Write("hi   there   ");
  screen.GotoXY(1, 3);
  screen.Write("x");
  EXPECT_EQ(screen.RowText(1), "hi   there" + std::string(70, ' '));
  EXPECT_EQ(screen.Text(), "hi   there\n\nx" + std::string(22, '\n'));
}

// Equality covers more than the cells: a bell, a cursor move or a hidden cursor counts, and so
// does writing a space on a blank screen, which moves the cursor to column 2.
TEST(ScreenModelTest, FreshModelsAreEqualAndAnyChangeShows) {
  // The terminal console relies on this to leave the terminal alone until something is drawn.
  const std::function<void(ScreenModel&)> changes[] = {
      [](ScreenModel& s) { s.Write('\a'); },
      [](ScreenModel& s) { s.GotoXY(2, 1); },
      [](ScreenModel& s) { s.SetCursorVisible(false); },
      [](ScreenModel& s) { s.Write(' '); },
  };
  EXPECT_EQ(ScreenModel{}, ScreenModel{});
  for (const auto& change : changes) {
    ScreenModel screen;
    change(screen);
    EXPECT_NE(screen, ScreenModel{});
  }
}

}  // namespace
}  // namespace keldo
