// Whole runs started from a drop file, the per-run TELNET and UTF8 switches, and the marker
// that keeps one player from being in the alley on two nodes at once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "data/player_presence.h"
#include "platform/process_identity.h"
#include "support/case_name.h"
#include "support/game_files.h"
#include "support/session.h"

namespace keldo {
namespace {

using testing::ReadFile;
using testing::Session;
using testing::WriteFile;

// door32.sys for a telnet caller on socket `handle` whose handle is `alias`, on node 1.
std::string Door32(int comm_type, int handle, const std::string& alias) {
  return std::to_string(comm_type) + "\r\n" + std::to_string(handle) +
         "\r\n38400\r\nA BBS 1.0\r\n3\r\nHarold Vance\r\n" + alias + "\r\n20\r\n45\r\n1\r\n1\r\n";
}

// A DOOR.SYS on COM<port> for "Real Name 5" (player 5's real name) on node 1: of 52 lines with
// the handle "harry" on line 36, or of 31 lines, without a handle.
std::string DoorSys(int port, int lines = 52) {
  std::string text = "COM" + std::to_string(port) + ":\n";
  for (int line = 2; line <= lines; ++line) {
    const char* value = "Y";
    if (line == 4) value = "1";
    if (line == 10) value = "Real Name 5";
    if (line == 19) value = "30";
    if (line == 20) value = "GR";
    if (line == 36) value = "harry";
    text += std::string(value) + "\n";
  }
  return text;
}

// The caller's bytes without escape sequences.
std::string Plain(const std::string& bytes) {
  // Removes ESC, [, digits or semicolons and a closing letter, such as colours and the clear
  // screen. Line ends stay, so the \r\n in the expected texts has to match.
  return std::regex_replace(bytes, std::regex("\x1b\\[[0-9;]*[A-Za-z]"), "");
}

class DropStartTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::WriteMinimalGame(s.dir(), "STATUS ON\r\n"); }

  // Writes the drop file into the game directory and passes it in the two-argument form of
  // --dropfile, with the options after it; RunLineTest covers the --dropfile=PATH form with the
  // options in front. Returns the exit code of the run.
  int RunFrom(const std::string& drop_text, std::vector<std::string> options = {}) {
    WriteFile(s.file("door32.sys"), drop_text);
    std::vector<std::string> args = {"--dropfile", s.file("door32.sys").string()};
    args.insert(args.end(), options.begin(), options.end());
    return s.Run(args);
  }
  bool Exists(std::string_view name) { return std::filesystem::exists(s.file(name)); }

  Session s;
};

TEST_F(DropStartTest, ASocketAbove255PlaysThePlayerOfThatAlias) {
  std::string before = ReadFile(s.file("ZELTOR.DAT"));
  // Queued before the run, because Run returns when the door has ended and there is no later
  // moment to type.
  s.CallerTypes("Q");
  // "harry" has to find player 5, shown elsewhere as Harry, so the alias is matched without regard
  // to case.
  EXPECT_EQ(RunFrom(Door32(2, 300, "harry")), 0);
  ASSERT_TRUE(s.platform().opened_with.has_value());
  EXPECT_EQ(s.platform().opened_with->kind, LinkKind::kSocket);
  // 300 does not fit in a byte, where it would become 44; the handle must arrive whole.
  EXPECT_EQ(s.platform().opened_with->com_port, 300);
  EXPECT_TRUE(s.platform().opened_with->telnet) << "comm type 2 is telnet on a socket";
  EXPECT_FALSE(s.platform().opened_with->utf8);
  EXPECT_NE(s.received().find("THE TEST ALLEY"), std::string::npos);
  EXPECT_TRUE(s.received().ends_with("\x1b[32m$1,234\x1b[34m]\x1b[0;36m : "));
  // Player 5's record went back (the choice mark only), nobody else's changed.
  std::string after = ReadFile(s.file("ZELTOR.DAT"));
  // Applies the one expected change to the copy taken before the run, so that comparing the files
  // whole proves that no other byte of player 5's record or of the other records changed.
  before[testing::RecordByte(5, player::ChoiceMark.offset)] = 0;
  EXPECT_EQ(after, before);
  EXPECT_FALSE(Exists("KELDO.ERR"));
  EXPECT_FALSE(Exists("INALLEY.5")) << "the marker goes at the end";
}

