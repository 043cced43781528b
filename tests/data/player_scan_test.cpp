// The scan of the whole player file: one lock, records in index order into a buffer of its own.
#include "data/player_scan.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/player_file.h"
#include "support/door_fixture.h"
#include "support/game_files.h"

namespace keldo {
namespace {

using testing::DoorFixture;
using testing::MakePlayer;
using testing::WriteFile;
using testing::WritePlayerFile;

class PlayerScanTest : public ::testing::Test, public DoorFixture {
 protected:
  void WritePlayers(int count, std::string_view tail = "") {
    std::vector<PlayerRecord> players;
    for (int i = 0; i < count; ++i) players.push_back(MakePlayer(i, "Cop" + std::to_string(i)));
    WritePlayerFile(file("ZELTOR.DAT"), players);
    if (!tail.empty()) {
      std::string bytes = testing::ReadFile(file("ZELTOR.DAT"));
      WriteFile(file("ZELTOR.DAT"), bytes + std::string(tail));
    }
  }
  // The indexes a scan from `first` visits; the lock is checked while the scan runs.
  std::vector<int> Visited(int first, int stop_after = -1) {
    std::vector<int> seen;
    ScanPlayers(door, "ZELTOR.DAT", first, [&](int index, const PlayerRecord& record) {
      EXPECT_EQ(record.Get(player::Alias), "Cop" + std::to_string(index));
      EXPECT_TRUE(std::filesystem::exists(file("ZELTOR.DAX"))) << "read under the lock";
      seen.push_back(index);
      return index != stop_after;
    });
    EXPECT_FALSE(std::filesystem::exists(file("ZELTOR.DAX"))) << "unlocked afterwards";
    return seen;
  }
  static std::vector<int> Range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i < to; ++i) out.push_back(i);
    return out;
  }
};

TEST_F(PlayerScanTest, ReadsRecordsInIndexOrderFromTheFirstAskedFor) {
  WritePlayers(8);
  EXPECT_EQ(Visited(0), Range(0, 8));
  EXPECT_EQ(Visited(5), Range(5, 8));
  EXPECT_EQ(Visited(8), std::vector<int>{});
  EXPECT_EQ(Visited(-1), Range(0, 8));
  EXPECT_EQ(Visited(2, 4), Range(2, 5)) << "the visitor stops the scan";
}

TEST_F(PlayerScanTest, StopsAt150RecordsAndIgnoresAShortRecordAtTheEnd) {
  WritePlayers(160);
  EXPECT_EQ(Visited(0), Range(0, 150));
  WritePlayers(3, std::string(100, 'x'));
  EXPECT_EQ(Visited(0), Range(0, 3));
}

// A file of two records cut at every length: a scan sees only the whole records, and record 1
// reads only when the file holds all of it.
TEST_F(PlayerScanTest, AFileCutAtEveryLengthGivesItsWholeRecordsOnly) {
  WritePlayers(2);
  const std::string whole = testing::ReadFile(file("ZELTOR.DAT"));
  for (size_t size = 0; size <= whole.size(); ++size) {
    WriteFile(file("ZELTOR.DAT"), whole.substr(0, size));
    std::vector<int> expected = size < 453   ? std::vector<int>{}
                                : size < 906 ? std::vector<int>{0}
                                             : std::vector<int>{0, 1};
    ASSERT_EQ(Visited(0), expected) << size;
    PlayerRecord record;
    if (size < 906) {
      ModuleEnd end = EndOf([&] { ReadPlayerRecord(door, "ZELTOR.DAT", 1, record); });
      ASSERT_EQ(end.code, 100) << size;
      ASSERT_TRUE(end.run_time_error) << size;
    } else {
      ReadPlayerRecord(door, "ZELTOR.DAT", 1, record);
      EXPECT_EQ(record.Get(player::Alias), "Cop1");
    }
  }
}

TEST_F(PlayerScanTest, AMissingPlayerFileEndsTheModuleAsAnyMissingFile) {
  ModuleEnd end = EndOf([&] { Visited(0); });
  EXPECT_EQ(end.code, 0);
  EXPECT_NE(screen().Text().find("ZELTOR.DAT Does Not Exist!"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(file("ZR.ERR")));
}

}  // namespace
}  // namespace keldo
