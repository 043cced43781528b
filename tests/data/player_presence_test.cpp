// What stands under the name INALLEY.<player> before a visit, and what the visit does with it:
// the marker is made anew, never written through a link or into another name of a file.
#include "data/player_presence.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "data/player_record.h"
#include "support/case_name.h"
#include "support/game_files.h"
#include "support/session.h"

namespace keldo {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::Session;
using testing::WriteFile;

struct PlantedCase {
  const char* name;
  // Puts something at INALLEY.5 in `dir`; `victim` is a file outside the game directory.
  std::function<void(const fs::path& dir, const fs::path& victim)> plant;
  int code;    // the visit's exit code
  bool plays;  // the caller reaches the alley
  bool stays;  // what was planted is still there afterwards
};

class PlantedMarkerTest : public ::testing::TestWithParam<PlantedCase> {
 protected:
  void SetUp() override {
    testing::WriteMinimalGame(s.dir(), "STATUS ON\r\n");
    fs::create_directory(outside_.path() / "secret");
    victim_ = outside_.path() / "secret" / "victim";
    WriteFile(victim_, "a file the node may write but must not touch\n");
  }
  Session s;
  testing::TempDir outside_;
  fs::path victim_;
};

TEST_P(PlantedMarkerTest, TheMarkerIsMadeAnewAndNothingElseIsWritten) {
  const PlantedCase& c = GetParam();
  c.plant(s.dir(), victim_);
  const std::string players = ReadFile(s.file("ZELTOR.DAT"));
  const std::string victim = ReadFile(victim_);
  s.CallerTypes("Q");
  EXPECT_EQ(s.Run(Session::NormalParams()), c.code);
  EXPECT_EQ(s.received().find("THE TEST ALLEY") != std::string::npos, c.plays);
  // Only player 5's own record may change (a marker written through a link to the player file
  // would have cut it to one line).
  const std::string after = ReadFile(s.file("ZELTOR.DAT"));
  ASSERT_EQ(after.size(), players.size());
  constexpr size_t kRecord = PlayerRecord::kSize;
  EXPECT_TRUE(after.substr(0, 5 * kRecord) == players.substr(0, 5 * kRecord));
  EXPECT_TRUE(after.substr(6 * kRecord) == players.substr(6 * kRecord));
  EXPECT_EQ(ReadFile(victim_), victim);
  EXPECT_FALSE(fs::exists(outside_.path() / "secret" / "new")) << "a dangling link's target";
  EXPECT_EQ(fs::exists(fs::symlink_status(s.file("INALLEY.5"))), c.stays);
  EXPECT_FALSE(fs::exists(s.file("INALLEY.X")));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PlantedMarkerTest,
    ::testing::Values(
        PlantedCase{"LinkToThePlayerFile",
                    [](const fs::path& d, const fs::path&) {
                      fs::create_symlink("ZELTOR.DAT", d / "INALLEY.5");
                    },
                    0, true, false},
        PlantedCase{"LinkToAFileOutside",
                    [](const fs::path& d, const fs::path& victim) {
                      fs::create_symlink(victim, d / "INALLEY.5");
                    },
                    0, true, false},
        PlantedCase{"LinkToNothingYet",
                    [](const fs::path& d, const fs::path& victim) {
                      fs::create_symlink(victim.parent_path() / "new", d / "INALLEY.5");
                    },
                    0, true, false},
        PlantedCase{"SecondNameOfAFile",
                    [](const fs::path& d, const fs::path& victim) {
                      fs::create_hard_link(victim, d / "INALLEY.5");
                    },
                    0, true, false},
        PlantedCase{"Fifo",
                    [](const fs::path& d, const fs::path&) {
                      ASSERT_EQ(::mkfifo((d / "INALLEY.5").c_str(), 0600), 0);
                    },
                    0, true, false},
        // A directory cannot be removed in its place: every visit of the player ends with the
        // marker's open error until the sysop removes it (keldo-admin check says so).
        PlantedCase{
            "Directory",
            [](const fs::path& d, const fs::path&) { fs::create_directory(d / "INALLEY.5"); }, 11,
            false, true}),
    testing::CaseName<PlantedCase>);

}  // namespace
}  // namespace keldo
