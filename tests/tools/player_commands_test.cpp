// players, show, set, new-day and news on a game directory of the tests' own.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <span>
#include <sstream>
#include <thread>

#include "data/player_record.h"
#include "record_fields.h"
#include "support/case_name.h"
#include "support/game_files.h"
#include "support/session.h"
#include "tools/admin_run.h"

namespace keldo {
namespace {

using testing::ReadFile;
using testing::RecordByte;
using testing::RunAdminLine;

// These tests run the admin command line in-process against a small game directory and compare its
// exit code, its two output texts and the bytes of the player file. Each test starts from a newly
// written file of two records: player 0 with no daily flag set, player 1 with several set and
// values at awkward edges. Tests that need other data overwrite that file or use a second, empty
// directory. Edits are judged by reading the whole file before and after, so a stray change to a
// neighbouring byte fails too. ZELTOR.DAX is the lock marker beside the data file, and several
// tests check that none is left behind.
class PlayerCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test records hold a pattern in the bytes a visit does not read: the flags of the
    // day start clear here.
    auto clear_flags = [](PlayerRecord& record) {
      for (size_t offset : {141u, 143u, 146u, 147u, 188u, 204u, 259u}) record.bytes()[offset] = 0;
    };
    PlayerRecord sarge = testing::MakePlayer(0, "`!Sarge", 1250);
    clear_flags(sarge);
    sarge.Set(player::Rank, uint8_t{3});
    sarge.Set(player::BankMoney, int32_t{5400});
    // The byte 0x81 is ü in CP437. The literal is split after it because a hex escape takes in
    // every hex digit that follows, and "be" would be read as part of it.
    PlayerRecord rita = testing::MakePlayer(1,
                                            "`#Rita \x81"
                                            "ber",
                                            -75);
    clear_flags(rita);
    rita.Set(player::Rank, uint8_t{10});
    // The highest i32 has ten digits and, with its separators, fills the 13 characters of the bank
    // column.
    rita.Set(player::BankMoney, int32_t{2147483647});
    rita.Set(player::PayoffTaken, uint8_t{1});
    rita.Set(player::PillTaken, uint8_t{1});
    rita.Set(player::DiceGames, uint8_t{3});
    rita.Set(player::AtmHackedToday, uint8_t{1});
    // This is not a flag of the day: the players list leaves it out, and new-day must keep its 1.
    rita.Set(player::MoneyOnGround, uint8_t{1});
    testing::WritePlayerFile(file(), {sarge, rita});
  }
  std::filesystem::path file() const { return dir_.path() / "ZELTOR.DAT"; }
  std::string dir() const { return dir_.path().string(); }

  testing::TempDir dir_;
};

TEST_F(PlayerCommandsTest, PlayersListsOneLinePerRecord) {
  testing::AdminResult r = RunAdminLine({"players", dir()});
  EXPECT_EQ(r.code, 0) << r.err;
  // Colour codes are dropped from the alias and CP437 becomes UTF-8. A player without flags gets a
  // single dash, and the money columns hold a minus sign as well as separators.
  EXPECT_EQ(
      r.out,
      "  0  Sarge                 Sergeant        pocket         1,250  bank         5,400  -\n"
      "  1  Rita \xC3\xBC"
      "ber             Chief           pocket           -75  bank 2,147,483,647  "
      "Payoff Pill AtmHack Dice:3\n");
}

// The help names each flag as the list shows it.
TEST_F(PlayerCommandsTest, PlayersHelpNamesTheFlagsAsTheListShowsThem) {
  PlayerRecord all = testing::MakePlayer(0, "Sarge", 0);
  for (Field<uint8_t> flag :
       {player::PayoffTaken, player::MoneyFound, player::PillTaken, player::SabotagedToday,
        player::FoughtToday, player::AtmHackedToday}) {
    all.Set(flag, uint8_t{1});
  }
  all.Set(player::DiceGames, uint8_t{2});
  testing::WritePlayerFile(file(), {all});
  testing::AdminResult r = RunAdminLine({"players", dir()});
  // Only the end of the line is compared, since the record's other bytes hold the helper's
  // pattern. The order is the list's own, not that of the offsets.
  EXPECT_TRUE(r.out.ends_with("  Payoff Found Pill Sabotage Fight AtmHack Dice:2\n")) << r.out;
  testing::AdminResult help = RunAdminLine({"players", "--help"});
  EXPECT_NE(help.out.find("  Payoff Found Pill Sabotage Fight AtmHack, and Dice:N"),
            std::string::npos)
      << help.out;
}

