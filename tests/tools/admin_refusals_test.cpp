// What set and send refuse: values the game gives no meaning, a player in the alley, a
// recipient the player file lacks; and root's keldo-admin leaving the game's files the game's.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

#include "data/player_record.h"
#include "game_ranges.h"
#include "platform/process_identity.h"
#include "record_fields.h"
#include "support/case_name.h"
#include "support/game_files.h"
#include "support/session.h"
#include "tools/admin_run.h"

namespace keldo {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::RecordByte;
using testing::RunAdminLine;

// Five players, numbers 0 to 4, with the same alias: these tests tell them apart by number only.
class RefusalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<PlayerRecord> records;
    for (int i = 0; i < 5; ++i) records.push_back(testing::MakePlayer(i, "Player"));
    testing::WritePlayerFile(file("ZELTOR.DAT"), records);
  }
  std::string dir() const { return dir_.path().string(); }
  fs::path file(std::string_view name) const { return dir_.path() / name; }

  testing::TempDir dir_;
};

// One value for one field, with the place and the byte it must end up as, so that the check does
// not go through the code that stored it.
struct RangeCase {
  const char* name;
  const char* field;
  const char* value;
  bool meaningful;  // taken without --force
  // Counted from the start of the record; RecordByte turns it into a place in the file.
  size_t offset;
  char stored;  // the field's (first) byte once taken
};

class SetRangeTest : public RefusalTest, public ::testing::WithParamInterface<RangeCase> {};

