// keldo-admin check on a demo game, whole and broken one way at a time.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "data/module_list.h"
#include "platform/process_identity.h"
#include "platform/system_log_socket.h"
#include "support/case_name.h"
#include "support/game_files.h"
#include "support/session.h"
#include "tools/admin_run.h"

namespace keldo {
namespace {

namespace fs = std::filesystem;
using testing::RunAdminLine;

void Append(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

// A socket file with a listener on it; the descriptor, which keeps it answering until closed.
int Listen(const fs::path& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  struct sockaddr_un address {};
  address.sun_family = AF_UNIX;
  // The structure starts zeroed and the copy stops one byte short, so the path always ends in a
  // zero byte. The path must fit in sun_path, or the socket would be bound under a cut name.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  EXPECT_EQ(::bind(fd, reinterpret_cast<const struct sockaddr*>(&address), sizeof address), 0);
  // Nothing ever calls accept: the kernel completes up to the backlog of connections by itself,
  // which is enough for a caller to see the socket answered.
  EXPECT_EQ(::listen(fd, 4), 0);
  return fd;
}

// The identity a node that has ended would have left in its marker.
std::string IdentityOfAnEndedProcess() {
  // The child sends its identity through this pipe. The parent closes its own write end before
  // reading, as otherwise the read loop would never see the end of the data.
  int pipe_fds[2];
  EXPECT_EQ(::pipe(pipe_fds), 0);
  pid_t child = ::fork();
  // The child leaves with _exit, so it neither runs the test program's exit handlers nor flushes
  // its buffered output a second time.
  if (child == 0) {
    std::string identity = OwnProcessIdentity();
    (void)!::write(pipe_fds[1], identity.data(), identity.size());
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  std::string identity;
  char buffer[256];
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) identity.append(buffer, n);
  ::close(pipe_fds[0]);
  ::waitpid(child, nullptr, 0);
  // The child has been waited for by now. Without that it would remain as a zombie, and its pid
  // would still count as existing.
  return identity;
}

// The identity of a process that works in `dir`, as a node works in its game directory; it runs
// until the test program ends (it waits for the end of a pipe the test program holds).
std::string IdentityOfAProcessIn(const fs::path& dir) {
  // Two pipes with separate tasks: "ready" brings the identity back and, by its end, tells the
  // parent that the child is set up; "hold" keeps the child alive until the test program's end
  // closes the last write end.
  int ready[2];
  int hold[2];
  EXPECT_EQ(::pipe(ready), 0);
  EXPECT_EQ(::pipe(hold), 0);
  pid_t child = ::fork();
  if (child == 0) {
    ::close(hold[1]);
    // The directory is changed before the identity is sent, so once the parent has the identity
    // the process already works in the right place. When the change fails, the child exits and the
    // caller gets an empty string.
    if (::chdir(dir.c_str()) != 0) ::_exit(1);
    std::string identity = OwnProcessIdentity();
    (void)!::write(ready[1], identity.data(), identity.size());
    ::close(ready[1]);
    // This read blocks, since nobody writes to the pipe, and returns only at its end. The child
    // had to close its own copy of the write end first, or it would keep itself waiting forever.
    char byte;
    (void)!::read(hold[0], &byte, 1);
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(hold[0]);  // hold[1] stays open: the child lives as long as the test program
  std::string identity;
  char buffer[256];
  for (ssize_t n; (n = ::read(ready[0], buffer, sizeof buffer)) > 0;) identity.append(buffer, n);
  ::close(ready[0]);
  // The child is not waited for here, because it is meant to be still running when the check reads
  // the marker.
  return identity;
}

// Gives the directory and its files to uid and gid 65534; false when that cannot be done.
bool GiveToNobody(const fs::path& dir) {
  // Changing the owner normally takes root, so failure is an expected result that the caller turns
  // into a skipped test.
  if (::chown(dir.c_str(), 65534, 65534) != 0) return false;
  for (const auto& entry : fs::directory_iterator(dir)) {
    // lchown changes a symbolic link itself and not the file it leads to. Only the direct entries
    // are covered, not the contents of subdirectories.
    if (::lchown(entry.path().c_str(), 65534, 65534) != 0) return false;
  }
  return true;
}

// One way to break a whole demo game and the report expected for it. A case must cause exactly one
// problem or none, as the test also checks the line with the count.
struct CheckCase {
  std::string name;
  std::function<void(const fs::path& dir)> spoil;
  std::vector<std::string> nodes;  // the NODE arguments
  std::string problem;             // how the one problem's line starts; empty: none
  // When left empty it matches at once, since searching for an empty string succeeds at position
  // 0.
  std::string problem_too = {};    // a part of the line further on
};

class CheckTest : public ::testing::TestWithParam<CheckCase> {
 protected:
  // Each case gets a fresh directory with its own demo game, so what one case spoils never reaches
  // another. If the demo cannot be made, the fatal failure here keeps the test body from running.
  void SetUp() override { ASSERT_EQ(RunAdminLine({"demo", dir()}).code, 0); }
  std::string dir() const { return dir_.path().string(); }
  testing::TempDir dir_;
};

TEST_P(CheckTest, FindsWhatStopsANode) {
  const CheckCase& c = GetParam();
  c.spoil(dir_.path());
  std::vector<std::string> line = {"check", dir()};
  // Without NODE arguments the check picks the nodes itself from the configuration files, which in
  // the demo are ZR.1 and ZR.2.
  line.insert(line.end(), c.nodes.begin(), c.nodes.end());
  testing::AdminResult r = RunAdminLine(line);
  // Problems are the command's regular output, not errors, so this stream stays empty even when
  // the exit code is 1.
  EXPECT_EQ(r.err, "");
  if (c.problem.empty()) {
    EXPECT_EQ(r.code, 0);
    // rfind with position 0 can match only at the very start, so a result of 0 means "starts
    // with".
    EXPECT_EQ(r.out.rfind("All good: " + dir() + " for ", 0), 0u) << r.out;
    return;
  }
  EXPECT_EQ(r.code, 1) << r.out;
  std::istringstream lines(r.out);
  std::string first;
  std::string second;
  std::getline(lines, first);
  std::getline(lines, second);
  EXPECT_EQ(first.rfind(c.problem, 0), 0u) << r.out;
  EXPECT_NE(first.find(c.problem_too), std::string::npos) << first;
  // The count has to be the second line. A second problem would put its own line here, so this
  // also proves that the case causes nothing beyond what it names.
  EXPECT_EQ(second.rfind("1 problem found in " + dir() + " for ", 0), 0u) << r.out;
}

// Entry 0 names another program and entry 1 gets the given name. Passing anything but KELDO.EXE in
// its exact capitals gives a list in which no entry names the module.
ModuleList DemoModulesWithExe(std::string_view exe) {
  ModuleList modules = ModuleList::Defaults();
  modules.SetExeName(0, "ZELTOR.EXE");
  modules.SetExeName(1, exe);
  return modules;
}

INSTANTIATE_TEST_SUITE_P(
    Demo, CheckTest,
    ::testing::Values(
        CheckCase{"Whole", [](const fs::path&) {}, {}, ""},
        CheckCase{"MissingPlayerFile",
                  [](const fs::path& d) { fs::remove(d / "ZELTOR.DAT"); },
                  {},
                  "ZELTOR.DAT is missing: every visit ends at its start"},
        CheckCase{"MissingPicture",
                  [](const fs::path& d) { fs::remove(d / "ATM0.Ans"); },
                  {},
                  "ATM0.Ans is missing: a visit ends at the ATM"},
        CheckCase{"MissingPartnerFile",
                  [](const fs::path& d) { fs::remove(d / "PARTNER.DAT"); },
                  {},
                  "PARTNER.DAT is missing: a visit ends when a partner request is answered"},
        CheckCase{"PictureIsADirectory",
                  [](const fs::path& d) {
                    // The picture comes back as a directory under a lower-case name. The report
                    // must say "box15.ans is not a regular file" and not "BOX15.Ans is missing",
                    // so the check has to find names whatever their case and to print them as they
                    // stand on the disk.
                    fs::remove(d / "BOX15.Ans");
                    fs::create_directory(d / "box15.ans");
                  },
                  {},
                  "box15.ans is not a regular file: the node refuses it (exit code 11)"},
        CheckCase{"ShortPlayerFile",
                  [](const fs::path& d) { testing::WriteFile(d / "ZELTOR.DAT", "short"); },
                  {},
                  "ZELTOR.DAT holds 5 bytes, less than the 453 the module reads"},
        CheckCase{"ShortMaintenanceFile",
                  [](const fs::path& d) { testing::WriteFile(d / "ZRMAINT.DAT", "x"); },
                  {},
                  "ZRMAINT.DAT holds 1 bytes, less than the 622"},
        CheckCase{"MissingModuleList",
                  [](const fs::path& d) { fs::remove(d / "VOD.DAT"); },
                  {},
                  "VOD.DAT is missing: the node creates a module list that names no KELDO.EXE"},
        CheckCase{
            "ModuleListWithoutKeldo",
            [](const fs::path& d) { testing::WriteModuleList(d, DemoModulesWithExe("VIDUZ.EXE")); },
            {},
            "VOD.DAT names KELDO.EXE in no entry: every visit ends at once"},
        CheckCase{
            "ModuleListInAnotherCase",
            [](const fs::path& d) { testing::WriteModuleList(d, DemoModulesWithExe("keldo.exe")); },
            {},
            "VOD.DAT names KELDO.EXE in no entry (entry 1 says \"keldo.exe\""},
        CheckCase{"ShortModuleList",
                  [](const fs::path& d) { testing::WriteFile(d / "VOD.DAT", "KELDO.EXE"); },
                  {},
                  "VOD.DAT holds 9 bytes, less than the module list's 1530"},
        CheckCase{"InvalidValue",
                  [](const fs::path& d) { Append(d / "ZR.2", "telnet maybe\r\nSTATUS OFF\r\n"); },
                  {},
                  "node 2: ZR.2: line 9 \"telnet maybe\": TELNET takes ON or OFF"},
        CheckCase{"InvalidValueInTheSharedFile",
                  [](const fs::path& d) {
                    testing::WriteFile(d / "ddplus.ctl", "; shared\nBBSTYPE OS2\n");
                  },
                  {"7"},
                  "node 7: ddplus.ctl: line 2 \"BBSTYPE OS2\": BBSTYPE names a type"},
        CheckCase{"NoConfiguration",
                  [](const fs::path&) {},
                  {"3"},
                  "node 3: no configuration file (ZR.3 or ddplus.ctl) can be read",
                  "103"},
        CheckCase{"ComPortZero",
                  [](const fs::path& d) { Append(d / "ZR.1", "COMPORT 0\r\n"); },
                  {},
                  "node 1: ZR.1: COMPORT 0 makes every session local"},
        CheckCase{"ComPortZeroUnderFossil",
                  [](const fs::path& d) { Append(d / "ZR.1", "FOSSIL\r\nCOMPORT 0\r\n"); },
                  {},
                  "node 1: ZR.1: COMPORT 0 makes every session local, whatever the seventh "
                  "parameter says, and so is every drop-file start whose drop file names no line "
                  "(door32.sys comm type 0 or DOOR.SYS COM0:"},
        CheckCase{"RealNamesTakesOnOrOff",
                  [](const fs::path& d) { Append(d / "ZR.1", "REALNAMES YES\r\n"); },
                  {},
                  "node 1: ZR.1: line 9 \"REALNAMES YES\": REALNAMES takes ON or OFF"},
        CheckCase{"RealNamesOnIsASettingNotAProblem",
                  [](const fs::path& d) { Append(d / "ZR.1", "FOSSIL\r\nREALNAMES ON\r\n"); },
                  {},
                  ""},
        CheckCase{"MissingComDevice",
                  [](const fs::path& d) { Append(d / "ZR.1", "COMDEVICE /dev/keldo-none\r\n"); },
                  {},
                  "node 1: ZR.1: the serial device /dev/keldo-none is missing"},
        CheckCase{"ComDeviceNoTty",
                  [](const fs::path& d) { Append(d / "ZR.2", "COMDEVICE /dev/null\r\n"); },
                  {},
                  "node 2: ZR.2: the serial device /dev/null is not a tty"},
        CheckCase{"ComDeviceOfFossilIsNotUsed",
                  [](const fs::path& d) {
                    // The device does not exist, yet no problem is expected: with FOSSIL set the
                    // node does not use COMDEVICE. The case MissingComDevice has the same line
                    // without FOSSIL and does expect one.
                    Append(d / "ZR.2", "COMDEVICE /dev/keldo-none\r\nFOSSIL\r\n");
                  },
                  {},
                  ""},
        CheckCase{
            "SocketIsFine", [](const fs::path& d) { Append(d / "ZR.1", "SOCKET\r\n"); }, {}, ""},
        CheckCase{"LocalScreen",
                  [](const fs::path& d) { Append(d / "ZR.1", "LOCALSCREEN ON\r\n"); },
                  {},
                  "node 1: ZR.1: LOCALSCREEN ON: the terminal the node starts on shows the "
                  "sysop's screen"},
        CheckCase{"StaleLock",
                  [](const fs::path& d) { testing::WriteFile(d / "ZELTOR.DAX", ""); },
                  {},
                  "ZELTOR.DAX is a stale lock of ZELTOR.DAT"},
        CheckCase{"StaleLockOfAMessageFile",
                  [](const fs::path& d) { testing::WriteFile(d / "olm.1x", ""); },
                  {},
                  "olm.1x is a stale lock of a file OLM.<n>"},
        CheckCase{"ZrErr",
                  [](const fs::path& d) { testing::WriteFile(d / "ZR.ERR", ""); },
                  {},
                  "ZR.ERR is there: a node stopped because a file it needs was missing",
                  "the node's line in the sysop's log names it"},
        // The listener stays open to the end of the test program, answering as a node would.
        CheckCase{"LiveConsoleSocket",
                  [](const fs::path& d) { Listen(d / "keldo-2.sock"); },
                  {},
                  "node 2: keldo-2.sock is answered by a process of uid ",
                  "node 2 is running now"},
        CheckCase{"StaleConsoleSocket",
                  [](const fs::path& d) { ::close(Listen(d / "keldo-1.sock")); },
                  {},
                  ""},
        CheckCase{"FileInTheConsoleSocketsPlace",
                  [](const fs::path& d) { testing::WriteFile(d / "keldo-1.sock", ""); },
                  {},
                  "node 1: keldo-1.sock is there and is no socket"},
        CheckCase{
            "StaleMarker",
            [](const fs::path&
                   d) { testing::WriteFile(d / "INALLEY.2", IdentityOfAnEndedProcess() + "\n"); },
            {},
            "INALLEY.2 is stale: the node that marked player 2 as in the alley is gone"},
        CheckCase{"LogFileIsAFifo",
                  [](const fs::path& d) {
                    // In a lambda a failed ASSERT returns from the lambda only. The test body goes
                    // on, and the failure is still recorded.
                    ASSERT_EQ(::mkfifo((d / "visits.fifo").c_str(), 0600), 0);
                    Append(d / "ZR.1", "LOGFILE visits.fifo\r\n");
                  },
                  {"1"},
                  "node 1: ZR.1: LOGFILE visits.fifo cannot take the sysop's log lines (a FIFO, "
                  "not a regular file), so they go to ",
                  "; name a regular file the nodes' user can write"},
        CheckCase{"LogFileIsAPlantedLink",
                  [](const fs::path& d) {
                    // The link leads to the player file: if it were followed, log lines would be
                    // appended to the players' records. The report must therefore name the link
                    // itself as the reason.
                    fs::create_symlink(d / "ZELTOR.DAT", d / "visits.log");
                    Append(d / "ZR.2", "LOGFILE visits.log\r\n");
                  },
                  {"2"},
                  "node 2: ZR.2: LOGFILE visits.log cannot take the sysop's log lines (a symbolic "
                  "link, which is not followed)"},
        CheckCase{"LiveMarker",
                  [](const fs::path& d) {
                    // The process is alive and works in the game directory, so the marker is a
                    // true one and player 2 really counts as in the alley. The next case differs
                    // only in the working directory, and there the same kind of marker is a
                    // problem.
                    testing::WriteFile(d / "INALLEY.2", IdentityOfAProcessIn(d) + "\n");
                  },
                  {},
                  ""},
        // The test program itself runs, but works elsewhere: no node of this game.
        CheckCase{"MarkerOfAnUnrelatedProcess",
                  [](const fs::path&
                         d) { testing::WriteFile(d / "INALLEY.2", OwnProcessIdentity() + "\n"); },
                  {},
                  "INALLEY.2 names pid " + std::to_string(::getpid()) + " (",
                  "a running process that is no node of this game (it works in " +
                      fs::current_path().string() +
                      "): player 2 is turned away as in the alley on another node at every "
                      "visit while it runs; delete INALLEY.2"},
        CheckCase{"DirectoryAsMarker",
                  [](const fs::path& d) { fs::create_directory(d / "INALLEY.2"); },
                  {},
                  "INALLEY.2 is a directory, not a marker a node writes: every visit of player 2 "
                  "ends at its start with error 11"},
        CheckCase{"FifoAsMarker",
                  [](const fs::path& d) { ::mkfifo((d / "INALLEY.2").c_str(), 0600); },
                  {},
                  "INALLEY.2 is a FIFO, not a marker a node writes",
                  "player 2's next node removes it"},
        CheckCase{"LinkAsMarker",
                  [](const fs::path& d) { fs::create_symlink("ZELTOR.DAT", d / "INALLEY.2"); },
                  {},
                  "INALLEY.2 is a symbolic link, not a marker a node writes",
                  "player 2's next node removes it (writing nothing where it leads)"},
        CheckCase{"LinkToALiveMarker",
                  [](const fs::path& d) {
                    // INALLEY.3 is a valid live marker and causes no report of its own, so the
                    // only problem left is the link. Compared with LinkAsMarker, the target now
                    // decides the consequence: the player is turned away, where a link to another
                    // file is simply removed.
                    testing::WriteFile(d / "INALLEY.3", IdentityOfAProcessIn(d) + "\n");
                    // The target is relative and is resolved from the link's own directory, so it
                    // leads to the marker beside it.
                    fs::create_symlink("INALLEY.3", d / "INALLEY.2");
                  },
                  {},
                  "INALLEY.2 is a symbolic link, not a marker a node writes",
                  "so player 2 is turned away as in the alley on another node at every visit"},
        CheckCase{"MarkerOfAnotherHost",
                  [](const fs::path&
                         d) { testing::WriteFile(d / "INALLEY.3", "4242 17 0-1-2 elsewhere\n"); },
                  {},
                  "INALLEY.3 was made by a node on host elsewhere"}),
    testing::CaseName<CheckCase>);

// Where a node without LOGFILE logs on this machine: the system log when a daemon answers on
// /dev/log, else KELDO.LOG.
std::string WithoutLogFile(const fs::path& dir) {
  // An empty answer means that the log socket works; otherwise the text is the reason, which the
  // summary repeats. Asking at run time lets the tests pass on machines with and without a system
  // log.
  std::string why = SystemLogAnswers(kSystemLogSocket);
  if (why.empty()) return "to the system log";
  // Call this after the check has run: it also verifies that the check only names KELDO.LOG and
  // does not create it.
  EXPECT_FALSE(fs::exists(dir / "KELDO.LOG"));
  return "to KELDO.LOG in the game directory, as there is no system log (/dev/log: " + why + ")";
}

// Nodes that log alike are named together, in order.
TEST(CheckCommand, TheSummarySaysWhereEachNodeLogs) {
  testing::TempDir dir;
  ASSERT_EQ(RunAdminLine({"demo", dir.path().string()}).code, 0);
  // The demo's configuration for node 2 serves as the template for all five nodes, so they differ
  // from one another only in their LOGFILE line.
  std::string config = testing::ReadFile(dir.path() / "ZR.2");
  for (int node : {1, 2, 3}) {
    testing::WriteFile(dir.path() / ("ZR." + std::to_string(node)),
                       config + "LOGFILE visits.log\r\n");
  }
  // Here the directory is missing, not just the file. A missing file alone is no problem, as nodes
  // 1, 2, 3 and 5 show, because a node can create it.
  testing::WriteFile(dir.path() / "ZR.4", config + "LOGFILE /nonexistent/keldo/visits.log\r\n");
  testing::WriteFile(dir.path() / "ZR.5", config + "LOGFILE visits.log\r\n");
  // Node 4 is left out, since its problem would replace the "All good" summary that this part
  // looks at. The expected list joins its last number with "and": "1, 2, 3 and 5".
  testing::AdminResult r = RunAdminLine({"check", dir.path().string(), "1", "2", "3", "5"});
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(r.out.ends_with("; nodes 1, 2, 3 and 5 log to LOGFILE visits.log.\n")) << r.out;
  r = RunAdminLine({"check", dir.path().string(), "4"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out.rfind("node 4: ZR.4: LOGFILE /nonexistent/keldo/visits.log cannot take the "
                        "sysop's log lines (it cannot be created: /nonexistent/keldo: No such "
                        "file or directory), so they go ",
                        0),
            0u)
      << r.out;
  // Holds after both runs: finding out whether a log file could be created must not leave one
  // behind.
  EXPECT_FALSE(fs::exists(dir.path() / "visits.log")) << "check makes no file";
}

TEST(CheckCommand, TheSummarySaysWhatWasChecked) {
  testing::TempDir dir;
  ASSERT_EQ(RunAdminLine({"demo", dir.path().string()}).code, 0);
  testing::AdminResult r = RunAdminLine({"check", dir.path().string()});
  EXPECT_EQ(r.code, 0);
  // The whole output is compared, so any change to the summary's wording or to the demo's players,
  // nodes or module list shows up here.
  EXPECT_EQ(r.out, "All good: " + dir.path().string() +
                       " for nodes 1 and 2; ZELTOR.DAT holds 5 players; KELDO.EXE is module-list "
                       "entry 1, the fourth parameter; nodes 1 and 2 log " +
                       WithoutLogFile(dir.path()) + ".\n");
  fs::remove(dir.path() / "ZR.1");
  fs::remove(dir.path() / "ZR.2");
  // An empty shared file is enough of a configuration. With neither this file nor ZR.1 the run
  // would report "no configuration file" for node 1 and print no summary.
  testing::WriteFile(dir.path() / "ddplus.ctl", "");
  // Without ZR files, node 1; entries 1 and 4 both naming the module.
  ModuleList modules = DemoModulesWithExe("KELDO.EXE");
  // DemoModulesWithExe has already named the module in entry 1, so the list now holds it twice.
  // The summary must give both entries and say that a drop-file start takes 4.
  modules.SetExeName(4, "KELDO.EXE");
  testing::WriteModuleList(dir.path(), modules);
  r = RunAdminLine({"check", dir.path().string()});
  EXPECT_EQ(r.out, "All good: " + dir.path().string() +
                       " for node 1; ZELTOR.DAT holds 5 players; KELDO.EXE is module-list "
                       "entries 1 and 4 (a drop-file start takes 4), the fourth parameter; node 1 "
                       "logs " +
                       WithoutLogFile(dir.path()) + ".\n");
  // The two failures have different codes: 256 is refused as an argument with 2, while a directory
  // that does not exist gives 1.
  EXPECT_EQ(RunAdminLine({"check", dir.path().string(), "256"}).code, 2);
  EXPECT_EQ(RunAdminLine({"check", (dir.path() / "none").string()}).code, 1);
}

TEST(CheckCommand, SeveralProblemsAreCounted) {
  // No demo is made here. The directory stays empty, so every file the check requires is missing
  // at the same time.
  testing::TempDir dir;
  testing::AdminResult r = RunAdminLine({"check", dir.path().string()});
  EXPECT_EQ(r.code, 1);
  // The player file, the pictures but BOX14's... each on its line; then node 1 without ZR.1.
  EXPECT_NE(r.out.find("ZELTOR.DAT is missing"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("ALLEY.Ans is missing"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nnode 1: no configuration file"), std::string::npos) << r.out;
  // The number covers file problems and node problems together. It changes whenever the check
  // requires one file more or less, and the plural "problems" contrasts with the "1 problem" of
  // the single cases.
  EXPECT_NE(r.out.find("\n8 problems found in " + dir.path().string() + " for node 1.\n"),
            std::string::npos)
      << r.out;
  EXPECT_TRUE(fs::is_empty(dir.path())) << "check makes no file";
}

// A lock that nodes take and release meanwhile is a new file each time: nodes at work, not a
// stale lock, as the module's own staleness test has it.
TEST(CheckCommand, ALockThatComesAndGoesIsNoStaleLock) {
  testing::TempDir dir;
  ASSERT_EQ(RunAdminLine({"demo", dir.path().string()}).code, 0);
  // Written by the test and read by the other thread, so it has to be atomic; a plain bool would
  // be a data race.
  std::atomic<bool> done = false;
  std::thread nodes([&] {
    while (!done) {
      // The lock exists for about 60 ms and is then gone for about 20, so a single look would find
      // it roughly three times out of four. Only a check that looks again and notices a new file
      // can tell this from a lock left behind.
      testing::WriteFile(dir.path() / "OLM.X", "");
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      fs::remove(dir.path() / "OLM.X");
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  testing::AdminResult r = RunAdminLine({"check", dir.path().string()});
  // The flag is read once per round, after the lock has been removed, so the thread ends without
  // leaving a lock. It has to be joined before the function returns: it uses the local directory
  // and flag, and destroying a running std::thread ends the program.
  done = true;
  nodes.join();
  EXPECT_EQ(r.code, 0) << r.out;
}

// As root the check is made as the directory's owner; as anyone else, as that user.
TEST(CheckCommand, AFileTheNodesUserCannotOpen) {
  testing::TempDir dir;
  ASSERT_EQ(RunAdminLine({"demo", dir.path().string()}).code, 0);
  // Remembered before the run, because the check changes the effective ids when it starts as root.
  const uid_t euid = ::geteuid();
  std::string user = "uid " + std::to_string(euid);
  // Permission bits do not stop root. The files therefore go to another user, so that the check,
  // made as the directory's owner, can meet a refusal at all.
  if (::geteuid() == 0) {
    if (!GiveToNobody(dir.path())) GTEST_SKIP() << "cannot give the files to uid 65534";
    user = "uid 65534";
  }
  // Mode 0 shuts out the owner as well. It is set after the demo and the change of owner, so that
  // only the check meets it.
  ASSERT_EQ(::chmod((dir.path() / "ZELTOR.DAT").c_str(), 0), 0);
  testing::AdminResult r = RunAdminLine({"check", dir.path().string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out.rfind("ZELTOR.DAT cannot be read and written by " + user +
                            " (Permission denied): the node ends with exit code 11",
                        0),
            0u)
      << r.out;
  // The command runs inside the test program itself. If the ids were not restored, every later
  // test in the same run would work as uid 65534.
  EXPECT_EQ(::geteuid(), euid) << "the ids are put back";
}

}  // namespace
}  // namespace keldo
