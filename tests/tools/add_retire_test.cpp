// keldo-admin add and retire: the new cop, the slot he takes, what each refuses, and what a
// retired player leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "data/new_player.h"
#include "data/partner_file.h"
#include "data/player_record.h"
#include "messages/message_file.h"
#include "platform/process_identity.h"
#include "support/case_name.h"
#include "support/game_files.h"
#include "support/session.h"
#include "tools/admin_run.h"

namespace keldo {
namespace {

namespace fs = std::filesystem;
using testing::BytesOf;
using testing::ReadFile;
using testing::RecordIn;
using testing::RunAdminLine;
using testing::TempDir;

// Sets only the number and the alias, so that the alias alone decides whether add sees the slot as
// free.
PlayerRecord Free(int index, std::string_view alias) {
  PlayerRecord record;
  record.Set(player::PlayerNo, static_cast<uint8_t>(index));
  record.Set(player::Alias, alias);
  return record;
}

// Starts from an empty directory: there is no SetUp here, so a test that needs a player file calls
// Players first. RetireTest builds on the same helpers.
class AddTest : public ::testing::Test {
 protected:
  std::string Dir() const { return tmp_.path().string(); }
  fs::path File(std::string_view name) const { return tmp_.path() / name; }
  void Players(const std::vector<PlayerRecord>& records) {
    testing::WritePlayerFile(File("ZELTOR.DAT"), records);
  }
  TempDir tmp_;
};

// The new cop's values, written out: a Patrolman with the starting kit, every flag clear.
TEST_F(AddTest, MakesAPatrolmanWithTheStartingValues) {
  // An empty list, not a missing file: add refuses a game without ZELTOR.DAT. With no record
  // there, the new cop becomes player 0.
  Players({});
  testing::AdminResult done = RunAdminLine(
      {"add", Dir(), "`!Bob", "--real-name", "Bob Smith", "--sex", "F", "--pin", "4321"});
  ASSERT_EQ(done.code, 0) << done.err;
  // The message shows the alias without its leading code, while the record keeps it: "`!Bob" is
  // stored, "Bob" is printed.
  EXPECT_EQ(done.out, "Player 0 added: Bob, Patrolman.\n");
  std::string file = ReadFile(File("ZELTOR.DAT"));
  // One record is 453 bytes, so the size also shows that exactly one was written. It is an ASSERT
  // because RecordIn below reads from these bytes.
  ASSERT_EQ(file.size(), 453u);
  PlayerRecord r = RecordIn(file, 0);
  EXPECT_EQ(r.Get(player::Alias), "`!Bob");
  EXPECT_EQ(r.Get(player::RealName), "Bob Smith");
  EXPECT_EQ(r.Get(player::Rank), 1);
  EXPECT_EQ(r.Get(player::Sex), 1);
  EXPECT_EQ(r.Get(player::Health), 100);
  EXPECT_EQ(r.Get(player::Esteem), 10);
  EXPECT_EQ(r.Get(player::Weapon), 0);
  EXPECT_EQ(r.Get(player::Gear), 1);
  EXPECT_EQ(r.Get(player::PocketMoney), 100);
  EXPECT_EQ(r.Get(player::BankMoney), 500);
  EXPECT_EQ(r.Get(player::AtmPin), 4321);
  EXPECT_EQ(r.Get(player::Pocket(0)), 0);
  // Item 0 is a real item, held in slot 0, so an empty slot needs a value of its own: 99. The loop
  // therefore starts at slot 1.
  for (size_t slot = 1; slot < player::kPocketSlots; ++slot) {
    EXPECT_EQ(r.Get(player::Pocket(slot)), 99) << slot;
  }
  EXPECT_EQ(r.Get(player::DailyHours), 8);
  EXPECT_EQ(r.Get(player::TotalHours), 0);
  // 255 stands for no partner, as 0 is a player's number and could not say so.
  EXPECT_EQ(r.Get(player::PartnerNo), 255);
  EXPECT_EQ(r.Get(player::RequestedPartner), 255);
  EXPECT_EQ(r.Get(player::Weight), 180);
  EXPECT_EQ(r.Get(player::MoneyOnGround), 0);
  // Every other byte zero: nothing of an earlier player in the slot carries over.
  EXPECT_EQ(r.bytes(), NewCopRecord(0, {"`!Bob", "Bob Smith", 1, 4321}).bytes());
}

// The first free slot (an empty alias or the open account's), else after the last record.
TEST_F(AddTest, TakesTheFirstFreeSlotElseTheEnd) {
  // Slots 1 and 2 are free in the two possible ways, 0 and 3 are taken. Three adds therefore go to
  // 1, then 2, and then past the last record to 4, which makes the file five records long.
  Players({testing::MakePlayer(0, "Sarge"), Free(1, "\xAEOPEN ACCOUNT\xAF"), Free(2, ""),
           testing::MakePlayer(3, "Rita")});
  // Kept to show that filling the slots before Rita's and appending after hers leave her bytes
  // alone.
  std::string rita = BytesOf(RecordIn(ReadFile(File("ZELTOR.DAT")), 3));
  EXPECT_EQ(RunAdminLine({"add", Dir(), "Joe"}).out, "Player 1 added: Joe, Patrolman.\n");
  EXPECT_EQ(RunAdminLine({"add", Dir(), "Vera"}).out, "Player 2 added: Vera, Patrolman.\n");
  EXPECT_EQ(RunAdminLine({"add", Dir(), "Mo"}).out, "Player 4 added: Mo, Patrolman.\n");
  std::string file = ReadFile(File("ZELTOR.DAT"));
  ASSERT_EQ(file.size(), 5 * 453u);
  EXPECT_EQ(RecordIn(file, 1).Get(player::PlayerNo), 1);
  EXPECT_EQ(RecordIn(file, 2).Get(player::Alias), "Vera");
  EXPECT_EQ(BytesOf(RecordIn(file, 3)), rita);
}

// One command line that add must turn down. The name becomes part of the test's name, where gtest
// takes only letters, digits and underscores.
struct AddRefusal {
  std::string name;
  std::vector<std::string> args;  // after DIR
  std::string said;               // in the one line on stderr
};

class AddRefusals : public AddTest, public ::testing::WithParamInterface<AddRefusal> {};

TEST_P(AddRefusals, WriteNothingAndSayWhy) {
  // Player 0's alias carries a code and a trailing blank on purpose: "sarge" and "  `#SARGE" must
  // both be found equal to it, so codes, outer blanks and case do not make an alias a different
  // one.
  Players({testing::MakePlayer(0, "`!Sarge "), testing::MakePlayer(1, "Rita")});
  std::string before = ReadFile(File("ZELTOR.DAT"));
  std::vector<std::string> args = {"add", Dir()};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  testing::AdminResult refused = RunAdminLine(args);
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find(GetParam().said), std::string::npos) << refused.err;
  // Exactly one line even when the alias itself holds a line break, as in the control_byte case.
  EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
  EXPECT_EQ(ReadFile(File("ZELTOR.DAT")), before);
  // A refusal may not leave a ZELTOR.DAX behind either.
  EXPECT_FALSE(fs::exists(File("ZELTOR.DAX")));
}

// The limits are tried one step outside: 21 characters for an alias of at most 20, 51 for a real
// name of at most 50, and PINs 999 and 10000 around 1000..9999. The marks around EOM and OPEN
// ACCOUNT are given in UTF-8, two bytes each, and must still be recognised. The EOM literal is
// split because a hex escape would swallow the E that follows as one more digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddRefusals,
    ::testing::Values(AddRefusal{"taken", {"sarge"}, "player 0 is called \"sarge\" already"},
                      AddRefusal{"taken_by_another_spelling", {"  `#SARGE"}, "player 0 is called"},
                      AddRefusal{"empty", {""}, "ALIAS is empty"},
                      AddRefusal{"blanks_and_codes", {" `! "}, "ALIAS is empty"},
                      AddRefusal{"too_long", {"ABCDEFGHIJKLMNOPQRSTU"}, "at most 20 characters"},
                      AddRefusal{"end_line",
                                 {"\xC2\xAB"
                                  "EOM\xC2\xBB"},
                                 "reads as the end line"},
                      AddRefusal{"control_byte", {"Bob\nRita"}, "control character"},
                      AddRefusal{"open_account",
                                 {"\xC2\xAB"
                                  "OPEN ACCOUNT\xC2\xBB"},
                                 "free slot"},
                      AddRefusal{
                          "pin_low", {"Bob", "--pin", "999"}, "--pin is a number 1000..9999"},
                      AddRefusal{"pin_high", {"Bob", "--pin", "10000"}, "--pin"},
                      AddRefusal{"pin_not_a_number", {"Bob", "--pin", "12a4"}, "--pin"},
                      AddRefusal{"sex", {"Bob", "--sex", "x"}, "--sex is m or f"},
                      AddRefusal{"real_name_too_long",
                                 {"Bob", "--real-name", std::string(51, 'a')},
                                 "--real-name holds at most 50"}),
    testing::CaseName<AddRefusal>);