TEST_F(DropStartTest, TheDropFilesNodeNamesTheConfigurationFile) {
  std::string text = Door32(2, 300, "harry");
  // The emulation line just above is also 1, so the search has to run from the end: the text ends
  // in 45, 1, 1 and becomes 45, 1, 2.
  text.replace(text.rfind("1\r\n"), 3, "2\r\n");  // node 2: ZR.2 does not exist
  EXPECT_EQ(RunFrom(text), 103);
  EXPECT_NE(s.ScreenText().find("ERROR: Configuration file, ZR.2, is missing!"), std::string::npos);
}

TEST_F(DropStartTest, ACallerWithoutARecordIsToldToEnterTheGameFirst) {
  std::string players = ReadFile(s.file("ZELTOR.DAT"));
  std::string list = ReadFile(s.file("VOD.DAT"));
  // Being turned away is a normal end with exit code 0. The leading `4 of the alias must not show
  // in the name quoted to the caller.
  EXPECT_EQ(RunFrom(Door32(2, 300, "`4Nobody")), 0);
  ASSERT_TRUE(s.platform().opened_with.has_value()) << "told on the caller's line";
  const std::string& got = s.received();
  // Equal first and last positions mean at most one clear screen; with none at all both would be
  // npos, which the next check rules out.
  EXPECT_EQ(got.find("\x1b[2J"), got.rfind("\x1b[2J")) << "one screen";
  EXPECT_NE(got.find("\x1b[2J"), std::string::npos);
  // Starts at the clear screen, since what was sent before it is not part of the message, and
  // compares through to the end, so nothing may follow the last blank line.
  EXPECT_EQ(Plain(got.substr(got.find("\x1b[2J"))),
            "\r\n"
            "There is no cop called Nobody in Zeltor yet.\r\n"
            "\r\n"
            "Enter the game from the BBS first and join the force there;\r\n"
            "the alley is open to you once you have.\r\n"
            "\r\n");
  EXPECT_EQ(got.find("THE TEST ALLEY"), std::string::npos);
  EXPECT_TRUE(s.platform().caller().closed);
  EXPECT_EQ(ReadFile(s.file("ZELTOR.DAT")), players);
  EXPECT_EQ(ReadFile(s.file("VOD.DAT")), list);
  EXPECT_FALSE(Exists("KELDO.ERR"));
  // No record was found, so no marker may be left under the number 0 either.
  EXPECT_FALSE(Exists("INALLEY.0"));
}

// Which line, telnet and UTF-8 a run gets: the command line over the environment over the
// drop file's line over the configuration file.
struct LineCase {
  const char* name;
  std::string drop;  // empty: the seven-parameter start on COM1
  const char* config;
  std::vector<std::string> options;
  std::map<std::string, std::string> env;
  LinkKind kind;
  int port;
  const char* device;
  bool telnet;
  bool utf8;
};

class RunLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(RunLineTest, OpensTheLineSoConfigured) {
  const LineCase& c = GetParam();
  Session s;
  testing::WriteMinimalGame(s.dir(), c.config);
  // Handed to the session's platform and not set in the test's own environment, so one case does
  // not affect the next.
  s.platform().env = c.env;
  s.CallerTypes("Q");
  std::vector<std::string> args = Session::NormalParams();
  if (!c.drop.empty()) {
    WriteFile(s.file("node.drop"), c.drop);
    // Replaces the seven parameters altogether: a drop file and the parameters cannot be mixed, as
    // ABadOptionIsAParameterOutOfRange shows.
    args = {"--dropfile=" + s.file("node.drop").string()};
  }
  // Options go in front, so this also checks that they are accepted before the seven parameters
  // and before --dropfile.
  args.insert(args.begin(), c.options.begin(), c.options.end());
  EXPECT_EQ(s.Run(args), 0);
  ASSERT_TRUE(s.platform().opened_with.has_value());
  const LinkSettings& got = *s.platform().opened_with;
  EXPECT_EQ(got.kind, c.kind);
  EXPECT_EQ(got.com_port, c.port);
  EXPECT_EQ(got.com_device, c.device);
  EXPECT_EQ(got.telnet, c.telnet);
  EXPECT_EQ(got.utf8, c.utf8);
  EXPECT_NE(s.received().find("THE TEST ALLEY"), std::string::npos);
}

