// Whole visits through RunModule: start-up, the alley menu, 'Q' and the exit chain.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/game_files.h"
#include "support/screen_text.h"
#include "support/session.h"

namespace keldo {
namespace {

using testing::ReadFile;
using testing::Session;
using testing::WriteFile;

// Plays visits against a small game written to disk and checks what is left behind: the exit code,
// the local screen, the bytes sent to the caller, the player file, the error log and the locks. A
// test first alters the files, then queues keys or the caller's input, then calls Run, which plays
// the visit to its end and returns the exit code; what must happen in mid-visit goes into a clock
// hook. Where cases run in a loop, a new Session per case keeps one run's files out of the next,
// except in the module list test, whose cases share the fixture's.
constexpr const char* kMenu1 = "            [A] ATM                           [T] Take A Payoff";
constexpr const char* kMenu2 = "            [S] Sabotage A Cop                [P] Pop A Pill";
constexpr const char* kMenu3 =
    "            [I] Illegal Gambling              [Q] Quit To Main Street";

// GoogleTest builds a new fixture for each TEST_F, so every test starts with its own Session and
// an unaltered minimal game.
class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::WriteMinimalGame(s.dir()); }

  // Leading blanks stay, so the expected rows include the indentation; trailing ones go, which is
  // why the prompt ends in ":" here although the caller is sent ": ".
  std::string Row(int row) { return testing::TrimmedRow(s.screen(), row); }
  bool Exists(std::string_view name) { return std::filesystem::exists(s.file(name)); }
  bool ScreenHas(std::string_view text) { return s.ScreenText().find(text) != std::string::npos; }

  Session s;
};

TEST_F(StartUpTest, ALocalVisitShowsTheAlleyAndQuitsWithQ) {
  std::string before = ReadFile(s.file("ZELTOR.DAT"));
  // The menu must pass over x, z and Enter and take the lower-case q. None of them may be echoed:
  // row 8 is expected to end at the colon.
  s.keyboard().Type("xz\rq");
  EXPECT_EQ(s.Run(Session::LocalParams()), 0);

  EXPECT_EQ(Row(2), "         THE TEST ALLEY");
  // At takes the column first and counts from 1: column 10 is the T of THE after nine blanks. In
  // row 8 below, column 34 falls inside the alias and column 43 inside the money.
  EXPECT_EQ(s.screen().At(10, 2).color, 14) << "the picture's colours reach the local screen";
  EXPECT_EQ(Row(3), "");
  EXPECT_EQ(Row(4), kMenu1);
  EXPECT_EQ(Row(5), kMenu2);
  EXPECT_EQ(Row(6), kMenu3);
  EXPECT_EQ(Row(7), "");
  EXPECT_EQ(Row(8), "                   Your Command Harry V [$1,234] :");
  EXPECT_EQ(s.screen().At(34, 8).color, 11) << "the alias in light cyan";
  EXPECT_EQ(s.screen().At(43, 8).color, 10) << "the money in light green";
  EXPECT_TRUE(s.received().empty()) << "a local session sends nothing";
  EXPECT_FALSE(s.platform().opened_with.has_value());

  // The record went back; only the menu's choice mark changed.
  std::string after = ReadFile(s.file("ZELTOR.DAT"));
  ASSERT_EQ(after.size(), before.size());
  // Patching the old image lets the whole file be compared, so a stray change to another player's
  // record fails as well. RecordByte turns a record number and a field offset into a file
  // position; with records of 453 bytes, player 5 starts at 5 * 453 = 2265.
  before[testing::RecordByte(5, player::ChoiceMark.offset)] = 0;
  EXPECT_EQ(after, before);
  EXPECT_FALSE(Exists("KELDO.ERR"));
  EXPECT_FALSE(Exists("ZELTOR.DAX"));
  EXPECT_TRUE(s.keyboard().closed());
}

