// The sabotage: the player picker, the name search, the markers and the sale.
#include "alley/sabotage.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "alley/player_picker.h"
#include "base/text.h"
#include "exit/module_exit.h"
#include "support/alley_player.h"
#include "support/alley_session.h"
#include "support/game_files.h"
#include "support/pictures.h"
#include "support/seeds.h"
#include "support/visit_fixture.h"

namespace keldo {
namespace {

using testing::FreeSlot;
using testing::MakePlayer;
using testing::ReadFile;

constexpr uint8_t kMale = 0;
constexpr uint8_t kFemale = 1;

PlayerRecord Cop(int number, std::string_view alias, uint8_t sex) {
  PlayerRecord record = MakePlayer(number, alias, 1000);
  record.Set(player::Sex, sex);
  record.Set(player::Rank, uint8_t{4});
  record.Set(player::Esteem, int16_t{50});
  record.Set(player::SabotagedToday, uint8_t{0});
  return record;
}

class SabotageTest : public ::testing::Test, public testing::VisitFixture {
 protected:
  SabotageTest() { testing::WritePictures(dir.path()); }

  // Player 0 is me ("Smithers", male); the others as given, from record 1 on.
  void UseCops(std::vector<PlayerRecord> others) {
    std::vector<PlayerRecord> players = {Cop(0, "Smithers", kMale)};
    for (PlayerRecord& other : others) {
      other.Set(player::PlayerNo, static_cast<uint8_t>(players.size()));
      players.push_back(other);
    }
    UsePlayers(players, 0);
  }
  // The search's players: two Smiths around people who do not match.
  void UseSmiths() {
    UseCops({Cop(0, "Jones", kFemale), Cop(0, "`4Sm`2ith", kFemale), Cop(0, "Smithers", kMale),
             Cop(0, "Goldsmith", kMale), FreeSlot(0, true), FreeSlot(0, false)});
  }
  // Runs the sabotage with the keys in chunks (the first one at the picker) and returns row 4
  // at every wait after the first.
  std::vector<std::string> Play(std::vector<std::string> chunks) {
    std::vector<std::string> prompts;
    KeysInChunks(std::move(chunks), [&](size_t wait) {
      if (wait > 0) prompts.push_back(Row(4));
    });
    Sabotage(visit);
    return prompts;
  }
};

TEST_F(SabotageTest, ThePickerListsOtherPlayersOfTheOtherSexButNoFreeSlots) {
  std::string long_alias = "`!A`@B" + std::string(14, 'c');  // 20 characters, codes included
  UseCops({Cop(0, "Jones", kFemale), Cop(0, "Mike", kMale), FreeSlot(0, true), FreeSlot(0, false),
           Cop(0, long_alias, kFemale), Cop(0, "Smithers", kFemale)});
  std::vector<std::string> names = ListOtherPlayers(visit);
  EXPECT_EQ(names, (std::vector<std::string>{"Jones", long_alias, "Smithers"}));
}

// An alias another program wrote with control bytes in it reaches the caller with them made
// blanks, in the list and in the question: it cannot set his terminal's title, ring its bell or
// clear his screen.  The search still finds the name.
TEST_F(SabotageTest, ControlBytesInAnotherPlayersAliasAreShownAsBlanks) {
  const std::string hostile = "Ev\x1b]0;x\x07il\r\n";
  UseCops({Cop(0, "Jones", kFemale), Cop(0, hostile, kFemale)});
  testing::ScriptedLink& caller = Remote();
  for (char c : std::string("\x1b"
                            "ev\rN\r"))
    caller.input.push_back(static_cast<uint8_t>(c));
  Sabotage(visit);
  EXPECT_EQ(ListOtherPlayers(visit)[1], "Ev ]0;x il  ");
  const std::string shown = testing::WithoutAnsi(caller.sent_);
  EXPECT_NE(shown.find("Ev ]0;x il  "), std::string::npos) << "in the list";
  EXPECT_NE(shown.find("You Mean Ev ]0;x il  ?"), std::string::npos) << shown;
  EXPECT_EQ(caller.sent_.find('\x07'), std::string::npos) << "a bell reached the caller";
  EXPECT_EQ(caller.sent_.find("\x1b]"), std::string::npos) << "an OSC sequence reached the caller";
}

TEST_F(SabotageTest, ThePickerScrollsTenNamesAtATime) {
  std::vector<PlayerRecord> others;
  for (int i = 0; i < 12; ++i) others.push_back(Cop(0, "Lady" + std::to_string(i), kFemale));
  struct Case {
    const char* keys;
    int top;  // the first name shown afterwards
  };
  const Case cases[] = {{"]]]", 2}, {"[", 0}, {"]", 1}, {"]]][", 1}, {"PPPPH", 1}, {"p", 1}};
  for (const Case& c : cases) {
    UseCops(others);
    std::vector<std::string> rows;
    KeysInChunks({c.keys, "\x1b\r"}, [&](size_t wait) {
      if (wait != 1) return;
      for (int row = 7; row <= 16; ++row) rows.push_back(Row(row));
    });
    Sabotage(visit);
    ASSERT_EQ(rows.size(), 10u) << c.keys;
    for (int j = 0; j < 10; ++j) {
      EXPECT_NE(rows[j].find("Lady" + std::to_string(c.top + j) + " "), std::string::npos)
          << c.keys << " row " << 7 + j << ": " << rows[j];
    }
  }
}

TEST_F(SabotageTest, ThePickerBoxFramesTheListAndItsHelp) {
  UseSmiths();
  std::vector<std::string> rows;
  KeysInChunks({"", "\x1b\r"}, [&](size_t wait) {
    if (wait == 1) {
      for (int row = 6; row <= 20; ++row) rows.push_back(screen().RowText(row).substr(24, 24));
    }
  });
  Sabotage(visit);
  ASSERT_EQ(rows.size(), 15u);
  EXPECT_EQ(rows[0].front(), '\xC9');  // the box's corners, at columns 25 and 48
  EXPECT_EQ(rows[0].back(), '\xBB');
  EXPECT_EQ(rows[14].front(), '\xC8');
  EXPECT_EQ(rows[1], "\xBA Jones                \xBA");
  EXPECT_EQ(rows[12], "\xBA   Use [ and ] keys   \xBA");
  EXPECT_EQ(rows[13], "\xBA     ESC to QUIT      \xBA");
}

TEST_F(SabotageTest, NoOneAvailableShowsANoticeAndThenAsksForTheName) {
  UseCops({Cop(0, "Mike", kMale), FreeSlot(0, true)});
  std::string notice;
  KeysInChunks({"", "x", "\r"}, [&](size_t wait) {
    if (wait == 0) notice = Row(9) + "|" + Row(11);
  });
  Sabotage(visit);
  EXPECT_EQ(notice, std::string(31, ' ') + "Sorry, no one is available at this time!|" +
                        std::string(31, ' ') + "<10-4>");
  EXPECT_EQ(OnDisk(0).Get(player::SabotagedToday), 0);
}

TEST_F(SabotageTest, TheNameSearchGoesThroughTheFileInOrder) {
  struct Case {
    const char* what;
    std::vector<std::string> chunks;  // after the picker's ESC
    std::vector<std::string> offers;  // the name each "You Mean" asked about
  };
  const Case cases[] = {
      // Colour codes do not hide a name; my own record is skipped by its exact alias, the
      // other Smithers (same sex, not in the list) is found.
      {"two no's", {"smi\r", "N", "N", "N", "\r"}, {"`4Sm`2ith", "Smithers", "Goldsmith"}},
      {"capitals", {"GOLD\r", "N", "\r"}, {"Goldsmith"}},
      {"free slot", {"open\r", "N", "\r"}, {"\xAEOPEN ACCOUNT\xAF"}},
      {"nobody", {"zed\r", "\r"}, {}},
  };
  for (const Case& c : cases) {
    UseSmiths();
    std::vector<std::string> chunks = {"\x1b"};
    chunks.insert(chunks.end(), c.chunks.begin(), c.chunks.end());
    std::vector<std::string> offers;
    KeysInChunks(chunks, [&](size_t) {
      std::string row = screen().RowText(4);
      size_t at = row.find("You Mean ");
      if (at != 35) return;
      size_t end = row.find("?  [Y/N] : ");
      offers.push_back(row.substr(at + 9, end - at - 9));
    });
    Sabotage(visit);
    std::vector<std::string> want;
    for (const std::string& offer : c.offers) want.push_back(StripCodes(offer));
    EXPECT_EQ(offers, want) << c.what;
    EXPECT_EQ(visit.Record.Get(player::SabotagedToday), 0) << c.what;
    EXPECT_EQ(visit.Record.Get(player::Alias), "Smithers") << c.what;
  }
}

TEST_F(SabotageTest, ACopWithAMarkerIsBeyondReproach) {
  UseSmiths();
  testing::WriteFile(file("SABOTAGE.2"), "");
  std::string refusal;
  KeysInChunks({"\x1b", "smi\r", "Y", "x", "N", "N", "\r"}, [&](size_t wait) {
    if (wait == 3) refusal = Row(4);
  });
  Sabotage(visit);
  EXPECT_NE(refusal.find("  Smith is beyond reproach!"), std::string::npos) << refusal;
  EXPECT_FALSE(std::filesystem::exists(file("OLM.2")));
  EXPECT_EQ(visit.Record.Get(player::SabotagedToday), 0);
}

TEST_F(SabotageTest, TheSaleCostsMoneyAndEsteem) {
  struct Case {
    const char* what;
    int16_t esteem;
    std::vector<std::string> sale;  // keys at the sale
    int level;                      // 0: nothing bought
    int32_t pocket;                 // afterwards
    int loss;                       // esteem lost, 0 when it would take more than there is
  };
  // The draw out of the rank (4) is 3, so a sabotage of level n costs 3 + 2n esteem.
  const Case cases[] = {
      {"too dear, then level 2", 50, {"3", "x", "2", "x"}, 2, 200, 7},
      {"level 1", 50, {"1", "x"}, 1, 600, 5},
      {"little esteem", 3, {"2", "x"}, 2, 200, 0},
      {"quit", 50, {"Q"}, 0, 1000, 0},
  };
  const uint32_t seed = testing::FindSeed([](Random& random) { return random(4) == 3; });
  for (const Case& c : cases) {
    UseSmiths();
    visit.Record.Set(player::Esteem, c.esteem);
    visit.random.Seed(seed);
    std::vector<std::string> chunks = {"\x1b", "gold\r", "Y"};
    chunks.insert(chunks.end(), c.sale.begin(), c.sale.end());
    std::string deed;
    KeysInChunks(chunks, [&](size_t wait) {
      if (wait + 1 == chunks.size() && c.level != 0) deed = Row(13);
    });
    Sabotage(visit);

    EXPECT_EQ(visit.Record.Get(player::PocketMoney), c.pocket) << c.what;
    EXPECT_EQ(visit.Record.Get(player::SabotagedToday), c.level != 0 ? 1 : 0) << c.what;
    if (c.level == 0) {
      EXPECT_FALSE(std::filesystem::exists(file("OLM.4"))) << c.what;
      EXPECT_EQ(visit.Record.Get(player::Esteem), c.esteem) << c.what;
      continue;
    }
    EXPECT_EQ(ReadFile(file("OLM.4")), "\xAESABOTAGE\xAF\r\n3/7/26\r\nSmithers\r\n0\r\n" +
                                           std::to_string(c.level) +
                                           "\r\n\xAE"
                                           "EOM\xAF\r\n")
        << c.what;
    std::filesystem::remove(file("OLM.4"));
    EXPECT_EQ(visit.Record.Get(player::Esteem), c.esteem - c.loss) << c.what;
    if (c.loss == 0) {
      EXPECT_NE(deed.find("Your evil deed has been done!"), std::string::npos) << deed;
    } else {
      EXPECT_NE(deed.find("Your evil deed has been done but you lose " + std::to_string(c.loss) +
                          " esteem!"),
                std::string::npos)
          << deed;
    }
  }
}

TEST_F(SabotageTest, TheSaleShowsThreePricesByRankAndThePocket) {
  UseSmiths();  // rank 4, $1,000
  // Rows 6..15 at the level key (wait 3), the refusal's 10-4 (wait 4), the level key again.
  std::vector<std::vector<std::string>> shown;
  KeysInChunks({"\x1b", "gold\r", "Y", "3", "x", "Q"}, [&](size_t wait) {
    if (wait < 3) return;
    shown.emplace_back();
    for (int row = 6; row <= 15; ++row) shown.back().push_back(Row(row));
  });
  Sabotage(visit);
  ASSERT_EQ(shown.size(), 3u);
  const std::vector<std::string>& levels = shown[0];
  const std::vector<std::string>& refusal = shown[1];
  const std::vector<std::string>& again = shown[2];
  const std::vector<std::string> offer = {"  (1) $400 Sabotage",
                                          "  (2) $800 Sabotage",
                                          "  (3) $1,200 Sabotage",
                                          "  (Q) Quit",
                                          "",
                                          "  Which sabotage? [$1,000] :",
                                          "",
                                          "",
                                          "",
                                          ""};
  EXPECT_EQ(levels, offer);
  EXPECT_EQ(refusal[7], "  You don't have enough money!");
  EXPECT_NE(refusal[9].find("10-4"), std::string::npos) << refusal[9];
  EXPECT_EQ(again, offer) << "the refusal is cleared and the levels asked again";
  EXPECT_EQ(visit.Record.Get(player::PocketMoney), 1000);
  EXPECT_EQ(visit.Record.Get(player::SabotagedToday), 0);
}

TEST_F(SabotageTest, AHangUpWhileOthersAreShownLeavesTheOwnRecordOnDisk) {
  // The caller hangs up at each waiting point; the exit procedure then writes the record it
  // holds, which must be the player's own and not the last one the scan read.
  struct Case {
    const char* what;
    bool anyone;
    const char* keys;
  };
  const Case cases[] = {
      {"the list", true, ""},
      {"the notice", false, ""},
      {"the question", true, "\x1bsmi\r"},
      {"the sale", true, "\x1bsmi\rY"},
  };
  for (const Case& c : cases) {
    if (c.anyone) {
      UseSmiths();
    } else {
      UseCops({Cop(0, "Mike", kMale)});
    }
    PlayerRecord mine = OnDisk(0);
    testing::ScriptedLink& caller = Remote();
    for (const char* k = c.keys; *k != '\0'; ++k) caller.input.push_back(uint8_t(*k));
    ModuleEnd end = EndOf([&] { Sabotage(visit); });
    EXPECT_EQ(end.code, 0) << c.what;
    ModuleExit(visit, end);
    PlayerRecord after = OnDisk(0);
    after.Set(player::ChoiceMark, mine.Get(player::ChoiceMark));
    EXPECT_EQ(after, mine) << c.what;
  }
}

TEST_F(SabotageTest, AVictimWhoseMessageFileCannotBeCreatedStopsTheModule) {
  UseSmiths();
  std::filesystem::create_directory(file("OLM.4"));
  KeysInChunks({"\x1b", "gold\r", "Y", "1"});
  const int32_t pocket = visit.Record.Get(player::PocketMoney);
  ModuleEnd end = EndOf([&] { Sabotage(visit); });
  EXPECT_EQ(end.code, 11);
  EXPECT_NE(screen().Text().find("Error: Opening df file"), std::string::npos);
  // The exit procedure saves the record: a sabotage whose notice was never sent costs nothing.
  EXPECT_EQ(visit.Record.Get(player::PocketMoney), pocket);
  EXPECT_EQ(visit.Record.Get(player::SabotagedToday), 0);
}

TEST(SabotageSession, AHangUpAtThePickerLeavesTheOwnRecordOnDisk) {
  // The whole visit: the caller presses S and hangs up while the list (or the notice that no
  // one is available) waits for a key; the exit procedure writes the record it holds.
  for (bool anyone : {true, false}) {
    testing::AlleySession s;
    testing::WritePictures(s.dir());
    s.Player([](PlayerRecord& me) { me.Set(player::Sex, kMale); });
    for (int other : {0, 1, 2, 3, 4, 6, 7}) {
      testing::EditPlayer(s.file("ZELTOR.DAT"), other, [&](PlayerRecord& record) {
        record.Set(player::Sex, anyone && other >= 6 ? kFemale : kMale);
      });
    }
    PlayerRecord before = testing::ReadPlayer(s.file("ZELTOR.DAT"), 5);
    EXPECT_EQ(s.Play("S"), 0);
    std::string shown = s.Shown();
    EXPECT_EQ(shown.find("Cop7") != std::string::npos, anyone);
    EXPECT_EQ(shown.find("Sorry, no one is available") != std::string::npos, !anyone);
    PlayerRecord after = s.After();
    after.Set(player::ChoiceMark, before.Get(player::ChoiceMark));
    EXPECT_EQ(after, before) << (anyone ? "the list" : "the notice");
  }
}

}  // namespace
}  // namespace keldo