using E = std::map<std::string, std::string>;
// A drop file that names a line overrides SOCKET and COMPORT: comm type 2 with 4242 gives socket
// 4242, and COM2: gives the UART on port 2 despite COMPORT 0. Descriptor 7 becomes /dev/fd/7 and
// displaces the configured COMDEVICE, while COM1: under DIGI keeps /dev/ttyUSB0. FOSSIL and
// XFOSSIL win over the kind from the drop file; the number is still passed on, but comm type 2 no
// longer switches telnet on. Among the switches KELDO_TELNET=off beats comm type 2, and --utf8=on
// beats KELDO_UTF8=off.
INSTANTIATE_TEST_SUITE_P(Cases, RunLineTest,
                         ::testing::Values(LineCase{"seven_parameters_as_configured",
                                                    "",
                                                    "TELNET ON\nUTF8 ON\n",
                                                    {},
                                                    {},
                                                    LinkKind::kUart,
                                                    1,
                                                    "",
                                                    true,
                                                    true},
                                           LineCase{"command_line_switches_off",
                                                    "",
                                                    "TELNET ON\nUTF8 ON\n",
                                                    {"--telnet=off", "--utf8=OFF"},
                                                    {},
                                                    LinkKind::kUart,
                                                    1,
                                                    "",
                                                    false,
                                                    false},
                                           LineCase{"environment_switches_on",
                                                    "",
                                                    "SOCKET\n",
                                                    {},
                                                    E{{"KELDO_TELNET", "On"}, {"KELDO_UTF8", "on"}},
                                                    LinkKind::kSocket,
                                                    1,
                                                    "",
                                                    true,
                                                    true},
                                           LineCase{
                                               "command_line_over_environment",
                                               "",
                                               "",
                                               {"--utf8=on"},
                                               E{{"KELDO_UTF8", "off"}, {"KELDO_TELNET", "ON"}},
                                               LinkKind::kUart,
                                               1,
                                               "",
                                               true,
                                               true},
                                           LineCase{"environment_over_configuration",
                                                    "",
                                                    "UTF8 ON\n",
                                                    {},
                                                    E{{"KELDO_UTF8", "OFF"}},
                                                    LinkKind::kUart,
                                                    1,
                                                    "",
                                                    false,
                                                    false},
                                           LineCase{"door32_socket_over_config_socket_and_comport",
                                                    Door32(2, 4242, "Harry"),
                                                    "SOCKET\nCOMPORT 0\nUTF8 ON\n",
                                                    {},
                                                    {},
                                                    LinkKind::kSocket,
                                                    4242,
                                                    "",
                                                    true,
                                                    true},
                                           LineCase{"door32_socket_handle_0",
                                                    Door32(2, 0, "Harry"),
                                                    "",
                                                    {},
                                                    {},
                                                    LinkKind::kSocket,
                                                    0,
                                                    "",
                                                    true,
                                                    false},
                                           LineCase{"environment_over_the_drop_files_telnet",
                                                    Door32(2, 300, "Harry"),
                                                    "",
                                                    {},
                                                    E{{"KELDO_TELNET", "off"}},
                                                    LinkKind::kSocket,
                                                    300,
                                                    "",
                                                    false,
                                                    false},
                                           LineCase{"door32_socket_on_stdio_with_fossil",
                                                    Door32(2, 300, "Harry"),
                                                    "FOSSIL\n",
                                                    {},
                                                    {},
                                                    LinkKind::kFossil,
                                                    300,
                                                    "",
                                                    false,
                                                    false},
                                           LineCase{"door32_serial_descriptor",
                                                    Door32(1, 7, "Harry"),
                                                    "COMDEVICE /dev/ttyS3\n",
                                                    {},
                                                    {},
                                                    LinkKind::kUart,
                                                    7,
                                                    "/dev/fd/7",
                                                    false,
                                                    false},
                                           LineCase{"doorsys_serial_over_config_socket",
                                                    DoorSys(2),
                                                    "SOCKET\nCOMPORT 0\n",
                                                    {},
                                                    {},
                                                    LinkKind::kUart,
                                                    2,
                                                    "",
                                                    false,
                                                    false},
                                           LineCase{"doorsys_on_stdio",
                                                    DoorSys(1),
                                                    "XFOSSIL\nTELNET ON\n",
                                                    {"--utf8=on"},
                                                    {},
                                                    LinkKind::kFossilReady,
                                                    1,
                                                    "",
                                                    true,
                                                    true},
                                           LineCase{"doorsys_digi",
                                                    DoorSys(1),
                                                    "DIGI\nCOMDEVICE /dev/ttyUSB0\n",
                                                    {},
                                                    {},
                                                    LinkKind::kDigi,
                                                    1,
                                                    "/dev/ttyUSB0",
                                                    false,
                                                    false}),
                         testing::CaseName<LineCase>);