TEST_F(StartUpTest, ACallerOnTheLineGetsTheSameScreenAsAnsi) {
  // The replaced configuration has no COMPORT line. With COMPORT 0 the visit would stay local and
  // no line would be opened, as the node file tests further down show.
  WriteFile(s.file("ZR.1"), "STATUS ON\r\n");
  s.CallerTypes("Q");
  EXPECT_EQ(s.Run(Session::NormalParams()), 0);
  ASSERT_TRUE(s.platform().opened_with.has_value());
  EXPECT_EQ(s.platform().opened_with->com_port, 1);
  // The picture goes out as it is stored, apart from its last two characters, the colour code,
  // which are cut off here because they reach the caller translated. Only the start is compared;
  // the two checks that follow cover the menu's end and the prompt.
  const std::string expected_start =
      "\x1b[44m"  // status background from STATBACK 1 in colour mode
      "\x1b[0m"   // start-up's black background, on light grey: a reset
      "\x1b[2J"   // the picture clears the screen
      + std::string(testing::kTestAlley.substr(0, testing::kTestAlley.size() - 2)) +
      "\x1b[30m\r\n"  // "`*": colour 0 and a new line
      "\r\n"
      "            \x1b[1;34m[\x1b[36mA\x1b[34m]\x1b[0;36m ATM";
  EXPECT_EQ(s.received().substr(0, expected_start.size()), expected_start);
  EXPECT_NE(s.received().find("Quit To Main Street\r\n"), std::string::npos);
  // Nothing may follow the prompt: the Q is not echoed and no farewell is sent.
  EXPECT_TRUE(s.received().ends_with("\x1b[32m$1,234\x1b[34m]\x1b[0;36m : "));
  EXPECT_EQ(s.platform().caller().drains, 1) << "the output is sent before the line closes";
  EXPECT_TRUE(s.platform().caller().closed);
}

TEST_F(StartUpTest, TheCallerHangingUpEndsTheVisitAndSavesTheRecord) {
  WriteFile(s.file("ZR.1"), "STATUS ON\r\n");
  std::string before = ReadFile(s.file("ZELTOR.DAT"));
  // No input was queued for the caller, and a scripted line that has run dry counts as a dropped
  // carrier. It is still an orderly end, hence code 0 and no error log.
  EXPECT_EQ(s.Run(Session::NormalParams()), 0);
  EXPECT_TRUE(ScreenHas("Carrier Dropped, returning to BBS."));
  std::string after = ReadFile(s.file("ZELTOR.DAT"));
  // The mark is taken over from the new file because its value does not matter here; every other
  // byte must be as it was.
  before[testing::RecordByte(5, player::ChoiceMark.offset)] =
      after[testing::RecordByte(5, player::ChoiceMark.offset)];
  EXPECT_EQ(after, before);
  EXPECT_FALSE(Exists("KELDO.ERR"));
}

TEST_F(StartUpTest, TestModeReadsZiravedRunsLocallyAndWritesNothingBack) {
  std::string before = ReadFile(s.file("ZIRAVED.DAT"));
  // The lower-case name shows that the lookup does not depend on case. Removing ZR.1 shows that
  // this kind of visit can do without the node's configuration.
  std::filesystem::rename(s.file("ZIRAVED.DAT"), s.file("ziraved.dat"));
  std::filesystem::remove(s.file("ZR.1"));
  s.keyboard().Type("Q");
  EXPECT_EQ(s.Run({"1", "5", "1", "3", "3", "60", "1"}), 0);
  EXPECT_FALSE(s.platform().opened_with.has_value()) << "the test flag 1 is a local session";
  EXPECT_TRUE(ScreenHas("Your Command Harry V [$1,234]"));
  EXPECT_EQ(ReadFile(s.file("ziraved.dat")), before);
}

