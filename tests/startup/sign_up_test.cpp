// ENROL ON: a drop-file caller whom no player matches signs up at the door and plays the new
// cop; every way out of the sign-up but its end writes nothing.
#include "startup/sign_up.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "data/new_player.h"
#include "data/player_record.h"
#include "support/case_name.h"
#include "support/game_files.h"
#include "support/session.h"

namespace keldo {
namespace {

using testing::ReadFile;
using testing::RecordIn;
using testing::Session;
using testing::WriteFile;

// door32.sys for a caller on socket 300 of node 1 with this handle and real name.
std::string Door32(const std::string& handle, const std::string& real_name = "Harold Vance",
                   const std::string& minutes = "45") {
  return "2\r\n300\r\n38400\r\nA BBS 1.0\r\n3\r\n" + real_name + "\r\n" + handle + "\r\n20\r\n" +
         minutes + "\r\n1\r\n1\r\n";
}

std::string Plain(const std::string& bytes) {
  return std::regex_replace(bytes, std::regex("\x1b\\[[0-9;]*[A-Za-z]"), "");
}

class SignUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteMinimalGame(s.dir(), "ENROL ON\r\n");
    players_ = ReadFile(s.file("ZELTOR.DAT"));
  }
  int RunFrom(const std::string& drop_text) {
    WriteFile(s.file("door32.sys"), drop_text);
    return s.Run({"--dropfile", s.file("door32.sys").string()});
  }
  bool Exists(std::string_view name) { return std::filesystem::exists(s.file(name)); }

  Session s;
  std::string players_;  // the eight players of the minimal game
};

TEST_F(SignUpTest, ANewCallerBecomesAPatrolmanAndPlaysHim) {
  s.CallerTypes("f12a3\r1234\rQ");  // F, a PIN too short (refused), then 1234; then quit
  ASSERT_EQ(RunFrom(Door32("NightOwl", "Nora Owl")), 0);
  std::string shown = Plain(s.received());
  size_t screen = shown.find("Welcome to Zeltor, recruit!");
  ASSERT_NE(screen, std::string::npos) << shown;
  EXPECT_NE(shown.find("Alias     : NightOwl\r\n", screen), std::string::npos) << shown;
  EXPECT_NE(shown.find("Real name : Nora Owl\r\n", screen), std::string::npos);
  EXPECT_NE(shown.find("[M/F] : Female\r\n", screen), std::string::npos);
  EXPECT_NE(shown.find("That is no PIN"), std::string::npos);
  EXPECT_EQ(shown.find("1234"), std::string::npos) << "the PIN is shown as stars";
  EXPECT_NE(shown.find("Welcome to the force, Patrolman NightOwl!"), std::string::npos);
  // Then the alley, as the new player.
  size_t alley = s.received().find("THE TEST ALLEY");
  ASSERT_NE(alley, std::string::npos);
  EXPECT_NE(Plain(s.received().substr(alley)).find("NightOwl V [$100]"), std::string::npos);

  std::string file = ReadFile(s.file("ZELTOR.DAT"));
  ASSERT_EQ(file.size(), players_.size() + PlayerRecord::kSize);
  EXPECT_TRUE(file.substr(0, players_.size()) == players_) << "nobody else changed";
  PlayerRecord made = NewCopRecord(8, {"NightOwl", "Nora Owl", 1, 1234});
  EXPECT_TRUE(testing::BytesOf(RecordIn(file, 8)) == testing::BytesOf(made));
  EXPECT_FALSE(Exists("KELDO.ERR"));
  EXPECT_FALSE(Exists("INALLEY.8"));
  EXPECT_FALSE(Exists("ZELTOR.DAX"));
}

// A handle that names a player another way is that player: no sign-up.
TEST_F(SignUpTest, AHandleOfAPlayerSpelledOtherwiseIsThatPlayer) {
  s.CallerTypes("Q");
  ASSERT_EQ(RunFrom(Door32("  HARRY ")), 0);
  EXPECT_EQ(s.received().find("recruit"), std::string::npos);
  EXPECT_EQ(ReadFile(s.file("ZELTOR.DAT")).size(), players_.size());
}

TEST_F(SignUpTest, TheFirstFreeSlotIsTaken) {
  std::vector<PlayerRecord> records;
  for (int i = 0; i < 8; ++i) records.push_back(RecordIn(players_, i));
  records[3].Set(player::Alias, kOpenAccount);
  testing::WritePlayerFile(s.file("ZELTOR.DAT"), records);
  s.CallerTypes("m4321\rQ");
  ASSERT_EQ(RunFrom(Door32("Rookie")), 0);
  std::string file = ReadFile(s.file("ZELTOR.DAT"));
  EXPECT_EQ(file.size(), players_.size());
  EXPECT_EQ(RecordIn(file, 3).Get(player::Alias), "Rookie");
  EXPECT_EQ(RecordIn(file, 3).Get(player::AtmPin), 4321);
}

