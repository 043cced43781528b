/*
 * Builds the starting record of a new cop and finds it a place in the player file. RoomForPlayer
 * answers from a scan of its own, which may be outdated by the time a cop is added, so AddPlayer
 * searches again and reports a full file itself. Its search, alias check and write share one
 * WithOwnLock callback, which returns false when the lock was lost and true when the outcome is
 * settled.
 */
#include "data/new_player.h"

#include <optional>

#include "base/module_end.h"
#include "data/game_tables.h"
#include "data/player_match.h"
#include "data/player_record.h"
#include "data/player_scan.h"
#include "door/door.h"
#include "lock/file_lock.h"

namespace keldo {

PlayerRecord NewCopRecord(int index, const NewCop& cop) {
  constexpr uint8_t kPatrolman = 1;
  constexpr uint8_t kThirtyEightSpecial = 0;
  constexpr uint8_t kJacket = 1;
  constexpr uint8_t kTwinkie = 0;
  PlayerRecord record;
  // The number is kept in one byte, so index must lie in 0..255 to be stored whole.
  record.Set(player::PlayerNo, static_cast<uint8_t>(index));
  record.Set(player::RealName, cop.RealName.substr(0, player::RealName.width));
  record.Set(player::Alias, cop.Alias.substr(0, player::Alias.width));
  record.Set(player::Rank, kPatrolman);
  record.Set(player::Sex, cop.Sex);
  record.Set(player::Health, int16_t{100});
  record.Set(player::Esteem, int16_t{10});
  record.Set(player::Weapon, kThirtyEightSpecial);
  record.Set(player::Gear, kJacket);
  record.Set(player::PocketMoney, int32_t{100});
  record.Set(player::BankMoney, int32_t{500});
  for (size_t slot = 0; slot < player::kPocketSlots; ++slot) {
    // Zero is a real item number, the twinkie, so a slot left at the record's initial zero would
    // not count as empty. Slot 0 is set after this loop, which would otherwise overwrite it.
    record.Set(player::Pocket(slot), static_cast<uint8_t>(kEmptySlot));
  }
  record.Set(player::Pocket(0), kTwinkie);
  record.Set(player::AtmPin, cop.AtmPin);
  record.Set(player::DailyHours, int16_t{8});
  record.Set(player::PartnerNo, player::kNoPartner);
  record.Set(player::RequestedPartner, player::kNoPartner);
  record.Set(player::Weight, int16_t{180});
  return record;
}

bool RoomForPlayer(Door& door, std::string_view file_name) {
  int seen = 0;
  bool free_slot = false;
  ScanPlayers(door, file_name, 0, [&](int, const PlayerRecord& record) {
    ++seen;
    // This holds the answer for the latest record only, which is enough because the scan is told
    // to stop at the first free slot. The count in seen is then partial, but no longer needed.
    free_slot = IsFreeSlot(record);
    return !free_slot;
  });
  return free_slot || seen < kMaxPlayers;
}

AddedPlayer AddPlayer(Door& door, std::string_view file_name, const NewCop& cop) {
  constexpr auto kSize = static_cast<int64_t>(PlayerRecord::kSize);
  AddedPlayer added;
  WithOwnLock(door, file_name, true, [&](const FileLock& lock) {
    File file = OpenChecked(door, lock, file_name, OpenMode::kReadWrite, "pf");
    int64_t size = file.Size();
    if (size < 0) RunTimeError(100, std::string(file_name) + " could not be read");
    int64_t records = size / kSize;
    int64_t looked_at = records < kMaxPlayers ? records : kMaxPlayers;
    std::optional<int> free_slot;
    for (int index = 0; index < looked_at; ++index) {
      PlayerRecord record;
      if (file.ReadAt(index * kSize, record.bytes()) != kSize) {
        RunTimeError(100, std::string(file_name) + " could not be read");
      }
      if (IsFreeSlot(record)) {
        // The first free slot is remembered and the loop goes on, since a later record may still
        // hold the alias.
        if (!free_slot) free_slot = index;
      } else if (SameAlias(record.Get(player::Alias), cop.Alias)) {
        added = {AddedPlayer::Result::kTaken, index};
        return true;
      }
    }
    // A free slot is enough even when the file already has kMaxPlayers records; only appending is
    // limited.
    if (!free_slot && records >= kMaxPlayers) {
      added = {AddedPlayer::Result::kFull, 0};
      return true;
    }
    // A short record at the end is no player's (no visit reads it): the new one replaces it.
    int index = free_slot.value_or(static_cast<int>(records));
    // Tested after all reads and just before the write: once the lock is lost, another node may
    // have taken the chosen place.
    if (lock.Lost()) return false;
    if (!file.WriteAt(index * kSize, NewCopRecord(index, cop).bytes())) {
      RunTimeError(101, std::string(file_name) + " record " + std::to_string(index) +
                            " could not be written");
    }
    if (!file.Close()) RunTimeError(101, std::string(file_name) + " could not be closed");
    added = {AddedPlayer::Result::kAdded, index};
    return true;
  });
  return added;
}

}  // namespace keldo
