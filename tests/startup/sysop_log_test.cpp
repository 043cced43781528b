// The sysop's log: every way a visit ends leaves one line naming its cause, while the exit code,
// the local screen's existing text and KELDO.ERR stay what they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/fault_plan.h"
#include "platform/local_console.h"
#include "support/case_name.h"
#include "support/game_files.h"
#include "support/session.h"

namespace keldo {

// Takes a visit from its parameters and a prepared fault or key press to the one log line it must
// leave. Every case goes through the same body: write a minimal game, let the case alter it, run,
// then compare the exit code, the log entry and the local screen, and make sure that the caller
// and KELDO.ERR did not get the cause. The line is matched by its head and its tail, so a case
// need not state the clock-dependent middle. A separate test at the end covers a log file named in
// the configuration and the cleaning of an alias.
struct SysopLogCase {
  // Serves as the suffix of the test's name, so it must be unique and may hold only letters,
  // digits and underscores.
  std::string name;
  std::vector<std::string> params;
  // Runs after the minimal game is written and before the visit starts, so it can remove or
  // replace any of the game's files.
  std::function<void(testing::Session&)> prepare;
  int code;
  // Goes with the exit code: in the table below it is true exactly where the code is not 0.
  bool abnormal;
  // The line up to its start time, and from its length on (the start is the fake clock's).
  std::string who;
  // Also the source of the text searched for in the caller's bytes, so the cause should stand
  // after the last colon or fill the whole value.
  std::string how;
  // Shown on the local screen after the existing text; empty: nothing is added.
  std::string local;
};

namespace {

using testing::Session;
using testing::WriteFile;

// Both lists are filled before main starts, so the functions behind them must not rely on globals
// of other source files, which may not be constructed yet.
const std::vector<std::string> kLocal = Session::LocalParams();
const std::vector<std::string> kNormal = Session::NormalParams();
// Reaches through the start time. Heads that end in "alias=unknown " stop short of it and leave
// the start unchecked.
constexpr const char* kHarry = "node=1 player=5 alias=\"Harry\" start=\"2026-03-07 12:00:00\"";

// Stands for "no preparation". An empty std::function in its place would throw when the test body
// calls it.
void Nothing(Session&) {}

class SysopLogTest : public ::testing::TestWithParam<SysopLogCase> {};

TEST_P(SysopLogTest, OneLineNamesTheCause) {
  const SysopLogCase& c = GetParam();
  Session s;
  testing::WriteMinimalGame(s.dir());
  c.prepare(s);
  EXPECT_EQ(s.Run(c.params), c.code);
  // Exactly one entry, even when an error occurs on the way out. It has to be an ASSERT because
  // the next line indexes the entry.
  ASSERT_EQ(s.platform().logged().size(), 1u);
  const auto& entry = s.platform().logged()[0];
  EXPECT_EQ(entry.line.substr(0, c.who.size()), c.who);
  EXPECT_TRUE(entry.line.ends_with(c.how)) << entry.line;
  EXPECT_EQ(entry.abnormal, c.abnormal);
  EXPECT_EQ(entry.file, "") << "no LOGFILE: the system log";
  if (!c.local.empty()) {
    EXPECT_NE(s.ScreenText().find(c.local), std::string::npos) << s.ScreenText();
  }
  // The cause is the sysop's: the caller never gets it, the error log keeps its entry.
  std::string cause = c.how.substr(0, c.how.find("\" exit="));
  // From ` end="open error (pf): ZELTOR.DAT: Is a directory" exit=11` the cut before `" exit=` and
  // the last colon leave " Is a directory". Without any colon rfind gives npos, and npos + 1 wraps
  // to 0, so the whole text is searched for.
  EXPECT_EQ(s.received().find(cause.substr(cause.rfind(':') + 1)), std::string::npos);
  // Visits that end before the exit procedure is installed, or in good order, leave no KELDO.ERR,
  // so the check depends on the file. The two phrases belong to causes in the table and must stay
  // out of the error log.
  if (std::filesystem::exists(s.file("KELDO.ERR"))) {
    std::string log = testing::ReadFile(s.file("KELDO.ERR"));
    EXPECT_EQ(log.find("out of range"), std::string::npos);
    EXPECT_EQ(log.find("Permission denied"), std::string::npos);
  }
}

// Lengths are measured on the fake clock, so the rows can state them: TimeLimit allows 2 minutes
// and ends at 0:02:00, Inactivity gets no key and ends at 0:03:00. The head shows how far a visit
// came: a failure at the module list knows neither player nor alias, a missing player file leaves
// the number known and the alias unknown. In PlayerPastTheEnd record 8 begins at 8 * 453 = 3624
// and its last byte is 4076.
INSTANTIATE_TEST_SUITE_P(
    Ends, SysopLogTest,
    ::testing::Values(
        SysopLogCase{"Quit", kLocal, [](Session& s) { s.keyboard().Type("Q"); }, 0, false, kHarry,
                     " length=0:00:01 end=\"quit\" exit=0", ""},
        SysopLogCase{"TimeLimit", {"1", "5", "0", "3", "3", "2", "0"}, Nothing, 0, false, kHarry,
                     " length=0:02:00 end=\"time limit\" exit=0", ""},
        SysopLogCase{"Inactivity", kLocal, Nothing, 0, false, kHarry,
                     " length=0:03:00 end=\"inactivity\" exit=0", ""},
        SysopLogCase{"Eject", kLocal,
                     [](Session& s) { s.keyboard().Press(LocalKey{0, kScanF10}); }, 0, false,
                     kHarry, " end=\"eject by the sysop\" exit=0", ""},
        SysopLogCase{"CarrierLost", kNormal,
                     [](Session& s) { WriteFile(s.file("ZR.1"), "STATUS ON\r\n"); }, 0, false,
                     kHarry, " length=0:00:01 end=\"hang-up\" exit=0", ""},
        SysopLogCase{"HangUpSignal", kLocal,
                     [](Session& s) { s.platform().hangup_signalled = true; }, 0, false, kHarry,
                     " end=\"hang-up (SIGHUP or SIGTERM)\" exit=0", ""},
        SysopLogCase{"MissingPicture", kLocal,
                     [](Session& s) { std::filesystem::remove(s.file("ALLEY.Ans")); }, 0, false,
                     kHarry, " end=\"ALLEY.Ans does not exist\" exit=0", ""},
        SysopLogCase{"MissingPlayerFile", kLocal,
                     [](Session& s) { std::filesystem::remove(s.file("ZELTOR.DAT")); }, 0, false,
                     "node=1 player=5 alias=unknown ", " end=\"ZELTOR.DAT does not exist\" exit=0", ""},
        SysopLogCase{"PlayerFileIsADirectory", kLocal,
                     [](Session& s) {
                       // The file has to go first, because a directory cannot take the name of an
                       // existing file. Opening it then fails with the system's "Is a directory",
                       // while a file that is merely absent, as in the row before, ends with code
                       // 0.
                       std::filesystem::remove(s.file("ZELTOR.DAT"));
                       std::filesystem::create_directory(s.file("ZELTOR.DAT"));
                     },
                     11, true, "node=1 player=5 alias=unknown ",
                     " end=\"open error (pf): ZELTOR.DAT: Is a directory\" exit=11",
                     "Exiting at Errorlevel 11\nZELTOR.DAT: Is a directory\n"},
        SysopLogCase{"ModuleListCannotBeCreated", kLocal,
                     [](Session& s) {
                       // Without the list the visit tries to create one, and the planned fault
                       // refuses that. Taking away write permission instead would have no effect
                       // when the tests run as root.
                       std::filesystem::remove(s.file("VOD.DAT"));
                       s.platform().faults().Fail(FileOp::kCreate, "VOD.DAT", EACCES);
                     },
                     11, true, "node=1 player=unknown alias=unknown ",
                     " end=\"open error (zf): VOD.DAT: Permission denied\" exit=11",
                     "Exiting at Errorlevel 11\nVOD.DAT: Permission denied\n"},
        SysopLogCase{"MinutesOutOfRange",
                     {"1", "5", "0", "3", "3", "40000", "0"},
                     Nothing,
                     201,
                     true,
                     kHarry,
                     ": parameter 6 (minutes) 40000 out of range -32768..32767\" exit=201",
                     "  Offset:  00"},
        SysopLogCase{"NodeOutOfRange", {"300", "5", "0", "3", "3", "60", "0"},
                     [](Session& s) { WriteFile(s.file("ZR.300"), "COMPORT 0\r\n"); }, 201, true,
                     "node=300 player=5 alias=\"Harry\" ",
                     ": parameter 1 (node) 300 out of range 0..255\" exit=201",
                     ".\nparameter 1 (node) 300 out of range 0..255\n"},
        SysopLogCase{"ModuleIndexOutOfRange", {"1", "5", "0", "15", "3", "60", "0"}, Nothing, 201,
                     true, "node=1 player=unknown alias=unknown ",
                     ": parameter 4 (module index) 15 out of range 0..14\" exit=201",
                     ".\nparameter 4 (module index) 15 out of range 0..14\n"},
        SysopLogCase{"NotThisModule", {"1", "5", "0", "2", "3", "60", "0"}, Nothing, 0, false,
                     "node=1 player=unknown alias=unknown ",
                     " end=\"module-list entry 2 of VOD.DAT is '', not KELDO.EXE\" exit=0", ""},
        SysopLogCase{"PlayerPastTheEnd", {"1", "8", "0", "3", "3", "60", "0"}, Nothing, 100, true,
                     "node=1 player=8 alias=unknown ",
                     ": ZELTOR.DAT record 8 (bytes 3624..4076) is past the end\" exit=100",
                     "ZELTOR.DAT record 8 (bytes 3624..4076) is past the end"},
        SysopLogCase{"ShortMaintenanceFile", kLocal,
                     [](Session& s) { WriteFile(s.file("ZRMAINT.DAT"), std::string(100, 'z')); },
                     100, true, kHarry, ": ZRMaint.Dat is shorter than its record\" exit=100",
                     "ZRMaint.Dat is shorter than its record"},
        SysopLogCase{"MissingConfiguration", kNormal,
                     [](Session& s) { std::filesystem::remove(s.file("ZR.1")); }, 103, true,
                     "node=1 player=5 alias=\"Harry\" ",
                     ": configuration file ZR.1 (or ddplus.ctl) is missing or cannot be read\" "
                     "exit=103",
                     "is missing or cannot be read"},
        SysopLogCase{"InvalidConfigurationValue", kNormal,
                     [](Session& s) { WriteFile(s.file("ZR.1"), "STATUS MAYBE\r\n"); }, 0, false,
                     kHarry, " end=\"configuration file: invalid value for STATUS\" exit=0", ""},
        SysopLogCase{"LineDoesNotOpen", kNormal,
                     [](Session& s) {
                       // With FOSSIL the caller's line is standard input and output, as the cause
                       // says. The length of 0:00:03 is the pause before a visit without a line
                       // ends.
                       WriteFile(s.file("ZR.1"), "FOSSIL\r\n");
                       s.platform().link_opens = false;
                     },
                     0, false, kHarry,
                     " length=0:00:03 end=\"the caller's line (standard input/output) did not "
                     "open\" exit=0", ""},
        SysopLogCase{"SerialLineDoesNotOpen", kNormal,
                     [](Session& s) {
                       // Without FOSSIL a serial device is opened, and the cause names it: port 1
                       // is /dev/ttyS0, since the devices count from 0.
                       WriteFile(s.file("ZR.1"), "STATUS ON\r\n");
                       s.platform().link_opens = false;
                     },
                     0, false, kHarry,
                     " end=\"the caller's line (/dev/ttyS0) did not open\" exit=0", ""},
        SysopLogCase{"InvalidOption", {"1", "5", "0", "3", "3", "60", "0", "--utf8=maybe"},
                     Nothing, 201, true, "node=1 player=unknown alias=unknown ",
                     ": option --utf8=maybe is not on or off\" exit=201",
                     "option --utf8=maybe is not on or off"},
        SysopLogCase{"InvalidEnvironment", kLocal,
                     [](Session& s) { s.platform().env["KELDO_TELNET"] = "sometimes"; }, 201, true,
                     "node=1 player=unknown alias=unknown ",
                     ": KELDO_TELNET=sometimes is not on or off\" exit=201", ""},
        SysopLogCase{"NoParameters", {}, Nothing, 0, false, "node=unknown player=unknown ",
                     " end=\"module-list entry 0 of VOD.DAT is 'ZELTOR.EXE', not KELDO.EXE\" exit=0", ""}),
    testing::CaseName<SysopLogCase>);

TEST(SysopLogFile, LogFileNamesTheFileAndAnAliasLosesItsCodesAndQuotes) {
  Session s;
  // The keyword is in lower case, two blanks precede the value and one follows it. The expected
  // name shows that the outer blanks are dropped and the one inside the name is kept.
  testing::WriteMinimalGame(s.dir(), "COMPORT 0\r\nlogfile  logs/keldo visits.log \r\n");
  std::vector<PlayerRecord> players;
  // A player's number is the position of his record, so player 5 needs five records before his
  // own.
  for (int i = 0; i < 6; ++i) players.push_back(testing::MakePlayer(i, "Cop"));
  // Three things happen to this alias on its way to the log: the colour code at its start
  // disappears, the double quotes become single ones so that they cannot end the quoted field
  // early, and the byte 0x9A turns into the UTF-8 pair C3 9C.
  players[5] = testing::MakePlayer(5, "`!Big \"\x9a\" Joe");  // 0x9A is U with umlaut
  testing::WritePlayerFile(s.file("ZELTOR.DAT"), players);
  s.keyboard().Type("Q");
  EXPECT_EQ(s.Run(Session::LocalParams()), 0);
  ASSERT_EQ(s.platform().logged().size(), 1u);
  EXPECT_EQ(s.platform().logged()[0].file, "logs/keldo visits.log");
  EXPECT_EQ(s.platform().logged()[0].line,
            "node=1 player=5 alias=\"Big '\xC3\x9C' Joe\" start=\"2026-03-07 12:00:00\" "
            "length=0:00:01 end=\"quit\" exit=0");
}

}  // namespace
}  // namespace keldo