// A drop file that names no line (door32.sys comm type 0, DOOR.SYS COM0:) is what a BBS that
// runs the door on a pty writes: the caller is on standard input/output, and only the sysop's
// COMPORT 0 makes the session local, with the terminal's keys the sysop's.
struct NoLineCase {
  const char* name;
  std::string drop;
  const char* config;
  // True when the run must open no line. `kind` is then not looked at, and those cases fill it
  // with kFossil.
  bool local;
  LinkKind kind;  // the link opened when not local
};

class NoLineTest : public ::testing::TestWithParam<NoLineCase> {};

TEST_P(NoLineTest, IsACallerOnStandardInputOutputUnlessTheConfigurationSaysLocal) {
  const NoLineCase& c = GetParam();
  Session s;
  testing::WriteMinimalGame(s.dir(), c.config);
  WriteFile(s.file("node.drop"), c.drop);
  // Both sides get a Q because the case decides which one the door listens to, so the menu has its
  // key in a local session and on a caller's line alike.
  s.keyboard().Type("Q");
  s.CallerTypes("Q");
  EXPECT_EQ(s.Run({"--dropfile", s.file("node.drop").string()}), 0);
  EXPECT_EQ(s.platform().opened_with.has_value(), !c.local);
  if (c.local) {
    // The local session plays on the screen and sends nothing to the caller's side.
    EXPECT_NE(s.ScreenText().find("Your Command Harry"), std::string::npos);
    EXPECT_EQ(s.received(), "");
  } else {
    // Repeated as an ASSERT because the EXPECT above does not stop the test, and the next lines
    // read the optional.
    ASSERT_TRUE(s.platform().opened_with.has_value());
    EXPECT_EQ(s.platform().opened_with->kind, c.kind);
    EXPECT_FALSE(s.platform().opened_with->telnet);
    EXPECT_NE(s.received().find("Your Command "), std::string::npos);
  }
}

// Without FOSSIL or XFOSSIL the link is still kFossil; XFOSSIL changes it to kFossilReady. SOCKET
// and COMPORT 1 do not bring a line back, and COMPORT 0 makes the session local even with FOSSIL
// set. With comm type 0 a handle of -1 is as good as 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoLineTest,
    ::testing::Values(NoLineCase{"door32_under_fossil", Door32(0, 0, "harry"), "FOSSIL\r\n", false,
                                 LinkKind::kFossil},
                      NoLineCase{"door32_handle_minus_1_under_xfossil", Door32(0, -1, "harry"),
                                 "XFOSSIL\r\n", false, LinkKind::kFossilReady},
                      NoLineCase{"door32_without_fossil", Door32(0, 0, "harry"), "STATUS ON\r\n",
                                 false, LinkKind::kFossil},
                      NoLineCase{"door32_over_socket_and_comport_1", Door32(0, 0, "harry"),
                                 "SOCKET\r\nCOMPORT 1\r\n", false, LinkKind::kFossil},
                      NoLineCase{"doorsys_com0_under_fossil", DoorSys(0), "FOSSIL\r\n", false,
                                 LinkKind::kFossil},
                      NoLineCase{"door32_comport_0_is_local", Door32(0, 0, "harry"),
                                 "COMPORT 0\r\n", true, LinkKind::kFossil},
                      NoLineCase{"doorsys_comport_0_is_local", DoorSys(0),
                                 "FOSSIL\r\nCOMPORT 0\r\n", true, LinkKind::kFossil}),
    testing::CaseName<NoLineCase>);

