// What the player file holds when the caller hangs up in the middle of an encounter: each field
// changes at its own step, and the record is saved as it stands on the way out.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/alley_session.h"
#include "support/game_files.h"
#include "support/pictures.h"
#include "support/seeds.h"

namespace keldo {
namespace {

using testing::AlleySession;
using testing::FindSeed;

// The player starts with $1,234, esteem 50, health 80 and rank 1 (AlleySession).
TEST(EncounterHangUpTest, TheRecordHoldsWhatTheEncounterHadChangedWhenTheLineDropped) {
  struct Case {
    const char* name;
    const char* keys;  // the caller's last key leaves the program waiting, and the line drops
    std::function<bool(Random&)> draws;
    std::function<void(const PlayerRecord&)> check;
  };
  const Case cases[] = {
      {"payoff taken, at the 10-4: only the day's payoff is used up", "TY",
       [](Random&) { return true; },
       [](const PlayerRecord& r) {
         EXPECT_EQ(r.Get(player::PayoffTaken), 1);
         EXPECT_EQ(r.Get(player::PocketMoney), 1234);
         EXPECT_EQ(r.Get(player::Esteem), 50);
       }},
      {"payoff refused and the money dropped, at the 10-4: the money is in the pocket", "TN",
       [](Random& random) { return random(2) == 0; },
       [](const PlayerRecord& r) {
         EXPECT_EQ(r.Get(player::PayoffTaken), 1);
         EXPECT_EQ(r.Get(player::PocketMoney), 1284);
       }},
      {"found money kept, at the 10-4: money, esteem and the find are all booked", "$Y",
       [](Random& random) { return random(121) == 0; },
       [](const PlayerRecord& r) {
         EXPECT_EQ(r.Get(player::MoneyFound), 1);
         EXPECT_EQ(r.Get(player::PocketMoney), 1294);
         EXPECT_EQ(r.Get(player::Esteem), 49);
       }},
      {"found money handed in, at the 10-4: the hour and the find are booked", "$N",
       [](Random&) { return true; },
       [](const PlayerRecord& r) {
         EXPECT_EQ(r.Get(player::MoneyFound), 1);
         EXPECT_EQ(r.Get(player::BonusHours), 1);
       }},
      {"pill taken, at the 10-4: the health is gained, the pill not yet paid", "PY",
       [](Random& random) { return random(21) == 10; },
       [](const PlayerRecord& r) {
         EXPECT_EQ(r.Get(player::Health), 90);
         EXPECT_EQ(r.Get(player::PocketMoney), 1234);
         EXPECT_EQ(r.Get(player::PillTaken), 0);
       }},
      {"dice, at the bet: the game is counted as soon as the bet is asked for", "I",
       [](Random&) { return true; },
       [](const PlayerRecord& r) {
         EXPECT_EQ(r.Get(player::DiceGames), 1);
         EXPECT_EQ(r.Get(player::PocketMoney), 1234);
       }},
      {"dice, at the number to roll for: the bet is already taken", "I5\r",
       [](Random& random) {
         uint32_t first = random(6);
         bool all_equal = true;
         for (int die = 2; die <= 5; ++die) all_equal = random(6) == first && all_equal;
         return !all_equal;
       },
       [](const PlayerRecord& r) {
         EXPECT_EQ(r.Get(player::DiceGames), 1);
         EXPECT_EQ(r.Get(player::PocketMoney), 1229);
         EXPECT_EQ(r.Get(player::DiceWon), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AlleySession s;
    s.SetMaxHealth(100);
    EXPECT_EQ(s.Play(c.keys, FindSeed(c.draws)), 0);
    EXPECT_TRUE(s.platform().caller().closed);
    c.check(s.After());
  }
}

// A caller who hangs up at any kind of prompt ends the visit through the carrier path with exit
// code 0, and the record goes back to the player file: the choice mark, set on disk before the
// visit and cleared by the first menu key, shows that it was written.
TEST(EncounterHangUpTest, AHangUpAtAnyPromptEndsWithZeroAndWritesTheRecordBack) {
  const std::string note =
      "\xAEMESSAGE\xAF\r\n3/7/26\r\n`!Bob\r\n3\r\nHi Harry.\r\n\xAE"
      "EOM\xAF\r\n";
  struct Case {
    const char* prompt;
    const char* keys;
    bool with_note;  // a note waits for the player, so the first screen is its window
  };
  const Case cases[] = {
      {"the menu", "x", false},
      {"the ATM's PIN", "A12", false},
      {"the ATM's amount", "A4321\rD5", false},
      {"the sabotage's name",
       "S\x1b"
       "bo",
       false},
      {"the dice table's bet", "I", false},
      {"the fight", "B", false},
      {"the status screen", "V", false},
      {"the message window", "", true},
      {"the reply editor", "rhel", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prompt);
    AlleySession s;
    s.Player([](PlayerRecord& r) {
      r.Set(player::ChoiceMark, uint8_t{7});
      r.Set(player::AtmPin, uint16_t{4321});
      r.Set(player::AtmLocked, uint8_t{0});
    });
    testing::WritePictures(s.dir());
    if (c.with_note) testing::WriteFile(s.file("OLM.5"), note);
    EXPECT_EQ(s.Play(c.keys), 0);
    EXPECT_TRUE(s.platform().caller().closed);
    if (c.with_note) {
      EXPECT_NE(s.Shown().find("Hi Harry."), std::string::npos) << "the window was on screen";
      EXPECT_EQ(s.After().Get(player::ChoiceMark), 7) << "no menu key was read";
    } else {
      EXPECT_EQ(s.After().Get(player::ChoiceMark), 0) << "the record was written back";
    }
    EXPECT_FALSE(std::filesystem::exists(s.file("KELDO.ERR")));
  }
}

}  // namespace
}  // namespace keldo
