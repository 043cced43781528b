// Which record of the player file a BBS caller plays, by name.
#include "data/player_match.h"

#include <gtest/gtest.h>

#include "support/case_name.h"
#include "support/door_fixture.h"
#include "support/game_files.h"

namespace keldo {
namespace {

using testing::MakePlayer;

// Both keys trim blanks at the ends and fold to upper case, but only NameKey drops each backtick
// together with the character after it. "`!Vera `3Vice " loses "`!" and "`3" and becomes VERA
// VICE, while a caller's "S`1arge" keeps its code and so cannot equal the key SARGE.
TEST(NameKeys, ARecordsNameLosesItsColourCodesACallersOnlyItsBlanks) {
  EXPECT_EQ(NameKey("`!Vera `3Vice "), "VERA VICE");
  EXPECT_EQ(NameKey("`%`!"), "");
  EXPECT_EQ(NameKey("Joe`"), "JOE");  // a backtick at the end takes nothing with it
  EXPECT_EQ(CallerNameKey("  vera vice\t"), "VERA VICE");
  EXPECT_EQ(CallerNameKey("S`1arge"), "S`1ARGE");
}

TEST(NameKeys, NoHandlePlaysAFreeSlot) {
  // A free slot's alias is empty, blank, nothing but colour codes, or OPEN ACCOUNT between the
  // bytes AE and AF. Each is tried against its own text and its own key, the handles most likely
  // to match it.
  for (const char* alias : {"", "   ", "`!", "\xAEOPEN ACCOUNT\xAF", " `4\xAEopen account\xAF "}) {
    EXPECT_FALSE(AliasIsHandle(alias, alias)) << alias;
    EXPECT_FALSE(AliasIsHandle(alias, NameKey(alias))) << alias;
  }
  // Without the two bracket bytes the words are an ordinary alias, which a caller may hold.
  EXPECT_TRUE(AliasIsHandle("OPEN ACCOUNT", "open account"));
  EXPECT_TRUE(SameAlias("`!Sarge", " SARGE"));
  EXPECT_TRUE(SameAlias("`!Sarge", "S`1arge")) << "two aliases lose their colour codes alike";
  EXPECT_FALSE(SameAlias("Sarge", "Sarge2"));
  // Both keys are empty here, and two empty keys do not count as the same alias.
  EXPECT_FALSE(SameAlias("`!", ""));
}

PlayerRecord Named(std::string_view alias, std::string_view real_name) {
  PlayerRecord record = MakePlayer(0, alias);
  record.Set(player::RealName, real_name);
  return record;
}

// The game has Sarge (real name Sam Sysop), a free slot a retired player's real name was left
// in, and Evil's own record.  BBS users try to play Sarge.
struct CallerCase {
  const char* name;
  const char* handle;
  const char* real_name;
  // The expected values are record indexes counted from 0; nullopt means the caller gets no
  // record.
  std::optional<int> plays;             // REALNAMES OFF, the default
  std::optional<int> plays_real_names;  // REALNAMES ON
};

class CallerMatchTest : public ::testing::TestWithParam<CallerCase> {
 protected:
  void SetUp() override {
    // The order here fixes the indexes the cases expect: Sarge 0, the free slot 1, Evil 2, the
    // empty alias 3.
    testing::WritePlayerFile(
        fixture.file("ZELTOR.DAT"),
        {Named("`!Sarge", "Sam Sysop"), Named("\xAEOPEN ACCOUNT\xAF", "Old Timer"),
         Named("Evil", "Ed Villain"), Named("", "Nobody Here")});
  }
  testing::DoorFixture fixture;
};

TEST_P(CallerMatchTest, PlaysTheRecordOfHisHandleOnly) {
  const CallerCase& c = GetParam();
  const CallerNames caller{c.handle, c.real_name};
  EXPECT_EQ(FindCallersPlayer(fixture.door, "ZELTOR.DAT", caller, {}), c.plays);
  EXPECT_EQ(FindCallersPlayer(fixture.door, "ZELTOR.DAT", caller, {.RealNames = true}),
            c.plays_real_names);
}

// The handle is looked for in the whole file before the real name counts: Evil with the real name
// Sam Sysop gets 2, although record 0 carries that real name and comes first.
INSTANTIATE_TEST_SUITE_P(
    Cases, CallerMatchTest,
    ::testing::Values(
        CallerCase{"his_own_handle", "Sarge", "Sam Sysop", 0, 0},
        CallerCase{"case_and_blanks_at_the_ends", "  SARGE  ", "Whoever", 0, 0},
        CallerCase{"a_real_name_typed_as_the_alias", "Newbie", "Sarge", std::nullopt, std::nullopt},
        CallerCase{"a_handle_that_is_the_real_name", "Sam Sysop", "Whoever", std::nullopt,
                   std::nullopt},
        CallerCase{"colour_codes_in_the_handle", "S`1arge", "", std::nullopt, std::nullopt},
        CallerCase{"the_real_name_with_real_names_on", "Sammy", "  sam sysop ", std::nullopt, 0},
        CallerCase{"the_handle_before_the_real_name", "Evil", "Sam Sysop", 2, 2},
        CallerCase{"open_account_in_code_page_437", "\xAEOPEN ACCOUNT\xAF", "", std::nullopt,
                   std::nullopt},
        CallerCase{"open_account_in_utf8",
                   "\xC2\xAB"
                   "OPEN ACCOUNT\xC2\xBB",
                   "", std::nullopt, std::nullopt},
        CallerCase{"a_free_slots_old_real_name", "Oldie", "Old Timer", std::nullopt, std::nullopt},
        CallerCase{"an_empty_alias_is_no_empty_handle", "", "Nobody Here", std::nullopt,
                   std::nullopt},
        CallerCase{"part_of_a_name", "Sarg", "Sam Sysop X", std::nullopt, std::nullopt}),
    testing::CaseName<CallerCase>);

TEST(FindCallersPlayer, TheFirstOfTwoEqualAliases) {
  testing::DoorFixture fixture;
  std::vector<PlayerRecord> players;
  for (int i = 0; i < 6; ++i) players.push_back(MakePlayer(i, "Cop" + std::to_string(i)));
  players[4] = Named("Harry", "Harold Vance");
  // Its key is HARRY, the same as record 4's, and its real name is the one the caller below gives;
  // the lower index still wins.
  players[5] = Named("`2harry", "Harry Twin");
  testing::WritePlayerFile(fixture.file("ZELTOR.DAT"), players);
  EXPECT_EQ(FindCallersPlayer(fixture.door, "ZELTOR.DAT", {"HARRY", "Harry Twin"}, {}), 4);
  EXPECT_EQ(FindCallersPlayer(fixture.door, "ZELTOR.DAT", {"cop2", ""}, {}), 2);
  // Cop begins four of the aliases but equals none, so a prefix finds nothing.
  EXPECT_EQ(FindCallersPlayer(fixture.door, "ZELTOR.DAT", {"Cop", ""}, {}), std::nullopt);
}

}  // namespace
}  // namespace keldo
