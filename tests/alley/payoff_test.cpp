// Take A Payoff through whole visits: the caller presses T, answers, presses a key at the 10-4
// prompt and quits.
#include <gtest/gtest.h>

#include <string>

#include "support/alley_session.h"
#include "support/seeds.h"

namespace keldo {
namespace {

using testing::AlleySession;
using testing::FindSeed;

// The seed whose first draw Random(n) gives `value`.
uint32_t SeedDrawing(uint32_t n, uint32_t value) {
  return FindSeed([&](Random& random) { return random(n) == value; });
}

// The payoff is $50 x rank and does not depend on the draw; only the loss of esteem does. At rank
// 3 a draw of 4 means a loss of 5, so 10 esteem becomes 5 and 1234 + 150 = 1384.
TEST(PayoffTest, TakingItCostsEsteemButNeverMoreThanThePlayerHas) {
  struct Case {
    int rank;
    int16_t esteem;
    uint32_t drawn;  // Random(rank * 2); the loss is one more
    const char* line;
    int16_t esteem_after;
    int32_t pocket_after;  // from 1234
  };
  // With 3 esteem a draw of 5 would cost 6, so the loss is cut to 3 and the line names the cut
  // figure. With nothing to lose the line leaves the loss out altogether.
  const Case cases[] = {
      {1, 1, 1, "You take the $50 but lose 1 esteem!", 0, 1284},
      {1, 0, 1, "You take the $50!", 0, 1284},
      {3, 10, 4, "You take the $150 but lose 5 esteem!", 5, 1384},
      {3, 3, 5, "You take the $150 but lose 3 esteem!", 0, 1384},
      // A negative esteem is not expected; the line names the loss drawn and nothing changes.
      {2, -3, 2, "You take the $100 but lose 3 esteem!", -3, 1334},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    AlleySession s;
    s.Player([&](PlayerRecord& r) {
      r.Set(player::Rank, static_cast<uint8_t>(c.rank));
      r.Set(player::Esteem, c.esteem);
    });
    // The return key takes the default answer, Y, and the blank answers the 10-4 prompt. The bound
    // given to SeedDrawing must be the one the payoff uses, rank x 2, or the seed would lead to
    // another loss.
    EXPECT_EQ(s.Play("T\r Q", SeedDrawing(static_cast<uint32_t>(c.rank * 2), c.drawn)), 0);
    EXPECT_NE(s.Shown().find("[Y] : \r\n\r\n          " + std::string(c.line) +
                             "\r\n\r\n          <10-4>" + std::string(19, ' ') + "Your Command"),
              std::string::npos)
        << "two blank lines, the line, and the pause in mode 2 with no line after it\n"
        << s.Shown();
    PlayerRecord after = s.After();
    EXPECT_EQ(after.Get(player::Esteem), c.esteem_after);
    EXPECT_EQ(after.Get(player::PocketMoney), c.pocket_after);
    EXPECT_EQ(after.Get(player::PayoffTaken), 1);
  }
}

TEST(PayoffTest, TheQuestionStandsUnderThePictureAndTheRowsAreClearedAfterwards) {
  AlleySession s;
  // The draw of 0 only fixes the loss of esteem at 1; the wording and the rows checked below do
  // not depend on it.
  EXPECT_EQ(s.Play("TY Q", SeedDrawing(2, 0)), 0);
  const std::string& bytes = s.received();
  EXPECT_TRUE(
      testing::ShownFrom(bytes, "\x1b[17;11f",
                         "You notice an unsavory character leaving the ATM and stop him.\r\n"
                         "          He is very nervous and holds out $50 to let him go.\r\n"
                         "\r\n"
                         "          Do you let him go? [Y/N]  [Y] : "));
  const std::string cleared = testing::ClearedRows(11, 17, 24);
  // The colour codes around 10-4 are part of the match, which ties the clearing to the moment
  // right after the pause, with nothing sent in between.
  EXPECT_NE(bytes.find("<\x1b[36m10-4\x1b[34m>" + cleared + "\x1b[15;1f"), std::string::npos)
      << "rows 17..24 cleared at column 11, then the prompt at row 15";
}

// Answering N costs no esteem, and a draw out of 2 decides the rest: 0 leaves the $50 behind, 1
// leaves nothing. Either way PayoffTaken is set, so the second T finds no one.
TEST(PayoffTest, LettingHimGoMayStillLeaveTheMoney) {
  struct Case {
    uint32_t drawn;  // Random(2)
    const char* line;
    int32_t pocket_after;
  };
  const Case cases[] = {
      {0, "          The guy drops the $50 and runs off!\r\n", 1284},
      {1, "          The guy is just too slippery and gets away!\r\n", 1234},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    AlleySession s;
    EXPECT_EQ(s.Play("tn T Q", SeedDrawing(2, c.drawn)), 0);
    EXPECT_NE(s.Shown().find(std::string("\r\n\r\n") + c.line + "\r\n          <10-4>"),
              std::string::npos)
        << s.Shown();
    // After a refusal the clearing starts one row higher than after taking the money, at 16
    // instead of 17.
    const std::string cleared = testing::ClearedRows(11, 16, 24);
    EXPECT_NE(s.received().find(cleared), std::string::npos) << "rows 16..24 cleared";
    PlayerRecord after = s.After();
    EXPECT_EQ(after.Get(player::PocketMoney), c.pocket_after);
    EXPECT_EQ(after.Get(player::Esteem), 50);
    EXPECT_EQ(after.Get(player::PayoffTaken), 1) << "refused, the payoff is still used up";
    EXPECT_EQ(testing::Count(s.Shown(), "unsavory character"), 1) << "the second T is refused";
  }
}

TEST(PayoffTest, MoneyStopsAtTheLimitOfThePocket) {
  AlleySession s;
  // Seven dollars below the largest int32_t, so the $50 would overflow by 43. The sum has to stop
  // at 2147483647 and not wrap to a negative pocket.
  s.Player([](PlayerRecord& r) { r.Set(player::PocketMoney, int32_t{2147483640}); });
  EXPECT_EQ(s.Play("T\r Q", SeedDrawing(2, 0)), 0);
  EXPECT_EQ(s.After().Get(player::PocketMoney), 2147483647);
}

}  // namespace
}  // namespace keldo
