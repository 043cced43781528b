#pragma once

#include <string>
#include <string_view>

#include "data/player_record.h"

namespace keldo {

/// The record fields that limit what a player may do in the alley each day, which the main
/// game clears at the start of every day (keldo-admin new-day, and a node with NEWDAY ON): the
/// payoff, the found money, the pill, the sabotage, the fight, the break-in at the ATM, and the
/// number of dice games (DiceGames).  `label` is the short name `players` lists a set flag by.
struct DailyFlag {
  std::string_view label;
  Field<uint8_t> field;
};

inline constexpr DailyFlag kDailyFlags[] = {
    {"Payoff", player::PayoffTaken}, {"Found", player::MoneyFound},
    {"Pill", player::PillTaken},     {"Sabotage", player::SabotagedToday},
    {"Fight", player::FoughtToday},  {"AtmHack", player::AtmHackedToday},
    {"Dice", player::DiceGames},
};

/// The flags of the day that are set, e.g. "Payoff Pill Dice:2", or "-" for none.
std::string DailyFlagsText(const PlayerRecord& record);

/// Clears every daily flag; true when one was set.
bool ClearDailyFlags(PlayerRecord& record);

}  // namespace keldo