struct NothingWritten {
  std::string name;
  std::string keys;     // the caller's; the carrier drops when they run out
  std::string minutes;  // the time the drop file leaves him
  std::string shown;    // what the caller is told last
};

class SignUpEnds : public SignUpTest, public ::testing::WithParamInterface<NothingWritten> {};

TEST_P(SignUpEnds, WithNothingWritten) {
  // One key per wait, as a person types: the waits between keys run the time check.
  s.platform().caller_paced = true;
  s.CallerTypes(GetParam().keys);
  EXPECT_EQ(RunFrom(Door32("Newbie", "Harold Vance", GetParam().minutes)), 0);
  EXPECT_NE(Plain(s.received()).find(GetParam().shown), std::string::npos) << s.received();
  EXPECT_TRUE(ReadFile(s.file("ZELTOR.DAT")) == players_) << "a record written";
  EXPECT_FALSE(Exists("KELDO.ERR"));
  EXPECT_FALSE(Exists("INALLEY.8"));
  EXPECT_FALSE(Exists("ZELTOR.DAX"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SignUpEnds,
    ::testing::Values(NothingWritten{"hang_up_at_the_sex", "", "45", "[M/F] : "},
                      NothingWritten{"hang_up_at_the_pin", "m12", "45", "(1000-9999) : "},
                      NothingWritten{"hang_up_after_a_bad_pin", "f99\r", "45", "That is no PIN"},
                      NothingWritten{"time_up", "m1234\r", "0", "Time limit exceeded"}),
    testing::CaseName<NothingWritten>);

TEST_F(SignUpTest, AFullGameTellsTheCallerAndWritesNothing) {
  std::vector<PlayerRecord> records;
  for (int i = 0; i < kMaxPlayers; ++i) {
    records.push_back(testing::MakePlayer(i, "Cop" + std::to_string(i)));
  }
  testing::WritePlayerFile(s.file("ZELTOR.DAT"), records);
  std::string before = ReadFile(s.file("ZELTOR.DAT"));
  ASSERT_EQ(RunFrom(Door32("Newbie")), 0);
  EXPECT_NE(Plain(s.received()).find("The force is full"), std::string::npos);
  EXPECT_EQ(s.received().find("recruit"), std::string::npos) << "nothing asked";
  EXPECT_TRUE(ReadFile(s.file("ZELTOR.DAT")) == before);
}

TEST_F(SignUpTest, AHandleThatGivesNoAliasIsTurnedAway) {
  ASSERT_EQ(RunFrom(Door32("\x01\x02")), 0);
  EXPECT_NE(Plain(s.received()).find("no name to sign you up with"), std::string::npos);
  EXPECT_TRUE(ReadFile(s.file("ZELTOR.DAT")) == players_);
}

// The drop-file start takes nothing out of a handle but the blanks at its ends, so a handle the
// alias made of it would not play again is not signed up: its caller would sign up anew at
// every call.
struct UnplayableHandle {
  const char* name;
  const char* handle;
};

class SignUpUnplayable : public SignUpTest,
                         public ::testing::WithParamInterface<UnplayableHandle> {};

TEST_P(SignUpUnplayable, IsTurnedAwayWithNothingWritten) {
  ASSERT_EQ(RunFrom(Door32(GetParam().handle)), 0);
  EXPECT_NE(Plain(s.received()).find("no name to sign you up with"), std::string::npos);
  EXPECT_EQ(s.received().find("recruit"), std::string::npos) << "nothing asked";
  EXPECT_TRUE(ReadFile(s.file("ZELTOR.DAT")) == players_);
}

INSTANTIATE_TEST_SUITE_P(Cases, SignUpUnplayable,
                         ::testing::Values(UnplayableHandle{"colour_codes", "N`1ewbie"},
                                           UnplayableHandle{"a_control_byte", "Night\x07Owl"},
                                           UnplayableHandle{"longer_than_an_alias",
                                                            "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}),
                         testing::CaseName<UnplayableHandle>);

TEST_F(SignUpTest, WithoutEnrolTheCallerIsTurnedAwayAsBefore) {
  WriteFile(s.file("ZR.1"), "ENROL OFF\r\n");
  ASSERT_EQ(RunFrom(Door32("Newbie")), 0);
  EXPECT_NE(Plain(s.received()).find("There is no cop called Newbie in Zeltor yet."),
            std::string::npos);
  EXPECT_TRUE(ReadFile(s.file("ZELTOR.DAT")) == players_);
}

TEST(SignUpAlias, IsTheHandleWithoutControlBytesCutToTheField) {
  EXPECT_EQ(SignUpAlias("`!Bob\r\n"), "`!Bob");
  EXPECT_EQ(SignUpAlias("\x1b[2JEvil"), "[2JEvil");
  EXPECT_EQ(SignUpAlias("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(SignUpAlias("Del\x7F"), "Del");
}

}  // namespace
}  // namespace keldo