// The real name picks the record only with REALNAMES ON: a 31-line DOOR.SYS has no handle.
TEST(DropStart, TheRealNamePlaysOnlyWithRealNamesOn) {
  struct Case {
    const char* config;
    bool plays;
  };
  // Leaving REALNAMES out must act as OFF, so a caller known by real name alone is turned away by
  // default.
  for (const Case& c : {Case{"FOSSIL\r\n", false}, Case{"FOSSIL\r\nREALNAMES OFF\r\n", false},
                        Case{"FOSSIL\r\nREALNAMES ON\r\n", true}}) {
    Session s;
    testing::WriteMinimalGame(s.dir(), c.config);
    // The 31 lines end before the handle, so Real Name 5, which is player 5's, is the one name the
    // run can look up.
    WriteFile(s.file("DOOR.SYS"), DoorSys(1, 31));
    s.CallerTypes("Q");
    EXPECT_EQ(s.Run({"--dropfile", s.file("DOOR.SYS").string()}), 0) << c.config;
    const std::string shown = Plain(s.received());
    // A caller who plays is greeted by the alias from the record, not by the name that found it;
    // one who is turned away sees the real name quoted. The two checks are therefore opposites.
    EXPECT_EQ(shown.find("Your Command Harry") != std::string::npos, c.plays) << c.config;
    EXPECT_EQ(shown.find("There is no cop called Real Name 5") != std::string::npos, !c.plays)
        << c.config;
  }
}

TEST(DropStart, AnInvalidRealNamesValueStopsTheModuleBeforeThePlayerIsLookedUp) {
  Session s;
  testing::WriteMinimalGame(s.dir(), "FOSSIL\r\nREALNAMES YES\r\n");
  // Nobody has no record. If the lookup came before the configuration check, the caller would be
  // told so on an opened line, and the check of opened_with below would fail.
  WriteFile(s.file("door32.sys"), Door32(2, 300, "Nobody"));
  EXPECT_EQ(s.Run({"--dropfile", s.file("door32.sys").string()}), 0);
  EXPECT_NE(s.ScreenText().find("ERROR: Invalid parameter"), std::string::npos);
  EXPECT_FALSE(s.platform().opened_with.has_value()) << "no caller turned away on a bad file";
  // back() on an empty container is undefined, so this check comes first. The setting at fault is
  // looked for in the log line, the general message on the screen.
  ASSERT_FALSE(s.platform().logged().empty());
  EXPECT_NE(s.platform().logged().back().line.find("invalid value for REALNAMES"),
            std::string::npos);
}

TEST(StartOptions, ABadOptionIsAParameterOutOfRange) {
  struct Case {
    std::vector<std::string> args;
    E env;
  };
  // A switch takes on or off: yes, maybe and an empty value are refused, and a variable set to
  // nothing is not treated as unset. --dropfile needs a path in both of its forms, and a drop file
  // together with the seven parameters is refused.
  const Case cases[] = {
      {{"--utf8=yes", "1", "5", "0", "3", "3", "60", "1"}, {}},
      {{"1", "5", "0", "3", "3", "60", "1", "--telnet="}, {}},
      {Session::NormalParams(), {{"KELDO_TELNET", "maybe"}}},
      {Session::NormalParams(), {{"KELDO_UTF8", ""}}},
      {{"--dropfile"}, {}},
      {{"--dropfile="}, {}},
      {{"--dropfile", "door32.sys", "1", "5", "0", "3", "3", "60", "1"}, {}},
  };
  for (const Case& c : cases) {
    Session s;
    testing::WriteMinimalGame(s.dir());
    WriteFile(s.file("door32.sys"), Door32(2, 300, "Harry"));
    s.platform().env = c.env;
    std::string players = ReadFile(s.file("ZELTOR.DAT"));
    EXPECT_EQ(s.Run(c.args), 201) << c.args[0];
    EXPECT_NE(s.ScreenText().find("Runtime error 201"), std::string::npos) << c.args[0];
    // A refused start must leave the players' file as it was, so the options are checked before
    // anything in it is changed.
    EXPECT_EQ(ReadFile(s.file("ZELTOR.DAT")), players);
  }
}

