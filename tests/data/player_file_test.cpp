/*
 * Checks how one record of the player file is read and written by its index, at byte index * 453,
 * under the lock ZELTOR.DAX. Each test starts from a new file of eight distinct records and then
 * compares whole files, so a stray write anywhere shows. Failures end the module in three ways: a
 * record not wholly in the file is run-time error 100, a missing file gives a message and code 0,
 * and a file that cannot be opened gives code 11. The lock must be gone after an ending as well as
 * after a success.
 */
#include "data/player_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/door_fixture.h"
#include "support/game_files.h"

namespace keldo {
namespace {

using testing::DoorFixture;
using testing::MakePlayer;
using testing::ReadFile;
using testing::WriteFile;
using testing::WritePlayerFile;

class PlayerFileTest : public ::testing::Test, public DoorFixture {
 protected:
  void SetUp() override {
    for (int i = 0; i < 8; ++i) players_.push_back(MakePlayer(i, "Cop" + std::to_string(i)));
    WritePlayerFile(file("ZELTOR.DAT"), players_);
  }
  std::vector<PlayerRecord> players_;
};

TEST_F(PlayerFileTest, RecordSevenIsAtByte3171AndComesBackWithEveryUnusedByte) {
  PlayerRecord record;
  ReadPlayerRecord(door, "ZELTOR.DAT", 7, record);
  EXPECT_EQ(record, players_[7]);
  std::string before = ReadFile(file("ZELTOR.DAT"));
  // 7 * 453 = 3171, and the first byte of a record made by MakePlayer holds its index, so a 7 here
  // proves the position.
  EXPECT_EQ(static_cast<uint8_t>(before[3171]), 7);

  record.Set(player::PocketMoney, int32_t{-42});
  record.Set(player::Alias, "Changed");
  WritePlayerRecord(door, "ZELTOR.DAT", 7, record);

  std::string after = ReadFile(file("ZELTOR.DAT"));
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.substr(0, 3171), before.substr(0, 3171));
  std::string written = after.substr(3171, 453);
  EXPECT_EQ(written, testing::BytesOf(record));
  // Only the changed fields differ: the pattern in the unused bytes survived.
  for (size_t i = 0; i < 453; ++i) {
    // Alias covers bytes 52 to 72 and PocketMoney the four bytes 81 to 84. A field that moves in
    // the record needs these limits changed with it.
    bool changed_field = (i >= 52 && i < 73) || (i >= 81 && i < 85);
    if (!changed_field) {
      EXPECT_EQ(written[i], before[3171 + i]) << "byte " << i;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(file("ZELTOR.DAX"))) << "the lock is released";
}

TEST_F(PlayerFileTest, NamesAreFoundWithoutRegardToCase) {
  std::filesystem::rename(file("ZELTOR.DAT"), file("zeltor.dat"));
  PlayerRecord record;
  ReadPlayerRecord(door, "ZELTOR.DAT", 2, record);
  EXPECT_EQ(record, players_[2]);
  // Reading must not leave a second file under the capital name beside the one it found. The check
  // needs a file system that tells the two cases apart.
  EXPECT_FALSE(std::filesystem::exists(file("ZELTOR.DAT")));
}

TEST_F(PlayerFileTest, AnIndexOutsideTheFileIsReadPastEndOfFile) {
  // A file whose last record is cut short: record 8 exists only in part.
  std::string bytes = ReadFile(file("ZELTOR.DAT")) + std::string(100, 'x');
  WriteFile(file("ZELTOR.DAT"), bytes);
  // Index 8 starts at byte 3624 inside the file but would end at 4077, past its 3724 bytes. Index
  // 9 and 255 start beyond the end, and the negative ones before the beginning.
  for (int index : {8, 9, 255, -1, -32768}) {
    // The buffer starts with known contents, so even a partial read into it would be noticed.
    PlayerRecord record = players_[0];
    ModuleEnd end = EndOf([&] { ReadPlayerRecord(door, "ZELTOR.DAT", index, record); });
    EXPECT_TRUE(end.run_time_error) << index;
    EXPECT_EQ(end.code, 100) << index;
    EXPECT_EQ(record, players_[0]) << "the buffer is untouched";
    // Writing at index 8 would normally just make the file longer. The write has to find the whole
    // record present before it puts down a byte.
    end = EndOf([&] { WritePlayerRecord(door, "ZELTOR.DAT", index, record); });
    EXPECT_EQ(end.code, 100) << index;
    EXPECT_EQ(ReadFile(file("ZELTOR.DAT")), bytes) << "the file is never extended";
  }
  EXPECT_FALSE(std::filesystem::exists(file("ZELTOR.DAX")));
}

TEST_F(PlayerFileTest, AMissingFileIsReportedAndEndsWithCodeZero) {
  std::filesystem::remove(file("ZELTOR.DAT"));
  // Old text in the marker shows that the file is emptied when it already exists, not merely
  // created when it does not.
  WriteFile(file("ZR.ERR"), "old");
  PlayerRecord record;
  ModuleEnd end = EndOf([&] { ReadPlayerRecord(door, "ZELTOR.DAT", 0, record); });
  EXPECT_FALSE(end.run_time_error);
  EXPECT_EQ(end.code, 0);
  EXPECT_NE(screen().Text().find("ZELTOR.DAT Does Not Exist!"), std::string::npos);
  EXPECT_EQ(ReadFile(file("ZR.ERR")), "") << "the marker is created empty";
}

TEST_F(PlayerFileTest, AFileThatCannotBeOpenedStopsWithCodeElevenAndItsCode) {
  std::filesystem::remove(file("ZELTOR.DAT"));
  // A directory of that name is found but cannot be opened as a file, which sets this failure
  // apart from a missing one.
  std::filesystem::create_directory(file("ZELTOR.DAT"));
  PlayerRecord record;
  ModuleEnd end = EndOf([&] { ReadPlayerRecord(door, "ZELTOR.DAT", 0, record); });
  EXPECT_EQ(end.code, 11);
  EXPECT_FALSE(end.run_time_error);
  // The literal is split after the second \xFE because the E of "Error" is a hex digit and would
  // be read as part of the escape. Text() includes the empty rows below the message, which the 21
  // line ends at the bottom stand for.
  EXPECT_EQ(screen().Text(),
            "\xFE Error: Opening pf file... Please notify Sysop.\n"
            "\n"
            " \xFE"
            "Error: Opening pf -- Exiting at Errorlevel 11\n"
            // Which file and why, added after the message for the sysop.
            "ZELTOR.DAT: Is a directory" +
                std::string(21, '\n'));
  // The colour code shows as white, not as "`%"; the colour in use comes back afterwards.
  EXPECT_EQ(screen().At(1, 1).color, 15);
  // Column comes first, then row: this is the \xFE behind the blank on the third row.
  EXPECT_EQ(screen().At(2, 3).color, 15);
  EXPECT_EQ(screen().text_color(), 7);
  EXPECT_FALSE(std::filesystem::exists(file("ZELTOR.DAX"))) << "the lock is released";
}

}  // namespace
}  // namespace keldo
