// Number and text forms shown to the caller, and the rule for typed whole numbers.
#include "base/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/game_files.h"
#include "support/session.h"

namespace keldo {
namespace {

// The two texts differ only from 1000 upward. Negative numbers get no commas at any size, so their
// rows hold the same text twice.
struct NumberCase {
  int32_t n;
  std::string grouped;
  std::string plain;
};

TEST(TextTest, NumbersWithAndWithoutGroupCommas) {
  // The smallest int32_t has no positive counterpart in its type, so code that negates first and
  // then prints the digits would overflow. Its row pins the text as -2147483648.
  const int32_t kMin = std::numeric_limits<int32_t>::min();
  const NumberCase cases[] = {
      {0, "0", "0"},
      {7, "7", "7"},
      {999, "999", "999"},
      {1000, "1,000", "1000"},
      {1234, "1,234", "1234"},
      {10000, "10,000", "10000"},
      {100000, "100,000", "100000"},
      {999999, "999,999", "999999"},
      {1000000, "1,000,000", "1000000"},
      {1234567, "1,234,567", "1234567"},
      {12345678, "12,345,678", "12345678"},
      {2147483647, "2,147,483,647", "2147483647"},
      {-1, "-1", "-1"},
      {-999, "-999", "-999"},
      {-1000, "-1000", "-1000"},
      {-5000, "-5000", "-5000"},
      {-1234567, "-1234567", "-1234567"},
      {kMin, "-2147483648", "-2147483648"},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(NumText(c.n), c.grouped) << c.n;
    EXPECT_EQ(NumTextPlain(c.n), c.plain) << c.n;
  }
}

struct TextCase {
  std::string in;
  std::string out;
};

// Codes are taken in pairs from left to right, whatever the second character is. In "``3Hi" the
// first backtick takes the second with it, so "3Hi" stays as plain text. In "```" one pair goes,
// and the last backtick, with nothing after it, goes alone.
TEST(TextTest, StripCodesDropsEachBacktickWithTheCharacterAfterIt) {
  const TextCase cases[] = {
      {"", ""},      {"plain", "plain"}, {"`3Hi", "Hi"}, {"`9 [`!Q`9]`3 : ", " [Q] : "},
      {"Hi`", "Hi"}, {"``3Hi", "3Hi"},   {"a`zb", "ab"}, {"`Ab`Pc", "bc"},
      {"```", ""},
  };
  for (const TextCase& c : cases) EXPECT_EQ(StripCodes(c.in), c.out) << c.in;
}

struct CenterCase {
  std::string text;
  int width;
  std::string out;
};

// Half of the width left over goes in front as blanks and nothing is added behind. The prompt in
// the last row shows as " [Q] : ", 7 characters, so a width of 80 gives (80 - 7) / 2 = 36 blanks.
// A width smaller than the text, zero or negative leaves the text as it is and never cuts it.
TEST(TextTest, CenterTextPadsByTheVisibleLength) {
  const CenterCase cases[] = {
      {"Hi", 10, "    Hi"},
      {"Hi", 11, "    Hi"},  // odd remainder rounds down
      {"Hi", 3, "Hi"},
      {"`3Hi", 10, "    `3Hi"},  // codes kept, not counted
      {"`3Hi`!", 6, "  `3Hi`!"},
      {"Hello", 5, "Hello"},
      {"Hello", 4, "Hello"},
      {"`3Hello", 6, "`3Hello"},  // 7 bytes, 5 visible: half a blank rounds to none
      {"", 4, "  "},
      {"Hi", 0, "Hi"},
      {"Hi", -10, "Hi"},
      {"`9 [`!Q`9]`3 : ", 80, std::string(36, ' ') + "`9 [`!Q`9]`3 : "},
  };
  for (const CenterCase& c : cases) {
    EXPECT_EQ(CenterText(c.text, c.width), c.out) << '"' << c.text << "\" in " << c.width;
  }
}

TEST(TextTest, UpperCaseChangesOnlySmallLetters) {
  const TextCase cases[] = {
      {"", ""},
      {"abc xyz", "ABC XYZ"},
      {"Main Street 12", "MAIN STREET 12"},
      {"@[`{", "@[`{"},                  // the neighbours of A..Z and a..z
      {"\x81\x84\xa4", "\x81\x84\xa4"},  // code page 437 letters stay
  };
  for (const TextCase& c : cases) EXPECT_EQ(UpperCase(c.in), c.out) << c.in;
}

// Only a blank starts a new word, and the character right after it uses up the capital even when
// it is no letter. So "1ST" becomes "1st" and "@X" becomes "@x", while the letters after an
// apostrophe or a hyphen turn small.
TEST(TextTest, ProperCaseCapitalisesTheFirstLetterOfEachWord) {
  const TextCase cases[] = {
      {"", ""},
      {"NEW YORK", "New York"},
      {"MAIN STREET", "Main Street"},
      {"new york", "New York"},
      {"mcDONALD", "Mcdonald"},
      {"a", "A"},
      {"A  B", "A  B"},
      {" x", " X"},
      {"O'NEIL", "O'neil"},
      {"X-RAY", "X-ray"},
      {"1ST AVENUE", "1st Avenue"},
      {"@[`{ @X", "@[`{ @x"},
      {"\x8e\x99", "\x8e\x99"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(ProperCase(c.in), c.out) << c.in;
}

// The value has 64 bits so that numbers just past the int32_t range, such as 2147483648, can be
// expected exactly and not wrapped.
struct WholeCase {
  std::string text;
  int64_t value;
};

// The accepted form is blanks, then at most one sign, then digits up to the very end. Anything
// else makes the whole text 0 instead of giving the digits read so far: "12a" is 0, not 12, and
// the blank after the 4 in "4 " spoils it too. A result of 0 therefore does not tell a typed zero
// from a wrong text.
TEST(TextTest, WholeNumberTakesBlanksSignAndDigitsOnly) {
  const WholeCase cases[] = {
      {"0", 0},
      {"42", 42},
      {"007", 7},
      {" 42", 42},
      {"   -7", -7},
      {"-7", -7},
      {"+5", 5},
      {"2147483648", 2147483648LL},
      {"-2147483649", -2147483649LL},
      {"", 0},
      {"   ", 0},
      {"-", 0},
      {"+", 0},
      {"12a", 0},
      {"a12", 0},
      {"4 ", 0},
      {"- 7", 0},
      {"1-2", 0},
      {"--1", 0},
      {"1.5", 0},
      {"1,000", 0},
  };
  for (const WholeCase& c : cases) EXPECT_EQ(WholeNumber(c.text), c.value) << '"' << c.text << '"';
}

// The rejected characters, apart from the blank, sit directly before or after an accepted range:
// '/' and ':' around the digits, '@' and 'G' around the capitals, '`' and 'g' around the small
// letters. A comparison that is off by one fails here.
TEST(TextTest, HexDigitGivesTheValueOfEitherCaseAndMinusOneOtherwise) {
  const std::pair<char, int> cases[] = {{'0', 0},  {'9', 9},  {'A', 10}, {'a', 10}, {'F', 15},
                                        {'f', 15}, {'G', -1}, {'g', -1}, {' ', -1}, {'/', -1},
                                        {':', -1}, {'@', -1}, {'`', -1}};
  for (const auto& [c, value] : cases) EXPECT_EQ(HexDigit(c), value) << c;
}

TEST(TextTest, WholeNumberKeepsHugeValuesOutOfEveryRange) {
  // Forty nines are far beyond int64_t, which ends near 9.2e18, so adding digit after digit
  // without a limit would overflow. The checks ask only that the result stays beyond 1000000000 on
  // the side of its sign, and leave the exact value open.
  const std::string digits(40, '9');
  EXPECT_GT(WholeNumber(digits), int64_t{1000000000});
  EXPECT_GT(WholeNumber("99999999999"), int64_t{1000000000});
  EXPECT_LT(WholeNumber("-" + digits), int64_t{-1000000000});
  EXPECT_EQ(WholeNumber(digits + "x"), 0) << "a wrong character after many digits still gives 0";
}

TEST(TextTest, FileExistsLooksUpTheNameWithoutRegardToCase) {
  testing::TempDir dir;
  testing::WriteFile(dir.path() / "zeltor.dat", "x");
  DataDir data(dir.path());
  EXPECT_TRUE(FileExists(data, "ZELTOR.DAT"));
  EXPECT_TRUE(FileExists(data, "zeltor.dat"));
  EXPECT_FALSE(FileExists(data, "ZELTOR.DAX"));
  // An empty name joined to the directory path names the directory itself, which does exist, so
  // this case needs its own answer of false.
  EXPECT_FALSE(FileExists(data, ""));
}

}  // namespace
}  // namespace keldo
