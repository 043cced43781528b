/*
 * Checks the console's byte protocol in memory, with no socket: encoders build strings, which are
 * fed to a reader in one or more pieces, and Next() hands out what is complete.
 * ConsoleMessageReader takes frames, notices and statuses, each a kind byte, a four-byte
 * little-endian length and a payload. ConsoleKeyReader takes bare two-byte pairs, the character
 * and then the scan code, and sorts requests out of them. Both keep an unfinished tail until the
 * next Feed, so a reader must see its stream in order.
 */
#include "platform/console/console_wire.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace keldo {
namespace {

// A screen with something in every corner that a frame carries: a blinking bright character on
// a background, the status row, the cursor on row 25 and hidden, two bells.
ScreenModel SampleScreen() {
  ScreenModel screen;
  // Adding 16 to colour 14 turns on blinking, which the cell keeps as a flag and the frame as bit
  // 0x80.
  screen.SetTextColor(14 + 16);
  screen.SetBackground(1);
  screen.GotoXY(3, 2);
  // Byte 0x01 must land in a cell as a character like any other, unlike the \a below, which rings.
  screen.Write("\xDB\x01");
  screen.SetWindow(1, 25);
  screen.SetTextColor(15);
  screen.SetBackground(4);
  screen.GotoXY(78, 25);
  screen.Write("59");
  screen.GotoXY(12, 25);
  screen.SetCursorVisible(false);
  screen.Write("\a\a");
  return screen;
}

// Cells are addressed from 1, column first. A failed ASSERT_EQ leaves only this helper, so the
// caller runs on. Bells are not compared here; the caller checks them itself.
void ExpectSameLook(const ScreenModel& got, const ScreenModel& want) {
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    for (int column = 1; column <= ScreenModel::kColumns; ++column) {
      ASSERT_EQ(got.At(column, row), want.At(column, row)) << column << "," << row;
    }
  }
  EXPECT_EQ(got.column(), want.column());
  EXPECT_EQ(got.row(), want.row());
  EXPECT_EQ(got.cursor_visible(), want.cursor_visible());
}

TEST(ConsoleWire, FrameCarriesCellsCursorAndBells) {
  std::string frame = EncodeFrame(SampleScreen());
  // 5 bytes of header, 7 ahead of the cells, then 80 * 25 cells of 3 bytes: 6012. The length field
  // counts what follows the header, 6007 or 0x1777, low byte first.
  ASSERT_EQ(frame.size(), 6012u);
  EXPECT_EQ(frame.substr(0, 5), std::string("F\x77\x17\x00\x00", 5));
  // The cell at column 3, row 2: the block, yellow blinking (14 | 0x80), on blue.
  EXPECT_EQ(frame.substr(5 + 7 + 3 * (80 + 2), 3), "\xDB\x8E\x01");

  ConsoleMessageReader reader;
  reader.Feed(frame);
  std::optional<ConsoleMessage> message = reader.Next();
  ASSERT_TRUE(message);
  EXPECT_EQ(message->kind, kFrameMessage);
  EXPECT_EQ(message->bells, 2);
  ExpectSameLook(message->screen, SampleScreen());
  EXPECT_EQ(message->screen.At(4, 2), (Cell{0x01, 14, true, 1}));
  EXPECT_EQ(message->screen.RowText(25).substr(77, 2), "59");
  EXPECT_FALSE(reader.Next());
}

TEST(ConsoleWire, MessagesSplitAnywhereArriveWhole) {
  // The unknown message still states its length, 4 for "skip", so a reader can step over it to the
  // notice behind.
  std::string stream = EncodeFrame(SampleScreen()) + EncodeNotice("busy") + "X" +
                       std::string("\x04\x00\x00\x00", 4) + "skip" + EncodeNotice("end");
  for (size_t cut = 0; cut <= stream.size(); cut += (cut < 40 || cut > 5990) ? 1 : 97) {
    ConsoleMessageReader reader;
    std::vector<ConsoleMessage> got;
    reader.Feed(std::string_view(stream).substr(0, cut));
    while (auto message = reader.Next()) got.push_back(*message);
    reader.Feed(std::string_view(stream).substr(cut));
    while (auto message = reader.Next()) got.push_back(*message);
    // The message of the unknown kind 'X' is skipped.
    ASSERT_EQ(got.size(), 3u) << "cut at " << cut;
    EXPECT_EQ(got[0].kind, kFrameMessage);
    EXPECT_EQ(got[1].text, "busy");
    EXPECT_EQ(got[2].text, "end");
    EXPECT_FALSE(reader.broken());
  }
}

