/*
 * Picks the player record that belongs to a BBS caller by comparing names as normalised keys.
 * FindCallersPlayer scans the file and has MatchStrength grade each record, trying the alias
 * before the real name. Names from records lose their colour codes in NameKey; the caller's own
 * names go through CallerNameKey alone.
 */
#include "data/player_match.h"

#include "base/text.h"
#include "data/player_scan.h"

namespace keldo {
namespace {

// An alias no caller plays: a free slot's, also with colour codes, other capitals or blanks
// around it.
bool NobodysAlias(std::string_view alias) {
  std::string key = NameKey(alias);
  return key.empty() || key == NameKey(kOpenAccount);
}

}  // namespace

std::string CallerNameKey(std::string_view name) {
  size_t begin = 0;
  size_t end = name.size();
  while (begin < end && (name[begin] == ' ' || name[begin] == '\t')) ++begin;
  while (end > begin && (name[end - 1] == ' ' || name[end - 1] == '\t')) --end;
  return UpperCase(name.substr(begin, end - begin));
}

std::string NameKey(std::string_view name) {
  return CallerNameKey(StripCodes(name));
}

bool AliasIsHandle(std::string_view alias, std::string_view handle) {
  return !NobodysAlias(alias) && NameKey(alias) == CallerNameKey(handle);
}

bool SameAlias(std::string_view alias, std::string_view other) {
  std::string key = NameKey(alias);
  return !key.empty() && key == NameKey(other);
}

int MatchStrength(const PlayerRecord& record, const CallerNames& caller, const MatchRules& rules) {
  const std::string alias = record.Get(player::Alias);
  if (IsFreeSlot(record) || NobodysAlias(alias)) return 0;
  if (AliasIsHandle(alias, caller.Handle)) return 2;
  if (rules.RealNames) {
    const std::string real_name = NameKey(record.Get(player::RealName));
    // Two empty names would compare equal, so a record without a real name is ruled out first.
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
    // Strictly greater keeps the first of equals and never takes a 0: strengths 1, 1, 2 at records
    // 3, 5, 9 set found to 3, then 9.
    if (strength > best) {
      best = strength;
      found = index;
    }
    // Nothing beats a 2; after a 1 a later alias match can still win.
    return best < 2;
  });
  return found;
}

}  // namespace keldo
