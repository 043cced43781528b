// The academy times through whole visits: loaded at start-up, shown by 'V' in the alley.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/academy_files.h"
#include "support/alley_session.h"
#include "support/game_files.h"

namespace keldo {
namespace {

using testing::AlleySession;

// Follows the academy's numbers from the files read at start-up to the status screen in the alley.
// A normal visit finds no Highs.dat, creates it with default holders and shows them beside the
// player's own times; test mode creates nothing and shows a shorter screen. In the keys, V opens
// the screen, x answers its prompt and Q leaves the alley.
TEST(AcademyVisitTest, StartUpCreatesHighsDatAndTheStatusScreenShowsTheTimes) {
  AlleySession s;
  // The visiting player 5 owns the sixth triple. The 1s before it would show as 00.01 if another
  // player's times were picked.
  testing::WriteAcademyFile(
      s.file("zpa.dat"),
      {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {2345, 7123, 1234}});
  EXPECT_EQ(s.Play("VxQ"), 0);
  EXPECT_EQ(testing::ReadFile(s.file("Highs.dat")),
            "`!Harry\r\n7722\r\n`!Harry\r\n7000\r\n`!Harry\r\n9999\r\n");
  std::string shown = s.Shown();
  EXPECT_NE(shown.find(" Barricade           23.45 sec \xB3Harry              77.22\xB3"),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find(" Mile Run       7 min 12.3 sec \xB3Harry             7:00.0\xB3"),
            std::string::npos);
  EXPECT_NE(shown.find(" Rope Climb          1.234 sec \xB3Harry              9.999\xB3"),
            std::string::npos);
  EXPECT_NE(shown.find("<ANY KEY>THE TEST ALLEY"), std::string::npos) << "then the alley";
}

TEST(AcademyVisitTest, TestModeReadsNoAcademyFileAndShowsThePlainBottom) {
  AlleySession s;
  testing::WriteAcademyFile(s.file("zpa.dat"), {});
  EXPECT_EQ(s.Play("VxQ", 1, {"1", "5", "2", "3", "3", "60", "1"}), 0);
  EXPECT_FALSE(std::filesystem::exists(s.file("Highs.dat")));
  std::string shown = s.Shown();
  EXPECT_NE(shown.find("Items in Pocket"), std::string::npos);
  EXPECT_EQ(shown.find("Best Times"), std::string::npos);
  // The shorter screen ends above the last row, so here a line break follows the prompt.
  EXPECT_NE(shown.find("<ANY KEY>\r\nTHE TEST ALLEY"), std::string::npos);
}

}  // namespace
}  // namespace keldo
