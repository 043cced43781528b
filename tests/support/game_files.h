#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "data/maintenance.h"
#include "data/module_list.h"
#include "data/player_record.h"

namespace keldo::testing {

/// A player record with the fields a visit reads set to plain values; the unused bytes hold a
/// pattern so that a test sees whether they survive.
PlayerRecord MakePlayer(int number, std::string_view alias, int32_t pocket = 100);

std::string BytesOf(const PlayerRecord& record);

/// Where byte `offset` of record `index` stands in a player file.
constexpr size_t RecordByte(int index, size_t offset = 0) {
  return static_cast<size_t>(index) * sizeof(PlayerRecord) + offset;
}
/// Record `index` out of a player file's bytes (the file must hold it).
PlayerRecord RecordIn(std::string_view file_bytes, int index);
void WriteFile(const std::filesystem::path& path, std::string_view bytes);
std::string ReadFile(const std::filesystem::path& path);
void WritePlayerFile(const std::filesystem::path& path, const std::vector<PlayerRecord>& records);

/// A module list whose entry `own_entry` is this module, with menu name `menu_name`.
ModuleList KeldoModuleList(int own_entry = 3, std::string_view menu_name = "MAIN STREET");
void WriteModuleList(const std::filesystem::path& dir, const ModuleList& list);

/// A small alley picture: a cleared screen with one positioned, coloured line.
inline constexpr std::string_view kTestAlley = "\x1b[2;10H\x1b[1;33mTHE TEST ALLEY\x1b[0m\r\n";

/// A game directory ready for a visit of player 5 on node 1: ZELTOR.DAT and ZIRAVED.DAT with
/// players 0..7, VOD.DAT naming this module in entry 3, ZR.1 and ZA.0 with `config`, ALLEY.Ans.
void WriteMinimalGame(const std::filesystem::path& dir, std::string_view config = "COMPORT 0\r\n");

}  // namespace keldo::testing
