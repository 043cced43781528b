/*
 * Checks how parameter text becomes a number held to given bounds, with a breach reported by a
 * thrown ModuleEnd, and how a date is written as text.
 */
#include "startup/command_line.h"

#include <gtest/gtest.h>

#include "base/module_end.h"

namespace keldo {
namespace {

TEST(ParamNumber, WholeNumbersInRange) {
  struct Case {
    const char* text;
    int64_t low, high;
    int64_t value;  // -999 for a range error
  };
  // Text that is no whole number gives 0 without an error, even "3 " with its trailing blank,
  // while leading blanks and a plus sign are accepted. Only the bounds raise 201: against 0 to 14,
  // "A" gives 0 but "15" throws.
  const Case cases[] = {
      {"5", 0, 255, 5},
      {"  7", 0, 255, 7},
      {"", 0, 14, 0},
      {"A", 0, 14, 0},
      {"3x", 0, 14, 0},
      {"3 ", 0, 14, 0},
      {"14", 0, 14, 14},
      {"15", 0, 14, -999},
      {"-1", 0, 255, -999},
      {"-32768", -32768, 32767, -32768},
      {"32768", -32768, 32767, -999},
      {"99999999999999999999", 0, 255, -999},
      {"+60", -32768, 32767, 60},
  };
  for (const Case& c : cases) {
    if (c.value == -999) {
      try {
        ParamNumber(c.text, c.low, c.high);
        ADD_FAILURE() << "no range error for " << c.text;
      } catch (const ModuleEnd& end) {
        EXPECT_TRUE(end.run_time_error) << c.text;
        EXPECT_EQ(end.code, 201) << c.text;
      }
    } else {
      EXPECT_EQ(ParamNumber(c.text, c.low, c.high), c.value) << c.text;
    }
  }
}

TEST(DateText, MonthDayAndTwoDigitYearWithoutLeadingZeros) {
  EXPECT_EQ(DateTextOf(1999, 12, 31), "12/31/99");
  EXPECT_EQ(DateTextOf(2000, 1, 1), "1/1/00");
  EXPECT_EQ(DateTextOf(2026, 3, 7), "3/7/26");
}

}  // namespace
}  // namespace keldo
