// The alley's command loop through whole visits: which keys it takes, the daily limits, 'B' and
// 'V', and where the prompt comes back.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/alley_player.h"
#include "support/alley_session.h"
#include "support/game_files.h"
#include "support/pictures.h"
#include "support/screen_text.h"

namespace keldo {
namespace {

using testing::AlleySession;
using testing::Count;
using testing::Trimmed;

// Draws the alley again: the picture's clear-screen.
constexpr std::string_view kClear = "\x1b[2J";

// What the caller gets for a visit in which he only quits.
std::string QuitAtOnce(const std::function<void(PlayerRecord&)>& edit) {
  AlleySession s;
  s.Player(edit);
  s.Play("Q");
  return s.received();
}

TEST(CommandLoopTest, AKeyWhoseDailyLimitIsUsedUpDoesNothingAtAll) {
  struct Case {
    char key;
    const char* limit;
    std::function<void(PlayerRecord&)> edit;
  };
  const Case cases[] = {
      {'I', "three dice games", [](PlayerRecord& r) { r.Set(player::DiceGames, uint8_t{3}); }},
      {'I', "more than three", [](PlayerRecord& r) { r.Set(player::DiceGames, uint8_t{200}); }},
      {'$', "no money on the ground",
       [](PlayerRecord& r) { r.Set(player::MoneyOnGround, uint8_t{0}); }},
      {'$', "the money found", [](PlayerRecord& r) { r.Set(player::MoneyFound, uint8_t{1}); }},
      {'T', "the payoff taken", [](PlayerRecord& r) { r.Set(player::PayoffTaken, uint8_t{1}); }},
      {'P', "the pill taken", [](PlayerRecord& r) { r.Set(player::PillTaken, uint8_t{9}); }},
      {'S', "a sabotage made", [](PlayerRecord& r) { r.Set(player::SabotagedToday, uint8_t{1}); }},
      {'B', "the fight fought", [](PlayerRecord& r) { r.Set(player::FoughtToday, uint8_t{1}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    AlleySession s;
    s.Player(c.edit);
    std::string keys = {c.key, static_cast<char>(c.key + ('a' - 'A')), 'Q'};
    if (c.key == '$') keys = "$$Q";
    EXPECT_EQ(s.Play(keys), 0);
    EXPECT_EQ(s.received(), QuitAtOnce(c.edit)) << "no message, no redraw, no prompt";
    EXPECT_EQ(testing::BytesOf(s.After()), [&] {
      PlayerRecord expected = testing::ReadPlayer(s.file("ZIRAVED.DAT"), 5);
      expected.Set(player::ChoiceMark, uint8_t{0});
      return testing::BytesOf(expected);
    }()) << "the record is as it was";
  }
}

TEST(CommandLoopTest, LowerCaseKeysWorkAndEnterIsNoCommand) {
  AlleySession s;
  EXPECT_EQ(s.Play("\rt\r \rq"), 0);
  EXPECT_EQ(Count(s.Shown(), "unsavory character"), 1);
  EXPECT_EQ(s.After().Get(player::PayoffTaken), 1);
  AlleySession quit;
  quit.Play("\r\rQ");
  EXPECT_EQ(quit.received(), QuitAtOnce(testing::ReadyForTheDay));
}

TEST(CommandLoopTest, ThePromptComesBackAtRowFifteenUnderTheClearedRows) {
  AlleySession s;
  s.keyboard().Type("TY Q");
  EXPECT_EQ(s.Run(AlleySession::LocalParams()), 0);
  EXPECT_EQ(Trimmed(s.screen().RowText(15)), "                   Your Command Harry V [$1,284] :");
  for (int row = 16; row <= 24; ++row) EXPECT_EQ(Trimmed(s.screen().RowText(row)), "") << row;
  EXPECT_EQ(Trimmed(s.screen().RowText(8)), "                   Your Command Harry V [$1,234] :")
      << "the first prompt, under the menu, stays";
}

// The ATM leaves its rows cleared: the long prompt comes back under them on row 15 (row 14 and
// a new line), and then once more at row 15 as after every command.
TEST(CommandLoopTest, AfterTheAtmTheLongPromptComesBackTwice) {
  AlleySession s;
  testing::WritePictures(s.dir());
  EXPECT_EQ(s.Play("A0\rQ"), 0);  // a PIN of 0 leaves the ATM at once
  const std::string& bytes = s.received();
  size_t back = bytes.rfind("\x1b[14;1f");
  ASSERT_NE(back, std::string::npos);
  const std::string prompt = std::string(19, ' ') + "Your Command Harry V [$1,234] : ";
  std::string rest = bytes.substr(back);
  EXPECT_EQ(testing::WithoutAnsi(rest).substr(0, 2 + 2 * prompt.size()), "\r\n" + prompt + prompt)
      << testing::WithoutAnsi(rest);
  size_t second = rest.find("\x1b[15;1f");
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(testing::WithoutAnsi(rest.substr(second)).substr(0, prompt.size()), prompt)
      << "no new line before the second one";
}

TEST(CommandLoopTest, DeepIntoTheAlleyFightsOnlyTheRanksThatFight) {
  struct Case {
    int rank;
    bool fights;
  };
  const Case cases[] = {{0, true}, {1, true},  {2, false}, {3, true},  {4, true},  {5, false},
                        {6, true}, {7, false}, {8, true},  {9, false}, {10, true}, {11, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rank);
    AlleySession s;
    s.Player([&](PlayerRecord& r) { r.Set(player::Rank, static_cast<uint8_t>(c.rank)); });
    // A fighter runs from the thugs at once, which ends the visit.
    EXPECT_EQ(s.Play(c.fights ? "BC Q" : "BbQ"), 0);
    const std::string& bytes = s.received();
    EXPECT_EQ(Count(s.Shown(), "thugs jump you!"), c.fights ? 1 : 0);
    // Every 'B' that finds nobody draws the alley and its menu again, then the prompt at row 15.
    int redrawn = c.fights ? 0 : 2;
    EXPECT_EQ(Count(bytes, kClear), c.fights ? 2 : 3) << "the alley, then the fight or the alley";
    EXPECT_EQ(Count(testing::WithoutAnsi(bytes), "Your Command Harry : "), redrawn)
        << "the menu's short prompt";
    EXPECT_EQ(Count(bytes, "\x1b[15;1f"), redrawn) << "then the prompt at row 15";
    EXPECT_EQ(s.After().Get(player::FoughtToday), c.fights ? 1 : 0);
  }
}

TEST(CommandLoopTest, ARankHandedToAnotherModuleLeavesWhenItIsListed) {
  AlleySession s;
  ModuleList list = testing::KeldoModuleList();
  list.SetExeName(6, "VIDUZ.EXE");
  testing::WriteModuleList(s.dir(), list);
  s.Player([](PlayerRecord& r) { r.Set(player::Rank, uint8_t{5}); });
  EXPECT_EQ(s.Play("BQ"), 0);
  EXPECT_EQ(testing::ReadFile(s.file("loadblak.5")), "6\r\n");
  EXPECT_EQ(Count(s.received(), kClear), 1) << "the module ended at the key";
}

TEST(CommandLoopTest, TheStatusScreenIsFollowedByTheAlley) {
  AlleySession s;
  // Each status screen waits for a key of its own.
  EXPECT_EQ(s.Play("vxVxQ"), 0);
  EXPECT_EQ(Count(s.received(), kClear), 5) << "the alley, then the panel and the alley twice";
  EXPECT_EQ(Count(s.Shown(), "<ANY KEY>"), 2);
  EXPECT_EQ(Count(s.received(), "\x1b[15;1f"), 2);
}

// The inbox is delivered at the top of every turn, before the menu key is read, and only in
// normal mode; the record it changed is written back.
TEST(CommandLoopTest, WaitingMessagesComeBeforeTheMenuKeyInNormalModeOnly) {
  const std::string transfer =
      "\xAETRANSFER\xAF\r\n3/7/26\r\n`!Bob\r\n3\r\n`!Bob sent you `0$250\r\n250\r\n\xAE"
      "EOM\xAF\r\n";
  for (bool test_mode : {false, true}) {
    SCOPED_TRACE(test_mode ? "test mode" : "normal mode");
    AlleySession s;
    s.Player([](PlayerRecord& r) { r.Set(player::BankMoney, int32_t{1000}); });
    testing::WriteFile(s.file("OLM.5"), transfer);
    std::vector<std::string> params = testing::Session::NormalParams();
    if (test_mode) params[2] = "2";
    EXPECT_EQ(s.Play("\rQ", 12345, params), 0);
    const std::string shown = s.Shown();
    size_t notice = shown.find("Bob sent you $250");
    EXPECT_EQ(notice != std::string::npos, !test_mode) << shown;
    EXPECT_EQ(std::filesystem::exists(s.file("OLM.5")), test_mode);
    if (test_mode) continue;
    EXPECT_LT(notice, shown.rfind("Your Command Harry V [$1,234]")) << "then the menu's prompt";
    EXPECT_EQ(s.After().Get(player::BankMoney), 1250);
  }
}

}  // namespace
}  // namespace keldo
