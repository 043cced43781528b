// The module list, the maintenance file, the partner file and the hand-off file.
#include "support/game_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/maintenance.h"
#include "data/module_list.h"
#include "data/partner_file.h"
#include "support/door_fixture.h"

namespace keldo {
namespace {

using testing::DoorFixture;
using testing::ReadFile;
using testing::WriteFile;

// Deriving from DoorFixture lets the tests use `door`, `file` and `EndOf` directly. GoogleTest
// builds a new object for each test, so no test sees the state of the one before.
class GameFilesTest : public ::testing::Test, public DoorFixture {};

TEST_F(GameFilesTest, AMissingModuleListIsCreatedWithTheDefaults) {
  ModuleList list = ReadModuleList(door);
  std::string bytes = ReadFile(file("VOD.DAT"));
  ASSERT_EQ(bytes.size(), 1530u);
  for (size_t i = 0; i < bytes.size(); ++i) {
    // The first 15 bytes count from 0 to 14, the 15 bytes from 1425 to 1439 hold 20, and all the
    // rest is zero. Anything that moves a field of the list shows up here as a wrong byte number.
    uint8_t expected = i < 15 ? static_cast<uint8_t>(i) : (i >= 1425 && i < 1440) ? 20 : 0;
    ASSERT_EQ(static_cast<uint8_t>(bytes[i]), expected) << "byte " << i;
  }
  EXPECT_EQ(list, ModuleList::Defaults());
  EXPECT_FALSE(std::filesystem::exists(file("VOD.DAX")));
}

TEST_F(GameFilesTest, TheLastEntryNamedExactlyKeldoIsOurs) {
  ModuleList list = ModuleList::Defaults();
  // Entry 0 is also the answer when no entry has the name, so a result of 0 does not prove a
  // match.
  EXPECT_EQ(list.LastEntryNamed("KELDO.EXE"), 0) << "none: entry 0";
  list.SetExeName(3, "KELDO.EXE");
  list.SetExeName(7, "KELDO.EXE");
  // This entry stands later than entry 7 but differs in case, so the answer below stays 7. File
  // names are found in either case, but entries of the list are not.
  list.SetExeName(9, "keldo.exe");
  list.SetMenuName(7, "THE ALLEY");
  testing::WriteModuleList(dir.path(), list);
  ModuleList read = ReadModuleList(door);
  EXPECT_EQ(read, list);
  EXPECT_EQ(read.LastEntryNamed("KELDO.EXE"), 7);
  EXPECT_EQ(read.MenuName(7), "THE ALLEY");
}

// Every length short of a whole record is read past the end of the file, and the file is left
// as it was; the whole record reads.
TEST_F(GameFilesTest, EveryTruncatedLengthIsReadPastEndOfFile) {
  struct Case {
    const char* name;
    size_t size;
    std::function<void()> read;
  };
  const Case cases[] = {
      {"VOD.DAT", 1530, [&] { ReadModuleList(door); }},
      {"ZRMaint.Dat", 622, [&] { ReadMaintenance(door); }},
      {"PARTNER.DAT", PartnerTable::kSize, [&] { ReadPartners(door); }},
  };
  for (const Case& c : cases) {
    // Size 0 belongs to the loop. An empty file ends the module with run-time error 100, while a
    // missing VOD.DAT is created and a missing maintenance file reads as all zero.
    for (size_t size = 0; size < c.size; ++size) {
      WriteFile(file(c.name), std::string(size, '\x01'));
      ModuleEnd end = EndOf(c.read);
      ASSERT_TRUE(end.run_time_error) << c.name << " of " << size;
      ASSERT_EQ(end.code, 100) << c.name << " of " << size;
      ASSERT_EQ(ReadFile(file(c.name)).size(), size) << "left as it was: " << c.name;
    }
    WriteFile(file(c.name), std::string(c.size, '\x01'));
    c.read();
    EXPECT_EQ(ReadFile(file(c.name)).size(), c.size) << c.name;
  }
}

TEST_F(GameFilesTest, MaintenanceSettingsAreReadOrZero) {
  EXPECT_EQ(ReadMaintenance(door), Maintenance{}) << "no file: all zero";
  Maintenance settings;
  settings.Set(maintenance::AtmStealPercent, int32_t{7});
  settings.Set(maintenance::AtmHackLimit, int32_t{-2});
  settings.Set(maintenance::MaxHealth, int32_t{150});
  std::string bytes(reinterpret_cast<const char*>(settings.bytes().data()), 622);
  // The name is in small letters here and mixed in the truncation test, and both are found. The
  // second 622 bytes must be ignored, since only the first record counts.
  WriteFile(file("zrmaint.dat"), bytes + std::string(622, '\x55'));
  Maintenance read = ReadMaintenance(door);
  EXPECT_EQ(read.Get(maintenance::AtmStealPercent), 7);
  EXPECT_EQ(read.Get(maintenance::AtmHackLimit), -2);
  EXPECT_EQ(read.Get(maintenance::MaxHealth), 150);
}

TEST_F(GameFilesTest, PartnerTableRoundTrip) {
  std::string bytes(3450, '\0');
  // The product is cut to one byte, so the pattern repeats every 256 bytes and neighbours differ.
  // Bytes that were moved or cleared by the round trip stand out.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  WriteFile(file("PARTNER.DAT"), bytes + "tail");
  PartnerUpdate update = ReadPartners(door);
  // ReadPartners returns with the lock still held and WritePartners gives it back, so the two
  // calls belong together. Changes made to the table between them cannot mix with another node's.
  EXPECT_TRUE(std::filesystem::exists(file("PARTNER.DAX")));
  update.table.Set(PartnerTable::FirstAlias(74), "Harry");
  update.table.Set(PartnerTable::SecondPlayer(74), uint8_t{9});
  WritePartners(door, update);
  EXPECT_FALSE(std::filesystem::exists(file("PARTNER.DAX")));
  std::string after = ReadFile(file("PARTNER.DAT"));
  ASSERT_EQ(after.size(), bytes.size() + 4);
  // Alias 74 starts at 42 * 74 = 3108 and is stored as a length byte, 5, and then its letters. The
  // 4-byte entries start at 3150, so SecondPlayer(74) is at 3150 + 296 + 3 = 3449, the last byte
  // of the table. The four bytes behind it must survive the write.
  EXPECT_EQ(after.substr(42 * 74, 6), "\x05Harry");
  EXPECT_EQ(static_cast<uint8_t>(after[3150 + 4 * 74 + 3]), 9);
  EXPECT_EQ(after.substr(0, 42 * 74), bytes.substr(0, 42 * 74));
  EXPECT_EQ(after.substr(3450), "tail");
}

}  // namespace
}  // namespace keldo
