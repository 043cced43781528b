// The fight reached from the alley's menu, through whole visits.
#include <gtest/gtest.h>

#include <string>

#include "support/alley_session.h"

namespace keldo {
namespace {

using testing::AlleySession;

// Deep in the alley from the menu: running ends the visit and the record is saved with the
// day's fight counted; track shoes bring the player back to the alley.
TEST(FightVisitTest, TheFightFromTheMenuEndsTheVisitOrReturnsToTheAlley) {
  {
    AlleySession s;
    EXPECT_EQ(s.Play("BC Q"), 0);
    PlayerRecord after = s.After();
    EXPECT_EQ(after.Get(player::FoughtToday), 1);
    EXPECT_EQ(testing::Count(s.Shown(), "THE TEST ALLEY"), 1) << "no alley after running";
    EXPECT_FALSE(s.platform().caller().closed &&
                 s.Shown().find("Your Command Harry : ") != std::string::npos);
  }
  {
    AlleySession s;
    s.Player([](PlayerRecord& r) {
      r.Set(player::Pocket(0), uint8_t{9});
      r.Set(player::Pocket(1), uint8_t{99});
    });
    EXPECT_EQ(s.Play("B0 Q"), 0);
    PlayerRecord after = s.After();
    EXPECT_EQ(after.Get(player::FoughtToday), 1);
    EXPECT_EQ(after.Get(player::Pocket(0)), 99) << "the shoes are used up";
    std::string shown = s.Shown();
    size_t fled = shown.find("on your fast track shoes!");
    ASSERT_NE(fled, std::string::npos) << shown;
    EXPECT_NE(shown.find("THE TEST ALLEY", fled), std::string::npos) << "back in the alley";
  }
}

}  // namespace
}  // namespace keldo
