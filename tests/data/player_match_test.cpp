// Which record of the player file a BBS caller plays, by name.
#include "data/player_match.h"

#include <gtest/gtest.h>

#include "support/case_name.h"
#include "support/door_fixture.h"
#include "support/game_files.h"

namespace keldo {
namespace {

using testing::MakePlayer;

// Codes go first and the outer blanks after them, while the blank between two names stays. A name
// made only of codes ends up as an empty key, which must not count as equal to another empty name.
TEST(NameKey, DropsColourCodesBlanksAndCase) {
  EXPECT_EQ(NameKey("`!Vera `3Vice "), "VERA VICE");
  EXPECT_EQ(NameKey("  vera vice"), "VERA VICE");
  EXPECT_EQ(NameKey("`%`!"), "");
  EXPECT_EQ(NameKey("Joe`"), "JOE");  // a backtick at the end takes nothing with it
}

PlayerRecord Named(std::string_view alias, std::string_view real_name) {
  PlayerRecord record = MakePlayer(0, alias);
  record.Set(player::RealName, real_name);
  return record;
}

// The strengths rank which names agree: 4 for alias and handle, 3 for the two real names, 2 for
// the alias and the caller's real name, 1 for the record's real name and the handle, 0 for none.
// `name` becomes part of the test's name, where GoogleTest takes only letters, digits and
// underscores.
struct MatchCase {
  const char* name;
  const char* alias;
  const char* real_name;
  const char* handle;
  const char* caller_name;
  int strength;
};

class MatchStrengthTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchStrengthTest, RanksTheMatch) {
  const MatchCase& c = GetParam();
  EXPECT_EQ(MatchStrength(Named(c.alias, c.real_name), {c.handle, c.caller_name}), c.strength);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MatchStrengthTest,
    ::testing::Values(
        MatchCase{"alias_is_handle", "`!Vera", "Vera Vice", "vera", "Someone Else", 4},
        MatchCase{"colour_codes_in_the_handle", "Vera", "", "`4VERA`0", "", 4},
        MatchCase{"real_names", "Sarge", "Vera Vice", "Vix", "vera vice", 3},
        MatchCase{"alias_is_real_name", "Vera Vice", "Somebody", "Vix", "Vera Vice", 2},
        MatchCase{"real_name_is_handle", "Sarge", "Vix", "vix", "Vera Vice", 1},
        MatchCase{"no_match", "Sarge", "Sam Stone", "Vix", "Vera Vice", 0},
        MatchCase{"part_of_a_name_is_no_match", "Vera", "Vera Vice", "Ver", "Vera Vic", 0},
        MatchCase{"empty_names_match_nothing", "", "", "", "", 0},
        MatchCase{"an_empty_alias_is_not_an_empty_handle", "`!", "Sam Stone", "", "Vera Vice", 0}),
    testing::CaseName<MatchCase>);

class FindCallersPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<PlayerRecord> players;
    for (int i = 0; i < 6; ++i) players.push_back(MakePlayer(i, "Cop" + std::to_string(i)));
    // Players 1 and 3 compete for the caller name "Vera Vice", one by real name and the other by
    // alias, so the ranking has to decide between them.
    players[1] = Named("Vix", "Vera Vice");  // her real name is another's alias
    players[3] = Named("`!Vera `3Vice", "Ann Other");
    players[4] = Named("Harry", "Harold Vance");
    players[5] = Named("Harry", "Harry Twin");  // the same alias again: the first one plays
    testing::WritePlayerFile(fixture.file("ZELTOR.DAT"), players);
  }

  // Gives the index of the record to play, or nullopt when none matches; index 0 is a valid answer
  // and must not be taken for a failure.
  std::optional<int> Find(const char* handle, const char* real_name) {
    return FindCallersPlayer(fixture.door, "ZELTOR.DAT", {handle, real_name});
  }

  testing::DoorFixture fixture;
};

TEST_F(FindCallersPlayerTest, TheBestMatchFirstInTheFile) {
  EXPECT_EQ(Find("vera vice", ""), 3) << "an alias with colour codes";
  EXPECT_EQ(Find("Vix", "Vera Vice"), 1);
  // Player 1 matches by real name with strength 3 and player 3 by alias with strength 2.
  EXPECT_EQ(Find("", "Vera Vice"), 1)
      << "her real name is player 1's; player 3's alias ranks lower";
  EXPECT_EQ(Find("Nobody", "Vera Vice"), 1);
  // Players 4 and 5 both reach strength 4 through their alias, so the lower index wins. That
  // player 5's real name fits as well adds nothing, because strengths are not summed.
  EXPECT_EQ(Find("HARRY", "Harry Twin"), 4) << "an alias beats a real name";
  EXPECT_EQ(Find("cop2", ""), 2);
}

TEST_F(FindCallersPlayerTest, NoMatchingRecord) {
  EXPECT_EQ(Find("Nobody", "Nobody At All"), std::nullopt);
  EXPECT_EQ(Find("", ""), std::nullopt);
  // "Cop" begins several aliases in the file, but only a whole name matches.
  EXPECT_EQ(Find("Cop", ""), std::nullopt);
}

}  // namespace
}  // namespace keldo
