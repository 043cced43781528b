// Snake Eyes' dice table ('I'), mostly through whole visits.
#include "alley/dice_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "door/door.h"
#include "game/visit.h"
#include "support/alley_player.h"
#include "support/alley_session.h"
#include "support/door_fixture.h"
#include "support/game_files.h"
#include "support/seeds.h"

namespace keldo {
namespace {

using testing::AlleySession;
using testing::Count;
using testing::FindSeed;
using testing::ReadFile;
using testing::WithoutAnsi;
using testing::WriteFile;

// The draws of one game: five dice, then the dice not showing `first` and then those not
// showing `second` rolled again.  Returns the roll (1..3) on which five dice were equal, or 0.
int WinningRoll(Random& random, uint32_t first, uint32_t second) {
  // The dice are drawn here in the order the table is expected to draw them, so a seed found with
  // this function tells how the real game will go. The generator comes by reference and stays
  // where the game left it, which lets a caller chain several games on one seed.
  std::array<uint32_t, 5> dice{};
  auto equal = [&] {
    return std::all_of(dice.begin(), dice.end(), [&](uint32_t d) { return d == dice[0]; });
  };
  for (uint32_t& die : dice) die = random(6) + 1;
  if (equal()) return 1;
  // A die that already shows the number is kept and uses up no draw, so the length of a game's
  // sequence depends on its dice. With 3 1 1 5 1 and the number 1, two draws are made, for the
  // first and the fourth die.
  for (uint32_t number : {first, second}) {
    for (uint32_t& die : dice) {
      if (die != number) die = random(6) + 1;
    }
    if (equal()) return number == first ? 2 : 3;
  }
  return 0;
}

// What the caller sees of an answer typed into an input field of `max_len` cells: the field's
// blanks, the steps back into it, and the answer.
std::string Typed(int max_len, std::string_view answer) {
  // For a field of 2 cells this is four blanks, then three backspaces, which leaves the cursor one
  // cell inside the blanks, where the answer is echoed.
  return std::string(static_cast<size_t>(max_len + 2), ' ') +
         std::string(static_cast<size_t>(max_len + 1), '\b') + std::string(answer);
}

// The backtick codes stay in the text because the news file is compared byte for byte, without the
// stripping used for the screen.
const std::string kNewsItem = "`3  `!Harry `!has won the `$Dice Game`! in the alley!\r\n" +
                              std::string(28, ' ') + "`@*       `%***`@       *\r\n";

TEST(DiceGameTest, FiveEqualDiceOnTheFirstRollPayAHundredTimesTheBet) {
  struct Case {
    const char* mode;
    const char* test_flag;
    bool news;
  };
  for (const Case& c : {Case{"normal mode", "0", true}, Case{"test mode", "2", false}}) {
    SCOPED_TRACE(c.mode);
    AlleySession s;
    WriteFile(s.file("Tnews.dat"), "yesterday\r\n");
    // The search asks for a win on the first roll, which returns before any reroll, so the two
    // numbers passed here have no influence.
    uint32_t seed = FindSeed([](Random& random) { return WinningRoll(random, 1, 1) == 1; });
    // Bet 7, a key at the table's 10-4, bet 0 for game 2, quit.
    EXPECT_EQ(s.Play("I7\r 0\rQ", seed, {"1", "5", c.test_flag, "3", "3", "60", "1"}), 0);
    std::string shown = WithoutAnsi(s.received());
    size_t at = shown.find("  Make your bet [$1,234] [Game 1 of 3 ] : " + Typed(2, "7") +
                           "\r\n\r\n  1st Roll:   ");
    ASSERT_NE(at, std::string::npos) << shown;
    // The search text ends in three blanks. Skipping 10 characters passes the label and one blank,
    // so the 15 that remain are five dice of three cells each, with the first digit at index 2.
    std::string dice = shown.substr(shown.find("1st Roll:   ", at) + 10, 15);
    EXPECT_EQ(dice.substr(0, 2), "  ");
    // The count also proves that index 2 holds a digit: were it a blank, the ten blanks between
    // the dice would be counted instead.
    EXPECT_EQ(std::count(dice.begin(), dice.end(), dice[2]), 5) << dice;
    EXPECT_NE(shown.find(dice + "\r\n\r\n  WOW!!!  You've won $700\r\n\r\n  <10-4>", at),
              std::string::npos);
    EXPECT_EQ(shown.find("2nd Roll: "), std::string::npos);
    EXPECT_NE(shown.find("[Game 2 of 3 ] : " + Typed(2, "0")), std::string::npos);
    EXPECT_EQ(ReadFile(s.file("Tnews.dat")),
              c.news ? "yesterday\r\n" + kNewsItem : "yesterday\r\n");
    if (c.news) {
      PlayerRecord after = s.After();
      // The bet is taken and the win is paid on top of it: 1234 - 7 + 700 = 1927.
      EXPECT_EQ(after.Get(player::PocketMoney), 1234 - 7 + 700);
      EXPECT_EQ(after.Get(player::DiceGames), 1) << "the bet of 0 took game 2 back";
      EXPECT_EQ(after.Get(player::DiceWon), 0) << "reset at the end of the game";
    }
  }
}

TEST(DiceGameTest, ABetAboveThePocketIsAnsweredOnItsRowAndAskedAgain) {
  AlleySession s;
  s.Player([](PlayerRecord& r) { r.Set(player::PocketMoney, int32_t{5}); });
  // The game has to be lost, since a win would refill the pocket and the second game could not
  // open at $0.
  uint32_t seed = FindSeed([](Random& random) { return WinningRoll(random, 1, 1) == 0; });
  // 9 is too much: a key at the message, then 5.  Roll for 1, keep it (Enter), a key at the
  // table's 10-4.  Game 2 with $0: 3 is too much, a key, then 0 leaves.
  EXPECT_EQ(s.Play("I9\r 5\r1\r\r 3\r 0\rQ", seed), 0);
  const std::string& bytes = s.received();
  const std::string message = "\x1b[10;29f\x1b[36mYou don't have that much!  \x1b[0;36m<";
  const std::string back = "\x1b[10;23f\x1b[K\x1b[10;23f";
  EXPECT_EQ(Count(bytes, message), 2) << "at column W + 28 = 29 of row 10 (W = 1)";
  EXPECT_EQ(Count(bytes, back), 2) << "cleared from column W + 22 and asked again there";
  std::string shown = WithoutAnsi(bytes);
  EXPECT_NE(shown.find("[Game 1 of 3 ] : " + Typed(2, "9") + "You don't have that much!  <10-4>" +
                       Typed(2, "5") + "\r\n"),
            std::string::npos)
      << shown;
  // The pocket is empty now, yet the second game still asks for a bet; the message about having no
  // money belongs to coming to the table, not to the next game.
  EXPECT_NE(shown.find("  Make your bet [$0] [Game 2 of 3 ] : " + Typed(2, "3") +
                       "You don't have that much!  <10-4>" + Typed(2, "0")),
            std::string::npos);
  EXPECT_EQ(Count(shown, "<10-4>"), 3) << "no pause on leaving after a bet of 0";
  PlayerRecord after = s.After();
  // The whole $5 went on the one bet that was accepted. The refused 9 and 3 cost neither money nor
  // a game.
  EXPECT_EQ(after.Get(player::PocketMoney), 0);
  EXPECT_EQ(after.Get(player::DiceGames), 1);
}

TEST(DiceGameTest, ThreeGamesUseUpTheDayAndTheTableLeavesWithOnePause) {
  AlleySession s;
  // Game 1: roll for 1 and keep it.  Game 2: roll for 2 (after 0, 7 and a), then a new number 3.
  // Game 3: roll for 4 and keep it.
  uint32_t seed = FindSeed([](Random& random) {
    // The three calls share one generator, so each game starts at the draw after the last one of
    // the game before. The numbers must match those typed below, or the dice kept, and with them
    // all later draws, would differ.
    return WinningRoll(random, 1, 1) == 0 && WinningRoll(random, 2, 3) == 0 &&
           WinningRoll(random, 4, 4) == 0;
  });
  // 'Y' in game 1 and Enter in game 3 both keep the number for the third roll, while 'N' in game 2
  // leads to the prompt for a new one. In game 2 the answers 0, 7 and a are turned down before 2
  // is taken.
  EXPECT_EQ(s.Play("I1\r1\rY 2\r0\r7\ra\r2\rN3\r 3\r4\r\r I Q", seed), 0);
  const std::string& bytes = s.received();
  EXPECT_EQ(Count(bytes, "\x1b[0;40m\x08\x1b[;44m"), 2) << "one backspace after 0 and after a";
  EXPECT_EQ(Count(bytes, "\x1b[0;40m\x08\x08\x1b[;44m"), 1) << "two after 7";
  std::string shown = WithoutAnsi(bytes);
  EXPECT_EQ(Count(shown, "3rd Roll: "), 3);
  EXPECT_EQ(Count(shown, "  New Number: "), 1);
  EXPECT_NE(shown.find("[Game 3 of 3 ] : " + Typed(2, "3") + "\r\n"), std::string::npos) << shown;
  EXPECT_EQ(Count(shown, "<10-4>"), 3) << "after games 1 and 2, and once on leaving";
  EXPECT_EQ(Count(shown, "Snake Eyes says"), 1) << "the fourth 'I' is refused";
  size_t third = shown.find("3rd Roll: ", shown.find("[Game 3 of 3 ]"));
  EXPECT_NE(shown.find("\r\n\r\n  <10-4>\r\nTHE TEST ALLEY", third), std::string::npos)
      << "after the third game the table's own prompt is left out";
  PlayerRecord after = s.After();
  EXPECT_EQ(after.Get(player::DiceGames), 3);
  // The bets were 1, 2 and 3, and none of them won.
  EXPECT_EQ(after.Get(player::PocketMoney), 1234 - 6);
}

TEST(DiceGameTest, AWinLeftFromAnEndedVisitDoesNotCostTheRerolls) {
  AlleySession s;
  // The flag is set before the visit begins, as if a game had been cut off after a win. The seed
  // gives a losing game, so both rerolls must still appear and the flag must end at 0.
  s.Player([](PlayerRecord& r) { r.Set(player::DiceWon, uint8_t{1}); });
  uint32_t seed = FindSeed([](Random& random) { return WinningRoll(random, 1, 1) == 0; });
  EXPECT_EQ(s.Play("I5\r1\rY 0\rQ", seed), 0);
  std::string shown = s.Shown();
  EXPECT_EQ(Count(shown, "2nd Roll: "), 1) << shown;
  EXPECT_EQ(Count(shown, "3rd Roll: "), 1);
  EXPECT_EQ(s.After().Get(player::DiceWon), 0);
  EXPECT_EQ(s.After().Get(player::PocketMoney), 1234 - 5);
}

TEST(DiceGameTest, AnEmptyPocketOrADebtCannotPlay) {
  // Zero is the boundary and -50 a debt; both are turned away.
  for (int32_t pocket : {0, -50}) {
    SCOPED_TRACE(pocket);
    AlleySession s;
    s.Player([&](PlayerRecord& r) { r.Set(player::PocketMoney, pocket); });
    EXPECT_EQ(s.Play("I I Q"), 0);
    std::string shown = s.Shown();
    EXPECT_EQ(Count(shown,
                    "  You should have some money in your pockets to play!  Go and get "
                    "some!\r\n\r\n  <10-4>\r\nTHE TEST ALLEY"),
              2)
        << shown;
    EXPECT_EQ(shown.find("Make your bet"), std::string::npos);
    // Being turned away uses up no game, which is why the second 'I' gets the same answer as the
    // first.
    EXPECT_EQ(s.After().Get(player::DiceGames), 0);
  }
}

TEST(DiceGameTest, ABetOfZeroLeavesAtOnceWithoutUsingAGame) {
  AlleySession s;
  EXPECT_EQ(s.Play("I0\rQ"), 0);
  std::string shown = s.Shown();
  EXPECT_NE(shown.find("[Game 1 of 3 ] : " + Typed(2, "0") + "THE TEST ALLEY"), std::string::npos)
      << shown;
  const std::string& bytes = s.received();
  // Counting starts at the bet prompt, so the clears from the first drawing of the alley are left
  // out.
  size_t bet = bytes.find("[Game ");
  EXPECT_EQ(Count(bytes.substr(bet), "\x1b[2J"), 2) << "the table's clear and the picture's";
  EXPECT_EQ(s.After().Get(player::DiceGames), 0);
}

// A bet of 100 or more cannot be typed into the two-cell field, but can come stacked from an
// earlier line: it is asked again without a word.
TEST(DiceGameTest, ABetOfAHundredOrMoreIsAskedAgainSilently) {
  testing::DoorFixture f;
  testing::ScriptedLink& caller = f.Remote();
  WriteFile(f.file("ALLEY.Ans"), testing::kTestAlley);
  Visit visit(f.door, {"1", "5", "1", "3", "3", "60", "0"});
  visit.Record = testing::MakePlayer(5, "Bob", 1234);
  testing::ReadyForTheDay(visit.Record);
  f.Plays(visit);
  f.input().CommandStacking = true;
  // The answers are used in turn: 150 is refused, 7 is the bet, 1 the number to roll for, and 0
  // the bet that ends game 2. The two keys typed below keep the number and answer the pause
  // between the games.
  f.input().StackedCommands = "150;7;1;0";
  visit.random.Seed(FindSeed([](Random& random) { return WinningRoll(random, 1, 1) == 0; }));
  for (char key : std::string("\r ")) caller.input.push_back(static_cast<uint8_t>(key));
  DiceGame(visit);
  std::string shown = WithoutAnsi(caller.sent_);
  // Stacked answers show up without the field's blanks and backspaces, so the refused 150 and the
  // accepted 7 stand side by side as 1507.
  EXPECT_NE(shown.find("[Game 1 of 3 ] : 1507\r\n\r\n  1st Roll: "), std::string::npos) << shown;
  EXPECT_EQ(shown.find("You don't have that much"), std::string::npos);
  // Only the 7 is taken from the pocket, and the one game played is the only one counted.
  EXPECT_EQ(visit.Record.Get(player::PocketMoney), 1234 - 7);
  EXPECT_EQ(visit.Record.Get(player::DiceGames), 1);
  EXPECT_NE(shown.find("[Game 2 of 3 ] : 0"), std::string::npos) << "the table was left with 0";
}

}  // namespace
}  // namespace keldo
