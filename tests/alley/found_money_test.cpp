// The roll of money by the dice table ('$') through whole visits.
#include <gtest/gtest.h>

#include <string>

#include "support/alley_session.h"
#include "support/seeds.h"

namespace keldo {
namespace {

using testing::AlleySession;
using testing::FindSeed;

// The loss is the amount divided by 60 with the remainder dropped. $179 costs 2, and 10 x (90 +
// 60) = $1,500 costs 25. The line names that full loss even when the player has less: with 12
// esteem it still says 25, and the record stops at 0.
TEST(FoundMoneyTest, KeepingItCostsASixtiethInEsteemDownToZero) {
  struct Case {
    int rank;
    int16_t esteem;
    uint32_t drawn;  // Random(121); the amount is (drawn + 60) x rank
    const char* line;
    int32_t pocket_after;
    int16_t esteem_after;
  };
  // The pocket starts at 1234, so $60 leaves 1294. An esteem already below zero ends at 0 too, so
  // -7 goes up although the line speaks of a loss. At rank 200 the sum is 200 x 180 = 36000, whose
  // sixtieth is 600; the cap makes it 255, and 300 - 255 = 45.
  const Case cases[] = {
      {1, 50, 0, "You pocket $60 but lose 1 esteem!", 1294, 49},
      {1, 50, 119, "You pocket $179 but lose 2 esteem!", 1413, 48},
      {10, 12, 90, "You pocket $1,500 but lose 25 esteem!", 2734, 0},
      {10, 40, 120, "You pocket $1,800 but lose 30 esteem!", 3034, 10},
      {1, -7, 0, "You pocket $60 but lose 1 esteem!", 1294, 0},
      // Beyond the game's ten ranks the loss, a byte, stops at 255 instead of wrapping.
      {200, 300, 120, "You pocket $36,000 but lose 255 esteem!", 37234, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    AlleySession s;
    s.Player([&](PlayerRecord& r) {
      r.Set(player::Rank, static_cast<uint8_t>(c.rank));
      r.Set(player::Esteem, c.esteem);
    });
    // This works only while Random(121) is the first draw of the visit; a draw added before it
    // would change the amounts.
    uint32_t seed = FindSeed([&](Random& random) { return random(121) == c.drawn; });
    EXPECT_EQ(s.Play("$y Q", seed), 0);
    EXPECT_NE(s.Shown().find("Do you keep it? [Y/N]  [Y] : \r\n\r\n          " +
                             std::string(c.line) + "\r\n\r\n          <10-4>"),
              std::string::npos)
        << s.Shown();
    PlayerRecord after = s.After();
    EXPECT_EQ(after.Get(player::PocketMoney), c.pocket_after);
    EXPECT_EQ(after.Get(player::Esteem), c.esteem_after);
    EXPECT_EQ(after.Get(player::MoneyFound), 1);
    // The hour of work rewards only the other answer.
    EXPECT_EQ(after.Get(player::BonusHours), 0);
  }
}

TEST(FoundMoneyTest, HandingItInEarnsAnHourOfWorkAndUsesUpTheFind) {
  AlleySession s;
  // The blank answers the 10-4 prompt. No seed is needed, since neither the text nor the reward
  // depends on the amount drawn.
  EXPECT_EQ(s.Play("$n $Q"), 0);
  const std::string& bytes = s.received();
  EXPECT_TRUE(
      testing::ShownFrom(bytes, "\x1b[17;11f",
                         "You pick up a roll of money on the ground next to the dice table\r\n"
                         "\r\n"
                         "          Do you keep it? [Y/N]  [Y] : \r\n"
                         "\r\n"
                         "          You have done a good deed and gain 1 hour of work!\r\n"
                         "\r\n"
                         "          <10-4>"));
  // The raw bytes are searched here because cursor moves and erasures do not show in the plain
  // text. The clearing must run straight into the move to row 15, where the prompt stands.
  const std::string cleared = testing::ClearedRows(11, 17, 23);
  EXPECT_NE(bytes.find(cleared + "\x1b[15;1f"), std::string::npos);
  EXPECT_EQ(bytes.find("\x1b[24;11f"), std::string::npos) << "row 24 is not touched";
  EXPECT_EQ(testing::Count(s.Shown(), "roll of money"), 1) << "the second $ is refused";
  PlayerRecord after = s.After();
  EXPECT_EQ(after.Get(player::BonusHours), 1);
  EXPECT_EQ(after.Get(player::MoneyFound), 1);
  EXPECT_EQ(after.Get(player::PocketMoney), 1234);
  EXPECT_EQ(after.Get(player::Esteem), 50);
  EXPECT_EQ(after.Get(player::MoneyOnGround), 1) << "only the main game takes the money away";
}

}  // namespace
}  // namespace keldo