// A value outside the range takes two runs: the first must leave the file as it was and name
// --force, the second stores the value. Both kinds of case then meet in the same check of the
// stored byte.
TEST_P(SetRangeTest, RefusesWhatTheGameGivesNoMeaningUnlessForced) {
  const RangeCase& c = GetParam();
  std::string before = ReadFile(file("ZELTOR.DAT"));
  testing::AdminResult r = RunAdminLine({"set", dir(), "2", c.field, c.value});
  if (c.meaningful) {
    EXPECT_EQ(r.code, 0) << r.err;
  } else {
    EXPECT_EQ(r.code, 2);
    // The message has to quote the value as typed and offer the way round in the same breath.
    EXPECT_NE(r.err.find(std::string(", not ") + c.value + " (--force stores it all the same)"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(ReadFile(file("ZELTOR.DAT")), before);
    r = RunAdminLine({"set", dir(), "2", c.field, c.value, "--force"});
    EXPECT_EQ(r.code, 0) << r.err;
  }
  EXPECT_EQ(ReadFile(file("ZELTOR.DAT"))[RecordByte(2, c.offset)], c.stored);
}

// Ranges are tried at their edges: for Rank 1 and 10 are taken, 0 and 11 are not. Pocket slots lie
// one byte apart from offset 94, so Pocket4 is at 98 and Pocket9 at 103. 99 is taken as the empty
// slot although 61 and 98 are not. Values over 127 are written as escapes because char may be
// signed: 200 is 0xC8. The lower-case "gear" shows that a field's name is found whatever its case.
INSTANTIATE_TEST_SUITE_P(
    Fields, SetRangeTest,
    ::testing::Values(RangeCase{"RankZero", "Rank", "0", false, 73, 0},
                      RangeCase{"RankOne", "Rank", "1", true, 73, 1},
                      RangeCase{"RankTen", "Rank", "10", true, 73, 10},
                      RangeCase{"RankEleven", "Rank", "11", false, 73, 11},
                      RangeCase{"WeaponIllegal", "Weapon", "11", true, 79, 11},
                      RangeCase{"WeaponTwelve", "Weapon", "12", false, 79, 12},
                      RangeCase{"GearZero", "Gear", "0", true, 80, 0},
                      RangeCase{"GearTwelve", "gear", "12", false, 80, 12},
                      RangeCase{"TwinkieInAPocket", "Pocket0", "0", true, 94, 0},
                      RangeCase{"LastItem", "Pocket9", "60", true, 103, 60},
                      RangeCase{"ItemSixtyOne", "Pocket9", "61", false, 103, 61},
                      RangeCase{"ItemNinetyEight", "Pocket4", "98", false, 98, 98},
                      RangeCase{"EmptySlot", "Pocket4", "99", true, 98, 99},
                      RangeCase{"PayoffTaken", "PayoffTaken", "1", true, 146, 1},
                      RangeCase{"PayoffTwice", "PayoffTaken", "2", false, 146, 2},
                      RangeCase{"FoughtTwice", "FoughtToday", "2", false, 188, 2},
                      RangeCase{"AtmHackedTwice", "AtmHackedToday", "255", false, 143, '\xFF'},
                      RangeCase{"ThreeDiceGames", "DiceGames", "3", true, 259, 3},
                      RangeCase{"FourDiceGames", "DiceGames", "4", false, 259, 4},
                      RangeCase{"NoRangeOfTheGame", "MostWanted", "200", true, 93, '\xC8'}),
    testing::CaseName<RangeCase>);

// The ranges set goes by, as its --help and README give them.
TEST(SetRanges, AreTheGameTables) {
  struct Range {
    const char* field;
    const char* values;  // nullptr: none of the game's
  };
  std::string help = RunAdminLine({"set", "--help"}).out;
  for (const Range& r :
       {Range{"Rank", "1..10"}, Range{"Weapon", "0..11"}, Range{"Gear", "0..11"},
        Range{"Pocket0", "0..60, 99"}, Range{"Pocket9", "0..60, 99"}, Range{"DiceGames", "0..3"},
        Range{"PayoffTaken", "0, 1"}, Range{"MoneyFound", "0, 1"}, Range{"PillTaken", "0, 1"},
        Range{"SabotagedToday", "0, 1"}, Range{"FoughtToday", "0, 1"},
        Range{"AtmHackedToday", "0, 1"}, Range{"PocketValue0", nullptr},
        Range{"MostWanted", nullptr}, Range{"Sex", nullptr}, Range{"Health", nullptr}}) {
    // The result of FindField is dereferenced at once, so the names in the list above must be real
    // fields.
    const admin::GameRange* range = admin::GameRangeOf(*admin::FindField(r.field));
    if (r.values == nullptr) {
      EXPECT_EQ(range, nullptr) << r.field;
      // A field without a range has nothing further to compare, and the null pointer must not
      // reach RangeText.
      continue;
    }
    // An ASSERT, as the next line dereferences the pointer; a failure ends the test with the
    // remaining fields unchecked.
    ASSERT_NE(range, nullptr) << r.field;
    EXPECT_EQ(admin::RangeText(*range), r.values) << r.field;
  }
  // The help text groups fields, so it is searched for its own wording and not for the table's:
  // "0..60, 99" there reads "0..60 or 99 (empty)".
  for (const char* text :
       {"Rank 1..10", "Weapon 0..11", "Gear 0..11", "Pocket0..Pocket9 0..60 or 99 (empty)",
        "DiceGames 0..3", "0 or 1 for PayoffTaken,"}) {
    EXPECT_NE(help.find(text), std::string::npos) << text;
  }
}

TEST_F(RefusalTest, SetTakesForceOnlyAfterTheValue) {
  std::string before = ReadFile(file("ZELTOR.DAT"));
  // A misspelt option must stop the command even though 4 is a good Rank; ignoring it would hide
  // the mistake.
  testing::AdminResult r = RunAdminLine({"set", dir(), "2", "Rank", "4", "--forse"});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "keldo-admin: set: after VALUE only --force may follow, not \"--forse\"\n");
  // As the value, "--force" is a text like any other.
  r = RunAdminLine({"set", dir(), "2", "Alias", "--force"});
  EXPECT_EQ(r.out, "Player 2 Alias: \"Player\" -> \"--force\"\n");
  // In the value's place the word is no option, and as a Rank it is not a number, so the command
  // fails with the code for a wrong command line.
  EXPECT_EQ(RunAdminLine({"set", dir(), "2", "Rank", "--force"}).code, 2);
}

// The marker of a node that runs (this test program's own identity) or one that is gone.
struct InAlleyCase {
  const char* name;
  bool live;
};

class InAlleyTest : public RefusalTest, public ::testing::WithParamInterface<InAlleyCase> {
 protected:
  void Mark(int player) {
    // Both markers have the same file name, so only the identity inside can tell a running node
    // from one that is gone.
    std::string identity = GetParam().live ? OwnProcessIdentity() : "4242 1 gone-boot";
    testing::WriteFile(file("INALLEY." + std::to_string(player)), identity + "\n");
  }
};

// A live marker takes two runs, refused and then forced; a stale one lets the first run through
// without a word about the alley. The checks after the branches hold for whichever run came last.
TEST_P(InAlleyTest, SetRefusesAPlayerInTheAlleyUnlessForced) {
  Mark(3);
  std::string before = ReadFile(file("ZELTOR.DAT"));
  testing::AdminResult r = RunAdminLine({"set", dir(), "3", "PocketMoney", "900"});
  if (GetParam().live) {
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err,
              "keldo-admin: set: player 3 is in the alley on a node now (INALLEY.3): his node "
              "writes its own copy of the record back when the visit ends, undoing the change; "
              "set it when he is offline (--force sets it now)\n");
    EXPECT_EQ(ReadFile(file("ZELTOR.DAT")), before);
    r = RunAdminLine({"set", dir(), "3", "PocketMoney", "900", "--force"});
    // The warning is printed even when forced, ahead of the change, because the node will still
    // overwrite the record later.
    EXPECT_EQ(r.out,
              "Player 3 is in the alley on a node now: his node writes its own copy of the "
              "record back when the visit ends.\n"
              "Player 3 PocketMoney: 100 -> 900\n");
  } else {
    EXPECT_EQ(r.out, "Player 3 PocketMoney: 100 -> 900\n");
  }
  EXPECT_EQ(r.code, 0) << r.err;
  // PocketMoney is four bytes at offset 81, lowest first: 900 is 0x384, hence 84 03 00 00. The
  // length 4 is passed because the string would otherwise end at the first zero byte.
  EXPECT_EQ(ReadFile(file("ZELTOR.DAT")).substr(RecordByte(3, 81), 4),
            std::string("\x84\x03\x00\x00", 4));
  // Others are set as ever, and the marker is left as it was.
  EXPECT_EQ(RunAdminLine({"set", dir(), "4", "PocketMoney", "900"}).code, 0);
  // Set only reads the marker: even a stale one stays, and no INALLEY.X appears.
  EXPECT_TRUE(fs::exists(file("INALLEY.3")));
  EXPECT_FALSE(fs::exists(file("INALLEY.X")));
}

