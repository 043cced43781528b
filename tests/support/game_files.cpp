/*
 * Builds the files of a game directory as byte strings and writes them out, replacing what was
 * there. Player records are filled in memory, turned into bytes by BytesOf and joined without
 * gaps, so a record's index gives its position. RecordIn relies on this layout to take one out
 * again. WriteMinimalGame combines the parts into a directory for one visit.
 */
#include "support/game_files.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace keldo::testing {

PlayerRecord MakePlayer(int number, std::string_view alias, int32_t pocket) {
  PlayerRecord record;
  for (size_t i = 0; i < PlayerRecord::kSize; ++i) {
    // Repeats every 37 bytes, from 0xA0 to 0xC4, and so is never zero. It must be laid down before
    // the fields are set, or it would overwrite them.
    record.bytes()[i] = static_cast<uint8_t>(0xA0 + i % 37);
  }
  record.Set(player::PlayerNo, static_cast<uint8_t>(number));
  record.Set(player::RealName, "Real Name " + std::to_string(number));
  record.Set(player::Alias, alias);
  record.Set(player::Rank, uint8_t{1});
  record.Set(player::PocketMoney, pocket);
  record.Set(player::BankMoney, int32_t{1000});
  return record;
}

PlayerRecord RecordIn(std::string_view file_bytes, int index) {
  std::string_view bytes = file_bytes.substr(RecordByte(index), sizeof(PlayerRecord));
  PlayerRecord record;
  std::copy(bytes.begin(), bytes.end(), record.bytes().begin());
  return record;
}

std::string BytesOf(const PlayerRecord& record) {
  return std::string(reinterpret_cast<const char*>(record.bytes().data()), PlayerRecord::kSize);
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  // Binary mode keeps CR LF and all other bytes as given on every platform.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Catches a failed open as well, since the stream is then already in a failed state.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  // An empty file sets the fail bit on `text`, but the result is still an empty string.
  text << in.rdbuf();
  return text.str();
}

void WritePlayerFile(const std::filesystem::path& path, const std::vector<PlayerRecord>& records) {
  std::string bytes;
  for (const PlayerRecord& record : records) bytes += BytesOf(record);
  WriteFile(path, bytes);
}

ModuleList KeldoModuleList(int own_entry, std::string_view menu_name) {
  ModuleList list = ModuleList::Defaults();
  list.SetExeName(0, "ZELTOR.EXE");
  list.SetMenuName(0, "MAIN STREET");
  // Comes after entry 0 is named, so an `own_entry` of 0 replaces those names.
  list.SetExeName(own_entry, "KELDO.EXE");
  list.SetMenuName(own_entry, menu_name);
  return list;
}

void WriteModuleList(const std::filesystem::path& dir, const ModuleList& list) {
  WriteFile(dir / "VOD.DAT",
            std::string_view(reinterpret_cast<const char*>(list.bytes().data()), list.kSize));
}

void WriteMinimalGame(const std::filesystem::path& dir, std::string_view config) {
  std::vector<PlayerRecord> players;
  for (int i = 0; i < 8; ++i) players.push_back(MakePlayer(i, "Cop" + std::to_string(i)));
  // Takes the place of "Cop5"; the number stays equal to the index.
  players[5] = MakePlayer(5, "`!Harry", 1234);
  WritePlayerFile(dir / "ZELTOR.DAT", players);
  WritePlayerFile(dir / "ZIRAVED.DAT", players);
  WriteModuleList(dir, KeldoModuleList());
  WriteFile(dir / "ZR.1", config);
  WriteFile(dir / "ZA.0", config);
  WriteFile(dir / "ALLEY.Ans", kTestAlley);
}

}  // namespace keldo::testing
