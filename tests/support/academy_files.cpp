/*
 * Builds the academy's two data files in memory and passes the finished bytes to WriteFile, so a
 * file already at the path is replaced.
 */
#include "support/academy_files.h"

#include "support/game_files.h"

namespace keldo::testing {

std::string AcademyFileBytes(const std::vector<OwnTimes>& players) {
  constexpr size_t kRecord = 35;
  constexpr size_t kOffsets[3] = {25, 27, 31};
  std::string bytes;
  for (const OwnTimes& times : players) {
    std::string record(kRecord, '\0');
    // Runs from 0x5A at byte 0 to 0x7C at byte 34: no byte is zero and no two in a record are
    // equal.
    for (size_t i = 0; i < kRecord; ++i) record[i] = static_cast<char>(0x5A + i);
    for (size_t event = 0; event < 3; ++event) {
      // Unsigned bits keep the sign out of the shift: -2 becomes 0xFFFE and is stored as FE FF.
      auto bits = static_cast<uint16_t>(times[event]);
      record[kOffsets[event]] = static_cast<char>(bits & 0xFF);
      record[kOffsets[event] + 1] = static_cast<char>(bits >> 8);
    }
    bytes += record;
  }
  return bytes;
}

void WriteAcademyFile(const std::filesystem::path& path, const std::vector<OwnTimes>& players) {
  WriteFile(path, AcademyFileBytes(players));
}

void WriteHighs(const std::filesystem::path& path,
                const std::array<std::pair<std::string, int>, 3>& records) {
  std::string text;
  for (const auto& [holder, time] : records)
    text += holder + "\r\n" + std::to_string(time) + "\r\n";
  WriteFile(path, text);
}

}  // namespace keldo::testing
