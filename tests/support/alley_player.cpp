/*
 * Reads and changes single fixed-size records of a player file, and sets the fields of a record
 * that starts a day. An edit goes through memory: the whole file is read, one record's bytes are
 * replaced and everything is written back.
 */
#include "support/alley_player.h"

#include <stdexcept>
#include <string>

#include "support/game_files.h"

namespace keldo::testing {

PlayerRecord ReadPlayer(const std::filesystem::path& file, int index) {
  std::string bytes = ReadFile(file);
  size_t start = static_cast<size_t>(index) * PlayerRecord::kSize;
  // A record cut short by the end of the file counts as missing too.
  if (bytes.size() < start + PlayerRecord::kSize) throw std::runtime_error("no such record");
  PlayerRecord record;
  for (size_t i = 0; i < PlayerRecord::kSize; ++i) {
    record.bytes()[i] = static_cast<uint8_t>(bytes[start + i]);
  }
  return record;
}

void EditPlayer(const std::filesystem::path& file, int index,
                const std::function<void(PlayerRecord&)>& edit) {
  std::string bytes = ReadFile(file);
  // Throws for an index past the end, before anything is written.
  PlayerRecord record = ReadPlayer(file, index);
  edit(record);
  bytes.replace(static_cast<size_t>(index) * PlayerRecord::kSize, PlayerRecord::kSize,
                BytesOf(record));
  WriteFile(file, bytes);
}

void ReadyForTheDay(PlayerRecord& record) {
  for (auto flag : {player::SabotagedToday, player::DiceGames, player::PayoffTaken,
                    player::PillTaken, player::MoneyFound, player::FoughtToday, player::DiceWon}) {
    record.Set(flag, uint8_t{0});
  }
  // Fields not set in this function keep their earlier values.
  record.Set(player::MoneyOnGround, uint8_t{1});
  record.Set(player::Rank, uint8_t{1});
  record.Set(player::Esteem, int16_t{50});
  record.Set(player::Health, int16_t{80});
  record.Set(player::BonusHours, int16_t{0});
}

}  // namespace keldo::testing