TEST_F(PlayerCommandsTest, ShowGivesEveryNamedField) {
  testing::AdminResult r = RunAdminLine({"show", dir(), "1"});
  EXPECT_EQ(r.code, 0) << r.err;
  // Pocket9, PocketValue9 and Weight are matched up to their type only, because SetUp gives them
  // no value of its own.
  for (const char* line : {
           "PlayerNo          u8       1\n",
           "Alias             Str[20]  \"`#Rita \xC3\xBC"
           "ber\"\n",
           "BankMoney         i32      2147483647\n",
           "PocketMoney       i32      -75\n",
           "Pocket9           u8       ",
           "PocketValue9      i16      ",
           "DiceGames         u8       3\n",
           "Weight            i16      ",
       }) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line;
  }
}

// The bytes a field of that type takes in the record.
size_t BytesOfField(const admin::NamedField& field) {
  // A text takes one length byte and then its full width, however short the text is. Alias at
  // offset 52 with width 20 takes 21 bytes, so Rank follows at 73.
  switch (field.type) {
    case admin::FieldType::kU8:
      return 1;
    case admin::FieldType::kI16:
    case admin::FieldType::kU16:
      return 2;
    case admin::FieldType::kI32:
      return 4;
    case admin::FieldType::kStr:
      return 1 + field.width;
  }
  return 0;
}

// player_fields.def is the one list of fields: each of them is a line of `show`, in the list's
// order, and `set` of it is shown back and changes the field's bytes and no others (--force:
// 7 is no flag of the day).
TEST_F(PlayerCommandsTest, EveryListedFieldIsShownAndSettable) {
  std::istringstream shown(RunAdminLine({"show", dir(), "1"}).out);
  std::vector<std::string> lines;
  for (std::string line; std::getline(shown, line);) lines.push_back(line);
  std::span<const admin::NamedField> fields = admin::RecordFields();
  // This has to stop the test: the loop below indexes the lines by field number and would run past
  // their end if there were fewer.
  ASSERT_EQ(lines.size(), fields.size());
  size_t record_end = 0;
  for (size_t i = 0; i < fields.size(); ++i) {
    const admin::NamedField& field = fields[i];
    // The space after the name keeps a field from passing on the line of a longer name that begins
    // the same way.
    EXPECT_EQ(lines[i].rfind(field.name + " ", 0), 0u) << lines[i];
    // Offsets must rise through the list. Gaps between fields are allowed, overlaps are not.
    EXPECT_GE(field.offset, record_end) << field.name << " overlaps the field before it";
    record_end = field.offset + BytesOfField(field);
    EXPECT_LE(record_end, PlayerRecord::kSize) << field.name;

    bool text = field.type == admin::FieldType::kStr;
    // Signed types get a negative number, so their sign is tested on the way in and out; unsigned
    // types get 7.
    std::string value = text ? "Zed" : admin::LowestValue(field.type) < 0 ? "-7" : "7";
    // The file is read again for every field because the edits of earlier rounds stay in it.
    std::string before = ReadFile(file());
    // The record is found by its place in the file, not by its PlayerNo field: once that field has
    // been set to 7, "1" must still reach the same record.
    testing::AdminResult set = RunAdminLine({"set", dir(), "1", field.name, value, "--force"});
    EXPECT_EQ(set.code, 0) << field.name << ": " << set.err;
    std::string after = ReadFile(file());
    size_t at = RecordByte(1, field.offset);
    EXPECT_EQ(after.substr(0, at), before.substr(0, at)) << field.name;
    EXPECT_EQ(after.substr(at + BytesOfField(field)), before.substr(at + BytesOfField(field)))
        << field.name;
    // The newline put in front lets the first line be matched like the others, from line break to
    // line break. The 27 characters kept from the old line are the name column (18) and the type
    // column (9); the new value must follow and end the line, so 7 does not pass as 70.
    std::string shown_after = "\n" + RunAdminLine({"show", dir(), "1"}).out;
    std::string shown_value = text ? "\"Zed\"" : value;
    EXPECT_NE(shown_after.find("\n" + lines[i].substr(0, 27) + shown_value + "\n"),
              std::string::npos)
        << field.name;
  }
}

// The stored bytes are a std::string because some contain zero bytes. Those cases pass an explicit
// length: without it "\x00\x80" would end at once, and the empty result would mean a refusal.
struct SetCase {
  const char* name;
  const char* field;
  const char* value;
  int code;
  size_t offset;       // of the field in the record
  std::string stored;  // the field's bytes afterwards; empty: the file is unchanged
};

