/*
 * Frees a player's slot and clears what the game's files still hold about him. Arguments, the slot
 * and the alley marker are checked before the first write, and his old record is kept in memory,
 * because the slot is overwritten first while later steps still need his alias and partner number.
 * One guarded run then rewrites the player file, leaves messages for his partners, frees partner
 * entries, empties the academy record and removes his own files. What was done is reported only
 * when that run ended well.
 */
#include <set>

#include "alley_marker.h"
#include "base/game_files.h"
#include "base/text.h"
#include "commands.h"
#include "data/academy_times.h"
#include "data/partner_file.h"
#include "data/player_file.h"
#include "data/player_match.h"
#include "data/player_presence.h"
#include "data/player_record.h"
#include "door/door.h"
#include "game_dir.h"
#include "game_owner.h"
#include "lock/file_lock.h"
#include "messages/message_file.h"
#include "people_text.h"
#include "player_argument.h"
#include "player_update.h"
#include "staged_message.h"

namespace keldo::admin {
namespace {

constexpr std::string_view kForce = "--force";
constexpr uint8_t kOwnRequest = 254;  // PartnerNo while a request of his own waits

// The record of a slot the main game has freed: its number, the free slot's alias, nothing else.
PlayerRecord OpenAccount(int index) {
  PlayerRecord record;
  record.Set(player::PlayerNo, static_cast<uint8_t>(index));
  record.Set(player::Alias, kOpenAccount);
  return record;
}

// Another player's ties to the retired one, cut: a partnership with him, a request to him.
bool CutTies(PlayerRecord& record, int retired) {
  // With 7 retired, a record with RequestedPartner 7 and PartnerNo 254 loses both; with
  // RequestedPartner 7 and PartnerNo 12 it loses the request and keeps partner 12. The result
  // tells the caller whether the record changed.
  bool changed = false;
  if (record.Get(player::PartnerNo) == retired) {
    record.Set(player::PartnerNo, player::kNoPartner);
    record.Set(player::PartnerName, "");
    changed = true;
  }
  if (record.Get(player::RequestedPartner) == retired) {
    record.Set(player::RequestedPartner, player::kNoPartner);
    if (record.Get(player::PartnerNo) == kOwnRequest)
      record.Set(player::PartnerNo, player::kNoPartner);
    changed = true;
  }
  return changed;
}

// Entry i of the partner file is the retired player's on `side` when it names his number with
// his alias.
bool NamesPlayer(const PartnerTable& table, StrField alias_field, Field<uint8_t> number_field,
                 int player, std::string_view alias) {
  return table.Get(number_field) == player && SameAlias(table.Get(alias_field), alias);
}

// Returns how many entries were freed. An entry is emptied whole when he stands on either side of
// it, so no half of a pair remains.
int FreePartnerEntries(Door& door, int player, std::string_view alias) {
  int freed = 0;
  UpdatePartners(door, [&](PartnerTable& table) {
    // The count starts at 0 in each call of this function, so a repeated pass over the table would
    // not count entries twice.
    freed = 0;
    for (int i = 0; i < PartnerTable::kEntries; ++i) {
      // An empty first alias marks an entry as unused; one freed below is therefore skipped the
      // next time.
      if (table.Get(PartnerTable::FirstAlias(i)).empty()) continue;
      if (!NamesPlayer(table, PartnerTable::FirstAlias(i), PartnerTable::FirstPlayer(i), player,
                       alias) &&
          !NamesPlayer(table, PartnerTable::SecondAlias(i), PartnerTable::SecondPlayer(i), player,
                       alias)) {
        continue;
      }
      for (StrField text : {PartnerTable::FirstAlias(i), PartnerTable::SecondAlias(i)}) {
        table.Set(text, "");
      }
      for (Field<uint8_t> number : {PartnerTable::FirstRank(i), PartnerTable::FirstPlayer(i),
                                    PartnerTable::SecondRank(i), PartnerTable::SecondPlayer(i)}) {
        table.Set(number, uint8_t{0});
      }
      ++freed;
    }
  });
  return freed;
}

// The player's academy record emptied, so that a new cop in his slot starts without his times.
bool ClearAcademyRecord(Door& door, int player) {
  constexpr auto kSize = static_cast<int64_t>(AcademyPlayer::kSize);
  bool cleared = false;
  WithOwnLock(door, game_file::kAcademyPlayers.name, false, [&](const FileLock& lock) {
    File file =
        OpenChecked(door, lock, game_file::kAcademyPlayers.name, OpenMode::kReadWrite, "qf");
    // His record must lie wholly within the file: for player 3 it needs at least 4 records'
    // length. In a shorter file there is nothing to empty, and writing would make the file grow.
    if ((player + 1) * kSize > file.Size()) return true;
    // Ownership of the lock is tested right before the write; once it is lost, nothing is written
    // and `cleared` stays false.
    if (lock.Lost()) return false;
    if (!file.WriteAt(player * kSize, AcademyPlayer().bytes())) RunTimeError(101);
    cleared = true;
    return true;
  });
  return cleared;
}

}  // namespace

int RunRetire(const std::vector<std::string>& args, CommandIo& io) {
  // Without a third argument `force` is false; any other third word is refused with code 2 before
  // the directory is entered.
  const bool force = args.size() == 3 && args[2] == kForce;
  if (args.size() == 3 && !force) {
    io.err << "keldo-admin: retire: after N only " << kForce << " may follow\n";
    return 2;
  }
  std::optional<int> index = PlayerArgument(args[1], io);
  if (!index) return 2;
  const int n = *index;
  OwnerScope owner;
  if (!owner.Enter(args[0], io.err)) return 1;
  if (!CheckGameFile(args[0], game_file::kPlayers.name, io.err)) return 1;
  GameDir game(args[0]);
  Door& door = game.door();

  PlayerRecord record;
  if (std::optional<ModuleEnd> end =
          game.Run([&] { ReadPlayerRecord(door, game_file::kPlayers.name, n, record); })) {
    io.err << "keldo-admin: retire: player " << n << ": " << EndText(*end, game_file::kPlayers.name)
           << '\n';
    return 1;
  }
  if (IsFreeSlot(record)) {
    io.err << "keldo-admin: retire: player " << n << "'s slot is free already\n";
    return 1;
  }
  const std::string alias = record.Get(player::Alias);
  AlleyMarker marker;
  game.Run([&] { marker = PlayerMarker(door, n); });
  // Only --force gets past a live marker, and the closing report then tests the same marker again
  // to warn about the node.
  if (marker.state == MarkerState::kLive && !force) {
    io.err << "keldo-admin: retire: player " << n << " is in the alley on a node now (INALLEY." << n
           << "): his node would write his record back when the visit ends; retire him "
           << "when he is offline (" << kForce << " retires him now)\n";
    return 1;
  }

  // A set, so a partner found both by the scan and through the retired player's own record gets
  // one message.
  std::set<int> partners;
  std::vector<std::string> removed;
  int entries = 0;
  std::optional<ModuleEnd> end = game.Run([&] {
    UpdatePlayers(door, game_file::kPlayers.name, std::nullopt, [&](int i, PlayerRecord& other) {
      if (i == n) {
        other = OpenAccount(n);
        return true;
      }
      if (IsFreeSlot(other)) return false;
      // This has to come before CutTies, which overwrites the PartnerNo that shows him as a
      // partner.
      if (other.Get(player::PartnerNo) == n) partners.insert(i);
      return CutTies(other, n);
    });
    uint8_t partner = record.Get(player::PartnerNo);
    // The two records may disagree: if his own names player 5 but 5's does not name him, the scan
    // missed 5. The range test keeps values that are no player number from being read as a slot,
    // and he is never told about himself.
    if (partner < kMaxPlayers && partner != n && partners.count(partner) == 0) {
      // His partner as his own record names him, when that record still has a player.
      PlayerRecord other;
      ReadPlayerRecord(door, game_file::kPlayers.name, partner, other);
      if (!IsFreeSlot(other)) partners.insert(partner);
    }
    for (int p : partners) {
      AppendStagedMessage(door, p,
                          MessageText("DPARTNER", TodayText(door), ShownText(alias), n, {}));
    }
    if (door.files.Exists(game_file::kPartners.name)) entries = FreePartnerEntries(door, n, alias);
    if (door.files.Exists(game_file::kAcademyPlayers.name) && ClearAcademyRecord(door, n)) {
      removed.push_back(std::string(game_file::kAcademyPlayers.name) + " record " +
                        std::to_string(n));
    }
    for (const std::string& name :
         {MessageFileName(n), NameFor(game_file::kSabotaged, n),
          NameFor(game_file::kRobbedAccount, n), NameFor(game_file::kPartnerRequest, n),
          NameFor(game_file::kHandOff, n), PresenceFileName(n)}) {
      // A name that is not there is passed over before a lock is taken for it, and only files
      // really removed reach the report.
      if (!door.files.Identity(name)) continue;
      FileLock lock = LockFile(door, name, false);
      if (door.files.Remove(name)) removed.push_back(name);
    }
  });
  if (end) {
    io.err << "keldo-admin: retire: player " << n << ": " << EndText(*end, "a file") << '\n';
    return 1;
  }
  io.out << "Player " << n << " (" << ForPeopleWithoutCodes(alias) << ") retired: slot " << n
         << " is an open account.\n";
  for (int p : partners) io.out << "Player " << p << " told his partner left the game.\n";
  if (entries > 0) {
    io.out << entries << (entries == 1 ? " entry" : " entries") << " of PARTNER.DAT freed.\n";
  }
  if (!removed.empty()) {
    io.out << "Removed:";
    for (const std::string& name : removed) io.out << ' ' << name;
    io.out << ".\n";
  }
  if (marker.state == MarkerState::kLive) {
    io.out << "Player " << n << " was in the alley on a node: that node writes his record back "
           << "when the visit ends; retire him again then.\n";
  }
  return 0;
}

}  // namespace keldo::admin
