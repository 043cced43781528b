// Whole fights with two thugs: the screen, the items, the four endings, seeded draw by draw.
#include "fight/fight.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/module_end.h"
#include "game/visit.h"
#include "status/status_screen.h"
#include "support/alley_session.h"
#include "support/game_files.h"
#include "support/seeds.h"
#include "support/visit_fixture.h"

namespace keldo {
namespace {

using testing::FindSeed;

// Harry in a fight, the caller on the line typing the keys given; once they are used up he
// hangs up, which ends the fight too.
struct FightFixture : testing::VisitFixture {
  // Sets plain values first and lets `edit` change them before the players are handed to the
  // visit, so a test names just the fields it cares about.
  explicit FightFixture(const std::function<void(PlayerRecord&)>& edit) : caller(Remote()) {
    PlayerRecord me = testing::MakePlayer(1, "Harry");
    me.Set(player::Rank, uint8_t{1});
    me.Set(player::Weapon, uint8_t{10});
    me.Set(player::Gear, uint8_t{0});
    me.Set(player::Health, int16_t{80});
    me.Set(player::TotalHours, int16_t{100});
    me.Set(player::Esteem, int16_t{50});
    me.Set(player::Kills, int16_t{4});
    me.Set(player::Arrests, int16_t{7});
    me.Set(player::LossExemptA, uint8_t{0});
    me.Set(player::LossExemptB, uint8_t{0});
    // 99 marks an empty slot. Unless `edit` fills one, the screen lists no items and digits do
    // nothing.
    for (size_t slot = 0; slot < player::kPocketSlots; ++slot) {
      me.Set(player::Pocket(slot), uint8_t{99});
    }
    edit(me);
    UsePlayers({testing::MakePlayer(0, "Zed"), me}, 1);
  }

  // What the caller saw, ANSI left out.  `hung_up` tells whether the keys ran out first.
  std::string Play(std::string_view keys, uint32_t seed, const StatusView& status = nullptr) {
    // The whole input is queued before the fight starts, so a test must supply a key for each
    // prompt it wants to pass, the <10-4> pause included.
    for (char key : keys) caller.input.push_back(static_cast<uint8_t>(key));
    // Seeded right before Fight, so that the fight's first draw is the first one a FindSeed
    // condition looked at.
    visit.random.Seed(seed);
    // Fight returns by itself at one of its endings; a ModuleEnd means it asked for a key after
    // the last one. The text sent up to then is still returned.
    try {
      Fight(visit, status);
    } catch (const ModuleEnd&) {
      hung_up = true;
    }
    return testing::WithoutAnsi(caller.sent_);
  }

