#include "data/player_match.h"

#include "base/text.h"
#include "data/player_scan.h"

namespace keldo {

std::string CallerNameKey(std::string_view name) {
  size_t begin = 0;
  size_t end = name.size();
  while (begin < end && (name[begin] == ' ' || name[begin] == '\t')) ++begin;
  while (end > begin && (name[end - 1] == ' ' || name[end - 1] == '\t')) --end;
  return UpperCase(name.substr(begin, end - begin));
}

std::string RecordNameKey(std::string_view name) {
  return CallerNameKey(StripCodes(name));
}

bool IsFreeSlot(std::string_view alias) {
  std::string key = RecordNameKey(alias);
  return key.empty() || key == RecordNameKey(kOpenAccountAlias);
}

bool AliasIsHandle(std::string_view alias, std::string_view handle) {
  return !IsFreeSlot(alias) && RecordNameKey(alias) == CallerNameKey(handle);
}

bool SameAlias(std::string_view alias, std::string_view other) {
  return !IsFreeSlot(alias) && RecordNameKey(alias) == RecordNameKey(other);
}

int MatchStrength(const PlayerRecord& record, const CallerNames& caller, const MatchRules& rules) {
  const std::string alias = record.Get(player::Alias);
  if (IsFreeSlot(alias)) return 0;
  if (AliasIsHandle(alias, caller.Handle)) return 2;
  if (rules.RealNames) {
    const std::string real_name = RecordNameKey(record.Get(player::RealName));
    if (!real_name.empty() && real_name == CallerNameKey(caller.RealName)) return 1;
  }
  return 0;
}

std::optional<int> FindCallersPlayer(Door& door, std::string_view file_name,
                                     const CallerNames& caller, const MatchRules& rules) {
  std::optional<int> found;
  int best = 0;
  ScanPlayers(door, file_name, 0, [&](int index, const PlayerRecord& record) {
    int strength = MatchStrength(record, caller, rules);
    if (strength > best) {
      best = strength;
      found = index;
    }
    return best < 2;
  });
  return found;
}

}  // namespace keldo
