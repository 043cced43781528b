/*
 * Both functions walk kDailyFlags in table order, one to list the set flags and one to zero them,
 * so a new table row reaches both.
 */
#include "data/daily_flags.h"

namespace keldo {

std::string DailyFlagsText(const PlayerRecord& record) {
  std::string text;
  for (const DailyFlag& flag : kDailyFlags) {
    uint8_t value = record.Get(flag.field);
    if (value == 0) continue;
    if (!text.empty()) text += ' ';
    text += flag.label;
    // The dice games are a count, the others yes or no.
    if (flag.field.offset == player::DiceGames.offset) text += ':' + std::to_string(value);
  }
  return text.empty() ? "-" : text;
}

bool ClearDailyFlags(PlayerRecord& record) {
  bool changed = false;
  for (const DailyFlag& flag : kDailyFlags) {
    // Once changed is true the read is skipped, but the Set below still runs for each flag.
    changed = changed || record.Get(flag.field) != 0;
    record.Set(flag.field, uint8_t{0});
  }
  return changed;
}

}  // namespace keldo
