// What of a recording reaches the sysop's terminal on replay: the door's own kinds of output
// pass, byte for byte; whatever would make the terminal do more than draw is dropped whole.
#include "replay_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.h"

namespace keldo {
namespace {

struct FilterCase {
  std::string name;
  std::string text;    // a recording's text (UTF-8, as the event holds it)
  std::string passed;  // what reaches the terminal
};

class ReplayFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(ReplayFilterTest, PassesWhatTheDoorSendsAndDropsTheRest) {
  admin::ReplayFilter filter;
  EXPECT_EQ(filter.Pass(GetParam().text), GetParam().passed);
}

std::string Repeated(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Passed, ReplayFilterTest,
    ::testing::Values(
        FilterCase{"Text", "THE ALLEY \"quoted\" ~\r\n", "THE ALLEY \"quoted\" ~\r\n"},
        FilterCase{"Colours", "\x1b[0;1;33mA\x1b[;44m \x1b[0;40m\x1b[m",
                   "\x1b[0;1;33mA\x1b[;44m \x1b[0;40m\x1b[m"},
        FilterCase{"CursorMoves",
                   "\x1b[12;40H\x1b[5;1f\x1b[H\x1b[1H\x1b[3A\x1b[B\x1b[10C\x1b[2D\x1b[E\x1b[F"
                   "\x1b[7G\x1b[4d\x1b[s\x1b[u",
                   "\x1b[12;40H\x1b[5;1f\x1b[H\x1b[1H\x1b[3A\x1b[B\x1b[10C\x1b[2D\x1b[E\x1b[F"
                   "\x1b[7G\x1b[4d\x1b[s\x1b[u"},
        FilterCase{"Erase", "\x1b[2J\x1b[H\x1b[K\x1b[0K", "\x1b[2J\x1b[H\x1b[K\x1b[0K"},
        FilterCase{"BellBackspaceTab", "\a\b \b\tx", "\a\b \b\tx"},
        FilterCase{"Cp437ArtAsUtf8", "\u2592\u2593\u2584\u2554\u00c9\u00a0\u03c0",
                   "\u2592\u2593\u2584\u2554\u00c9\u00a0\u03c0"},
        FilterCase{"ThirtyTwoParameterBytes", "\x1b[" + Repeated("0;", 16) + "m",
                   "\x1b[" + Repeated("0;", 16) + "m"},
        // A control inside a sequence acts at once, as on a terminal.
        FilterCase{"ControlInsideASequence", "\x1b[1\r;2H", "\r\x1b[1;2H"},
        // The reply editor echoes an ESC typed as ESC BS blank: a terminal takes the blank as
        // the ESC's intermediate byte, and so does the replay.
        FilterCase{"TheReplyEditorsEscape", "cash.\x1b\b \x1b[24;4f\x1b[5;36mMes",
                   "cash.\b\x1b[24;4f\x1b[5;36mMes"}),
    testing::CaseName<FilterCase>);

INSTANTIATE_TEST_SUITE_P(
    Dropped, ReplayFilterTest,
    ::testing::Values(
        FilterCase{"ClipboardWrite", "a\x1b]52;c;ZWNobyBwd25lZA==\ab", "ab"},
        FilterCase{"WindowTitleEndedBySt", "a\x1b]0;owned\x1b\\b\x1b]2;x\x1b\\", "ab"},
        FilterCase{"TitleAndWindowReports", "a\x1b[21tb\x1b[14t\x1b[18t\x1b[8;100;200t", "ab"},
        FilterCase{"StatusReports", "\x1b[6n\x1b[5n\x1b[?6n", ""},
        FilterCase{"DeviceAttributes", "\x1b[c\x1b[0c\x1b[>c\x1b[=c", ""},
        FilterCase{"PrivateModes", "\x1b[?25l\x1b[?1049h\x1b[?2004h\x1b[?1000h", ""},
        FilterCase{"PrivateMarkerWithAPassedFinal", "\x1b[>4;2m\x1b[?1H\x1b[<1J\x1b[=5m", ""},
        FilterCase{"IntermediateBytes", "\x1b[0 q\x1b[!p\x1b[1\"q\x1b[2$m", ""},
        FilterCase{"ColonSubparameters", "\x1b[38:2:1:2:3m", ""},
        FilterCase{"ThirtyFourParameterBytes", "\x1b[" + Repeated("0;", 17) + "mx", "x"},
        FilterCase{"OtherFinals", "\x1b[5b\x1b[2S\x1b[1;24r\x1b[4h\x1b[3X\x1b[2L\x1b[i", ""},
        FilterCase{"DeviceControlString", "a\x1bP$qm\x1b\\b\x1bP+q544e\x1b\\", "ab"},
        FilterCase{"ApcPmSos", "\x1b_x\x1b\\\x1b^y\x1b\\\x1bXz\x1b\\", ""},
        FilterCase{"OtherEscapes",
                   "\x1b"
                   "c\x1b"
                   "7\x1b"
                   "8\x1b(0\x1b#8\x1bZ\x1b=",
                   ""},
        FilterCase{"C1Controls", "\u009b6n\u009d0;t\u009c\u0090q\u009c\u0085\u0084x", "x"},
        FilterCase{"OtherC0AndDel", std::string("\0\x01\x05\x0b\x0c\x0e\x0f\x1c\x7fx", 10), "x"},
        FilterCase{"CancelEndsASequence",
                   "\x1b[2\x18J\x1b]0;t\x1a"
                   "a",
                   "Ja"},
        FilterCase{"AnEscStartsANewSequence", "\x1b[1\x1b[2J", "\x1b[2J"},
        FilterCase{"NoUtf8", "\xff\xc0\xafx\xed\xa0\x80y\xe0\x80\x9b\xc2", "xy"}),
    testing::CaseName<FilterCase>);

// Events are cut where the door flushed its line: a sequence, a character or a string may go
// on in the next event, and the replay reads on where it was.
TEST(ReplayFilter, ReadsOnAcrossPieces) {
  admin::ReplayFilter filter;
  std::vector<std::string> passed;
  for (std::string_view piece :
       {"\x1b[1;3", "3mA\xe2\x96", "\x92", "\x1b]52;c;", "c2VjcmV0", "\a", "B\x1b", "[6n", "C"}) {
    passed.push_back(filter.Pass(piece));
  }
  EXPECT_EQ(passed,
            (std::vector<std::string>{"", "\x1b[1;33mA", "\u2592", "", "", "", "B", "", "C"}));
}

}  // namespace
}  // namespace keldo
