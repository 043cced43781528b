#pragma once

#include <array>
#include <cstdint>

namespace keldo {

/// The state of one fight, set up anew for every fight.  The tables have room for six perps;
/// the alley's fights have two.
struct FightState {
  static constexpr int kMaxPerps = 6;
  /// Damage[kPerpBlows + k] is perp k's blow on the player.
  static constexpr int kPerpBlows = 3;

  int PerpCount = 2;
  int PerpType = 1;  // 1..60, drawn once per fight: chooses the exchanges' opening texts
  std::array<int, kMaxPerps> PerpHealth{};
  std::array<bool, kMaxPerps> PerpDown{};
  /// One exchange's blows: 0..PerpCount-1 the player's on each perp, kPerpBlows.. the perps'.
  std::array<int, kMaxPerps> Damage{};
  bool FightOver = false;                // every perp is down
  std::array<uint8_t, 10> FightItems{};  // the pocket's usable items, in pocket order
  int FightItemCount = 0;
  bool Fled = false;     // escaped on track shoes
  bool RanAway = false;  // called for backup
  /// 1 while a rank-1 player's blows are rolled, 0 otherwise.
  int HitFactor = 0;
};

}  // namespace keldo