class SetTest : public PlayerCommandsTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(SetTest, ChangesOneFieldOrNothing) {
  const SetCase& c = GetParam();
  std::string before = ReadFile(file());
  testing::AdminResult r = RunAdminLine({"set", dir(), "1", c.field, c.value});
  EXPECT_EQ(r.code, c.code) << r.err;
  std::string after = ReadFile(file());
  // An empty value marks a refused edit: the file must be the same to the byte and some message
  // must be given.
  if (c.stored.empty()) {
    EXPECT_EQ(after, before);
    EXPECT_NE(r.err, "");
    return;
  }
  std::string expected = before;
  // Only as many bytes as the case lists may change. For a text that is the length byte and the
  // characters: "\x05\xB0Rita" covers 6 of the 21 bytes of Alias, and the other 15 must keep their
  // old content.
  expected.replace(RecordByte(1, c.offset), c.stored.size(), c.stored);
  EXPECT_EQ(after, expected);
}

// Most numeric limits come in pairs, the last value that fits and the first that does not. Numbers
// are stored low byte first: 300 is 0x012C, so 2C 01, and -2 is FE FF. Field names match in any
// letter case. Text arrives as UTF-8 and is stored as CP437 behind its length, so 20 characters
// start with 0x14 and a 21st is refused. Only an alias that is the end line as a whole is refused;
// one more character makes it acceptable.
INSTANTIATE_TEST_SUITE_P(
    Fields, SetTest,
    ::testing::Values(SetCase{"u8_highest", "MostWanted", "255", 0, 93, "\xFF"},
                      SetCase{"u8_over", "Rank", "256", 2, 73, ""},
                      SetCase{"u8_negative", "rank", "-1", 2, 73, ""},
                      SetCase{"i16_lowest", "Health", "-32768", 0, 75, std::string("\x00\x80", 2)},
                      SetCase{"i16_over", "HEALTH", "32768", 2, 75, ""},
                      SetCase{"u16_highest", "AtmPin", "65535", 0, 106, "\xFF\xFF"},
                      SetCase{"u16_over", "AtmPin", "65536", 2, 106, ""},
                      SetCase{"i32_lowest", "PocketMoney", "-2147483648", 0, 81,
                              std::string("\x00\x00\x00\x80", 4)},
                      SetCase{"i32_over", "PocketMoney", "2147483648", 2, 81, ""},
                      SetCase{"not_a_number", "Rank", "5x", 2, 73, ""},
                      SetCase{"plus_sign", "Rank", "+5", 2, 73, ""},
                      SetCase{"pocket_slot", "pocket3", "42", 0, 97, "\x2A"},
                      SetCase{"last_pocket_value", "PocketValue9", "-2", 0, 248, "\xFE\xFF"},
                      SetCase{"last_field", "Weight", "300", 0, 393, "\x2C\x01"},
                      SetCase{"text_with_cp437", "Alias", "\xE2\x96\x91Rita", 0, 52,
                              "\x05\xB0Rita"},
                      SetCase{"text_fills_width", "PartnerName", "ABCDEFGHIJKLMNOPQRST", 0, 266,
                              "\x14"
                              "ABCDEFGHIJKLMNOPQRST"},
                      SetCase{"text_too_long", "PartnerName", "ABCDEFGHIJKLMNOPQRSTU", 2, 266, ""},
                      SetCase{"text_control_code", "Alias", "a\tb", 2, 52, ""},
                      SetCase{"text_not_in_cp437", "Alias", "\xE2\x82\xAC", 2, 52, ""},
                      // An alias heads its owner's messages: the end line would split them.
                      SetCase{"alias_end_line", "Alias",
                              "\xC2\xAB"
                              "EOM\xC2\xBB",
                              2, 52, ""},
                      SetCase{"alias_end_line_within", "Alias",
                              "\xC2\xAB"
                              "EOM\xC2\xBB!",
                              0, 52,
                              "\x06\xAE"
                              "EOM\xAF!"},
                      SetCase{"unknown_field", "Charisma", "5", 2, 0, ""}),
    testing::CaseName<SetCase>);

TEST_F(PlayerCommandsTest, SetSaysWhatChangedAndRefusesAMissingRecord) {
  // The answer uses the list's spelling of the name, whatever the caller typed, and gives the old
  // value from SetUp before the new one.
  testing::AdminResult r = RunAdminLine({"set", dir(), "0", "rank", "4"});
  EXPECT_EQ(r.out, "Player 0 Rank: 3 -> 4\n");
  std::string before = ReadFile(file());
  // Records count from 0, so 2 is the first number past the end. A missing record gives code 1,
  // while a bad value or field name gives 2.
  r = RunAdminLine({"set", dir(), "2", "Rank", "4"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "keldo-admin: player 2: no such record in ZELTOR.DAT\n");
  EXPECT_EQ(ReadFile(file()), before);
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "ZELTOR.DAX"));
}

