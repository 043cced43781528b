#include "platform/dir_reading.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/game_files.h"
#include "support/session.h"

namespace keldo {
namespace {

using testing::TempDir;

DirReading ReadingOf(const std::filesystem::path& dir) {
  DirReading reading;
  std::optional<DirReading::Stamp> stamp = DirReading::StampOf(dir);
  EXPECT_TRUE(stamp.has_value());
  EXPECT_TRUE(reading.Read(dir, *stamp));
  return reading;
}

std::string Found(const DirReading& reading, std::string_view name) {
  return std::string(reading.Find(name).value_or("(none)"));
}

// What a name finds in a reading: its own spelling before any other, else the entry that matches
// without regard to case, else nothing; "." and ".." are no names.
TEST(DirReadingTest, ANameFindsItsOwnSpellingFirstThenAnyOther) {
  TempDir dir;
  for (const char* name : {"ZELTOR.DAT", "zeltor.dat", "ZRMaint.Dat", "OLM.12"}) {
    testing::WriteFile(dir.path() / name, "");
  }
  DirReading reading = ReadingOf(dir.path());
  const struct {
    const char* name;
    const char* found;
  } cases[] = {
      {"ZELTOR.DAT", "ZELTOR.DAT"},
      {"zeltor.dat", "zeltor.dat"},
      {"ZRMAINT.DAT", "ZRMaint.Dat"},
      {"zrmaint.dat", "ZRMaint.Dat"},
      {"olm.12", "OLM.12"},
      {"OLM.1", "(none)"},
      {"OLM.120", "(none)"},
      {".", "(none)"},
      {"..", "(none)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Found(reading, c.name), c.found) << c.name;
  EXPECT_EQ(reading.size(), 4u);
}

// Names entered and dropped by the program itself change what the reading finds without a
// listing; an entry of another spelling stays where it was.
TEST(DirReadingTest, EnteredAndDroppedNamesAreFoundAndGone) {
  TempDir dir;
  testing::WriteFile(dir.path() / "olm.x", "");
  DirReading reading = ReadingOf(dir.path());
  reading.Enter("VOD.DAX");
  reading.Enter("VOD.DAX");  // once only
  EXPECT_EQ(Found(reading, "vod.dax"), "VOD.DAX");
  EXPECT_EQ(reading.size(), 2u);
  reading.Enter("OLM.X");
  EXPECT_EQ(Found(reading, "OLM.X"), "OLM.X");
  EXPECT_EQ(Found(reading, "Olm.X"), "olm.x");  // the one listed first
  reading.Drop("olm.x");
  EXPECT_EQ(Found(reading, "Olm.X"), "OLM.X");
  reading.Drop("VOD.DAX");
  reading.Drop("OLM.X");
  EXPECT_EQ(Found(reading, "VOD.DAX"), "(none)");
  EXPECT_EQ(Found(reading, "OLM.X"), "(none)");
  EXPECT_EQ(reading.size(), 0u);
  // A node takes and leaves its locks over and over: the names it dropped make room again, and
  // what stays is found as before.
  reading.Enter("ZELTOR.DAT");
  for (int i = 0; i < 5000; ++i) {
    reading.Enter("OLM.X");
    reading.Enter("ZELTOR.DAX");
    EXPECT_EQ(Found(reading, "zeltor.dax"), "ZELTOR.DAX");
    reading.Drop("OLM.X");
    reading.Drop("ZELTOR.DAX");
  }
  EXPECT_EQ(Found(reading, "zeltor.dat"), "ZELTOR.DAT");
  EXPECT_EQ(Found(reading, "OLM.X"), "(none)");
  EXPECT_EQ(reading.size(), 1u);
}

// The stamp moves with every name created, renamed or removed, and a reading is current only at
// the stamp it was read (or moved) at.
TEST(DirReadingTest, TheStampMovesWithEveryChangeOfAName) {
  TempDir dir;
  DirReading reading = ReadingOf(dir.path());
  std::optional<DirReading::Stamp> before = DirReading::StampOf(dir.path());
  ASSERT_TRUE(before.has_value());
  EXPECT_TRUE(reading.CurrentAt(*before));
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"create", [&] { testing::WriteFile(dir.path() / "OLM.1", ""); }},
      {"rename", [&] { std::filesystem::rename(dir.path() / "OLM.1", dir.path() / "olm.1"); }},
      {"remove", [&] { std::filesystem::remove(dir.path() / "olm.1"); }},
  };
  for (const auto& c : cases) {
    std::optional<DirReading::Stamp> was = DirReading::StampOf(dir.path());
    // A clock tick after the look: a directory clock that steps by ticks shows no change made
    // within the tick of the last look (HACKING, "Finding a file").
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    c.change();
    std::optional<DirReading::Stamp> now = DirReading::StampOf(dir.path());
    ASSERT_TRUE(now.has_value());
    EXPECT_FALSE(reading.CurrentAt(*now)) << c.what;
    EXPECT_NE(*was, *now) << c.what;
    reading.Adopt(*now);
    EXPECT_TRUE(reading.CurrentAt(*now)) << c.what;
  }
  EXPECT_FALSE(DirReading().CurrentAt(*before));  // never read
  EXPECT_FALSE(DirReading().Read(dir.path() / "missing", *before));
}

}  // namespace
}  // namespace keldo