// Unlike set, send needs no --force for a player in the alley, since the message is a file of its
// own and not part of the record his node writes back.
TEST_P(InAlleyTest, SendSaysSoAndSends) {
  Mark(1);
  testing::AdminResult r = RunAdminLine({"send", dir(), "1", "MWANTED", "Wanted!"});
  EXPECT_EQ(r.code, 0) << r.err;
  std::string note =
      "Player 1 is in the alley on a node now: the message reaches him at his next turn there.\n";
  // rfind from position 0 finds the note only at the very start. Comparing with live checks both
  // ways: the note must be there for a running node and absent for a stale marker.
  EXPECT_EQ(r.out.rfind(note, 0) == 0, GetParam().live) << r.out;
  EXPECT_NE(r.out.find("Sent MWANTED to player 1 (OLM.1)"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::exists(file("OLM.1")));
}

INSTANTIATE_TEST_SUITE_P(Markers, InAlleyTest,
                         ::testing::Values(InAlleyCase{"Live", true}, InAlleyCase{"Stale", false}),
                         testing::CaseName<InAlleyCase>);

TEST_F(RefusalTest, SendRefusesAPlayerThePlayerFileLacks) {
  struct Case {
    const char* recipient;
    int code;
  };
  // With five records the last player is 4, so 5 is the first number that must be refused.
  for (const Case& c : {Case{"4", 0}, Case{"5", 1}, Case{"200", 1}}) {
    testing::AdminResult r =
        RunAdminLine({"send", dir(), c.recipient, "PARTNER", "--alias", "Bob"});
    EXPECT_EQ(r.code, c.code) << c.recipient;
    // The message file must exist exactly when the command succeeded; a refused one may not leave
    // an empty file.
    EXPECT_EQ(fs::exists(file(std::string("OLM.") + c.recipient)), c.code == 0) << c.recipient;
    if (c.code != 0) {
      EXPECT_EQ(r.err, std::string("keldo-admin: send: player ") + c.recipient +
                           ": no such record in ZELTOR.DAT (it holds 5 players); nothing "
                           "written\n");
    }
  }
  EXPECT_FALSE(fs::exists(file("ZELTOR.DAX")));
  EXPECT_FALSE(fs::exists(file("ZR.ERR")));
}

// A set, because directory order is not fixed and the root test below needs to look names up.
std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Run as root, keldo-admin makes the files of a game directory of another user as that user
// and group, and is root again afterwards.
TEST(GameOwner, FilesRootMakesAreTheDirectorysOwners) {
  // Only root can give files to another user, so without it the test is skipped rather than
  // failed.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  testing::TempDir dir;
  ASSERT_EQ(RunAdminLine({"demo", dir.path().string()}).code, 0);
  // The demo is written first and handed over afterwards, so that the commands below meet a
  // finished game that belongs to someone else.
  ASSERT_EQ(::chown(dir.path().c_str(), 65534, 65534), 0);
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    ASSERT_EQ(::chown(entry.path().c_str(), 65534, 65534), 0);
  }
  std::set<std::string> before = Names(dir.path());
  // Two sends in one process: if the first left the process as the directory's owner, the checks
  // of the ids would show it before the second.
  for (const char* player : {"1", "2"}) {
    testing::AdminResult r = RunAdminLine({"send", dir.path().string(), player, "MESSAGE", "hi"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(::geteuid(), 0u);
    EXPECT_EQ(::getegid(), 0u);
  }
  ASSERT_EQ(RunAdminLine({"set", dir.path().string(), "1", "Rank", "4"}).code, 0);
  std::set<std::string> made;
  for (const std::string& name : Names(dir.path())) {
    if (!before.contains(name)) made.insert(name);
  }
  // Just the two message files are new, so neither send nor set left any working file behind.
  EXPECT_EQ(made, (std::set<std::string>{"OLM.1", "OLM.2"}));
  // Checks the old files as well as the new, since set writes to one that was there before.
  for (const std::string& name : Names(dir.path())) {
    struct stat info {};
    ASSERT_EQ(::stat((dir.path() / name).c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u) << name;
    EXPECT_EQ(info.st_gid, 65534u) << name;
  }

  // A demo written into an empty directory of that user is his too.
  testing::TempDir other;
  // Handed over while still empty, so here demo itself has to create its files as the owner.
  ASSERT_EQ(::chown(other.path().c_str(), 65534, 65534), 0);
  ASSERT_EQ(RunAdminLine({"demo", other.path().string()}).code, 0);
  for (const std::string& name : Names(other.path())) {
    struct stat info {};
    ASSERT_EQ(::stat((other.path() / name).c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u) << name;
  }
}

// A directory its owner cannot reach is refused rather than filled with root's files.
TEST(GameOwner, RefusesADirectoryItsOwnerCannotWrite) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  testing::TempDir dir;
  ASSERT_EQ(RunAdminLine({"demo", dir.path().string()}).code, 0);
  ASSERT_EQ(::chown(dir.path().c_str(), 65534, 65534), 0);
  // The permission bits would not stop root, so the refusal can only come from trying the
  // directory as its owner. The mode is put back at the end so that the directory can be cleared
  // away.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
  testing::AdminResult r = RunAdminLine({"send", dir.path().string(), "1", "MESSAGE", "hi"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "keldo-admin: " + dir.path().string() +
                       " belongs to uid 65534, gid 65534, who cannot read and write it "
                       "(Permission denied): open the way for that user, or run keldo-admin as "
                       "the user the nodes run as\n");
  EXPECT_FALSE(fs::exists(dir.path() / "OLM.1"));
  // The failing path must return to root too, not only the successful one.
  EXPECT_EQ(::geteuid(), 0u);
  ::chmod(dir.path().c_str(), 0700);
}

// The directory's group is taken only when the owner is one of its members: a group the owner
// is not in would let a link he plants in the directory reach that group's files, here a
// newspaper the owner may not read.  An owner the user database does not know is refused, his
// groups being unknown.
TEST(GameOwner, TakesOnlyTheOwnersOwnGroups) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  const struct passwd* nobody = ::getpwuid(65534);
  if (nobody == nullptr) GTEST_SKIP() << "no user 65534";
  // Copied now, because getpwuid may return shared storage that a later lookup overwrites.
  const gid_t primary = nobody->pw_gid;
  int count = 64;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  // getgrouplist takes the room in count and puts the number of groups there. It returns -1 when
  // 64 places are too few, which fails the test here; otherwise the list is cut to the real
  // number.
  ASSERT_GE(::getgrouplist(nobody->pw_name, primary, groups.data(), &count), 0);
  groups.resize(static_cast<size_t>(count));
  // The loop below counts up from here past any group the owner does have: were he in 4242, 4243
  // would be tried next.
  gid_t other = 4242;  // a group the owner is not in
  while (std::find(groups.begin(), groups.end(), other) != groups.end()) ++other;

  testing::TempDir dir;
  testing::TempDir outside;
  ASSERT_EQ(RunAdminLine({"demo", dir.path().string()}).code, 0);
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    ASSERT_EQ(::chown(entry.path().c_str(), 65534, primary), 0);
  }
  // Only the directory gets the foreign group; the files keep the owner's own one, which later
  // shows which of the two a new file was given.
  ASSERT_EQ(::chown(dir.path().c_str(), 65534, other), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0770), 0);
  // The owner must be able to get as far as the file, so that only the file's own mode 0640 keeps
  // him out. With a closed directory the test would pass whatever groups were taken.
  ASSERT_EQ(::chmod(outside.path().c_str(), 0755), 0);
  const fs::path secret = outside.path() / "news";
  testing::WriteFile(secret, "A line only the group may read.\r\n");
  // Owned by root and readable by the foreign group: opening it succeeds for root or for a process
  // in that group, and for no ordinary user besides.
  ASSERT_EQ(::chown(secret.c_str(), 0, other), 0);
  ASSERT_EQ(::chmod(secret.c_str(), 0640), 0);
  // The demo's newspaper has to go first, as a link cannot be created over an existing name.
  fs::remove(dir.path() / "Tnews.dat");
  fs::create_symlink(secret, dir.path() / "Tnews.dat");

  testing::AdminResult news = RunAdminLine({"news", dir.path().string()});
  // The line must not reach the output, and the command must fail instead of passing the newspaper
  // off as empty.
  EXPECT_EQ(news.out.find("only the group"), std::string::npos) << news.out;
  EXPECT_NE(news.code, 0);
  // Leaving out the foreign group does not lock the owner out: his own rights are enough to send.
  ASSERT_EQ(RunAdminLine({"send", dir.path().string(), "1", "MESSAGE", "hi"}).code, 0);
  struct stat made {};
  ASSERT_EQ(::stat((dir.path() / "OLM.1").c_str(), &made), 0);
  EXPECT_EQ(made.st_uid, 65534u);
  EXPECT_EQ(made.st_gid, primary) << "the owner's own group, as his nodes make files";
  EXPECT_EQ(::geteuid(), 0u);
  EXPECT_EQ(::getegid(), 0u);

  // Searches upwards for a uid without an entry: 54321 if it is unused, else the next one free.
  uid_t stranger = 54321;
  while (::getpwuid(stranger) != nullptr) ++stranger;
  ASSERT_EQ(::chown(dir.path().c_str(), stranger, other), 0);
  testing::AdminResult players = RunAdminLine({"players", dir.path().string()});
  EXPECT_EQ(players.code, 1);
  // Nothing is listed before the refusal, although the player file is still there.
  EXPECT_EQ(players.out, "");
  EXPECT_EQ(players.err, "keldo-admin: " + dir.path().string() + " belongs to uid " +
                             std::to_string(stranger) +
                             ", who has no entry in the user database, so the groups to act "
                             "with are not known: run keldo-admin as the user the nodes run as\n");
  ::chmod(dir.path().c_str(), 0700);
}

}  // namespace
}  // namespace keldo