  testing::ScriptedLink& caller;
  bool hung_up = false;
};

// The fight's screen for Harry at `health` with both perps at `perps` and no items.
std::string Screen(int health, int perps = 100) {
  std::string p = "  Perpetrator (" + std::to_string(perps) + ")\r\n";
  // Stops at the prompt without a line break, because the echo of the key typed follows directly.
  return "\r\n  Harry (" + std::to_string(health) + ")\r\n" + p + p +
         "\r\n  (P) Punch!\r\n  (C) Call For Backup\r\n\r\n  Your shot Harry V [P] : ";
}

const std::string kJumped =
    "  You step deep into the Alley and 2 thugs jump you!\r\n"
    "  You don't even have time to draw your weapon.  Looks like a fist fight!\r\n";

// The perps' draws of one exchange when nothing about them matters.
void PerpDraws(Random& random, int rank) {
  // The values are dropped, but the draws must still be made, or the conditions after them would
  // look at the wrong place in the sequence.
  for (int perp = 0; perp < 2; ++perp) {
    // A 0 is a miss, and a miss draws nothing more.
    if (random(4) == 0) continue;
    random(static_cast<uint32_t>(rank * 10));
    random(2);
    // Ranks 0 and 1 do not make this draw.
    if (rank > 1) random(10);
  }
}

// Damage for both sides is rolled before anyone strikes, so the perps' draws lie between the
// player's blows and the reward although both perps fall first. Their blows are not struck, which
// is why the health is still 80 at the end.
TEST(FightTest, BothPerpsDownInOneExchangeWinHoursAndEsteem) {
  FightFixture f([](PlayerRecord& r) { r.Set(player::Weapon, uint8_t{11}); });
  uint32_t seed = FindSeed([](Random& random) {
    if (random(60) >= 20 || random(5) > 3) return false;  // an uppercut, the player first
    if (random(6) == 0 || random(7) != 6) return false;   // (6 + 3) x 12 + 2 = 110: dead
    if (random(6) == 0 || random(7) != 5) return false;   // 98 leaves 2: arrested
    PerpDraws(random, 1);
    // The && keeps the order of the draws: hours first, then esteem.
    return random(4) == 2 && random(2) == 1;  // 5 hours, 3 esteem
  });
  // A digit with an empty pocket is ignored, without a word.
  std::string shown = f.Play("0P ", seed);
  EXPECT_EQ(shown, kJumped + Screen(80) +
                       "P\r\n\r\n  You charge the perp and give him an uppercut!\r\n"
                       "  You got the perp right between the eyes!  **  DEAD  **\r\n"
                       "  The perp is down for the count!           **ARRESTED**\r\n"
                       "\r\n  You gain 5 hours experience and 3 self-esteem!\r\n\r\n  <10-4>\r\n");
  EXPECT_FALSE(f.hung_up);
  EXPECT_FALSE(f.visit.LeaveAlley);
  const PlayerRecord& r = f.visit.Record;
  EXPECT_EQ(r.Get(player::Kills), 5);
  EXPECT_EQ(r.Get(player::Arrests), 8);
  EXPECT_EQ(r.Get(player::TotalHours), 105);
  EXPECT_EQ(r.Get(player::Esteem), 53);
  EXPECT_EQ(r.Get(player::Health), 80);
}

// The text depends on two draws. With the perps first, Random(60) up to 6 gives the salvo and 7 or
// more the surprise; with the player first, 0..19, 20..39 and 40..59 have a text each. The cases
// take the ends of these ranges.
TEST(FightTest, EachExchangeOpensWithTheTextOfThePerpTypeAndWhoStrikesFirst) {
  struct Case {
    uint32_t perp_type_draw;  // PerpType - 1
    bool perps_first;
    const char* text;
  };
  const Case cases[] = {
      {6, true, "  The Perp lets out a fierce salvo!"},
      {7, true, "  You are surprised by the perps quickness!"},
      {59, true, "  You are surprised by the perps quickness!"},
      {0, false, "  You charge the perp and give him an uppercut!"},
      {19, false, "  You charge the perp and give him an uppercut!"},
      {20, false, "  You nail him with a right cross!"},
      {39, false, "  You nail him with a right cross!"},
      {40, false, "  A one-two punch knocks him down!"},
      {59, false, "  A one-two punch knocks him down!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FightFixture f([](PlayerRecord&) {});
    uint32_t seed = FindSeed([&](Random& random) {
      return random(60) == c.perp_type_draw && (random(5) == 4) == c.perps_first;
    });
    // One key pays for one exchange. Bare hands take at most 7 of a perp's 100, so both still
    // stand, the fight asks again and the caller hangs up.
    std::string shown = f.Play("P", seed);
    EXPECT_NE(shown.find(Screen(80) + "P\r\n\r\n" + c.text + "\r\n"), std::string::npos) << shown;
    EXPECT_TRUE(f.hung_up);
  }
}

// At least 2 must be left to stay in the fight. From 3, the smallest blow of 3 leaves 0; at 1 the
// health is below the limit already, so a miss is enough. The first perp's blow ends it, so the
// second one gets no line.
TEST(FightTest, HurtBadlyThePlayerCrawlsAwayWithoutHisWeaponAndTheVisitEnds) {
  struct Case {
    const char* name;
    int16_t health;
    bool perp_hits;
    const char* text;
  };
  const Case cases[] = {
      {"a blow of 3..7 at 3 %", 3, true, "  The Perp lets out a fierce salvo!"},
      {"even a miss at 1 %", 1, false, "  You are surprised by the perps quickness!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FightFixture f([&](PlayerRecord& r) {
      r.Set(player::Health, c.health);
      // He starts armed, so that the 10 found at the end shows the weapon was taken.
      r.Set(player::Weapon, uint8_t{0});
    });
    uint32_t seed = FindSeed([&](Random& random) {
      // perp_hits decides two things: a type draw below 7 for the salvo text here, and further
      // down whether the first perp hits.
      if ((random(60) < 7) != c.perp_hits || random(5) != 4) return false;
      // A miss draws nothing after its Random(6), so the two misses lie side by side.
      if (random(6) != 0 || random(6) != 0) return false;  // the player misses both
      bool hits = random(4) != 0;
      if (hits != c.perp_hits) return false;
      // The rest of a hit at rank 1, drawn in this order with the values dropped.
      if (hits) random(10), random(2);
      // The second perp's roll is part of the sequence although his blow is not struck; here it is
      // a miss.
      return random(4) == 0;
    });
    std::string shown = f.Play("P ", seed);
    EXPECT_EQ(shown, kJumped + Screen(c.health) + "P\r\n\r\n" + c.text +
                         "\r\n\r\n  You're hurt pretty bad.  The perp takes your weapon and runs "
                         "off\r\n  leaving you to die!  But, you manage to crawl away.\r\n\r\n"
                         "  <10-4>\r\n");
    EXPECT_TRUE(f.visit.LeaveAlley);
    EXPECT_EQ(f.visit.Record.Get(player::Health), c.health);
    EXPECT_EQ(f.visit.Record.Get(player::Weapon), 10);
    EXPECT_EQ(f.visit.Record.Get(player::Kills), 4);
  }
}

// Random(6) picks the loss: 0 is 1 hour, 1 is 2 hours, 2 and 4 are 1 esteem, 3 and 5 are 2 esteem.
// A loss the player cannot pay is drawn again, up to eleven draws. With 1 hour and 5 esteem, a 1
// fails for want of 2 hours and the 0 after it takes the 1 hour.
TEST(FightTest, RunningAwayCostsOneLossOfTheFirstElevenDrawsThePlayerCanPay) {
  struct Case {
    const char* name;
    int16_t hours, esteem;
    // With exempt_a at 1, a player who has 1 hour still loses it. With no hours and no esteem
    // nothing is lost, whether a flag is set or not.
    uint8_t exempt_a, exempt_b;
    std::vector<std::string> draws;  // for each try, the digits Random(6) may give
    const char* loss;                // nullptr: none
    int16_t hours_after, esteem_after;
  };
  // With no hours and 1 esteem, 0, 1, 3 and 5 all ask for more than he has. The 2 added as a
  // twelfth draw would cost his 1 esteem, so an esteem still at 1 shows that it was not made.
  std::vector<std::string> eleven_misses(11, "0135");
  eleven_misses.push_back("2");
  const Case cases[] = {
      {"1 esteem only: 0 and 1 fail, 4 counts as 2",
       0,
       1,
       0,
       0,
       {"0", "1", "4"},
       "  You lose 1 self-esteem point!",
       0,
       0},
      {"1 hour", 5, 5, 0, 0, {"0"}, "  You lose 1 hour of experience!", 4, 5},
      {"2 hours", 5, 5, 0, 0, {"1"}, "  You lose 2 hours of experience!", 3, 5},
      {"2 hours need 2", 1, 5, 0, 0, {"1", "0"}, "  You lose 1 hour of experience!", 0, 5},
      {"5 counts as 3", 5, 2, 0, 0, {"5"}, "  You lose 2 self-esteem points!", 5, 0},
      {"the twelfth draw is not made", 0, 1, 0, 0, eleven_misses, nullptr, 0, 1},
      {"nothing to lose", 0, 0, 0, 0, {}, nullptr, 0, 0},
      {"exempt with nothing", 0, 0, 1, 0, {}, nullptr, 0, 0},
      {"exempt too", 0, 0, 0, 7, {}, nullptr, 0, 0},
      {"exempt only with nothing to lose",
       1,
       0,
       1,
       0,
       {"0"},
       "  You lose 1 hour of experience!",
       0,
       0},
      {"the loss stops at the limit",
       -32768,
       0,
       0,
       0,
       {"0"},
       "  You lose 1 hour of experience!",
       -32768,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FightFixture f([&](PlayerRecord& r) {
      r.Set(player::TotalHours, c.hours);
      r.Set(player::Esteem, c.esteem);
      r.Set(player::LossExemptA, c.exempt_a);
      r.Set(player::LossExemptB, c.exempt_b);
    });
    uint32_t seed = FindSeed([&](Random& random) {
      // Running strikes no blow, so the loss is drawn straight after the perp type, with no
      // Random(5) for the first strike in between.
      random(60);
      for (const std::string& k : c.draws) {
        // The draw is turned into a digit and must be in the string for that try. An empty `draws`
        // accepts whatever seed comes first.
        if (k.find(static_cast<char>('0' + random(6))) == std::string::npos) return false;
      }
      return true;
    });
    std::string shown = f.Play("C ", seed);
    std::string loss = c.loss != nullptr ? std::string(c.loss) + "\r\n" : "";
    EXPECT_EQ(shown, kJumped + Screen(80) +
                         "C\r\n\r\n  You realize you can't handle these thugs and you run\r\n"
                         "  like a jackrabbit out into the street!\r\n" +
                         loss + "\r\n  <10-4>\r\n");
    // Running ends the visit, while the track shoes bring him back to the alley.
    EXPECT_TRUE(f.visit.LeaveAlley);
    EXPECT_FALSE(f.hung_up);
    // At -32768, the least an int16_t holds, the loss is still announced but the stored hours stay
    // put.
    EXPECT_EQ(f.visit.Record.Get(player::TotalHours), c.hours_after);
    EXPECT_EQ(f.visit.Record.Get(player::Esteem), c.esteem_after);
  }
}

// The numbers on the screen count the filled slots. At first 0, 1 and 2 mean slots 2, 5 and 7;
// once slot 2 is emptied, 0 is slot 5 and 1 is slot 7. In a slot, the value 0 is a twinkie and 9
// the track shoes.
TEST(FightTest, ATwinkieGivesFifteenPercentAndTrackShoesEndTheFight) {
  FightFixture f([](PlayerRecord& r) {
    r.Set(player::Health, int16_t{95});
    r.Set(player::Pocket(2), uint8_t{0});
    r.Set(player::Pocket(5), uint8_t{0});
    r.Set(player::Pocket(7), uint8_t{9});
  });
  std::string options =
      "\r\n  (P) Punch!\r\n  (C) Call For Backup\r\n\r\n  Your shot Harry V [P] : ";
  std::string perps = "  Perpetrator (100)\r\n  Perpetrator (100)\r\n";
  // 3 names no item: ignored without a word.  0 eats the first twinkie, then the shoes are 1.
  std::string shown = f.Play("301 ", 1);
  EXPECT_EQ(shown, kJumped + "\r\n  Harry (95)\r\n" + perps +
                       "\r\n  (0) Twinkie          (1) Twinkie             \r\n"
                       "  (2) Track Shoes      \r\n" +
                       options + "0\r\n\r\n  You chow down a twinkie and gain 15% Health!\r\n" +
                       "\r\n  Harry (110)\r\n" + perps +
                       "\r\n  (0) Twinkie          (1) Track Shoes         \r\n" + options +
                       "1\r\n\r\n  You high tail it out of there on your fast track shoes!\r\n"
                       "\r\n  <10-4>\r\n");
  EXPECT_FALSE(f.hung_up);
  EXPECT_FALSE(f.visit.LeaveAlley) << "back in the alley";
  // Slots 2 and 7 were used and went back to 99; the twinkie not eaten is still the 0 in slot 5.
  const uint8_t pocket[10] = {99, 99, 99, 99, 99, 0, 99, 99, 99, 99};
  for (size_t slot = 0; slot < 10; ++slot) {
    EXPECT_EQ(f.visit.Record.Get(player::Pocket(slot)), pocket[slot]) << slot;
  }
  EXPECT_EQ(f.visit.Record.Get(player::Health), 110) << "no upper limit";
  EXPECT_EQ(f.visit.Record.Get(player::TotalHours), 100);
  EXPECT_EQ(f.visit.Record.Get(player::Esteem), 50);
}

// 32760 + 15 is 32775, which an int16_t cannot hold, so the gain must be cut to 7.
TEST(FightTest, ATwinkieStopsAtTheHighestHealth) {
  FightFixture f([](PlayerRecord& r) {
    r.Set(player::Health, int16_t{32760});
    r.Set(player::Pocket(0), uint8_t{0});
  });
  f.Play("0", 1);
  EXPECT_EQ(f.visit.Record.Get(player::Health), 32767);
}

// Rank 4 with a weapon of index 2 or more hits for exactly PerpCount; bare-handed for nothing.
TEST(FightTest, ARankFourPlayerHitsForTwoOrNothing) {
  struct Case {
    int weapon;
    std::vector<std::string> blows;
  };
  const Case cases[] = {
      {2, {"  You winged the perp causing 2 damage!", "  You missed the perp completely!"}},
      {9, {"  You winged the perp causing 2 damage!", "  You missed the perp completely!"}},
      {10, {"  You missed the perp completely!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weapon);
    FightFixture f([&](PlayerRecord& r) {
      r.Set(player::Rank, uint8_t{4});
      r.Set(player::Weapon, static_cast<uint8_t>(c.weapon));
      // High enough that the perps' sixteen blows do not end the fight early. The perps last too:
      // 8 x 2 takes at most 16 of their 100.
      r.Set(player::Health, int16_t{30000});
    });
    std::string shown = f.Play("PPPPPPPP", 7);
    std::set<std::string> seen;
    int blows = 0;
    // Other lines open the same way, such as "You charge the perp", so the ending is checked
    // below. The space after "You" keeps out the prompt's "Your shot".
    for (size_t at = shown.find("  You "); at != std::string::npos;
         at = shown.find("  You ", at + 1)) {
      std::string line = shown.substr(at, shown.find("\r\n", at) - at);
      if (!line.ends_with("damage!") && !line.ends_with("completely!")) continue;
      ++blows;
      seen.insert(line);
    }
    EXPECT_EQ(blows, 16) << "both perps stand through eight exchanges";
    // For an armed player both the hit and the miss must turn up among the 16 blows, so a
    // different seed may not do.
    EXPECT_EQ(seen, std::set<std::string>(c.blows.begin(), c.blows.end())) << shown;
  }
}

// 'V' shows the status screen, then the fight is drawn afresh on a cleared screen.
TEST(FightTest, TheStatusScreenInTheFightReturnsToAFreshlyDrawnFight) {
  FightFixture f([](PlayerRecord&) {});
  // V opens the status screen, x answers its <ANY KEY>, and the caller hangs up at the prompt of
  // the redrawn fight.
  std::string shown = f.Play("Vx", 1, StatusScreen);
  size_t status = shown.find("Items in Pocket");
  ASSERT_NE(status, std::string::npos);
  EXPECT_NE(shown.find("<ANY KEY>", status), std::string::npos);
  EXPECT_TRUE(shown.ends_with("<ANY KEY>\r\n" + Screen(80))) << shown;
  // Counted in the raw bytes, because the text Play returns has the clear-screen codes taken out.
  EXPECT_EQ(testing::Count(f.caller.sent_, "\x1b[2J"), 3) << "the fight, the panel, the fight";
  EXPECT_EQ(testing::Count(shown, "Your shot Harry V [P] : V\r\n"), 1);
}

}  // namespace
}  // namespace keldo
