// How the academy's times and record holders are written in the status screen's bottom rows.
#include "status/academy_bottom.h"

#include <gtest/gtest.h>

namespace keldo {
namespace {

TEST(AcademyBottomTest, TimesAreFourDigitsInTheirEventsShapes) {
  struct Case {
    int16_t time;
    const char* barricade;
    const char* own_mile;
    const char* record_mile;
    const char* rope;
  };
  // Digits are placed, never carried: 7722 reads 7 min 72.2, not 8 min 12.2.
  const Case cases[] = {
      {7722, "77.22", "7 min 72.2", "7:72.2", "7.722"},
      {7000, "70.00", "7 min 00.0", "7:00.0", "7.000"},
      {2345, "23.45", "2 min 34.5", "2:34.5", "2.345"},
      {9999, "99.99", "9 min 99.9", "9:99.9", "9.999"},
      {0, "00.00", "0 min 00.0", "0:00.0", "0.000"},  // not run yet
      {5, "00.05", "0 min 00.5", "0:00.5", "0.005"},
      {-1, "--.--", "- min --.-", "-:--.-", "-.---"},
      {10000, "--.--", "- min --.-", "-:--.-", "-.---"},
      {-32768, "--.--", "- min --.-", "-:--.-", "-.---"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    EXPECT_EQ(OwnTimeText(kBarricade, c.time), c.barricade);
    EXPECT_EQ(RecordTimeText(kBarricade, c.time), c.barricade);
    EXPECT_EQ(OwnTimeText(kMileRun, c.time), c.own_mile);
    EXPECT_EQ(RecordTimeText(kMileRun, c.time), c.record_mile);
    EXPECT_EQ(OwnTimeText(kRopeClimb, c.time), c.rope);
    EXPECT_EQ(RecordTimeText(kRopeClimb, c.time), c.rope);
  }
}

TEST(AcademyBottomTest, AHolderShowsAtMostSeventeenCharactersWithoutColourCodes) {
  // The column is 17 visible characters and a blank. Colour codes do not count towards the 17, and
  // a lone backquote at the end vanishes too.
  EXPECT_EQ(HolderColumn("`4Bob"), "Bob               ");
  EXPECT_EQ(HolderColumn("Bob`"), "Bob               ");
  EXPECT_EQ(HolderColumn("abcdefghijklmnopqrst"), "abcdefghijklmnopq ");
  EXPECT_EQ(HolderColumn("abcdefghijklmnopqr"), "abcdefghijklmnopq ");
  EXPECT_EQ(HolderColumn("`!abcdefghijklmnop`%q"), "abcdefghijklmnopq ");
  EXPECT_EQ(HolderColumn(""), std::string(18, ' '));
}

}  // namespace
}  // namespace keldo
