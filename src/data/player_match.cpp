#include "data/player_match.h"

#include "base/text.h"
#include "data/player_scan.h"

namespace keldo {

std::string NameKey(std::string_view name) {
  std::string visible = StripCodes(name);
  size_t begin = 0;
  size_t end = visible.size();
  while (begin < end && (visible[begin] == ' ' || visible[begin] == '\t')) ++begin;
  while (end > begin && (visible[end - 1] == ' ' || visible[end - 1] == '\t')) --end;
  return UpperCase(std::string_view(visible).substr(begin, end - begin));
}

bool SameAlias(std::string_view alias, std::string_view handle) {
  std::string key = NameKey(alias);
  return !key.empty() && key == NameKey(handle);
}

int MatchStrength(const PlayerRecord& record, const CallerNames& caller) {
  const std::string alias = NameKey(record.Get(player::Alias));
  const std::string real_name = NameKey(record.Get(player::RealName));
  const std::string handle = NameKey(caller.Handle);
  const std::string caller_name = NameKey(caller.RealName);
  auto same = [](const std::string& a, const std::string& b) { return !a.empty() && a == b; };
  if (SameAlias(record.Get(player::Alias), caller.Handle)) return 4;
  if (same(real_name, caller_name)) return 3;
  if (same(alias, caller_name)) return 2;
  if (same(real_name, handle)) return 1;
  return 0;
}

std::optional<int> FindCallersPlayer(Door& door, std::string_view file_name,
                                     const CallerNames& caller) {
  std::optional<int> found;
  int best = 0;
  ScanPlayers(door, file_name, 0, [&](int index, const PlayerRecord& record) {
    int strength = MatchStrength(record, caller);
    if (strength > best) {
      best = strength;
      found = index;
    }
    return best < 4;
  });
  return found;
}

}  // namespace keldo
