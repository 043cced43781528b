/*
 * Rolls and lands the blows of one exchange. RollDamage must run first: it fixes both sides' blows
 * in Damage from the record's rank, weapon and gear, and PerpsStrike and PlayerStrikes only read
 * them there. PerpDown links the two strikes, since a perp marked down neither hits nor is hit.
 * PerpsStrike can end the visit through LeaveAlley, PlayerStrikes the fight through FightOver.
 */
#include "fight/fight_blows.h"

#include <string>

#include "base/saturate.h"
#include "base/text.h"
#include "door/door.h"
#include "door/door_output.h"
#include "game/visit.h"

namespace keldo {
namespace {

// In both fields 10 is a marker, not a strength: put into the formula as it stands, gear 10 would
// divide a perp's blow by 11.
constexpr int kBareHands = 10;
constexpr int kTShirt = 10;

int Draw(Visit& visit, int n) {
  return static_cast<int>(visit.random(static_cast<uint32_t>(n)));
}

int PlayerBlow(Visit& visit, FightState& fight, int rank, int weapon) {
  if (Draw(visit, 6) == 0) return 0;
  // Raised only after the miss has returned, so the decrement below always matches it. Left
  // raised, it would double the blow on the next perp.
  if (rank == 1) ++fight.HitFactor;
  int damage;
  // A rank above weapon + 2 would make the multiplier below negative: weapon 1 at rank 4 gives -1.
  if (weapon == kBareHands || rank > weapon + 2) {
    damage = (Draw(visit, 5) + 3) * fight.HitFactor;
  } else {
    // Rank 1, weapon 3, two perps and a draw of 4 give (4 + 3) x 4 x 1 + 2 = 30.
    damage = (Draw(visit, 7) + 3) * (weapon + 2 - rank) * fight.HitFactor + fight.PerpCount;
    if (weapon == 0 && rank == 1) damage += Draw(visit, 7);
  }
  if (rank == 1) --fight.HitFactor;
  return damage;
}

// Rank 3 with gear 1 against two perps: a draw of 4 makes x 10, raised to 16; 16 / 2 doubled is
// 16, less a draw of 1 is 15, halved is 7, and 0..9 comes on top.
int PerpBlow(Visit& visit, const FightState& fight, int rank, int gear) {
  if (Draw(visit, 4) == 0) return 0;
  int armour = gear == kTShirt ? 0 : gear;
  int x = Draw(visit, rank * 10) + 6;
  if (x < rank * 4 + 4) x = rank * 4 + 4;
  // Integer division truncates toward zero, as the game's divisions of real numbers do: a
  // blow of 2 x 0 - 1 halves to 0, not to -1.
  int twice = 2 * (x / (armour + 1));
  int d = (twice - Draw(visit, 2)) / fight.PerpCount;
  if (rank > 1) {
    if (fight.PerpCount == 2) d += Draw(visit, 10);
    if (fight.PerpCount == 3) d += Draw(visit, 6);
  } else {
    // At rank 1 without armour, two perps hit for 3..7 each when they don't miss.
    d /= 2;
  }
  return d;
}

int StandingPerps(const FightState& fight) {
  int standing = 0;
  for (int i = 0; i < fight.PerpCount; ++i) standing += fight.PerpDown[i] ? 0 : 1;
  return standing;
}

}  // namespace

void RollDamage(Visit& visit, FightState& fight) {
  int rank = visit.Record.Get(player::Rank);
  int weapon = visit.Record.Get(player::Weapon);
  int gear = visit.Record.Get(player::Gear);
  for (int i = 0; i < fight.PerpCount; ++i)
    fight.Damage[i] = PlayerBlow(visit, fight, rank, weapon);
  // The perps' blows start at slot 3 of six, so the layout holds for at most three perps. Perps
  // already down are rolled for too; the strikes skip them.
  for (int k = 0; k < fight.PerpCount; ++k) {
    fight.Damage[FightState::kPerpBlows + k] = PerpBlow(visit, fight, rank, gear);
  }
}

void PerpsStrike(Visit& visit, FightState& fight) {
  Door& door = visit.door;
  PlayerRecord& record = visit.Record;
  for (int k = 0; k < fight.PerpCount; ++k) {
    if (fight.PerpDown[k]) continue;
    int d = fight.Damage[FightState::kPerpBlows + k];
    // Tested before Health is touched: at 10, a blow of 8 lands and leaves 2, while a blow of 9
    // makes him crawl away with his 10.
    if (record.Get(player::Health) - d < 2) {
      WriteLineRaw(door, "");
      PrintLine(door, "  `!You're hurt pretty bad.  The perp takes your weapon and runs off");
      PrintLine(door, "  leaving you to die!  But, you manage to crawl away.");
      Pause(door, "", PauseMode::kLinesAround);
      record.Set(player::Weapon, uint8_t{kBareHands});
      visit.LeaveAlley = true;
      return;
    }
    if (d == 0) {
      PrintLine(door, "`#  The perp missed you completely!");
    } else if (d <= 8) {
      PrintLine(door, "`#  The perp winged you causing `@" + NumText(d) + "`# damage!");
    } else {
      PrintLine(door, "`#  The perp got you good causing `@" + NumText(d) + "`# damage!");
    }
    AddTo(record, player::Health, -d);
  }
}

void PlayerStrikes(Visit& visit, FightState& fight) {
  Door& door = visit.door;
  PlayerRecord& record = visit.Record;
  bool bare_hands = record.Get(player::Weapon) == kBareHands;
  for (int i = 0; i < fight.PerpCount; ++i) {
    if (fight.PerpDown[i]) continue;
    int d = fight.Damage[i];
    int left = fight.PerpHealth[i] - d;
    // The kill is tested before the arrest, whose range would take in these values too. With 30
    // left, a blow of 30 kills and one of 22 leaves 8, an arrest.
    if (left < 1) {
      PrintLine(door, "`0  You got the perp right between the eyes!  `%**  `@DEAD  `%**");
      AddTo(record, player::Kills, 1);
      fight.PerpHealth[i] = 0;
      fight.PerpDown[i] = true;
      continue;
    }
    if (left <= 10) {
      fight.PerpHealth[i] = 0;
      fight.PerpDown[i] = true;
      // The perp is already marked down, so the count is of the others: with two perps, the first
      // arrest finds one standing and shows the first text.
      PrintLine(door, StandingPerps(fight) <= 1
                          ? "`0  The perp is down for the count!           `%**`@ARRESTED`%**"
                          : "`0  One of the perps goes down!               `%**`@ARRESTED`%**");
      AddTo(record, player::Arrests, 1);
      continue;
    }
    if (d == 0) {
      PrintLine(door, "`0  You missed the perp completely!");
    } else if (bare_hands) {
      PrintLine(door, "`0  You get close enough to hit for `@" + NumText(d) + "`0 damage!");
    } else if (d <= 8) {
      PrintLine(door, "`0  You winged the perp causing `@" + NumText(d) + "`0 damage!");
    } else {
      PrintLine(door, "`0  You got him good causing `@" + NumText(d) + "`0 damage!");
    }
    fight.PerpHealth[i] = left;
  }
  fight.FightOver = StandingPerps(fight) == 0;
}

}  // namespace keldo