TEST_F(AddTest, RefusesAFullFile) {
  std::vector<PlayerRecord> records;
  for (int i = 0; i < kMaxPlayers; ++i) {
    // No alias here is empty or the open account's, so there is no slot to reuse, and the count is
    // already at the limit of 150 that the message names.
    records.push_back(testing::MakePlayer(i, "Cop " + std::to_string(i)));
  }
  Players(records);
  std::string before = ReadFile(File("ZELTOR.DAT"));
  testing::AdminResult refused = RunAdminLine({"add", Dir(), "Newbie"});
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("holds 150 players and no free slot"), std::string::npos);
  EXPECT_EQ(ReadFile(File("ZELTOR.DAT")), before);
}

// Players is not called, so the directory is empty. The refusal must neither create the player
// file nor write a ZR.ERR about its absence.
TEST_F(AddTest, RefusesAGameWithoutAPlayerFile) {
  testing::AdminResult refused = RunAdminLine({"add", Dir(), "Bob"});
  EXPECT_EQ(refused.code, 1);
  EXPECT_FALSE(fs::exists(File("ZELTOR.DAT")));
  EXPECT_FALSE(fs::exists(File("ZR.ERR")));
}

// Gives player 0 a tie of each kind that retire has to undo, next to records and files of others
// that must come through unchanged.
class RetireTest : public AddTest {
 protected:
  void SetUp() override {
    PlayerRecord sarge = testing::MakePlayer(0, "`!Sarge");
    PlayerRecord rita = testing::MakePlayer(1, "Rita");
    PlayerRecord vera = testing::MakePlayer(2, "Vera");
    PlayerRecord joe = testing::MakePlayer(3, "Joe");
    // Rita and Sarge are partners; Vera asked Sarge to be hers; Joe has nothing to do with him.
    sarge.Set(player::PartnerNo, uint8_t{1});
    sarge.Set(player::PartnerName, "Rita");
    rita.Set(player::PartnerNo, uint8_t{0});
    rita.Set(player::PartnerName, "`!Sarge");
    // 254 goes with an open request: the player asked for is in RequestedPartner, here Sarge, and
    // PartnerName is not set.
    vera.Set(player::PartnerNo, uint8_t{254});
    vera.Set(player::RequestedPartner, uint8_t{0});
    joe.Set(player::PartnerNo, uint8_t{255});
    joe.Set(player::RequestedPartner, uint8_t{255});
    Players({sarge, rita, vera, joe});
    // Sarge stands second in pair 0, so he has to be found by more than the first place. Pair 1 is
    // there only to show that a pair without him is kept; the players' records do not mention it.
    PartnerTable table;
    table.Set(PartnerTable::FirstAlias(0), "Rita");
    table.Set(PartnerTable::SecondAlias(0), "`!Sarge");
    table.Set(PartnerTable::FirstPlayer(0), uint8_t{1});
    table.Set(PartnerTable::SecondPlayer(0), uint8_t{0});
    table.Set(PartnerTable::FirstAlias(1), "Joe");
    table.Set(PartnerTable::SecondAlias(1), "Vera");
    table.Set(PartnerTable::FirstPlayer(1), uint8_t{3});
    table.Set(PartnerTable::SecondPlayer(1), uint8_t{2});
    // The length is given explicitly because the table holds zero bytes, at which a plain C string
    // would end.
    testing::WriteFile(
        File("PARTNER.DAT"),
        std::string_view(reinterpret_cast<const char*>(table.bytes().data()), PartnerTable::kSize));
    testing::WriteFile(File("OLM.0"), MessageText("MESSAGE", "1/1/27", "Rita", 1, {"hi"}));
    // The number after the dot is the player's. OLM.1 is Rita's and starts empty, so that the
    // notice to her can be expected at offset 0.
    for (const char* marker : {"SABOTAGE.0", "SATM.0", "PARTREQ.0", "loadblak.0", "OLM.1"}) {
      testing::WriteFile(File(marker), "");
    }
    // 35 bytes for each of two players, filled with a value other than zero so that clearing one
    // share shows.
    testing::WriteFile(File("zpa.dat"), std::string(35 * 2, '\x07'));
  }
};

