// The pill pusher ('P') through whole visits.
#include <gtest/gtest.h>

#include <string>

#include "support/alley_session.h"
#include "support/seeds.h"

namespace keldo {
namespace {

using testing::AlleySession;
using testing::FindSeed;

// A marker for the table below, not a health value: such a case skips SetMaxHealth, and the game
// then takes MaxHealth as 0.
constexpr int kNoMaintenanceFile = -1;

// A draw of 5 or more is added to the health, a smaller one only shows colours. The overdose
// begins above MaxHealth, not at it: 80 + 20 = 100 is fine, 81 + 20 = 101 leaves the player with
// 1.
TEST(PillTest, ThePillGivesHealthUpToMaxHealthAndBeyondItIsAnOverdose) {
  struct Case {
    const char* name;
    int32_t max_health;
    int16_t health;
    uint32_t gain;  // Random(21)
    bool overdose;
    int16_t health_after;
  };
  // Without a maintenance file 80 + 5 is already above 0, so every draw that gives health is an
  // overdose. A draw of 4 adds nothing and is not compared with the limit, so the health stays at
  // 80.
  const Case cases[] = {
      {"exactly MaxHealth", 100, 80, 20, false, 100},
      {"one above MaxHealth", 100, 81, 20, true, 1},
      {"the smallest gain", 100, 50, 5, false, 55},
      {"no maintenance file: MaxHealth 0", kNoMaintenanceFile, 80, 5, true, 1},
      {"colours, no health", kNoMaintenanceFile, 80, 4, false, 80},
      {"no effect at all", 100, 99, 0, false, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AlleySession s;
    if (c.max_health != kNoMaintenanceFile) s.SetMaxHealth(c.max_health);
    s.Player([&](PlayerRecord& r) {
      // The price is $10 x rank, hence the 30 taken from the pocket below.
      r.Set(player::Rank, uint8_t{3});
      r.Set(player::Health, c.health);
    });
    uint32_t seed = FindSeed([&](Random& random) { return random(21) == c.gain; });
    EXPECT_EQ(s.Play("P\r Q", seed), 0);
    std::string shown = s.Shown();
    std::string line =
        c.gain >= 5
            ? "          You take the pill and gain " + std::to_string(c.gain) + "% health!\r\n"
            : "          You take the pill and see lots of PRETTY colors!\r\n";
    // The later searches start from this position, because the command prompt was also shown
    // before P was pressed and would be found there.
    size_t at = shown.find("Do you buy one? [Y/N]  [Y] : \r\n\r\n" + line);
    ASSERT_NE(at, std::string::npos) << shown;
    PlayerRecord after = s.After();
    EXPECT_EQ(after.Get(player::Health), c.health_after);
    if (c.overdose) {
      EXPECT_EQ(shown.find("<10-4>", at), std::string::npos) << "no pause after an overdose";
      EXPECT_EQ(shown.find("Your Command", at), std::string::npos) << "no prompt either";
      EXPECT_EQ(after.Get(player::PocketMoney), 1234) << "an overdose is not paid for";
      EXPECT_EQ(after.Get(player::PillTaken), 0);
    } else {
      EXPECT_NE(shown.find(line + "\r\n          <10-4>\r\n", at), std::string::npos)
          << "the pause in mode 1";
      // The pill is paid for and used up even when it gave no health.
      EXPECT_EQ(after.Get(player::PocketMoney), 1234 - 30);
      EXPECT_EQ(after.Get(player::PillTaken), 1);
      EXPECT_EQ(testing::Count(shown, "drug pusher"), 1) << "one pill a day";
    }
  }
}

TEST(PillTest, TheOverdoseEndsTheVisitAndTheRecordIsSaved) {
  AlleySession s;
  // No MaxHealth is set in this visit, so the gain of 12 is an overdose.
  uint32_t seed = FindSeed([](Random& random) { return random(21) == 12; });
  // There is no Q among the keys: the overdose itself must close the connection and save the
  // record.
  EXPECT_EQ(s.Play("PY", seed), 0);
  EXPECT_EQ(s.After().Get(player::Health), 1);
  EXPECT_TRUE(s.platform().caller().closed);
}

TEST(PillTest, APlayerWhoCannotPayOrSaysNoMayComeBack) {
  struct Case {
    const char* keys;
    int32_t pocket;
    const char* shown;
    int last_row;
  };
  // The price here is $10. With $9 the question is never asked; $10 is just enough to be asked,
  // and the answer is no.
  const Case cases[] = {
      {"P P Q", 9,
       "You find a drug pusher but realize you don't have enough money!\r\n"
       "\r\n"
       "          <10-4>\r\n",
       19},
      {"Pn Pn Q", 10,
       "You meet up with a drug pusher who is selling pills for $10!\r\n"
       "\r\n"
       "          Do you buy one? [Y/N]  [Y] : ",
       23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    AlleySession s;
    s.Player([&](PlayerRecord& r) { r.Set(player::PocketMoney, c.pocket); });
    EXPECT_EQ(s.Play(c.keys), 0);
    // Seeing the text twice shows that neither way out uses up the day's pill.
    EXPECT_EQ(testing::Count(s.Shown(), c.shown), 2) << s.Shown();
    std::string cleared;
    // Only the rows the text used are cleared: 17 to 19 for the short notice, 17 to 23 after the
    // question.
    for (int row = 17; row <= c.last_row; ++row) {
      cleared += "\x1b[" + std::to_string(row) + ";11f\x1b[K";
    }
    EXPECT_NE(s.received().find(cleared + "\x1b[15;1f"), std::string::npos);
    PlayerRecord after = s.After();
    EXPECT_EQ(after.Get(player::PillTaken), 0);
    EXPECT_EQ(after.Get(player::PocketMoney), c.pocket);
    EXPECT_EQ(after.Get(player::Health), 80);
  }
}

}  // namespace
}  // namespace keldo