TEST_F(StartUpTest, OtherTestFlagsAreTestModeOnTheLine) {
  // The flag is compared as text: "00" is not the "0" of a normal visit, and the empty string
  // counts as test mode too.
  for (const char* flag : {"00", "2", ""}) {
    Session t;
    testing::WriteMinimalGame(t.dir());
    WriteFile(t.file("ZA.0"), "STATUS ON\r\n");
    std::string before = ReadFile(t.file("ZELTOR.DAT"));
    t.CallerTypes("Q");
    EXPECT_EQ(t.Run({"1", "5", flag, "3", "3", "60", "1"}), 0) << flag;
    EXPECT_TRUE(t.platform().opened_with.has_value()) << flag;
    // A normal visit would have reset player 5's choice mark, so full equality proves that no
    // record was written.
    EXPECT_EQ(ReadFile(t.file("ZELTOR.DAT")), before) << flag;
  }
}

TEST_F(StartUpTest, AModuleListThatDoesNotNameUsEndsQuietly) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    const char* index;
  };
  const Case cases[] = {
      {"another entry", [] {}, "2"},
      {"a letter is entry 0", [] {}, "A"},
      {"a list just created", [&] { std::filesystem::remove(s.file("VOD.DAT")); }, "3"},
  };
  for (const Case& c : cases) {
    c.prepare();
    std::string players = ReadFile(s.file("ZELTOR.DAT"));
    EXPECT_EQ(s.Run({"1", "5", "0", c.index, "3", "60", "1"}), 0) << c.what;
    EXPECT_FALSE(s.platform().opened_with.has_value()) << c.what;
    // Twenty-four line ends with nothing between them are an untouched screen.
    EXPECT_EQ(s.ScreenText(), std::string(24, '\n')) << c.what;
    EXPECT_EQ(ReadFile(s.file("ZELTOR.DAT")), players) << c.what;
    EXPECT_FALSE(Exists("KELDO.ERR")) << c.what;
  }
  EXPECT_EQ(ReadFile(s.file("VOD.DAT")).size(), 1530u);
}

TEST_F(StartUpTest, RangeErrorsBeforeTheExitProcedureLeaveNoLogEntry) {
  const std::vector<std::vector<std::string>> cases = {
      {"1", "5", "0", "15", "3", "60", "1"},   // module index
      {"1", "5", "0", "3", "256", "60", "1"},  // graphics mode
      {"1", "5", "0", "3", "3", "60", "300"},  // port
      {"1", "256", "0", "3", "3", "60", "1"},  // player in normal mode
      {"300", "5", "0", "3", "3", "60", "0"},  // node number
  };
  for (const auto& params : cases) {
    Session t;
    testing::WriteMinimalGame(t.dir());
    WriteFile(t.file("ddplus.ctl"), "COMPORT 0\r\n");
    std::string players = ReadFile(t.file("ZELTOR.DAT"));
    EXPECT_EQ(t.Run(params), 201) << params[0] << " " << params[1] << " " << params[3];
    EXPECT_FALSE(std::filesystem::exists(t.file("KELDO.ERR")));
    EXPECT_NE(t.ScreenText().find("Runtime error 201 at "), std::string::npos);
    EXPECT_EQ(ReadFile(t.file("ZELTOR.DAT")), players);
  }
}

TEST_F(StartUpTest, TimeAllowedOutOfRangeIsLoggedOnceTheExitProcedureIsInstalled) {
  // 40000 does not fit a signed 16-bit number, whose top is 32767. The code is the same 201 as for
  // the earlier parameters, but by now the failure goes through the exit procedure.
  EXPECT_EQ(s.Run({"1", "5", "0", "3", "3", "40000", "0"}), 201);
  std::string log = ReadFile(s.file("KELDO.ERR"));
  EXPECT_NE(log.find("Run-time error occurred\r\nExitcode = 201\r\nFATAL ERROR    :Range check"),
            std::string::npos);
  EXPECT_FALSE(ScreenHas("Runtime error 201 at")) << "the log entry replaces the plain report";
}

