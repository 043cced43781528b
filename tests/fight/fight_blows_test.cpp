// One exchange of the fight: the blows rolled for both sides and what each blow does.
#include "fight/fight_blows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/visit.h"
#include "support/alley_session.h"
#include "support/game_files.h"
#include "support/seeds.h"
#include "support/visit_fixture.h"

namespace keldo {
namespace {

// Both marks are negative, so neither can equal a value drawn from Random(n).
constexpr int kAny = -1;
constexpr int kNotZero = -2;

// One draw Random(n) the test needs, and what it must give.
struct Draw {
  uint32_t n;
  int gives;
};

// Makes the draws in list order and gives up at the first one that differs, so a seed passes when
// its opening draws match the whole list. The conditional binds looser than &&: kNotZero is judged
// by got == 0 alone, and the comparison with d.gives is reached for the other values.
bool Gives(Random& random, const std::vector<Draw>& draws) {
  for (const Draw& d : draws) {
    auto got = static_cast<int>(random(d.n));
    if (d.gives == kNotZero ? got == 0 : d.gives != kAny && got != d.gives) return false;
  }
  return true;
}

// Harry is the visit's record, with 4 kills and 7 arrests as the base that later counts are
// measured from. Weapon 10 stands for bare hands.
struct BlowFixture : testing::VisitFixture {
  explicit BlowFixture(int rank, int weapon = 10, int gear = 0) : caller(Remote()) {
    PlayerRecord me = testing::MakePlayer(1, "Harry");
    me.Set(player::Rank, static_cast<uint8_t>(rank));
    me.Set(player::Weapon, static_cast<uint8_t>(weapon));
    me.Set(player::Gear, static_cast<uint8_t>(gear));
    me.Set(player::Health, int16_t{80});
    me.Set(player::Kills, int16_t{4});
    me.Set(player::Arrests, int16_t{7});
    UsePlayers({testing::MakePlayer(0, "Zed"), me}, 1);
    // Three perps get health, though a fight has two unless a test raises PerpCount.
    fight.PerpHealth = {100, 100, 100, 0, 0, 0};
  }
  std::string Shown() const { return testing::WithoutAnsi(caller.sent_); }
  testing::ScriptedLink& caller;
  FightState fight;
};

TEST(FightBlowsTest, RollDamageDrawsThePlayersBlowsThenThePerpsInOrder) {
  struct Case {
    const char* name;
    int rank, weapon, gear;
    std::vector<Draw> draws;
    std::array<int, 4> damage;  // entries 0, 1 (the player's) and 3, 4 (the perps')
  };
  // At rank 1 an armed blow is (Random(7) + 3) x (weapon + 1) + 2. Weapon 9 with a draw of 2 gives
  // 5 x 10 + 2 = 52; weapon 0 adds a second Random(7), so draws of 6 and 5 give 9 x 1 + 2 + 5 =
  // 16. Bare hands give Random(5) + 3, so 4 makes 7. A 0 from the player's Random(6) or a perp's
  // Random(4) is a miss and takes no further draws, which moves up whatever is drawn next.
  const Case cases[] = {
      {"rank 1 bare-handed: 3..7",
       1,
       10,
       0,
       {{6, 3}, {5, 4}, {6, 0}, {4, 0}, {4, 0}},
       {7, 0, 0, 0}},
      {"rank 1 with weapon 0: Random(7) more",
       1,
       0,
       0,
       {{6, 1}, {7, 6}, {7, 5}, {6, 0}, {4, 0}, {4, 0}},
       {16, 0, 0, 0}},
      {"rank 1 with weapon 9", 1, 9, 0, {{6, 2}, {7, 2}, {6, 0}, {4, 0}, {4, 0}}, {52, 0, 0, 0}},
      {"rank 4 with weapon 2: PerpCount",
       4,
       2,
       0,
       {{6, 1}, {7, 6}, {6, 3}, {7, 0}, {4, 0}, {4, 0}},
       {2, 2, 0, 0}},
      {"rank 4 above weapon 1 + 2: nothing",
       4,
       1,
       0,
       {{6, 1}, {5, 4}, {6, 0}, {4, 0}, {4, 0}},
       {0, 0, 0, 0}},
      {"rank 0 bare-handed, Random(0) draws nothing",
       0,
       10,
       0,
       {{6, 3}, {5, 4}, {6, 0}, {4, kNotZero}, {0, 0}, {2, 1}, {4, 0}},
       {0, 0, 2, 0}},
      {"a perp on rank 4 in a T-shirt",
       4,
       10,
       10,
       {{6, 0}, {6, 0}, {4, kNotZero}, {40, 30}, {2, 1}, {10, 7}, {4, 0}},
       {0, 0, 42, 0}},
      {"a shirt protects as little",
       4,
       10,
       0,
       {{6, 0}, {6, 0}, {4, kNotZero}, {40, 30}, {2, 1}, {10, 7}, {4, 0}},
       {0, 0, 42, 0}},
      {"a helmet protects more",
       4,
       10,
       3,
       {{6, 0}, {6, 0}, {4, kNotZero}, {40, 30}, {2, 1}, {10, 7}, {4, 0}},
       {0, 0, 15, 0}},
      {"rank 1: halved, at least 8 before",
       1,
       10,
       0,
       {{6, 0}, {6, 0}, {4, kNotZero}, {10, 9}, {2, 0}, {4, kNotZero}, {10, 0}, {2, 1}},
       {0, 0, 7, 3}},
      // 2 x (8 / 12) - 1 is -1: halved toward zero it is 0, never -1 (which would heal).
      {"a blow below zero is 0",
       1,
       10,
       11,
       {{6, 0}, {6, 0}, {4, kNotZero}, {10, 0}, {2, 1}, {4, 0}},
       {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BlowFixture f(c.rank, c.weapon, c.gear);
    // Seeding the visit with the seed found makes RollDamage meet the listed values, provided it
    // asks for them in the same order and with the same n.
    f.visit.random.Seed(testing::FindSeed([&](Random& random) { return Gives(random, c.draws); }));
    RollDamage(f.visit, f.fight);
    // Entries 2 and 5 belong to a third perp, who is not in this fight.
    EXPECT_EQ((std::array<int, 4>{f.fight.Damage[0], f.fight.Damage[1], f.fight.Damage[3],
                                  f.fight.Damage[4]}),
              c.damage);
    EXPECT_EQ(f.fight.HitFactor, 0);
  }
}

// The cases sit on the limits. From 100, a blow of 90 leaves 10 and arrests, while 89 leaves 11
// and wounds; from 12, a blow of 12 leaves 0 and kills.
TEST(FightBlowsTest, ThePlayersBlowWoundsArrestsOrKillsByWhatItLeaves) {
  struct Case {
    int weapon;
    int health;
    int damage;
    const char* shown;
    int health_after;
    int kills, arrests;
  };
  const Case cases[] = {
      {0, 12, 12, "  You got the perp right between the eyes!  **  DEAD  **", 0, 5, 7},
      {0, 100, 140, "  You got the perp right between the eyes!  **  DEAD  **", 0, 5, 7},
      {0, 12, 5, "  The perp is down for the count!           **ARRESTED**", 0, 4, 8},
      {0, 100, 90, "  The perp is down for the count!           **ARRESTED**", 0, 4, 8},
      {0, 12, 1, "  You winged the perp causing 1 damage!", 11, 4, 7},
      {0, 100, 8, "  You winged the perp causing 8 damage!", 92, 4, 7},
      {0, 100, 89, "  You got him good causing 89 damage!", 11, 4, 7},
      {10, 100, 9, "  You get close enough to hit for 9 damage!", 91, 4, 7},
      {10, 100, 0, "  You missed the perp completely!", 100, 4, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown + std::to_string(c.damage));
    BlowFixture f(1, c.weapon);
    f.fight.PerpHealth = {c.health, 0, 0, 0, 0, 0};
    // The second perp is down already, so the 50 rolled against him must give no line, and the
    // fall of the first one ends the fight.
    f.fight.PerpDown = {false, true, false, false, false, false};
    f.fight.Damage = {c.damage, 50, 0, 0, 0, 0};
    PlayerStrikes(f.visit, f.fight);
    EXPECT_EQ(f.Shown(), std::string(c.shown) + "\r\n") << "a perp down is passed over";
    // An arrested perp is set to 0 as well, even though the blow itself left him 7 or 10.
    EXPECT_EQ(f.fight.PerpHealth[0], c.health_after);
    EXPECT_EQ(f.fight.PerpDown[0], c.health_after == 0);
    EXPECT_EQ(f.fight.FightOver, c.health_after == 0);
    EXPECT_EQ(f.visit.Record.Get(player::Kills), c.kills);
    EXPECT_EQ(f.visit.Record.Get(player::Arrests), c.arrests);
  }
}

// The first blow leaves 5 of 100, which is an arrest, but two others still stand. So the text
// speaks of one of the perps and the fight goes on to the other two blows.
TEST(FightBlowsTest, AnArrestWithTwoPerpsStillStandingIsOneOfThem) {
  BlowFixture f(1, 0);
  // 32767 is the most an int16_t holds, so the arrest below has no room to be counted.
  f.visit.Record.Set(player::Arrests, int16_t{32767});
  f.fight.PerpCount = 3;
  f.fight.Damage = {95, 0, 3, 0, 0, 0};
  PlayerStrikes(f.visit, f.fight);
  EXPECT_EQ(f.Shown(),
            "  One of the perps goes down!               **ARRESTED**\r\n"
            "  You missed the perp completely!\r\n"
            "  You winged the perp causing 3 damage!\r\n");
  EXPECT_FALSE(f.fight.FightOver);
  EXPECT_EQ(f.visit.Record.Get(player::Arrests), 32767) << "stops at its limit";
}

// The limit is tested before the blow is applied. From 11, a 9 leaves 2 and is taken; from 10 it
// would leave 1, so the crawl text replaces the blow's own line and the health stays 10. With 11
// and blows of 9 and 1, the first is taken and the second ends the visit at 2. At health 1 even a
// blow of 0 ends it.
TEST(FightBlowsTest, APerpsBlowThatWouldLeaveLessThanTwoPercentEndsTheVisit) {
  const std::string crawl =
      "\r\n  You're hurt pretty bad.  The perp takes your weapon and runs off\r\n"
      "  leaving you to die!  But, you manage to crawl away.\r\n\r\n  <10-4>\r\n";
  struct Case {
    int health;
    int first, second;
    bool first_down;
    std::string shown;
    int health_after;
  };
  const Case cases[] = {
      {80, 0, 8, false,
       "  The perp missed you completely!\r\n  The perp winged you causing 8 damage!\r\n", 72},
      {80, 9, 1, false,
       "  The perp got you good causing 9 damage!\r\n  The perp winged you causing 1 damage!\r\n",
       70},
      {11, 9, 0, false,
       "  The perp got you good causing 9 damage!\r\n  The perp missed you completely!\r\n", 2},
      {10, 9, 5, false, crawl, 10},
      {11, 9, 1, false, "  The perp got you good causing 9 damage!\r\n" + crawl, 2},
      {1, 0, 0, false, crawl, 1},
      {10, 50, 9, true, crawl, 10},
      {80, 50, 9, true, "  The perp got you good causing 9 damage!\r\n", 71},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    BlowFixture f(1, 3);
    // Answers the <10-4> pause after the crawl text; the other cases have no pause to answer.
    f.caller.input.push_back(' ');
    f.visit.Record.Set(player::Health, static_cast<int16_t>(c.health));
    // The 50 of a perp who is down must not count, or the last case would fall from 80 to 21
    // instead of 71.
    f.fight.PerpDown[0] = c.first_down;
    f.fight.Damage = {0, 0, 0, c.first, c.second, 0};
    PerpsStrike(f.visit, f.fight);
    EXPECT_EQ(f.Shown(), c.shown);
    bool crawls = c.shown.ends_with(crawl);
    EXPECT_EQ(f.visit.Record.Get(player::Health), c.health_after);
    EXPECT_EQ(f.visit.LeaveAlley, crawls);
    EXPECT_EQ(f.visit.Record.Get(player::Weapon), crawls ? 10 : 3) << "the weapon taken";
  }
}

}  // namespace
}  // namespace keldo