// The first length is 0x00010001, 65537, one more than 64 KB; it is refused though only a few
// bytes follow. The well-formed notice after each bad message must stay unread, since a broken
// reader does not look for a new start.
TEST(ConsoleWire, BrokenStreamsYieldNothingMore) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"payload over 64 KB", std::string("N\x01\x00\x01\x00", 5) + "text"},
      {"frame too short", std::string("F\x03\x00\x00\x00", 5) + "abc"},
  };
  for (const Case& c : cases) {
    ConsoleMessageReader reader;
    reader.Feed(c.bytes + EncodeNotice("after"));
    EXPECT_FALSE(reader.Next()) << c.name;
    EXPECT_TRUE(reader.broken()) << c.name;
  }
}

TEST(ConsoleWire, KeysArriveInPairsAndEmptyOnesAreSkipped) {
  ConsoleKeyReader reader;
  reader.Feed(EncodeKey({0, kScanF10}) + std::string("\x00\x00", 2) + "q");
  EXPECT_EQ(reader.Next(), (LocalKey{0, 68}));
  EXPECT_FALSE(reader.Next());  // the empty pair skipped, the half key waits
  reader.Feed(std::string("\x00", 1));
  EXPECT_EQ(reader.Next(), (LocalKey{'q', 0}));
  EXPECT_FALSE(reader.Next());
}

TEST(ConsoleWire, RequestsAreKeptApartFromTheKeys) {
  ConsoleKeyReader reader;
  // The stream is a request, the key 'a', then a request written out as 0 and 0xF3. Next() passes
  // over both requests, and TakeRequest() gives them in order of arrival.
  reader.Feed(EncodeRequest(ConsoleRequest::kViewer) + "a" + std::string("\x00", 1) +
              std::string("\x00\xF3", 2));
  EXPECT_EQ(reader.Next(), (LocalKey{'a', 0}));
  EXPECT_FALSE(reader.Next());
  EXPECT_EQ(reader.TakeRequest(), ConsoleRequest::kViewer);
  EXPECT_EQ(reader.TakeRequest(), ConsoleRequest::kEject);
  EXPECT_FALSE(reader.TakeRequest());
  // A scan code below 0xF1 or above 0xF3 is a key, not a request.
  reader.Feed(std::string("\x00\xF0\x00\xF4", 4));
  EXPECT_EQ(reader.Next(), (LocalKey{0, 0xF0}));
  EXPECT_EQ(reader.Next(), (LocalKey{0, 0xF4}));
  EXPECT_FALSE(reader.TakeRequest());
}

TEST(ConsoleWire, StatusArrivesWhole) {
  // The numbers all differ, so two fields swapped in encoding or decoding would show.
  ConsoleStatus status{7, 12, "Sarge\nnode 99", "dice game", 42, 3, true};
  std::string bytes = EncodeStatus(status);
  EXPECT_EQ(bytes.substr(0, 1), "S");
  ConsoleMessageReader reader;
  // Nine bytes hold the header and only a part of the payload, so nothing may come out yet.
  reader.Feed(bytes.substr(0, 9));
  EXPECT_FALSE(reader.Next());
  reader.Feed(bytes.substr(9));
  std::optional<ConsoleMessage> message = reader.Next();
  ASSERT_TRUE(message);
  EXPECT_EQ(message->kind, 'S');
  EXPECT_EQ(message->status.node, 7);
  EXPECT_EQ(message->status.player, 12);
  EXPECT_EQ(message->status.alias, "Sarge node 99");  // a line feed cannot start a line of its own
  EXPECT_EQ(message->status.where, "dice game");
  EXPECT_EQ(message->status.time_left, 42);
  EXPECT_EQ(message->status.idle_minutes, 3);
  EXPECT_TRUE(message->status.viewer);
  EXPECT_FALSE(reader.broken());
}

}  // namespace
}  // namespace keldo
