#include "alley/name_search.h"

#include "base/text.h"
#include "game/own_record.h"
#include "game/visit.h"

namespace keldo {

NameSearch::NameSearch(Visit& visit, const std::string& typed)
    : visit_(visit), wanted_(UpperCase(typed)), own_alias_(visit.Record.Get(player::Alias)) {
  // Written once for the whole search: the record changes in nothing but the choice mark while
  // the player is asked about each match.
  SaveOwnRecord(visit_);
}

int NameSearch::FindNext(int after) {
  int found = -1;
  ScanPlayers(visit_.door, visit_.PlayerFileName, after + 1,
              [&](int index, const PlayerRecord& record) {
                std::string alias = record.Get(player::Alias);
                if (skip_self_ && alias == own_alias_) {
                  skip_self_ = false;
                  return true;
                }
                if (UpperCase(StripCodes(alias)).find(wanted_) == std::string::npos) return true;
                found = index;
                found_alias_ = ShownText(alias.substr(0, 30));
                return false;
              });
  ReloadOwnRecord(visit_);
  return found;
}

}  // namespace keldo