TEST_F(StartUpTest, APlayerPastTheEndOfTheFileIsReadPastEndOfFile) {
  EXPECT_EQ(s.Run({"1", "8", "0", "3", "3", "60", "0"}), 100);
  // Records 0 to 7 fill the file, so 8 is the first number past its end. A size still equal to
  // RecordByte(8), 8 * 453 = 3624, shows that the failed read did not extend it.
  EXPECT_EQ(ReadFile(s.file("ZELTOR.DAT")).size(), testing::RecordByte(8));
  EXPECT_EQ(s.Run({"1", "-1", "7", "3", "3", "60", "0"}), 100) << "a negative one in test mode";
}

TEST_F(StartUpTest, TheNodeNamesTheConfigurationFile) {
  std::filesystem::remove(s.file("ZR.1"));
  WriteFile(s.file("zr.1234"), "COMPORT 0\r\n");
  s.keyboard().Type("Q");
  // Node 1234 is accepted although the range test above gets 201 for node 300: that row asks for
  // port 0, this one for port 1.
  EXPECT_EQ(s.Run({"1234", "5", "0", "3", "3", "60", "1"}), 0);
  EXPECT_FALSE(s.platform().opened_with.has_value()) << "COMPORT 0 from zr.1234";
}

TEST_F(StartUpTest, DdplusCtlStandsInForAMissingNodeFile) {
  std::filesystem::remove(s.file("ZR.1"));
  WriteFile(s.file("DDPLUS.CTL"), "COMPORT 0\r\n");
  s.keyboard().Type("Q");
  EXPECT_EQ(s.Run(Session::NormalParams()), 0);
  EXPECT_FALSE(s.platform().opened_with.has_value());
}

TEST_F(StartUpTest, AMissingConfigurationIsFileNotOpen) {
  std::filesystem::remove(s.file("ZR.1"));
  EXPECT_EQ(s.Run(Session::NormalParams()), 103);
  EXPECT_TRUE(ScreenHas("ERROR: Configuration file, ZR.1, is missing!"));
  EXPECT_FALSE(Exists("KELDO.ERR")) << "the exit procedure is not installed yet";
}

// A FIFO in place of a data file ends the visit through the file-error path at once, instead of
// holding the node in open() with the file's lock taken; no lock is left behind.
TEST_F(StartUpTest, AFifoInPlaceOfADataFileIsAnOpenError) {
  const std::pair<const char*, int> cases[] = {{"VOD.DAT", 11}, {"ZR.1", 103}, {"ALLEY.Ans", 11}};
  for (const auto& [name, code] : cases) {
    Session run;
    testing::WriteMinimalGame(run.dir());
    // mkfifo fails on a name that exists, so the regular file has to go first. ZR.1 keeps the 103
    // it also gives when missing, while the other two end with the open error 11.
    std::filesystem::remove(run.file(name));
    ASSERT_EQ(::mkfifo(run.file(name).c_str(), 0600), 0);
    EXPECT_EQ(run.Run(Session::NormalParams()), code) << name;
    for (const auto& entry : std::filesystem::directory_iterator(run.dir())) {
      std::string file = entry.path().filename().string();
      EXPECT_NE(file.back(), 'X') << name << ": the lock " << file << " is left";
    }
  }
}

TEST_F(StartUpTest, ANodeNameCannotLeaveTheDataDirectory) {
  std::filesystem::create_directory(s.file("sub"));
  // The target is a usable configuration on purpose: if the node text were followed as a path, the
  // visit would find it and not end with 103.
  WriteFile(s.file("sub") / "x", "COMPORT 0\r\n");
  std::filesystem::remove(s.file("ZR.1"));
  // "1/../sub/x" is not a number (node 0) and names no file of the data directory.
  EXPECT_EQ(s.Run({"1/../sub/x", "5", "0", "3", "3", "60", "1"}), 103);
}

