// keldo-admin new-game: an empty game that a node runs from its drop file, and what it refuses.
#include "new_game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "data/module_list.h"
#include "door/door_config.h"
#include "support/case_name.h"
#include "support/game_files.h"
#include "support/session.h"
#include "tools/admin_run.h"

namespace keldo {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::RunAdminLine;
using testing::TempDir;

// Gathers the bare names directly inside the directory, without descending into subdirectories. A
// link is listed under its own name even when its target is missing, so the refusal test can use
// this on a dangling link. Being a set, it compares equal whatever order the iterator gives.
std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

TEST(NewGame, WritesEveryFileTheModuleNeedsAndNothingElse) {
  TempDir tmp;
  fs::path dir = tmp.path() / "zeltor";
  // The test does not make this directory itself, so the command has to create it.
  testing::AdminResult done = RunAdminLine({"new-game", dir.string(), "--nodes", "3"});
  ASSERT_EQ(done.code, 0) << done.err;
  // Equality of the whole set catches an extra file as well as a missing one, and the spelling
  // counts: zpa.dat and Highs.dat are not upper case like their neighbours. The three ZR files
  // come from --nodes 3.
  EXPECT_EQ(Listing(dir),
            (std::set<std::string>{"ZELTOR.DAT", "VOD.DAT", "ZRMAINT.DAT", "PARTNER.DAT", "zpa.dat",
                                   "Highs.dat", "ALLEY.Ans", "ATM0.Ans", "BOX15.Ans", "BOX14.Ans",
                                   "ZR.1", "ZR.2", "ZR.3"}));
  EXPECT_EQ(ReadFile(dir / "ZELTOR.DAT"), "");
  EXPECT_EQ(ReadFile(dir / "zpa.dat"), "");
  // The count constructor is needed here: a literal would end at its first zero byte, while this
  // compares 3450 of them and the length too.
  EXPECT_EQ(ReadFile(dir / "PARTNER.DAT"), std::string(3450, '\0'));
  EXPECT_EQ(ReadFile(dir / "Highs.dat"), "Nobody\r\n7722\r\nNobody\r\n7000\r\nNobody\r\n9999\r\n");
  std::string vod = ReadFile(dir / "VOD.DAT");
  // This has to stop the test on a mismatch, because the copy below writes as many bytes as the
  // file held into a buffer sized for the list.
  ASSERT_EQ(vod.size(), ModuleList::kSize);
  ModuleList modules;
  std::copy(vod.begin(), vod.end(), modules.bytes().begin());
  // The entry sits at index 1 and index 0 has an empty name, so the list must not be packed down
  // to start at 0.
  EXPECT_EQ(modules.LastEntryNamed("KELDO.EXE"), 1);
  EXPECT_EQ(modules.ExeName(0), "");

  for (int node = 1; node <= 3; ++node) {
    std::string text = ReadFile(dir / ("ZR." + std::to_string(node)));
    // Each drop file names itself in a comment line, which shows that the text was made for its
    // own node and not copied from node 1's.
    EXPECT_NE(text.find("; ZR." + std::to_string(node) + ":"), std::string::npos) << node;
    DoorConfigParse parse = ParseDoorConfig(text);
    EXPECT_EQ(parse.error, DoorConfigError::kNone) << node;
    EXPECT_TRUE(parse.config.Fossil);
    EXPECT_TRUE(parse.config.Utf8);
    EXPECT_TRUE(parse.config.StatusOn);
    // No port may be set at all; an optional holding 0 would fail here.
    EXPECT_FALSE(parse.config.ComPort.has_value());
  }

  // The written game is handed to the check command, so the two commands must agree on what a
  // complete game is.
  testing::AdminResult check = RunAdminLine({"check", dir.string()});
  EXPECT_EQ(check.code, 0) << check.out;
  EXPECT_NE(check.out.find("All good"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("nodes 1, 2 and 3"), std::string::npos) << check.out;
}

TEST(NewGame, WritesOneNodeByDefault) {
  TempDir tmp;
  // Here the directory exists already and is empty, which is accepted: only a player file in it
  // makes a refusal.
  ASSERT_EQ(RunAdminLine({"new-game", tmp.path().string()}).code, 0);
  EXPECT_TRUE(fs::exists(tmp.path() / "ZR.1"));
  EXPECT_FALSE(fs::exists(tmp.path() / "ZR.2"));
}

// A directory with a player file is a game: refused whatever the spelling, a link by that name
// too, and nothing else in it touched.
TEST(NewGame, RefusesADirectoryWithAPlayerFile) {
  struct Case {
    std::string name;
    std::string file;
    bool link;
  };
  for (const Case& c :
       {Case{"the player file", "ZELTOR.DAT", false}, Case{"in lower case", "zeltor.dat", false},
        Case{"a dangling link", "ZELTOR.DAT", true}}) {
    TempDir tmp;
    if (c.link) {
      // The target is never created, so a test that follows links would report no player file. The
      // refusal has to look at the name in the directory itself.
      fs::create_symlink(tmp.path() / "gone", tmp.path() / c.file);
    } else {
      testing::WriteFile(tmp.path() / c.file, "a record");
    }
    testing::AdminResult refused = RunAdminLine({"new-game", tmp.path().string()});
    EXPECT_EQ(refused.code, 1) << c.name;
    EXPECT_NE(refused.err.find("holds a player file"), std::string::npos) << refused.err;
    // The one planted name must be all that is left. In the link case this also shows that no file
    // was created at the link's target.
    EXPECT_EQ(Listing(tmp.path()), std::set<std::string>{c.file}) << c.name;
  }
}

// A link planted under a name new-game writes is kept as it is, and what it points to is not
// written through it.
TEST(NewGame, NeverWritesThroughALink) {
  TempDir tmp;
  fs::path dir = tmp.path() / "game";
  fs::create_directory(dir);
  testing::WriteFile(tmp.path() / "elsewhere", "keep me");
  fs::create_symlink(tmp.path() / "elsewhere", dir / "ALLEY.Ans");
  // Opening this name to create a file would follow the link and make "missing" outside the game
  // directory, which is what the checks below look for.
  fs::create_symlink(tmp.path() / "missing", dir / "ZR.1");
  // Names already taken by links do not fail the command; it still ends with 0.
  ASSERT_EQ(RunAdminLine({"new-game", dir.string()}).code, 0);
  EXPECT_EQ(ReadFile(tmp.path() / "elsewhere"), "keep me");
  EXPECT_FALSE(fs::exists(tmp.path() / "missing"));
  // is_symlink looks at the link itself, where exists would follow it and report false for this
  // one.
  EXPECT_TRUE(fs::is_symlink(dir / "ZR.1"));
}

struct BadNodes {
  std::string name;
  std::vector<std::string> args;
};

class NewGameArguments : public ::testing::TestWithParam<BadNodes> {};

// Bad arguments end with 2, unlike the 1 for a directory that already holds a game. They must be
// found before the directory is made, so its absence proves that nothing was written.
TEST_P(NewGameArguments, AreRefusedWithNothingWritten) {
  TempDir tmp;
  fs::path dir = tmp.path() / "game";
  std::vector<std::string> args = {"new-game", dir.string()};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  testing::AdminResult refused = RunAdminLine(args);
  EXPECT_EQ(refused.code, 2);
  EXPECT_FALSE(fs::exists(dir));
}

// 0 and 256 are numbers outside the accepted range, "two" is no number, and a bare --nodes ends
// the line without its value.
INSTANTIATE_TEST_SUITE_P(Cases, NewGameArguments,
                         ::testing::Values(BadNodes{"no_nodes", {"--nodes", "0"}},
                                           BadNodes{"too_many", {"--nodes", "256"}},
                                           BadNodes{"not_a_number", {"--nodes", "two"}},
                                           BadNodes{"no_number", {"--nodes"}},
                                           BadNodes{"another_option", {"--players", "3"}}),
                         testing::CaseName<BadNodes>);

}  // namespace
}  // namespace keldo