// Follows one retirement through the player file, the notice, the files named after the player,
// the partner table and zpa.dat, and ends by adding a cop to the freed slot.
TEST_F(RetireTest, FreesTheSlotAndEverythingOfThePlayers) {
  std::string joe = BytesOf(RecordIn(ReadFile(File("ZELTOR.DAT")), 3));
  testing::AdminResult done = RunAdminLine({"retire", Dir(), "0"});
  ASSERT_EQ(done.code, 0) << done.err;
  EXPECT_NE(done.out.find("Player 0 (Sarge) retired"), std::string::npos) << done.out;
  std::string file = ReadFile(File("ZELTOR.DAT"));
  PlayerRecord open;
  // The expected slot is a fresh record with nothing but this alias set. Comparing whole records
  // catches any value of the old player left behind, his number in a partner field included.
  open.Set(player::Alias, "\xAEOPEN ACCOUNT\xAF");
  EXPECT_EQ(RecordIn(file, 0).bytes(), open.bytes());
  PlayerRecord rita = RecordIn(file, 1);
  EXPECT_EQ(rita.Get(player::PartnerNo), 255);
  EXPECT_EQ(rita.Get(player::PartnerName), "");
  PlayerRecord vera = RecordIn(file, 2);
  // The request is withdrawn along with the 254 that went with it; a leftover 0 would point at
  // whoever takes the slot next.
  EXPECT_EQ(vera.Get(player::PartnerNo), 255);
  EXPECT_EQ(vera.Get(player::RequestedPartner), 255);
  EXPECT_EQ(BytesOf(RecordIn(file, 3)), joe);

  // Rita hears it from him; nobody else gets a notice.
  EXPECT_EQ(ReadFile(File("OLM.1"))
                .find("\xAE"
                      "DPARTNER\xAF\r\n"),
            0u);
  // The notice gives the alias as stored, code included, and his number 0 on the line after it.
  EXPECT_NE(ReadFile(File("OLM.1")).find("`!Sarge\r\n0\r\n"), std::string::npos);
  // Vera had only asked, so her request is dropped without a message.
  EXPECT_FALSE(fs::exists(File("OLM.2")));
  for (const char* gone : {"OLM.0", "SABOTAGE.0", "SATM.0", "PARTREQ.0", "loadblak.0"}) {
    EXPECT_FALSE(fs::exists(File(gone))) << gone;
  }
  std::string partners = ReadFile(File("PARTNER.DAT"));
  PartnerTable table;
  std::copy(partners.begin(), partners.end(), table.bytes().begin());
  EXPECT_EQ(table.Get(PartnerTable::FirstAlias(0)), "");
  // This was 1, Rita's number. As 0 is also a player's number, the empty alias is what tells a
  // cleared pair from one of player 0.
  EXPECT_EQ(table.Get(PartnerTable::FirstPlayer(0)), 0);
  EXPECT_EQ(table.Get(PartnerTable::FirstAlias(1)), "Joe");
  EXPECT_EQ(table.Get(PartnerTable::SecondPlayer(1)), 2);
  // Only the first 35 bytes, player 0's share, are zeroed, and the file keeps its length of 70.
  EXPECT_EQ(ReadFile(File("zpa.dat")), std::string(35, '\0') + std::string(35, '\x07'));
  // Looks through the whole directory, as retire changes several files and none may leave a .DAX
  // behind.
  for (const auto& entry : fs::directory_iterator(tmp_.path())) {
    EXPECT_NE(entry.path().extension(), ".DAX") << entry.path();
  }
  // The slot takes a new cop.
  EXPECT_EQ(RunAdminLine({"add", Dir(), "Sarge"}).out, "Player 0 added: Sarge, Patrolman.\n");
}

