#include "demo_game.h"

#include <gtest/gtest.h>

#include "support/game_files.h"
#include "support/session.h"

namespace keldo {
namespace {

using testing::ReadFile;
using testing::Session;

TEST(DemoGame, IsAPlayableGameDirectory) {
  Session s;
  std::string error;
  ASSERT_TRUE(admin::WriteDemoGame(s.dir(), &error)) << error;
  EXPECT_EQ(ReadFile(s.file("ZELTOR.DAT")).size() % 453, 0u);
  EXPECT_EQ(ReadFile(s.file("VOD.DAT")).size(), 1530u);

  s.keyboard().Type("Q");
  EXPECT_EQ(s.Run({"1", "0", "0", "1", "3", "60", "0"}), 0);
  std::string text = s.ScreenText();
  EXPECT_NE(text.find("Quit To Main Street"), std::string::npos);
  EXPECT_NE(text.find("Your Command Sarge V [$1,250] :"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(s.file("KELDO.ERR")));
}

TEST(DemoGame, KeepsFilesThatExist) {
  Session s;
  testing::WriteFile(s.file("ZR.1"), "COMPORT 0\r\nSTATUS OFF\r\n");
  std::string error;
  ASSERT_TRUE(admin::WriteDemoGame(s.dir(), &error)) << error;
  EXPECT_EQ(ReadFile(s.file("ZR.1")), "COMPORT 0\r\nSTATUS OFF\r\n");
  EXPECT_TRUE(std::filesystem::exists(s.file("ALLEY.Ans")));
}

}  // namespace
}  // namespace keldo
