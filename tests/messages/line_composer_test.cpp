// The reply editor as keys in, lines and screen out.
#include "messages/line_composer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen_model.h"

namespace keldo {
namespace {

struct Typed {
  std::vector<std::string> lines;  // lines 1..5
  int used = 0;
  std::string shown;  // the raw text, a move shown as "@column,row;"
};

// Types `keys` into an editor of five lines at (4, 19), playing its output on a screen model
// and checking after every key that the editor follows the cursor as the screen moves it.
Typed Type(std::string_view keys) {
  ScreenModel screen;
  screen.GotoXY(4, 19);
  LineComposer composer(5, 4, 19);
  Typed typed;
  auto play = [&] {
    for (const EditorStep& step : composer.TakeOutput()) {
      if (step.is_goto) {
        screen.GotoXY(step.column, step.row);
        typed.shown += "@" + std::to_string(step.column) + "," + std::to_string(step.row) + ";";
      } else {
        screen.Write(step.raw);
        typed.shown += step.raw;
      }
    }
    EXPECT_EQ(screen.column(), composer.column());
    EXPECT_EQ(screen.row(), composer.row());
  };
  play();
  for (char key : keys) {
    if (composer.Done()) break;
    composer.Key(static_cast<uint8_t>(key));
    play();
  }
  EXPECT_TRUE(composer.Done()) << "the keys did not end the editor";
  for (int n = 1; n <= 5; ++n) typed.lines.push_back(composer.Line(n));
  typed.used = composer.LinesUsed();
  return typed;
}

using Lines = std::vector<std::string>;

TEST(LineComposerTest, KeyStreamsAgainstTheLinesTyped) {
  const std::string b66(66, 'b');
  const struct {
    const char* what;
    std::string keys;
    Lines lines;
    int used;
  } cases[] = {
      {"ESC on an empty line", "\x1b", {"", "", "", "", ""}, 1},
      {"one line", "hello you\x1b", {"hello you", "", "", "", ""}, 1},
      {"Enter moves on", "ab\rcd\x1b", {"ab", "cd", "", "", ""}, 2},
      {"an empty line is a line", "\rcd\x1b", {"", "cd", "", "", ""}, 2},
      {"Enter on a line of blanks starts it over", "   \rhi\x1b", {"hi", "", "", "", ""}, 1},
      {"Enter on the fifth line ends the editor",
       "a\rb\rc\rd\re\rIGNORED",
       {"a", "b", "c", "d", "e"},
       5},
      {"backspace in the word", "abc\b\bd\x1b", {"ad", "", "", "", ""}, 1},
      {"backspace over a blank", "ab \bc\x1b", {"abc", "", "", "", ""}, 1},
      {"backspace just after the marker", "\b\ba\x1b", {"a", "", "", "", ""}, 1},
      {"a wrap carries the word", "aaaa " + b66 + "cc\x1b", {"aaaa ", b66 + "cc", "", "", ""}, 2},
      {"a wrap on the last line ends it and loses the word",
       "1\r2\r3\r4\reeee " + b66 + "X",
       {"1", "2", "3", "4", "eeee "},
       5},
      {"control keys are dropped",
       std::string("a\tb\x7f\x01\x02\nc\x1b"),
       {"abc", "", "", "", ""},
       1},
      {"colour codes and code page 437 are kept",
       "`4red \xAE"
       "EOM\xAF\x1b",
       {"`4red \xAE"
        "EOM\xAF",
        "", "", "", ""},
       1},
      {"the abort line", "text\r/a\x1b", {"text", "/a", "", "", ""}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Typed typed = Type(c.keys);
    EXPECT_EQ(typed.lines, c.lines);
    EXPECT_EQ(typed.used, c.used);
  }
}

TEST(LineComposerTest, WhatTheCallerSees) {
  const struct {
    const char* what;
    std::string keys;
    std::string shown;
  } cases[] = {
      {"the marker, the echo, the ESC rubbed out", "ab\x1b",
       "\xAF"
       "ab\x1b\b "},
      {"backspace after the marker is not echoed", "\b\x1b", "\xAF \b\x1b\b "},
      {"backspace elsewhere", "a\b\x1b",
       "\xAF"
       "a\b \b\x1b\b "},
      {"Enter", "a\r\x1b",
       "\xAF"
       "a\r\n@4,20;\xAF\x1b\b "},
      {"a line of blanks starts over", " \r\x1b", "\xAF \r\r@4,19;\xAF\x1b\b "},
      {"a chat's return puts the cursor back", "ab\x03\x1b",
       "\xAF"
       "ab@7,19;\x1b\b "},
      {"Enter on the fifth line", "1\r2\r3\r4\r5\r",
       "\xAF"
       "1\r\n@4,20;\xAF"
       "2\r\n@4,21;\xAF"
       "3\r\n@4,22;\xAF"
       "4\r\n@4,23;\xAF"
       "5\r\n@4,24;\xAF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Type(c.keys).shown, c.shown);
  }
}

TEST(LineComposerTest, AWrapRubsOutTheWordAndWritesItOnTheNextLine) {
  // "ab " leaves the last blank at column 8; 68 more characters reach column 76.
  std::string word(68, 'w');
  Typed typed = Type("ab " + word + "\x1b");
  std::string rub_out;
  for (int i = 0; i < 68; ++i) rub_out += "\b \b";
  EXPECT_EQ(typed.shown,
            "\xAF"
            "ab " +
                word + rub_out + "\r\n@4,20;\xAF" + word + "\x1b\b ");
  EXPECT_EQ(typed.lines[0], "ab ");
  EXPECT_EQ(typed.lines[1], word);
}

// A word that starts its line has nowhere to move to: it is cut where the line ends, as the
// caller sees it, and goes on at the start of the next line; nothing typed is lost.
TEST(LineComposerTest, AWordLongerThanALineIsCutWhereTheLineEnds) {
  const std::string x71(71, 'x');
  std::string high;
  for (int byte = 128; byte < 256; ++byte) high.push_back(static_cast<char>(byte));
  const struct {
    const char* what;
    std::string keys;
    Lines lines;
    int used;
  } cases[] = {
      {"a word as long as a line", x71 + "\x1b", {x71, "", "", "", ""}, 2},
      {"a word longer than a line",
       std::string(100, 'x') + "\x1b",
       {x71, std::string(29, 'x'), "", "", ""},
       2},
      {"after blanks only, the blanks stay with it",
       "   " + std::string(80, 'x') + "\x1b",
       {"   " + std::string(68, 'x'), std::string(12, 'x'), "", "", ""},
       2},
      {"the 128 high bytes", high + "\x1b", {high.substr(0, 71), high.substr(71), "", "", ""}, 2},
      {"1,000 characters fill every line and end the editor",
       std::string(1000, 'x'),
       {x71, x71, x71, x71, x71},
       5},
      {"after a word that wrapped, the next one is cut",
       "ab " + std::string(140, 'y') + "\x1b",
       {"ab ", std::string(71, 'y'), std::string(69, 'y'), "", ""},
       3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Typed typed = Type(c.keys);
    EXPECT_EQ(typed.lines, c.lines);
    EXPECT_EQ(typed.used, c.used);
  }

  // What the caller sees: the word stands where it was typed, the next line starts after it.
  EXPECT_EQ(Type(x71 + "ab\x1b").shown, "\xAF" + x71 + "\r\n@4,20;\xAF" + "ab\x1b\b ");
}

}  // namespace
}  // namespace keldo