TEST_F(RetireTest, WaitsForAPlayerInTheAlleyUnlessForced) {
  // The test's own process identity makes the marker count as live, since this process is running
  // while retire looks at it.
  testing::WriteFile(File("INALLEY.0"), OwnProcessIdentity() + "\n");
  std::string before = ReadFile(File("ZELTOR.DAT"));
  testing::AdminResult refused = RunAdminLine({"retire", Dir(), "0"});
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("is in the alley on a node now"), std::string::npos);
  EXPECT_EQ(ReadFile(File("ZELTOR.DAT")), before);
  // The message file standing shows that the refusal came before retire began deleting.
  EXPECT_TRUE(fs::exists(File("OLM.0")));

  testing::AdminResult forced = RunAdminLine({"retire", Dir(), "0", "--force"});
  EXPECT_EQ(forced.code, 0) << forced.err;
  EXPECT_EQ(RecordIn(ReadFile(File("ZELTOR.DAT")), 0).Get(player::Alias), "\xAEOPEN ACCOUNT\xAF");
  // A forced retirement takes the marker away too, unlike a forced set, which leaves it.
  EXPECT_FALSE(fs::exists(File("INALLEY.0")));
}

struct RetireRefusal {
  std::string name;
  std::vector<std::string> args;  // after DIR
  // 1 when the game's state forbids the retirement, 2 when the command line itself is wrong.
  int code;
  std::string said;
};

