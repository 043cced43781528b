// The coding layers of a caller's link: telnet and UTF-8, fed in pieces as a line delivers them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/link/telnet_filter.h"
#include "platform/link/utf8_filter.h"
#include "support/case_name.h"

namespace keldo {
namespace {

constexpr char kIac = '\xFF';

// What the program receives and what goes back on the wire when `pieces` arrive one by one.
struct Decoded {
  std::string data;
  std::string reply;
};

Decoded DecodeAll(LinkFilter& filter, const std::vector<std::string>& pieces) {
  Decoded out;
  for (const std::string& piece : pieces) filter.Decode(piece, out.data, out.reply);
  return out;
}

std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// --- Telnet ---------------------------------------------------------------------------------

TEST(TelnetFilterTest, OffersEchoAndGoAheadSuppressionAndAsksForBinary) {
  TelnetFilter telnet;
  ASSERT_TRUE(telnet.Ready());
  // WILL ECHO, WILL SGA, WILL BINARY, DO BINARY.
  EXPECT_EQ(telnet.Start(), Bytes({0xFF, 251, 1, 0xFF, 251, 3, 0xFF, 251, 0, 0xFF, 253, 0}));
}

TEST(TelnetFilterTest, OutputDoublesIacAndLeavesEverythingElse) {
  TelnetFilter telnet;
  EXPECT_EQ(telnet.Encode(std::string("a\xFF"
                                      "b\r\n\x1b[0m\xC9\0",
                                      11)),
            std::string("a\xFF\xFF"
                        "b\r\n\x1b[0m\xC9\0",
                        12));
}

struct TelnetCase {
  std::string name;
  std::vector<std::string> pieces;
  std::string data;
  std::string reply;
};

class TelnetDecodeTest : public ::testing::TestWithParam<TelnetCase> {};

TEST_P(TelnetDecodeTest, DeliversOnlyTheCallersBytes) {
  const TelnetCase& c = GetParam();
  TelnetFilter telnet;
  telnet.Start();
  Decoded got = DecodeAll(telnet, c.pieces);
  EXPECT_EQ(got.data, c.data);
  EXPECT_EQ(got.reply, c.reply);
}

INSTANTIATE_TEST_SUITE_P(
    Telnet, TelnetDecodeTest,
    ::testing::ValuesIn(std::vector<TelnetCase>{
        {"PlainKeys", {"abc"}, "abc", ""},
        {"HighBitBytesPass", {"\x80\xC9\xFE"}, "\x80\xC9\xFE", ""},
        {"DoubledIacIsOne255",
         {"a\xFF\xFF"
          "b"},
         "a\xFF"
         "b",
         ""},
        {"CrLfIsOneEnter", {"q\r\n"}, "q\r", ""},
        {"CrNulIsOneEnter", {std::string("q\r\0x", 4)}, "q\rx", ""},
        {"CrLfSplitAcrossReads", {"q\r", "\nz"}, "q\rz", ""},
        {"TwoCrsAreTwoEnters", {"\r\r\n"}, "\r\r", ""},
        {"LoneLfStays", {"\n"}, "\n", ""},
        {"CommandsStripped", {Bytes({'a', 0xFF, 241, 'b', 0xFF, 246, 'c'})}, "abc", ""},
        {"SubnegotiationStripped",
         {Bytes({'a', 0xFF, 250, 24, 0, 'x', 't', 'e', 'r', 'm', 0xFF, 240, 'b'})},
         "ab",
         ""},
        {"SubnegotiationSplitAcrossReads",
         {Bytes({'a', 0xFF, 250, 31, 0}), Bytes({80, 0, 25, 0xFF}), Bytes({240, 'b'})},
         "ab",
         ""},
        {"LoneIacAtTheEndWaitsForItsCommand", {"a\xFF", Bytes({241}) + "b"}, "ab", ""},
        {"ClientAgreesToTheOffers",
         {Bytes({0xFF, 253, 1, 0xFF, 253, 3, 0xFF, 253, 0, 0xFF, 251, 0})},
         "",
         ""},
        {"UnknownOptionRefused", {Bytes({0xFF, 253, 24})}, "", Bytes({0xFF, 252, 24})},
        {"UnknownClientOptionRefused", {Bytes({0xFF, 251, 31})}, "", Bytes({0xFF, 254, 31})},
    }),
    testing::CaseName<TelnetCase>);

TEST(TelnetFilterTest, AnEndlessSubnegotiationIsBoundedAndInputGoesOn) {
  TelnetFilter telnet;
  telnet.Start();
  Decoded got;
  telnet.Decode(Bytes({0xFF, 250, 24}), got.data, got.reply);
  std::string junk(4096, 'x');
  for (int i = 0; i < 64; ++i) telnet.Decode(junk, got.data, got.reply);
  // libtelnet gives up on a subnegotiation past its buffer and reads on as data: whatever
  // leaks through is far less than what was sent, and the stream keeps working.
  EXPECT_LT(got.data.size(), junk.size() * 64);
  got.data.clear();
  telnet.Decode(Bytes({0xFF, 240}) + "ok", got.data, got.reply);
  EXPECT_NE(got.data.find("ok"), std::string::npos);
}

TEST(TelnetFilterTest, GarbageNeverCrashesAndPlainInputFollows) {
  TelnetFilter telnet;
  telnet.Start();
  Decoded got;
  uint32_t x = 12345;
  std::string noise;
  for (int i = 0; i < 200000; ++i) {
    x = x * 1103515245u + 12345u;
    // Heavy on IAC and the command bytes, so that every state of the parser is visited.
    uint8_t b = static_cast<uint8_t>(x >> 16);
    if ((x >> 8) % 3 == 0) b = static_cast<uint8_t>(0xF0 + (b & 0x0F));
    noise.push_back(static_cast<char>(b));
  }
  for (size_t i = 0; i < noise.size(); i += 997) {
    telnet.Decode(std::string_view(noise).substr(i, 997), got.data, got.reply);
  }
  // A subnegotiation may be open: end it, then plain keys come through again.
  got.data.clear();
  telnet.Decode(Bytes({0xFF, 240}) + "\r\nhello", got.data, got.reply);
  EXPECT_EQ(got.data.substr(got.data.size() - 5), "hello");
}

// --- UTF-8 ----------------------------------------------------------------------------------

TEST(Utf8FilterTest, OutputTranslatesTheUpperHalfOnly) {
  Utf8Filter utf8;
  // Box drawing, a block, an accented letter, the last byte; escape sequences and control
  // codes go out as they are.
  EXPECT_EQ(utf8.Encode("\x1b[1;33m\xC9\xCD\xBB\r\n\x07\xDB\x82\xFF"),
            "\x1b[1;33m\u2554\u2550\u2557\r\n\x07\u2588\u00E9\u00A0");
  EXPECT_EQ(utf8.Encode(std::string("\0\x01\x7F", 3)), std::string("\0\x01\x7F", 3));
}

struct Utf8Case {
  std::string name;
  std::vector<std::string> pieces;
  std::string data;
};

class Utf8DecodeTest : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8DecodeTest, GivesCodePage437) {
  const Utf8Case& c = GetParam();
  Utf8Filter utf8;
  Decoded got = DecodeAll(utf8, c.pieces);
  EXPECT_EQ(got.data, c.data);
  EXPECT_EQ(got.reply, "");
}

INSTANTIATE_TEST_SUITE_P(
    Utf8, Utf8DecodeTest,
    ::testing::ValuesIn(std::vector<Utf8Case>{
        {"AsciiAndControlsPass", {"q\r\x1b[A\x08"}, "q\r\x1b[A\x08"},
        {"AccentedLetter", {"\u00E9"}, "\x82"},
        {"BoxDrawing", {"\u2554\u2588"}, "\xC9\xDB"},
        {"SplitAcrossReads", {"\xE2", "\x95", "\x94z"}, "\xC9z"},
        {"GlyphOfAControlCodeIsDropped", {"\u266A\u263Aa"}, "a"},  // note (13), face (1)
        {"CharacterTheCodePageLacks", {"\u20AC\U0001F600b"}, "b"},
        {"StrayContinuation", {"\x80\xBFx"}, "x"},
        {"RawCodePage437BytesDropped", {"\xC9\xCD\xBBok"}, "ok"},
        {"UnfinishedThenAscii", {"\xE2\x95q"}, "q"},
        {"UnfinishedThenNewSequence", {"\xE2\xC3\xA9"}, "\x82"},
        {"Overlong", {"\xC0\xAF\xE0\x80\xAFy"}, "y"},
        {"Surrogate", {"\xED\xA0\x80y"}, "y"},
        {"BeyondUnicode", {"\xF4\x90\x80\x80\xF5y"}, "y"},
    }),
    testing::CaseName<Utf8Case>);

TEST(Utf8FilterTest, EveryUpperHalfByteComesBack) {
  Utf8Filter out;
  Utf8Filter in;
  std::string all;
  for (int b = 0x80; b <= 0xFF; ++b) all.push_back(static_cast<char>(b));
  Decoded got = DecodeAll(in, {out.Encode(all)});
  EXPECT_EQ(got.data, all);
}

}  // namespace
}  // namespace keldo