TEST_F(StartUpTest, APortThatDoesNotOpenEndsAfterThreeSeconds) {
  WriteFile(s.file("ZR.1"), "FOSSIL\r\n");
  s.platform().link_opens = false;
  EXPECT_EQ(s.Run(Session::NormalParams()), 0);
  EXPECT_TRUE(
      ScreenHas("Fossil was not initialized properly! You should change to INTERNAL\n"
                "communications routines."));
  // The three seconds pass on the session's clock, so the test itself does not wait. opened_with
  // is set by the attempt, even though the link did not open.
  EXPECT_EQ(s.clock().slept_ms(), 3000);
  EXPECT_EQ(s.platform().opened_with->kind, LinkKind::kFossil);
}

TEST_F(StartUpTest, AShortMaintenanceFileIsLoggedAndTheRecordStillSaved) {
  // At 100 bytes the file is shorter than the record the visit reads from it, so the read runs
  // past the end of file.
  WriteFile(s.file("ZRMAINT.DAT"), std::string(100, 'z'));
  std::string before = ReadFile(s.file("ZELTOR.DAT"));
  before[testing::RecordByte(5, player::ChoiceMark.offset)] =
      1;  // something the exit procedure must put back as it was read
  WriteFile(s.file("ZELTOR.DAT"), before);
  EXPECT_EQ(s.Run(Session::LocalParams()), 100);
  std::string log = ReadFile(s.file("KELDO.ERR"));
  EXPECT_NE(log.find("Exitcode = 100\r\nI/O ERROR      :Disk read error, read past eof on Typed "
                     "File\r\nAddress of error:\r\n  Segment: "),
            std::string::npos);
  EXPECT_EQ(ReadFile(s.file("ZELTOR.DAT")), before);
}

TEST_F(StartUpTest, AMissingPictureIsReportedAndTheRecordSaved) {
  std::filesystem::remove(s.file("ALLEY.Ans"));
  // An absent picture ends the visit in order with code 0, unlike the FIFO above, which exists but
  // cannot be opened and gives 11.
  EXPECT_EQ(s.Run(Session::LocalParams()), 0);
  EXPECT_TRUE(ScreenHas("ALLEY.Ans Does Not Exist!"));
  EXPECT_TRUE(Exists("ZR.ERR"));
}

TEST_F(StartUpTest, ARecordThatCannotBeWrittenBackIsLoggedAndTheFirstCodeKept) {
  // While the menu waits, the player file is replaced by something that cannot be opened.
  s.clock().on_advance = [&](int64_t) {
    // The hook fires whenever the clock moves, but the swap happens once: afterwards a directory
    // bears the name and the check for a regular file fails. Q is typed only after the swap, so
    // the visit cannot end before the file is out of reach.
    if (Exists("ZELTOR.DAT") && std::filesystem::is_regular_file(s.file("ZELTOR.DAT"))) {
      std::filesystem::rename(s.file("ZELTOR.DAT"), s.file("saved.dat"));
      std::filesystem::create_directory(s.file("ZELTOR.DAT"));
      s.keyboard().Type("Q");
    }
  };
  // Quitting had already set code 0, and the failed write in the exit procedure does not replace
  // it; the 11 appears only in the log and on the screen.
  EXPECT_EQ(s.Run(Session::LocalParams()), 0);
  std::string log = ReadFile(s.file("KELDO.ERR"));
  EXPECT_NE(log.find("Program Termination\r\n11\r\n"), std::string::npos);
  EXPECT_TRUE(ScreenHas("Error: Opening pf -- Exiting at Errorlevel 11"));
}

TEST_F(StartUpTest, ASeedThatIsNotANumberIsIgnored) {
  s.platform().env["KELDO_SEED"] = "not a number";
  s.keyboard().Type("Q");
  EXPECT_EQ(s.Run(Session::LocalParams()), 0);
}

}  // namespace
}  // namespace keldo
