/*
 * Carries out a partner request, or the answer to one, on the player's record, the sender's
 * message file, the partner file and the news. A request waits for A or R and sends a notice back
 * either way; an arriving answer just sets or clears the record's partner fields. The record
 * changes in memory here, and the message window saves it when it closes after the last message.
 */
#include "messages/partner_step.h"

#include <string>
#include <vector>

#include "base/game_files.h"
#include "base/text.h"
#include "data/partner_file.h"
#include "door/door.h"
#include "door/door_input.h"
#include "door/door_output.h"
#include "game/visit.h"
#include "messages/display_columns.h"
#include "messages/message.h"
#include "messages/message_file.h"
#include "messages/message_limits.h"
#include "messages/news.h"

namespace keldo {
namespace {

void TakePartner(PlayerRecord& record, const Message& m) {
  record.Set(player::PartnerName, m.SenderAlias);
  // The cast loses nothing: the reader marks the partner kinds malformed unless the sender is
  // 0..255.
  record.Set(player::PartnerNo, static_cast<uint8_t>(m.SenderNo));
}

// Completes the entries the sender opened with the player; the search ends at the first entry
// that names the player as second partner.  Returns the news items of the new partnerships.
std::vector<std::string> EnterPartnership(Visit& visit, const Message& m) {
  const PlayerRecord& record = visit.Record;
  std::string alias = record.Get(player::Alias);
  std::vector<std::string> news;
  UpdatePartners(visit.door, [&](PartnerTable& table) {
    // Starts the list afresh on each run of the function, so it holds only what this run
    // completed.
    news.clear();
    for (int i = 0; i < PartnerTable::kEntries; ++i) {
      if (table.Get(PartnerTable::FirstAlias(i)) == m.SenderAlias) {
        table.Set(PartnerTable::SecondAlias(i), alias);
        table.Set(PartnerTable::SecondRank(i), record.Get(player::Rank));
        table.Set(PartnerTable::SecondPlayer(i), record.Get(player::PlayerNo));
        news.push_back("`*`!" + table.Get(PartnerTable::FirstAlias(i)) + " `3and `!" +
                       table.Get(PartnerTable::SecondAlias(i)) + " `3have become partners");
      }
      // Tested after the completion above, so an entry just completed ends the search too. An
      // earlier entry that already names the player ends it before a later one of the sender is
      // reached, and then there is no news.
      if (table.Get(PartnerTable::SecondAlias(i)) == alias) break;
    }
  });
  return news;
}

void FreeSendersEntries(Visit& visit, const Message& m) {
  UpdatePartners(visit.door, [&](PartnerTable& table) {
    for (int i = 0; i < PartnerTable::kEntries; ++i) {
      // Entries are matched by alias, not number, and the loop runs to the end, so several entries
      // of the sender are all freed.
      if (table.Get(PartnerTable::FirstAlias(i)) != m.SenderAlias) continue;
      table.Set(PartnerTable::FirstAlias(i), "");
      // The entry's second partner is nobody, as a record's PartnerNo says it.
      table.Set(PartnerTable::SecondRank(i), player::kNoPartner);
      table.Set(PartnerTable::SecondPlayer(i), player::kNoPartner);
    }
  });
}

void AnswerRequest(Visit& visit, const Message& m) {
  Door& door = visit.door;
  GotoXY(door, 38, 21);
  uint8_t key = ChooseKey(door, "AR");
  GotoXY(door, 4, 23);
  int sender = static_cast<int>(m.SenderNo);
  if (key == 'A') {
    Print(door,
          AliasLine("`!", m.SenderAlias, " `3will be gleefully notified!", kMessageWindowColumns));
    TakePartner(visit.Record, m);
    WriteNotice(visit, sender, "ACCPART");
    // The news goes out once the partner file is written back and its lock released.
    for (const std::string& item : EnterPartnership(visit, m)) AddNews(door, item);
  } else {
    Print(door, AliasLine("`!", m.SenderAlias, " `3will be reluctantly notified!",
                          kMessageWindowColumns));
    ClearPartner(visit.Record);
    WriteNotice(visit, sender, "REJPART");
    FreeSendersEntries(visit, m);
  }
}

}  // namespace

void PartnerStep(Visit& visit, const Message& m, int footer_column) {
  if (m.Kind == MessageKind::kPartner) {
    AnswerRequest(visit, m);
  } else if (m.Kind == MessageKind::kAccpart) {
    TakePartner(visit.Record, m);
  } else {
    ClearPartner(visit.Record);  // REJPART
  }
  // Done for all three kinds; the marker is the current player's, not the sender's.
  visit.door.files.Remove(NameFor(game_file::kPartnerRequest, visit.CurrentPlayer));
  GotoXY(visit.door, footer_column, 24);
}

}  // namespace keldo
