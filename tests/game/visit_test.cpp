/*
 * Checks what a visit shows the door about its player and what it does with a key chosen in the
 * menu. The fixture fills the record of player 12, and the tests pass a key and whether it is
 * allowed to KeyChosen, or call HandOffOnB directly. For some ranks an allowed B writes the fight
 * module's list entry to loadblak.12 and leaves by a ModuleEnd, which EndOf catches. The module
 * must be listed first, or nothing is handed off.
 */
#include "game/visit.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/module_list.h"
#include "door/door_input.h"
#include "game/hand_off.h"
#include "support/game_files.h"
#include "support/visit_fixture.h"

namespace keldo {
namespace {

using testing::ReadFile;
using testing::VisitFixture;
using testing::WriteFile;

class VisitTest : public ::testing::Test, public VisitFixture {
 protected:
  VisitTest() {
    // The player number becomes the ending of the hand-off file, loadblak.12.
    visit.CurrentPlayer = 12;
    visit.Record.Set(player::RealName, "Harry Smith");
    visit.Record.Set(player::Alias, "`!Harry");
    visit.Record.Set(player::PocketMoney, int32_t{-75});
  }
  void ListFightModuleAt(int entry) { visit.Modules.SetExeName(entry, "VIDUZ.EXE"); }
};

TEST_F(VisitTest, TheDoorShowsTheRecordsNameAliasAndPocket) {
  EXPECT_EQ(visit.StatusName(), "Harry Smith");
  EXPECT_EQ(visit.PromptAlias(), "`!Harry");
  EXPECT_EQ(visit.PromptPocket(), -75);
}

TEST_F(VisitTest, ControlBytesInTheNamesAreShownAsBlanks) {
  // The escape byte alone turns into a blank; the "[2J" after it is printable and stays.
  visit.Record.Set(player::RealName, "Harry\x1b[2J");
  visit.Record.Set(player::Alias, "`!Har\x07ry\x7f");
  EXPECT_EQ(visit.StatusName(), "Harry [2J");
  EXPECT_EQ(visit.PromptAlias(), "`!Har ry ") << "colour codes stay";
}

TEST_F(VisitTest, EveryKeyChosenClearsTheChoiceMark) {
  visit.Record.Set(player::ChoiceMark, uint8_t{7});
  visit.KeyChosen('X', false);
  EXPECT_EQ(visit.Record.Get(player::ChoiceMark), 0);
}

// Which ranks an allowed 'B' hands to the fight module: written out, not recomputed.
TEST_F(VisitTest, AnAllowedBHandsOffRanksTwoFiveSevenAndNine) {
  const bool handed_off[] = {false, false, true,  false, false, true,
                             false, true,  false, true,  false, false};
  ListFightModuleAt(4);
  for (int rank = 0; rank <= 11; ++rank) {
    visit.Record.Set(player::Rank, static_cast<uint8_t>(rank));
    // Clears away the file of an earlier rank, so that a missing file really means no hand-off for
    // this one.
    std::filesystem::remove(file("loadblak.12"));
    if (handed_off[rank]) {
      // Longer than the new text, so old bytes left behind would show in the comparison.
      WriteFile(file("loadblak.12"), "an old hand-off that is longer\r\n");
      ModuleEnd end = EndOf([&] { visit.KeyChosen('B', true); });
      EXPECT_EQ(end.code, 0);
      EXPECT_EQ(ReadFile(file("loadblak.12")), "4\r\n") << rank;
      EXPECT_FALSE(std::filesystem::exists(file("LOADBLAK.1X")));
    } else {
      // Must return normally: a ModuleEnd thrown here would fail the test.
      visit.KeyChosen('B', true);
      EXPECT_FALSE(std::filesystem::exists(file("loadblak.12"))) << rank;
    }
  }
}

TEST_F(VisitTest, BNotAllowedOrNoFightModuleHandsNothingOff) {
  visit.Record.Set(player::Rank, uint8_t{5});
  visit.KeyChosen('B', true);  // no entry names the fight module
  // From here on the module is listed, so what stops the next two calls is the refusal and then
  // the other key.
  ListFightModuleAt(6);
  visit.KeyChosen('B', false);
  visit.KeyChosen('Q', true);
  EXPECT_FALSE(std::filesystem::exists(file("loadblak.12")));
}

// The hand-off file is made afresh: a link planted under its name is replaced, not followed.
TEST_F(VisitTest, TheHandOffFileDoesNotFollowALink) {
  visit.Record.Set(player::Rank, uint8_t{9});
  ListFightModuleAt(3);
  WriteFile(file("victim"), "keep me");
  std::filesystem::create_symlink(file("victim"), file("loadblak.12"));
  EndOf([&] { HandOffOnB(visit); });
  EXPECT_EQ(ReadFile(file("victim")), "keep me");
  EXPECT_EQ(ReadFile(file("loadblak.12")), "3\r\n");
}

TEST_F(VisitTest, TheFirstListedFightModuleIsTheOneHandedTo) {
  visit.Record.Set(player::Rank, uint8_t{9});
  // Entry 11 is set before entry 3, so the result shows that the place in the list decides, not
  // the order of setting.
  ListFightModuleAt(11);
  ListFightModuleAt(3);
  EndOf([&] { HandOffOnB(visit); });
  EXPECT_EQ(ReadFile(file("loadblak.12")), "3\r\n");
}

}  // namespace
}  // namespace keldo
