/*
 * Checks the mapping between code page 437 bytes and Unicode in both directions, and the UTF-8
 * encoding of single characters. The two directions are not exact inverses: byte 0 shows as a
 * blank, which maps back to 0x20, and a control code such as U+0001 shares byte 0x01 with its
 * glyph. A character without a byte gives nullopt.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace keldo {
namespace {

struct Sample {
  uint8_t byte;
  char32_t unicode;
};

// Samples from every region of the table: control glyphs, ASCII, letters, box drawing, maths.
constexpr Sample kSamples[] = {
    {0x01, U'☺'}, {0x03, U'♥'}, {0x07, U'•'}, {0x0D, U'♪'}, {0x10, U'►'}, {0x14, U'¶'},
    {0x15, U'§'}, {0x18, U'↑'}, {0x1B, U'←'}, {0x1F, U'▼'}, {0x20, U' '}, {0x41, U'A'},
    {0x7E, U'~'}, {0x7F, U'⌂'}, {0x80, U'Ç'}, {0x81, U'ü'}, {0x9E, U'₧'}, {0x9F, U'ƒ'},
    {0xA9, U'⌐'}, {0xB0, U'░'}, {0xB3, U'│'}, {0xBA, U'║'}, {0xC4, U'─'}, {0xC5, U'┼'},
    {0xC9, U'╔'}, {0xCD, U'═'}, {0xDA, U'┌'}, {0xDB, U'█'}, {0xDF, U'▀'}, {0xE1, U'ß'},
    {0xE6, U'µ'}, {0xEA, U'Ω'}, {0xF9, U'∙'}, {0xFA, U'·'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
};

TEST(Cp437Test, SamplesMapBothWays) {
  for (const Sample& sample : kSamples) {
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << int{sample.byte});
    EXPECT_EQ(Cp437ToUnicode(sample.byte), sample.unicode);
    EXPECT_EQ(UnicodeToCp437(sample.unicode), sample.byte);
  }
}

TEST(Cp437Test, NulShowsAsBlankAndBlankMapsToSpace) {
  EXPECT_EQ(Cp437ToUnicode(0), U' ');
  EXPECT_EQ(UnicodeToCp437(U' '), uint8_t{0x20});
}

// Every byte but 0 (which shows as a blank, like 0x20) comes back from its character.
TEST(Cp437Test, EveryByteButNulRoundTrips) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
  for (int b = 1; b < 256; ++b) {
    uint8_t byte = static_cast<uint8_t>(b);
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(byte)), byte) << "byte " << b;
  }
}

TEST(Cp437Test, AsciiAndControlCodesMapToThemselves) {
  for (char32_t ch = 0; ch < 0x80; ++ch) {
    EXPECT_EQ(UnicodeToCp437(ch), static_cast<uint8_t>(ch)) << "U+" << std::hex << int(ch);
  }
}

TEST(Cp437Test, CharactersOutsideTheCodePageHaveNoByte) {
  // U+0080 is the first code past ASCII: it must not pass through as byte 0x80, which belongs to
  // U+00C7.
  for (char32_t ch : {U'€', U'ā', U'あ', U'¤', U'😀', U'\u0080'}) {
    EXPECT_EQ(UnicodeToCp437(ch), std::nullopt) << "U+" << std::hex << int(ch);
  }
}

TEST(Cp437Test, Utf8Encode) {
  struct Case {
    char32_t ch;
    std::string utf8;
  };
  // The cases sit on both sides of each change in length: U+007F and U+0080, U+07FF and U+0800,
  // then U+10000 as the first of four bytes. U+2550 splits into the bits 0010, 010101 and 010000,
  // giving E2 95 90. The NUL string is built by count because a plain literal would convert to an
  // empty string.
  const Case cases[] = {
      {U'\0', std::string(1, '\0')},
      {U'A', "A"},
      {U'\u007F', "\x7F"},
      {U'\u0080', "\xC2\x80"},
      {U'ü', "\xC3\xBC"},
      {U'\u07FF', "\xDF\xBF"},
      {U'\u0800', "\xE0\xA0\x80"},
      {U'═', "\xE2\x95\x90"},
      {U'\uFFFD', "\xEF\xBF\xBD"},
      {U'\U00010000', "\xF0\x90\x80\x80"},
      {U'\U0010FFFF', "\xF4\x8F\xBF\xBF"},
      // Not characters: a surrogate and a value past the last plane become U+FFFD.
      {char32_t{0xD800}, "\xEF\xBF\xBD"},
      {char32_t{0x110000}, "\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8Encode(c.ch), c.utf8) << "U+" << std::hex << int(c.ch);
  }
}

}  // namespace
}  // namespace keldo