TEST_F(PlayerCommandsTest, SetRefusesAnAliasThatReadsAsTheEndLineAsSendDoes) {
  testing::AdminResult r = RunAdminLine({"set", dir(), "1", "alias",
                                         "\xC2\xAB"
                                         "EOM\xC2\xBB"});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "keldo-admin: set: Alias reads as the end line of a message\n");
  EXPECT_EQ(r.out, "");
}

TEST_F(PlayerCommandsTest, SetWaitsForAnotherNodesLock) {
  testing::WriteFile(dir_.path() / "ZELTOR.DAX", "");
  // The clock starts before the thread does, so its whole sleep falls inside the measured time and
  // the lower bound below cannot fail through late scheduling.
  auto start = std::chrono::steady_clock::now();
  std::thread node([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::filesystem::remove(dir_.path() / "ZELTOR.DAX");
  });
  testing::AdminResult r = RunAdminLine({"set", dir(), "0", "Rank", "7"});
  auto took = std::chrono::steady_clock::now() - start;
  // The thread must be joined before it goes out of scope, or its destructor ends the program.
  node.join();
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_GE(took, std::chrono::milliseconds(200));
  EXPECT_EQ(ReadFile(file())[RecordByte(0, 73)], '\x07');
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "ZELTOR.DAX"));
}

TEST_F(PlayerCommandsTest, NewDayClearsTheDailyFlagsAndNothingElse) {
  std::string before = ReadFile(file());
  testing::AdminResult r = RunAdminLine({"new-day", dir()});
  EXPECT_EQ(r.code, 0) << r.err;
  // Only players with something to clear are counted: player 0 has no flag set, so the count is 1.
  EXPECT_EQ(r.out, "A new day: the daily flags of 1 player cleared.\n");
  std::string expected = before;
  // PayoffTaken 146, PillTaken 147, AtmHackedToday 143, DiceGames 259 of player 1.
  for (size_t offset : {143u, 146u, 147u, 259u}) expected[RecordByte(1, offset)] = '\0';
  EXPECT_EQ(ReadFile(file()), expected);

  PlayerRecord all = testing::MakePlayer(0, "All");
  // The value 9 shows that any nonzero value is cleared, not just 1.
  for (size_t offset : {141u, 143u, 146u, 147u, 188u, 204u, 259u}) all.bytes()[offset] = 9;
  std::string one = testing::BytesOf(all);
  testing::WriteFile(file(), one + "short");  // a short record at the end is not a record
  EXPECT_EQ(RunAdminLine({"new-day", dir()}).code, 0);
  std::string cleared = ReadFile(file());
  for (size_t offset : {141u, 143u, 146u, 147u, 188u, 204u, 259u}) {
    EXPECT_EQ(cleared[offset], '\0') << offset;
  }
  // A record is 453 bytes, so the incomplete rest starts there and must survive the rewrite.
  EXPECT_EQ(cleared.substr(453), "short");
  // A second run finds nothing left to clear, which also covers the plural at zero.
  EXPECT_EQ(RunAdminLine({"new-day", dir()}).out,
            "A new day: the daily flags of 0 players cleared.\n");
}

TEST_F(PlayerCommandsTest, MissingFilesAreReportedAndLeaveNoMarker) {
  testing::TempDir empty;
  for (const char* command : {"players", "new-day", "news"}) {
    testing::AdminResult r = RunAdminLine({command, empty.path().string()});
    EXPECT_EQ(r.code, 1) << command;
    EXPECT_NE(r.err.find(" has no "), std::string::npos) << r.err;
  }
  EXPECT_EQ(RunAdminLine({"show", empty.path().string(), "0"}).code, 1);
  // A path that does not exist gets a different message from a directory that lacks the file.
  EXPECT_EQ(RunAdminLine({"players", (empty.path() / "nowhere").string()}).err,
            "keldo-admin: " + (empty.path() / "nowhere").string() + " is not a game directory\n");
  // Neither a data file nor a lock marker may have been created by the failed commands.
  EXPECT_TRUE(std::filesystem::is_empty(empty.path()));
}

TEST_F(PlayerCommandsTest, NewsIsShownAsText) {
  // The text covers each conversion: colour codes vanish, CRLF becomes LF, the line of one space
  // comes out empty, 0x9C becomes the pound sign, and the closing 0x1A, the DOS end-of-file mark,
  // is not shown.
  testing::WriteFile(dir_.path() / "tnews.dat",
                     "   `!Zeltor News\r\n \r\n`3  Rita won \x9C"
                     "5 at dice!\r\n"
                     "`@*   `%***`@   *\r\n\x1A");
  testing::AdminResult r = RunAdminLine({"news", dir()});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out,
            "   Zeltor News\n\n  Rita won \xC2\xA3"
            "5 at dice!\n*   ***   *\n");
}

}  // namespace
}  // namespace keldo
