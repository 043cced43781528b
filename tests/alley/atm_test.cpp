// The ATM: the own account, break-ins with their markers, messages and news, and the lock.
#include "alley/atm.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "alley/alley_run.h"
#include "alley/atm_accounts.h"
#include "base/text.h"
#include "messages/inbox.h"
#include "support/alley_player.h"
#include "support/alley_session.h"
#include "support/game_files.h"
#include "support/pictures.h"
#include "support/seeds.h"
#include "support/visit_fixture.h"

namespace keldo {
namespace {

using testing::MakePlayer;
using testing::ReadFile;

constexpr int kMe = 3;
constexpr int kVictim = 9;
constexpr std::string_view kWarningText =
    "`MWARNING! `@ILLEGAL ATM ACCESS!`! Be advised to change your Pin #";

PlayerRecord Player(int number, std::string_view alias, uint16_t pin, int32_t pocket,
                    int32_t bank) {
  PlayerRecord record = MakePlayer(number, alias, pocket);
  record.Set(player::BankMoney, bank);
  record.Set(player::AtmPin, pin);
  record.Set(player::AtmLocked, uint8_t{0});
  record.Set(player::AtmHackedToday, uint8_t{0});
  record.Set(player::AtmHacks, uint8_t{0});
  return record;
}

class AtmTest : public ::testing::Test, public testing::VisitFixture {
 protected:
  AtmTest() {
    testing::WritePictures(dir.path());
    visit.Settings.Set(maintenance::AtmStealPercent, int32_t{5});
    visit.Settings.Set(maintenance::AtmHackLimit, int32_t{3});
    Use(20, 500);
  }
  // Players 0..11; I am player 3 "Bob" (PIN 1111), player 9 has PIN 4321 and $10,000.
  void Use(int32_t pocket, int32_t bank, const std::function<void(PlayerRecord&)>& edit_me = {}) {
    std::vector<PlayerRecord> players;
    for (int i = 0; i < 12; ++i) {
      players.push_back(Player(i, "Cop" + std::to_string(i), uint16_t(2000 + i), 50, 700));
    }
    players[kMe] = Player(kMe, "Bob", 1111, pocket, bank);
    players[kVictim] = Player(kVictim, "`4Vic", 4321, 50, 10000);
    if (edit_me) edit_me(players[kMe]);
    UsePlayers(players, kMe);
  }
  void CallerTypes(std::string_view keys) {
    if (caller_ == nullptr) caller_ = &Remote();
    for (char c : keys) caller_->input.push_back(static_cast<uint8_t>(c));
  }
  // The caller types `keys`; the ATM must use them all up and return.  What it was sent.
  std::string Visit(std::string_view keys) {
    CallerTypes(keys);
    size_t from = caller_->sent_.size();
    Atm(visit, run);
    EXPECT_TRUE(caller_->input.empty()) << "keys left over";
    return caller_->sent_.substr(from);
  }
  bool Exists(std::string_view name) { return std::filesystem::exists(file(name)); }
  // A fresh start for the next case of a table.
  void TempDirReset() {
    for (const char* name : {"OLM.9", "Tnews.dat", "SATM.9", "SATM.X", "TNEWS.DAX", "OLM.X"}) {
      std::filesystem::remove_all(file(name));
    }
    Use(20, 500);
    run = AlleyRun{};
  }
  AlleyRun run;  // the run's accounts worked, as the command loop keeps them

  static bool Has(const std::string& bytes, std::string_view part) {
    return bytes.find(part) != std::string::npos;
  }
  // The message for `amount` taken ("stolen") or paid in ("deposited").
  std::string Tampered(std::string_view what, int32_t amount) {
    int32_t carried = what == "stolen" ? -amount : amount;
    return "\xAETAMPERED\xAF\r\n3/7/26\r\nBob\r\n3\r\n`!Someone has accessed your Account and " +
           std::string(what) + " `0$" + NumText(amount) + "`!!\r\n" + NumTextPlain(carried) +
           "\r\n\xAE"
           "EOM\xAF\r\n";
  }