class RetireRefusals : public RetireTest, public ::testing::WithParamInterface<RetireRefusal> {};

TEST_P(RetireRefusals, ChangeNothing) {
  // This must come before the snapshot below, which would otherwise differ by Joe's retirement. It
  // runs in the other cases as well, where it does no harm because they do not concern slot 3.
  RunAdminLine({"retire", Dir(), "3"});  // slot 3 free for the case that needs one
  std::string before = ReadFile(File("ZELTOR.DAT"));
  std::vector<std::string> args = {"retire", Dir()};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  testing::AdminResult refused = RunAdminLine(args);
  EXPECT_EQ(refused.code, GetParam().code);
  EXPECT_NE(refused.err.find(GetParam().said), std::string::npos) << refused.err;
  EXPECT_EQ(ReadFile(File("ZELTOR.DAT")), before);
  EXPECT_TRUE(fs::exists(File("OLM.0")));
}

// The file has records 0 to 3, so 9 lies past its end, while 3 exists but has just been freed: two
// different reasons with the same code.
INSTANTIATE_TEST_SUITE_P(
    Cases, RetireRefusals,
    ::testing::Values(RetireRefusal{"free_slot", {"3"}, 1, "slot is free already"},
                      RetireRefusal{"no_such_record", {"9"}, 1, "no such record"},
                      RetireRefusal{"not_a_number", {"x"}, 2, ""},
                      RetireRefusal{"another_option", {"0", "--now"}, 2, "only --force"}),
    testing::CaseName<RetireRefusal>);

}  // namespace
}  // namespace keldo