// A marker of a process that is gone: the test's own identity with another start time.
std::string GoneProcess() {
  // The identity is text with fields parted by spaces, the second being the start time. That field
  // is replaced by 1 and the rest kept, so "A B C" becomes "A 1 C". The first field still belongs
  // to a live process, so a check that skips the start time would take this marker for a running
  // node. An identity with no second space would make substr throw.
  std::string own = OwnProcessIdentity();
  size_t first = own.find(' ');
  size_t second = own.find(' ', first + 1);
  return own.substr(0, first) + " 1" + own.substr(second);
}

struct MarkerCase {
  const char* name;
  std::vector<std::string> args;  // "DROP" stands for --dropfile and the door32.sys path
};

// The tests below run once per way of starting, so the marker rules are checked for seven
// parameters and for a drop file alike.
class MarkerTest : public ::testing::TestWithParam<MarkerCase> {
 protected:
  void SetUp() override {
    testing::WriteMinimalGame(s.dir(), "STATUS ON\r\n");
    WriteFile(s.file("door32.sys"), Door32(2, 300, "Harry"));
  }
  // Turns the placeholder into real arguments at run time: the cases are built before a session
  // exists, so the path in its directory cannot be in them.
  std::vector<std::string> Args() {
    std::vector<std::string> args;
    for (const std::string& arg : GetParam().args) {
      if (arg == "DROP") {
        args.push_back("--dropfile");
        args.push_back(s.file("door32.sys").string());
      } else {
        args.push_back(arg);
      }
    }
    return args;
  }
  Session s;
};

TEST_P(MarkerTest, APlayerInTheAlleyOnARunningNodeIsTurnedAway) {
  // The test's own process is certain to be running, so its identity stands for the other node.
  // The door runs in this same process, so a marker equal to its own identity still counts as
  // another node's when it is found at the start.
  const std::string running = OwnProcessIdentity() + "\n";
  WriteFile(s.file("INALLEY.5"), running);
  std::string players = ReadFile(s.file("ZELTOR.DAT"));
  s.CallerTypes("Q");
  EXPECT_EQ(s.Run(Args()), 0);
  EXPECT_EQ(Plain(s.received().substr(s.received().find("\x1b[2J"))),
            "\r\n"
            "You are in the alley on another node already.\r\n"
            "\r\n"
            "A cop can walk the alley on one node at a time: finish the other visit,\r\n"
            "then come back.\r\n"
            "\r\n");
  EXPECT_EQ(ReadFile(s.file("ZELTOR.DAT")), players);
  EXPECT_EQ(ReadFile(s.file("INALLEY.5")), running) << "the other node's marker stays";
  EXPECT_FALSE(std::filesystem::exists(s.file("KELDO.ERR")));
  EXPECT_FALSE(std::filesystem::exists(s.file("INALLEY.X")));
  // The sysop's line names the player the caller was turned away as.
  ASSERT_EQ(s.platform().logged().size(), 1u);
  const std::string& line = s.platform().logged()[0].line;
  // Both starts must log the same player: number 5, with the alias Harry.
  EXPECT_NE(line.find(" player=5 alias=\"Harry\" "), std::string::npos) << line;
  EXPECT_TRUE(
      line.ends_with(" end=\"turned away: the player is in the alley on another node\" "
                     "exit=0"))
      << line;
}