  testing::ScriptedLink* caller_ = nullptr;
};

TEST_F(AtmTest, OwnAccountMovesMoneyAndWritesTheRecord) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  struct Case {
    const char* keys;
    int32_t pocket, bank;  // before
    int32_t want_pocket, want_bank;
  };
  const Case cases[] = {
      {"1111\rWA\r", 20, 500, 520, 0},        // "A" takes all
      {"1111\rD999\r20\r", 20, 500, 0, 520},  // too much is simply asked again
      {"1111\rW200\r", 20, 500, 220, 300},
      {"1111\r\r", 20, 500, 20, 500},          // Enter leaves
      {"1111\rWA\r5\r0\r", 20, -50, 20, -50},  // no amount fits: 0 leaves
      {"1111\rDA\r\r", -30, 500, -30, 500},    // nor here: nothing leaves too
      // The pocket and the bank stop at their limit; what they cannot take is not moved.
      {"1111\rW1\r", kMax, 5, kMax, 5},
      {"1111\rW50\r", kMax - 10, 100, kMax, 90},
      {"1111\rD50\r", 100, kMax - 10, 90, kMax},
  };
  for (const Case& c : cases) {
    Use(c.pocket, c.bank);
    std::string sent = Visit(c.keys);
    EXPECT_EQ(OnDisk(kMe).Get(player::PocketMoney), c.want_pocket) << c.keys;
    EXPECT_EQ(OnDisk(kMe).Get(player::BankMoney), c.want_bank) << c.keys;
    PlayerRecord on_disk = OnDisk(kMe);
    on_disk.Set(player::ChoiceMark, uint8_t{0});  // cleared by every key choice
    EXPECT_EQ(visit.Record, on_disk) << c.keys;
  }
}

TEST_F(AtmTest, ThePinIsMaskedAndTheAccountLinesEndAtColumn50) {
  std::string sent = Visit("1111\r\r");
  EXPECT_TRUE(Has(sent, "\x1b[15;25f"));
  EXPECT_TRUE(Has(sent, "Enter PIN # : "));
  EXPECT_EQ(sent.find("\x1b[1;33m1"), std::string::npos) << "no digit of the PIN is echoed";
  EXPECT_TRUE(Has(sent, "\x1b[;44m\x1b[1;33m*\x1b[;44m\x1b[1;33m*"));
  EXPECT_TRUE(Has(sent, "\x1b[17;49f\x1b[1;36m20")) << "pocket $20 ends at column 50";
  EXPECT_TRUE(Has(sent, "\x1b[18;48f\x1b[1;36m500")) << "bank $500 ends at column 50";
  EXPECT_TRUE(Has(sent, "Your Command \x1b[1;36mBob"));
  EXPECT_FALSE(visit.door.input().MaskInput);
}

TEST_F(AtmTest, PinsThatOpenNothing) {
  struct Case {
    uint16_t own_pin;
    const char* keys;
    bool denied;
  };
  const Case cases[] = {
      {1111, "\r", false},        // nothing typed: leaves without a word
      {1111, "999\r0\r", false},  // too short: asked again
      {1111, "5555\rx", true},    // no such PIN
      {0, "0\r", false},          // no PIN of his own: 0 still just leaves
      {0, "1000\rx", true},
  };
  for (const Case& c : cases) {
    Use(20, 500, [&](PlayerRecord& me) { me.Set(player::AtmPin, c.own_pin); });
    std::string sent = Visit(c.keys);
    EXPECT_EQ(Has(sent, "ACCESS DENIED"), c.denied) << c.keys;
    EXPECT_FALSE(Has(sent, "Deposit")) << c.keys;
  }
}

TEST_F(AtmTest, ABreakInWithdrawalMarksTheAccountAndTellsTheOwner) {
  // A draw of 3 out of 9 on top of the 5 percent allowed: 8 % of $10,000.
  visit.random.Seed(testing::FindSeed([](Random& random) { return random(9) == 3; }));
  std::string sent = Visit("4321\rYW500\r");

  EXPECT_TRUE(Has(sent, "Illegal Access - Of Account #9."));
  EXPECT_TRUE(Has(sent, "\x1b[1;36m800")) << "the limit is shown on the W line";
  EXPECT_EQ(ReadFile(file("OLM.9")), Tampered("stolen", 500));
  EXPECT_TRUE(Exists("SATM.9"));
  EXPECT_EQ(ReadFile(file("SATM.9")), "");
  EXPECT_FALSE(Exists("SATM.X"));
  EXPECT_TRUE(Has(ReadFile(file("Tnews.dat")),
                  "`3  `MWARNING! `@ILLEGAL ATM ACCESS!`! Be advised to change your Pin #!\r\n"));
  PlayerRecord me = OnDisk(kMe);
  EXPECT_EQ(me.Get(player::PocketMoney), 520);
  EXPECT_EQ(me.Get(player::BankMoney), 500);
  EXPECT_EQ(me.Get(player::AtmHacks), 1);
  EXPECT_EQ(me.Get(player::AtmHackedToday), 1);
  EXPECT_EQ(me.Get(player::AtmLocked), 0);
  EXPECT_EQ(OnDisk(kVictim).Get(player::BankMoney), 10000) << "only the message carries money";

  // The same run: the account is passed over.
  sent = Visit("4321\rx");
  EXPECT_TRUE(Has(sent, "ACCESS DENIED"));
  EXPECT_EQ(ReadFile(file("OLM.9")), Tampered("stolen", 500));

  // Another run finds the marker: W is DENIED and not taken, a deposit still is.
  run = AlleyRun{};
  sent = Visit("4321\rYWD10\r");
  EXPECT_TRUE(Has(sent, "\x1b[18;25f\x1b[34m[\x1b[0mW\x1b[1;34m] \x1b[31mDENIED  "));
  EXPECT_FALSE(Has(sent, "How Much To Withdraw?"));
  EXPECT_EQ(ReadFile(file("OLM.9")), Tampered("stolen", 500) + Tampered("deposited", 10));
  EXPECT_EQ(OnDisk(kMe).Get(player::PocketMoney), 510);
  EXPECT_EQ(OnDisk(kMe).Get(player::AtmHacks), 2);
}

// A thief whose alias is the end line: his alias heads the message as an empty line, so the
// owner's node reads the whole message and the money he took is debited.
TEST_F(AtmTest, AThiefAliasedAsTheEndLineStillCostsTheOwnerWhatHeTook) {
  Use(20, 500, [](PlayerRecord& me) {
    me.Set(player::Alias,
           "\xAE"
           "EOM\xAF");
  });
  visit.random.Seed(testing::FindSeed([](Random& random) { return random(9) == 3; }));
  Visit("4321\rYW500\r");
  EXPECT_EQ(ReadFile(file("OLM.9")),
            "\xAETAMPERED\xAF\r\n3/7/26\r\n\r\n3\r\n`!Someone has accessed your Account and "
            "stolen `0$500`!!\r\n-500\r\n\xAE"
            "EOM\xAF\r\n");

  // The owner's turn: his inbox takes the message and debits him.
  std::vector<PlayerRecord> players;
  for (int i = 0; i < 12; ++i) players.push_back(OnDisk(i));
  UsePlayers(players, kVictim);
  CallerTypes("\r");
  CheckInbox(visit);
  EXPECT_FALSE(Exists("OLM.9"));
  EXPECT_EQ(OnDisk(kVictim).Get(player::BankMoney), 9500);
}

TEST_F(AtmTest, TheWarningIsInTheNewsUntilABreakInMovesMoney) {
  Visit("4321\rYQ");
  Visit("4321\rY\r");
  std::string news = ReadFile(file("Tnews.dat"));
  size_t first = news.find("WARNING!");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(news.find("WARNING!", first + 1), std::string::npos) << "written again";
  EXPECT_EQ(OnDisk(kMe).Get(player::AtmHackedToday), 0);
  EXPECT_FALSE(Exists("OLM.9"));
}

TEST_F(AtmTest, PastTheHackLimitOnlyTheOwnPinWorks) {
  Use(20, 500, [](PlayerRecord& me) { me.Set(player::AtmHacks, uint8_t{3}); });
  Visit("4321\rYD10\r");
  EXPECT_EQ(OnDisk(kMe).Get(player::AtmHacks), 4);
  EXPECT_EQ(OnDisk(kMe).Get(player::AtmLocked), 1) << "the fourth break-in with limit 3";

  // Player 5's PIN is refused, the denial two rows higher once the limit is reached.
  std::string sent = Visit("2005\rx");
  size_t denied = sent.find("\x1b[15;25f  ");
  ASSERT_NE(denied, std::string::npos);
  EXPECT_EQ(sent.find("ACCESS DENIED", denied), sent.find("ACCESS DENIED")) << "on row 15";
  EXPECT_LT(sent.find("ACCESS DENIED", denied), denied + 20);
  EXPECT_FALSE(Has(sent, "Illegal Access"));
  sent = Visit("1111\rW20\r");
  EXPECT_EQ(OnDisk(kMe).Get(player::BankMoney), 480);
}

TEST_F(AtmTest, AWithdrawalIsRefusedWhenAnotherNodeMarkedTheAccountMeanwhile) {
  std::string rows;
  KeysInChunks({"4321\rYW", "500\r", "x"}, [&](size_t wait) {
    if (wait == 1) testing::WriteFile(file("SATM.9"), "");  // another node withdrew first
    if (wait == 2) rows = Row(17) + "\n" + Row(18);
  });
  Atm(visit, run);
  EXPECT_NE(rows.find("ACCESS DENIED"), std::string::npos) << rows;
  EXPECT_NE(rows.find("[W] DENIED"), std::string::npos) << rows;
  EXPECT_FALSE(Exists("OLM.9"));
  EXPECT_EQ(OnDisk(kMe).Get(player::PocketMoney), 20);
  EXPECT_EQ(visit.Record.Get(player::PocketMoney), 20);
  EXPECT_EQ(visit.Record.Get(player::AtmHacks), 0);
  EXPECT_FALSE(run.HackedThisRun[kVictim]) << "no money moved through it";
}

TEST_F(AtmTest, AccountsAreTheRecordsIndexesWhateverTheirPlayerNo) {
  // Record 9 claims to be player 200, record 10 to be player 3: the tables, the account shown
  // and the message go by the record's place in the file.
  std::vector<PlayerRecord> players;
  for (int i = 0; i < 12; ++i) players.push_back(Player(i, "Cop", 0, 0, 0));
  players[kMe] = Player(kMe, "Bob", 1111, 20, 500);
  players[9] = Player(200, "Odd", 4321, 0, 10000);
  players[10] = Player(kMe, "Twin", 4321, 0, 10000);
  UsePlayers(players, kMe);
  std::string sent = Visit("4321\rYD5\rYD6\r");
  EXPECT_TRUE(Has(sent, "Account #9."));
  EXPECT_TRUE(Has(sent, "Account #10."));
  EXPECT_EQ(ReadFile(file("OLM.9")), Tampered("deposited", 5));
  EXPECT_EQ(ReadFile(file("OLM.10")), Tampered("deposited", 6));
  EXPECT_TRUE(run.HackedThisRun[9] && run.HackedThisRun[10]);
}

TEST_F(AtmTest, AccountsSharingAPinAreOfferedInTurnEachWithADrawOfItsOwn) {
  // Players 9 ($10,000) and 10 ($20,000) share PIN 4321; each offer draws its own percentage.
  uint32_t seed = testing::FindSeed([](Random& random) { return random(9) != random(9); });
  Random probe(seed);
  int32_t first = (static_cast<int32_t>(probe(9)) + 5) * 10000 / 100;
  int32_t second = (static_cast<int32_t>(probe(9)) + 5) * 20000 / 100;
  uint32_t after_both = probe(1000);
  std::vector<PlayerRecord> players;
  for (int i = 0; i < 12; ++i) players.push_back(Player(i, "Cop" + std::to_string(i), 0, 0, 0));
  players[kMe] = Player(kMe, "Bob", 1111, 20, 500);
  players[9] = Player(9, "`4Vic", 4321, 0, 10000);
  players[10] = Player(10, "Ann", 4321, 0, 20000);

  // Both refused: no denial (an account was offered), nothing moved, no news.
  UsePlayers(players, kMe);
  visit.random.Seed(seed);
  std::string sent = Visit("4321\rNN");
  EXPECT_FALSE(Has(sent, "ACCESS DENIED"));
  EXPECT_FALSE(Exists("Tnews.dat"));
  EXPECT_EQ(visit.random(1000), after_both) << "one draw per offer";

  // The first refused, the second taken: its own limit, its own message and marker.
  visit.random.Seed(seed);
  sent = Visit("4321\rNYWA\r");
  size_t offer9 = sent.find("Illegal Access - Of Account #9.");
  size_t offer10 = sent.find("Illegal Access - Of Account #10.");
  ASSERT_NE(offer9, std::string::npos);
  ASSERT_NE(offer10, std::string::npos);
  // 'N' clears rows 17..19 and puts the cursor after the alias (width 3) on row 13; the next
  // offer stands on row 15 again.
  EXPECT_TRUE(Has(sent.substr(offer9, offer10 - offer9),
                  "\x1b[17;1f\x1b[K\x1b[18;1f\x1b[K\x1b[19;1f\x1b[K\x1b[13;39f\x1b[15;25f"));
  EXPECT_FALSE(Has(sent.substr(0, offer10), "Withdraw")) << "no account shown for the refused";
  EXPECT_TRUE(Has(sent.substr(offer10), "\x1b[1;36m" + NumText(second)));
  EXPECT_EQ(visit.random(1000), after_both);
  EXPECT_EQ(ReadFile(file("OLM.10")), Tampered("stolen", second));
  EXPECT_FALSE(Exists("OLM.9"));
  EXPECT_TRUE(Exists("SATM.10"));
  EXPECT_FALSE(Exists("SATM.9"));
  EXPECT_FALSE(run.HackedThisRun[9]);
  EXPECT_TRUE(run.HackedThisRun[10]);
  EXPECT_EQ(OnDisk(kMe).Get(player::PocketMoney), 20 + second);
  EXPECT_NE(first, second);
}

TEST_F(AtmTest, FilesThatCannotBeOpenedStopWithTheirCode) {
  struct Case {
    const char* blocked;  // made a directory, so it cannot be opened (or locked)
    const char* keys;
    const char* code;
  };
  const Case cases[] = {
      {"OLM.9", "4321\rYW500\r", "df"},
      {"Tnews.dat", "4321\rY", "Data"},
      {"SATM.X", "4321\rYW500\r", "Data"},  // the marker's lock cannot be taken
  };
  for (const Case& c : cases) {
    TempDirReset();
    std::filesystem::create_directory(file(c.blocked));
    CallerTypes(c.keys);
    ModuleEnd end = EndOf([&] { Atm(visit, run); });
    EXPECT_EQ(end.code, 11) << c.blocked;
    std::string text = screen().Text();
    std::erase(text, '\n');
    EXPECT_NE(text.find(std::string("Error: Opening ") + c.code + " file"), std::string::npos)
        << c.blocked << "\n"
        << text;
    EXPECT_EQ(visit.Record.Get(player::PocketMoney), 20) << "no money moved: " << c.blocked;
  }
}

TEST(AtmSession, TheOwnAccountThroughTheMenu) {
  testing::AlleySession s;
  testing::WritePictures(s.dir());
  s.Player([](PlayerRecord& me) {
    me = Player(5, "`!Harry", 1111, 20, 500);
    testing::ReadyForTheDay(me);
  });
  EXPECT_EQ(s.Play("A1111\rWA\rQ"), 0);
  EXPECT_EQ(s.After().Get(player::PocketMoney), 520);
  EXPECT_EQ(s.After().Get(player::BankMoney), 0);
  std::string shown = s.Shown();
  EXPECT_NE(shown.find("Enter PIN # : "), std::string::npos);
  EXPECT_NE(shown.find("Your Command Harry V [$520]"), std::string::npos) << "the prompt is back";
  EXPECT_FALSE(std::filesystem::exists(s.file("KELDO.ERR")));
}

TEST(AtmSession, TestModeWorksOnTheTestPlayerFileAndStillWritesTheNews) {
  testing::AlleySession s;
  testing::WritePictures(s.dir());
  s.Player([](PlayerRecord& me) {
    for (auto field : {player::AtmLocked, player::AtmHackedToday, player::AtmHacks}) {
      me.Set(field, uint8_t{0});
    }
  });
  // Only the test file knows PIN 4321: a break-in can find it only there.
  testing::EditPlayer(s.file("ZIRAVED.DAT"), 2, [](PlayerRecord& record) {
    record.Set(player::AtmPin, uint16_t{4321});
    record.Set(player::BankMoney, int32_t{10000});
  });
  Maintenance settings;
  settings.Set(maintenance::AtmStealPercent, int32_t{5});
  settings.Set(maintenance::AtmHackLimit, int32_t{3});
  testing::WriteFile(
      s.file("ZRMAINT.DAT"),
      std::string_view(reinterpret_cast<const char*>(settings.bytes().data()), Maintenance::kSize));
  std::string normal_file = ReadFile(s.file("ZELTOR.DAT"));
  EXPECT_EQ(s.Play("A4321\rYW100\rQ", 12345, {"1", "5", "2", "3", "3", "60", "1"}), 0);
  EXPECT_NE(s.Shown().find("Illegal Access - Of Account #2."), std::string::npos);
  PlayerRecord me = testing::ReadPlayer(s.file("ZIRAVED.DAT"), 5);
  EXPECT_EQ(me.Get(player::PocketMoney), 1334) << "the record is written to the test file";
  EXPECT_EQ(me.Get(player::AtmHacks), 1);
  EXPECT_EQ(me.Get(player::AtmHackedToday), 1);
  EXPECT_EQ(ReadFile(s.file("ZELTOR.DAT")), normal_file);
  std::string message = ReadFile(s.file("OLM.2"));
  EXPECT_NE(message.find("\r\n`!Harry\r\n5\r\n`!Someone has accessed your Account and stolen "
                         "`0$100`!!\r\n-100\r\n\xAE"
                         "EOM\xAF\r\n"),
            std::string::npos)
      << message;
  EXPECT_TRUE(std::filesystem::exists(s.file("SATM.2")));
  EXPECT_NE(ReadFile(s.file("Tnews.dat")).find("`3  " + std::string(kWarningText) + "!\r\n"),
            std::string::npos);
}

TEST(StealLimit, IsComputedIn64BitsAndKeptWithinItsField) {
  struct Case {
    int64_t percent;
    int32_t balance;
    int32_t limit;
  };
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  const Case cases[] = {
      {5, 10000, 500},
      {13, 10000, 1300},
      {13, 2'000'000'000, 260'000'000},  // 13 x 2e9 does not fit 32 bits
      {108, kMax, kMax},
      {5, -10000, 0},
      {-5, 10000, 0},
      {7, 99, 6},  // the fraction is dropped
      {int64_t{kMax} + 8, std::numeric_limits<int32_t>::min(), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StealLimitOf(c.percent, c.balance), c.limit) << c.percent << " x " << c.balance;
  }
}

}  // namespace
}  // namespace keldo
