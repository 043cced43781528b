/*
 * Writes the demo game into a test directory and reads it back with the game's own code: a played
 * session, the academy time loaders and the message reader. The names, times and message kinds
 * expected here are those of the demo's data, so the two have to change together. Writing comes
 * first in each test, under ASSERT_TRUE, so that a failure shows its error text and the later
 * checks do not run on a half-made directory.
 */
#include "demo_game.h"

#include <gtest/gtest.h>

#include "data/academy_times.h"
#include "messages/message_reader.h"
#include "status/academy_bottom.h"
#include "support/door_fixture.h"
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

  // The key is typed before Run, since Run returns only when the session is over.
  s.keyboard().Type("Q");
  EXPECT_EQ(s.Run({"1", "0", "0", "1", "3", "60", "0"}), 0);
  std::string text = s.ScreenText();
  EXPECT_NE(text.find("Quit To Main Street"), std::string::npos);
  EXPECT_NE(text.find("Your Command Sarge V [$1,250] :"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(s.file("KELDO.ERR")));
}

TEST(DemoGame, KeepsFilesThatExist) {
  Session s;
  // This file is in place before the demo is written, so it must come through byte for byte, while
  // ALLEY.Ans below shows that the missing files are still added.
  testing::WriteFile(s.file("ZR.1"), "COMPORT 0\r\nSTATUS OFF\r\n");
  std::string error;
  ASSERT_TRUE(admin::WriteDemoGame(s.dir(), &error)) << error;
  EXPECT_EQ(ReadFile(s.file("ZR.1")), "COMPORT 0\r\nSTATUS OFF\r\n");
  EXPECT_TRUE(std::filesystem::exists(s.file("ALLEY.Ans")));
}

TEST(DemoGame, HasAcademyTimesForTheStatusScreen) {
  testing::DoorFixture f;
  std::string error;
  ASSERT_TRUE(admin::WriteDemoGame(f.dir.path(), &error)) << error;
  using Times = std::array<int16_t, kAcademyEvents>;
  EXPECT_EQ(LoadAcademyTimes(f.door, 0), (Times{2345, 7123, 1234}));
  EXPECT_EQ(LoadAcademyTimes(f.door, 2), (Times{3102, 0, 0}));
  auto records = LoadBestTimes(f.door, "nobody");
  EXPECT_EQ(records[kBarricade].Holder, "`#Rita");
  EXPECT_EQ(records[kMileRun].Time, 6455);
  EXPECT_EQ(records[kRopeClimb].Holder, "`$Vera `0Long");
  EXPECT_EQ(records[kRopeClimb].Time, 980);
}

// A Mile Run time is minutes, seconds and tenths: the status screen shows the demo's as times a
// runner can have, never "6 min 92.0 sec".
TEST(DemoGame, EveryMileRunTimeHasFewerThanSixtySeconds) {
  testing::DoorFixture f;
  std::string error;
  ASSERT_TRUE(admin::WriteDemoGame(f.dir.path(), &error)) << error;
  std::vector<std::string> shown;
  for (int player = 0; player < 4; ++player) {
    shown.push_back(OwnTimeText(kMileRun, LoadAcademyTimes(f.door, player)[kMileRun]));
  }
  shown.push_back(RecordTimeText(kMileRun, LoadBestTimes(f.door, "nobody")[kMileRun].Time));
  EXPECT_EQ(shown, (std::vector<std::string>{"7 min 12.3", "6 min 45.5", "0 min 00.0", "6 min 52.0",
                                             "6:45.5"}));
  for (const std::string& time : shown) {
    // The seconds are the two characters before the point and the tenth: "7 min 12.3" and "6:45.5"
    // give "12" and "45", so one rule serves both forms.
    std::string seconds = time.substr(time.size() - 4, 2);
    EXPECT_LT(std::stoi(seconds), 60) << time;
  }
}

// The demo's first player finds one message of each kind a player meets early, each whole.
TEST(DemoGame, LeavesWaitingMessagesForTheFirstPlayer) {
  Session s;
  std::string error;
  ASSERT_TRUE(admin::WriteDemoGame(s.dir(), &error)) << error;
  std::string file = ReadFile(s.file("OLM.0"));
  std::vector<MessageKind> kinds;
  for (std::string_view rest = file; !rest.empty();) {
    // rest is a view into file, and End is where the next message starts. A broken message ends
    // the test here, before its End is used.
    MessageRead read = ReadFirstMessage(rest);
    ASSERT_FALSE(read.HeaderCut || read.Garbled || read.Malformed) << rest.substr(0, 40);
    kinds.push_back(read.message.Kind);
    rest.remove_prefix(read.End);
  }
  const std::vector<MessageKind> expected = {MessageKind::kMessage, MessageKind::kTransfer,
                                             MessageKind::kFlirt,   MessageKind::kPartner,
                                             MessageKind::kChief,   MessageKind::kPitems};
  EXPECT_EQ(kinds, expected);
}

}  // namespace
}  // namespace keldo