TEST_P(MarkerTest, AMarkerLeftByAKilledNodeIsReplacedAndGoesAtTheEnd) {
  // A marker counts by whether its process still runs; this one's does not, so the file must not
  // keep the player out.
  WriteFile(s.file("INALLEY.5"), GoneProcess() + "\n");
  std::string during;
  // The marker is gone again when Run returns, so it is read while the door runs, from the
  // callback the clock makes as time advances. The first content seen is kept, which means the old
  // marker must be replaced before the clock first moves; otherwise `during` would hold the stale
  // text and the check below would fail.
  s.clock().on_advance = [&](int64_t) {
    if (during.empty() && std::filesystem::exists(s.file("INALLEY.5"))) {
      during = ReadFile(s.file("INALLEY.5"));
    }
  };
  // The caller hangs up at the menu: the door waits for a key first.
  EXPECT_EQ(s.Run(Args()), 0);
  EXPECT_NE(s.received().find("THE TEST ALLEY"), std::string::npos);
  EXPECT_EQ(during, OwnProcessIdentity() + "\n") << "this node's marker during the visit";
  // The marker goes even though the caller hung up instead of leaving by the menu.
  EXPECT_FALSE(std::filesystem::exists(s.file("INALLEY.5")));
  EXPECT_FALSE(std::filesystem::exists(s.file("INALLEY.X")));
}

INSTANTIATE_TEST_SUITE_P(Starts, MarkerTest,
                         ::testing::Values(MarkerCase{"seven_parameters", Session::NormalParams()},
                                           MarkerCase{"drop_file", {"DROP"}}),
                         testing::CaseName<MarkerCase>);

TEST(Marker, TestModeTakesNoneAndIgnoresOne) {
  Session s;
  testing::WriteMinimalGame(s.dir());
  WriteFile(s.file("ZA.0"), "STATUS ON\r\n");
  const std::string running = OwnProcessIdentity() + "\n";
  WriteFile(s.file("INALLEY.5"), running);
  s.CallerTypes("Q");
  // The third parameter is 2 here, for test mode, where the other parameter lists in these tests
  // have 0. Player 5 has a marker of a running process, yet the visit goes ahead.
  EXPECT_EQ(s.Run({"1", "5", "2", "3", "3", "60", "1"}), 0);
  EXPECT_NE(s.received().find("THE TEST ALLEY"), std::string::npos);
  // The marker is neither replaced at the start nor removed at the end: it belongs to the node
  // that wrote it.
  EXPECT_EQ(ReadFile(s.file("INALLEY.5")), running);
}

TEST(Marker, LeftOnEveryWayOut) {
  struct Case {
    const char* what;
    std::vector<std::string> params;
    const char* config;
    int code;
  };
  // The code tells which check ended the run: 201 for a parameter out of range, 103 for the
  // missing file, 0 for the bad configuration value and 100 for record 9, which lies past the end
  // of the players' file.
  const Case cases[] = {
      {"a node number out of range", {"300", "5", "0", "3", "3", "60", "1"}, "STATUS ON\r\n", 201},
      {"minutes out of range", {"1", "5", "0", "3", "3", "99999", "1"}, "STATUS ON\r\n", 201},
      {"no configuration file", Session::NormalParams(), nullptr, 103},
      {"a bad configuration value", Session::NormalParams(), "UTF8 MAYBE\r\n", 0},
      {"a record past the end", {"1", "9", "0", "3", "3", "60", "1"}, "STATUS ON\r\n", 100},
  };
  for (const Case& c : cases) {
    Session s;
    testing::WriteMinimalGame(s.dir());
    if (c.config) {
      WriteFile(s.file("ZR.1"), c.config);
      // Node 300 gets a configuration file too, so a missing ZR.300 cannot be what stops that row;
      // the 201 has to come from the node number itself.
      WriteFile(s.file("ZR.300"), c.config);
    } else {
      std::filesystem::remove(s.file("ZR.1"));
    }
    EXPECT_EQ(s.Run(c.params), c.code) << c.what;
    // The whole directory is searched by prefix, because the player number differs by row: 5 in
    // the first four and 9 in the last.
    for (const auto& entry : std::filesystem::directory_iterator(s.dir())) {
      EXPECT_FALSE(entry.path().filename().string().starts_with("INALLEY")) << c.what;
    }
  }
}

}  // namespace
}  // namespace keldo
