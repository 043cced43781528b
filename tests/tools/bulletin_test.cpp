// keldo-admin bulletin: the standings by rank and hours, the latest news, as plain ASCII or
// as ANSI with code page 437 for a BBS's bulletins.
#include <gtest/gtest.h>

#include "data/player_record.h"
#include "messages/news.h"
#include "support/door_fixture.h"
#include "support/game_files.h"
#include "tools/admin_run.h"

namespace keldo {
namespace {

using testing::RunAdminLine;

// Makes the test player with the figures the bulletin prints. The values are narrowed to the
// fields' widths, one byte for the rank and 16 signed bits for the rest, so a test must pass
// values that fit.
PlayerRecord Cop(int number, std::string_view alias, int rank, int hours, int arrests, int kills) {
  PlayerRecord record = testing::MakePlayer(number, alias);
  record.Set(player::Rank, static_cast<uint8_t>(rank));
  record.Set(player::TotalHours, static_cast<int16_t>(hours));
  record.Set(player::Arrests, static_cast<int16_t>(arrests));
  record.Set(player::Kills, static_cast<int16_t>(kills));
  return record;
}

class BulletinTest : public ::testing::Test {
 protected:
  // The file order is deliberately not the order of the standings: Joe, with the lowest rank and
  // the fewest hours, comes first. Record 3 is an open account between used ones, which must get
  // neither a line nor a number.
  void SetUp() override {
    PlayerRecord open;
    open.Set(player::PlayerNo, uint8_t{3});
    open.Set(player::Alias, kOpenAccount);
    testing::WritePlayerFile(
        f.dir.path() / "ZELTOR.DAT",
        {Cop(0, "Joe", 1, 12, 0, 0), Cop(1, "`!R\x84ta", 5, 80, 17, 2),
         Cop(2, "`$Vera\x1b[2J", 5, 120, 40, 9), open, Cop(4, "Sam", 1, 30, 3, 1)});
  }
  std::string Dir() { return f.dir.path().string(); }
  testing::DoorFixture f;
};

TEST_F(BulletinTest, ListsThePlayersByRankThenHoursInPlainAscii) {
  testing::AdminResult done = RunAdminLine({"bulletin", Dir()});
  ASSERT_EQ(done.code, 0) << done.err;
  std::string out = done.out;
  size_t header =
      out.find("   #  Cop                   Rank             Hours  Arrests  Kills\r\n");
  ASSERT_NE(header, std::string::npos) << out;
  // Compares the table up to the blank line after it. Rank decides first, so both Detectives
  // precede both Patrolmen, and hours decide within a rank: 120 before 80, then 30 before 12.
  EXPECT_EQ(out.substr(header).substr(0, out.find("\r\n\r\n", header) - header),
            "   #  Cop                   Rank             Hours  Arrests  Kills\r\n"
            "   1  Vera [2J              Detective          120       40      9\r\n"
            "   2  Rta                   Detective           80       17      2\r\n"
            "   3  Sam                   Patrolman           30        3      1\r\n"
            "   4  Joe                   Patrolman           12        0      0");
  EXPECT_NE(out.find("The latest news\r\n    Nothing in the newspaper yet.\r\n"),
            std::string::npos);
  // Byte 0x84 fails this check whether char is signed (negative, so below 32) or unsigned (132, so
  // above 126).
  for (char c : out) {
    EXPECT_TRUE(c == '\r' || c == '\n' || (c >= 32 && c < 127)) << int(c);
  }
}

TEST_F(BulletinTest, WithAnsiShowsTheColoursAndTheCodePage) {
  testing::AdminResult done = RunAdminLine({"bulletin", Dir(), "--ansi"});
  ASSERT_EQ(done.code, 0) << done.err;
  // The colour code becomes an ANSI sequence, and byte 0x84 stays, where the plain form drops both
  // and prints "Rta".
  EXPECT_NE(done.out.find("\x1b[0;1;36mR\x84ta"), std::string::npos) << done.out;
  // The escape byte in Vera's alias is a blank: no sequence of hers reaches the terminal.
  EXPECT_NE(done.out.find("\x1b[0;1;33mVera [2J"), std::string::npos);
  EXPECT_EQ(done.out.find("\x1b[2J"), std::string::npos);
}

TEST_F(BulletinTest, ShowsTheFiveLatestItemsOfTheNewspaper) {
  // Seven items against a limit of five: 1 and 2 fall out, and 3 to 7 keep the order they were
  // added in.
  for (int i = 1; i <= 7; ++i) AddNews(f.door, "`!Item " + std::to_string(i) + " `3happened");
  testing::AdminResult done = RunAdminLine({"bulletin", Dir()});
  ASSERT_EQ(done.code, 0) << done.err;
  std::string news = done.out.substr(done.out.find("The latest news"));
  EXPECT_EQ(news,
            "The latest news\r\n"
            "    Item 3 happened!\r\n"
            "    Item 4 happened!\r\n"
            "    Item 5 happened!\r\n"
            "    Item 6 happened!\r\n"
            "    Item 7 happened!\r\n");
}

TEST_F(BulletinTest, Refusals) {
  EXPECT_EQ(RunAdminLine({"bulletin", Dir(), "--color"}).code, 2);
  std::filesystem::remove(f.dir.path() / "ZELTOR.DAT");
  testing::AdminResult missing = RunAdminLine({"bulletin", Dir()});
  EXPECT_EQ(missing.code, 1);
  // A leftover ZR.ERR would make keldo-admin check report a node that stopped.
  EXPECT_FALSE(std::filesystem::exists(f.dir.path() / "ZR.ERR"));
}

}  // namespace
}  // namespace keldo
