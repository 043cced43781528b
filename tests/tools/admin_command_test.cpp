/*
 * Gives command lines to RunAdminLine and checks the exit code and both outputs. One test walks
 * the command table itself, so a command added there is checked without a change here. Another
 * runs a table of cases on where a help option is answered and where it is plain text, and looks
 * at the message file to see what was sent. Code 2 stands for a command line that is refused, code
 * 1 for an attach that has no terminal.
 */
#include "admin_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/game_files.h"
#include "support/session.h"
#include "tools/admin_run.h"

namespace keldo {
namespace {

using testing::RunAdminLine;

// The usage line is built from the command table, and both the help and the refusal must begin
// with or consist of exactly that line. The refusal goes to the error output alone.
TEST(AdminCommand, EverySubcommandHasHelpAndRefusesAWrongNumberOfArguments) {
  for (const admin::AdminCommand& command : admin::AdminCommands()) {
    std::string name(command.name);
    std::string usage = "usage: keldo-admin " + name + " " + std::string(command.arguments);
    testing::AdminResult help = RunAdminLine({name, "--help"});
    EXPECT_EQ(help.code, 0) << name;
    // rfind with position 0 can match only at the very start, so this asks whether the help begins
    // with the usage line.
    EXPECT_EQ(help.out.rfind(usage + "\n", 0), 0u) << help.out;
    EXPECT_GT(help.out.size(), usage.size() + 40) << name << ": a help text, not just usage";

    // One entry is the name, which leaves max_args + 1 arguments: with a maximum of 3 the line has
    // 5 entries, 4 of them arguments. The "1"s are only fillers, as the count alone must lead to
    // the refusal.
    std::vector<std::string> too_many(command.max_args + 2, "1");
    too_many[0] = name;
    std::vector<std::vector<std::string>> wrong_lines{too_many};
    if (command.min_args > 0) {  // a command that takes no argument at all has no "too few"
      // The name takes one of the min_args entries, so the line is one argument short. With a
      // minimum of 1 it is the bare name.
      std::vector<std::string> too_few(command.min_args, "1");
      too_few[0] = name;
      wrong_lines.push_back(too_few);
    }
    for (const auto& line : wrong_lines) {
      testing::AdminResult wrong = RunAdminLine(line);
      EXPECT_EQ(wrong.code, 2) << name << " with " << line.size() - 1 << " arguments";
      EXPECT_EQ(wrong.err, usage + "\n");
      EXPECT_EQ(wrong.out, "");
    }
  }
}

TEST(AdminCommand, OverviewListsTheCommands) {
  testing::AdminResult none = RunAdminLine({});
  EXPECT_EQ(none.code, 2);
  EXPECT_NE(none.err.find("  set DIR N FIELD VALUE [--force]  change one field of player N\n"),
            std::string::npos)
      << none.err;
  testing::AdminResult help = RunAdminLine({"--help"});
  EXPECT_EQ(help.code, 0);
  // The same overview in both cases: as an error with code 2 when no command is given, as normal
  // output with code 0 when asked for.
  EXPECT_EQ(help.out, none.err);
  testing::AdminResult unknown = RunAdminLine({"frobnicate", "x"});
  EXPECT_EQ(unknown.code, 2);
  EXPECT_EQ(unknown.err.rfind("keldo-admin: unknown command \"frobnicate\"\n", 0), 0u);
}

// Where "-h" and "--help" ask for help: as the first argument of all or of a command, and
// among send's options right after KIND; anywhere else (after "--", as an option's value, as a
// positional argument) they are text like any other.
struct HelpCase {
  const char* name;
  std::vector<std::string> args;  // "DIR" stands for the game directory
  int code;
  std::string out;        // how the output starts
  std::string err;        // a part of the error output; empty: none
  const char* olm_lines;  // the lines of OLM.1 after its header; nullptr: no OLM.1
};

class AdminHelpTest : public ::testing::TestWithParam<HelpCase> {};

TEST_P(AdminHelpTest, AnsweredOnlyWhereAnOptionMayStand) {
  const HelpCase& c = GetParam();
  testing::TempDir dir;
  testing::WritePlayerFile(dir.path() / "ZELTOR.DAT",
                           {testing::MakePlayer(0, "Sarge"), testing::MakePlayer(1, "Rita")});
  std::vector<std::string> args = c.args;
  // The case table is built before any temp directory exists, so the real path can only be put in
  // here.
  for (std::string& arg : args) {
    if (arg == "DIR") arg = dir.path().string();
  }
  testing::AdminResult r = RunAdminLine(args);
  EXPECT_EQ(r.code, c.code) << r.err;
  // Only the start is compared, and an empty `out` matches whatever was printed.
  EXPECT_EQ(r.out.rfind(c.out, 0), 0u) << r.out;
  if (c.err.empty()) {
    EXPECT_EQ(r.err, "");
  } else {
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
  std::filesystem::path olm = dir.path() / "OLM.1";
  // Checks both ways: a message that should be sent is there, and a line answered with help or
  // refused has written none. It stops the test here, as the rest reads the file.
  ASSERT_EQ(std::filesystem::exists(olm), c.olm_lines != nullptr);
  if (c.olm_lines == nullptr) return;
  // The tag, the date and the sender's number are the same in every case; the alias is not.
  std::string file = testing::ReadFile(olm);
  // Steps over the first two lines. The inner find gives the end of the first, the outer one the
  // end of the second, and each + 2 passes a "\r\n": in "T\r\nD\r\nRita" they find 1 and 4, so
  // date_end is 6, where the alias begins.
  size_t date_end = file.find("\r\n", file.find("\r\n") + 2) + 2;
  // The literal is split after \xAE because the E of EOM is a hex digit and would be taken into
  // the escape. Comparing to the end of the file also shows that no second message follows.
  EXPECT_EQ(file.substr(date_end), std::string(c.olm_lines) +
                                       "\xAE"
                                       "EOM\xAF\r\n");
}

constexpr const char* kOverview = "usage: keldo-admin COMMAND ARGUMENTS...";
// Breaks off in the middle of a sentence because the test compares only the beginning of the
// output.
constexpr const char* kSendHelp =
    "usage: keldo-admin send DIR N KIND [OPTIONS] ARGUMENTS...\nAppends one message";

// Neighbouring cases mark the border: "-h" right after MESSAGE gives help and sends nothing, while
// "--" or a first line "hi" before it turns it into a line of the message. Recipient 256 with
// --help still gets help, so the help is answered before the recipient is judged. Without --from,
// the sender in these cases is player 1, Rita.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdminHelpTest,
    ::testing::Values(
        HelpCase{"HelpAlone", {"--help"}, 0, kOverview, "", nullptr},
        HelpCase{"HAlone", {"-h"}, 0, kOverview, "", nullptr},
        HelpCase{"SendHelp", {"send", "--help"}, 0, kSendHelp, "", nullptr},
        HelpCase{"HBeforeThePositionals",
                 {"send", "-h", "DIR", "1", "MESSAGE", "hi"},
                 0,
                 kSendHelp,
                 "",
                 nullptr},
        HelpCase{"ShowHBeforeThePositionals",
                 {"show", "-h", "DIR", "1"},
                 0,
                 "usage: keldo-admin show DIR N\nShows every named field",
                 "",
                 nullptr},
        HelpCase{
            "HAmongSendsOptions", {"send", "DIR", "1", "MESSAGE", "-h"}, 0, kSendHelp, "", nullptr},
        HelpCase{"HelpAfterAnOption",
                 {"send", "DIR", "1", "MESSAGE", "--alias", "Bob", "--help", "hi"},
                 0,
                 kSendHelp,
                 "",
                 nullptr},
        HelpCase{"HelpBeforeABadRecipient",
                 {"send", "DIR", "256", "MESSAGE", "--help"},
                 0,
                 kSendHelp,
                 "",
                 nullptr},
        HelpCase{"HAfterDoubleDashIsSent",
                 {"send", "DIR", "1", "MESSAGE", "--", "-h"},
                 0,
                 "Sent MESSAGE to player 1 (OLM.1), from Rita (1)",
                 "",
                 "Rita\r\n1\r\n-h\r\n"},
        HelpCase{"HelpAfterDoubleDashIsSent",
                 {"send", "DIR", "1", "MESSAGE", "--", "--help", "-h"},
                 0,
                 "Sent MESSAGE",
                 "",
                 "Rita\r\n1\r\n--help\r\n-h\r\n"},
        HelpCase{"HAfterALineIsALine",
                 {"send", "DIR", "1", "MESSAGE", "hi", "-h"},
                 0,
                 "Sent MESSAGE",
                 "",
                 "Rita\r\n1\r\nhi\r\n-h\r\n"},
        HelpCase{"HAsTheAlias",
                 {"send", "DIR", "1", "MESSAGE", "--alias", "-h", "hi"},
                 0,
                 "Sent MESSAGE to player 1 (OLM.1), from -h (1)",
                 "",
                 "-h\r\n1\r\nhi\r\n"},
        HelpCase{"HelpAsTheDate",
                 {"send", "DIR", "1", "PARTNER", "--date", "--help"},
                 0,
                 "Sent PARTNER to player 1 (OLM.1), from Rita (1), dated --help.",
                 "",
                 "Rita\r\n1\r\n"},
        HelpCase{"HAsTheSender",
                 {"send", "DIR", "1", "PARTNER", "--from", "-h"},
                 2,
                 "",
                 "--from takes a player number 0..255, not \"-h\"",
                 nullptr},
        HelpCase{"HAsAFieldsValue",
                 {"set", "DIR", "1", "Alias", "-h"},
                 0,
                 "Player 1 Alias: \"Rita\" -> \"-h\"\n",
                 "",
                 nullptr},
        HelpCase{"HAsThePlayerNumber",
                 {"show", "DIR", "-h"},
                 2,
                 "",
                 "N must be a player number 0..32767, not \"-h\"",
                 nullptr}),
    testing::CaseName<HelpCase>);

TEST(AdminCommand, AttachRefusesABadNodeAndNeedsATerminal) {
  EXPECT_EQ(RunAdminLine({"attach", "256"}).code, 2);
  EXPECT_EQ(RunAdminLine({"attach", "one"}).code, 2);
  // The test's standard output is no terminal.
  if (!::isatty(0) || !::isatty(1)) {
    // The command line is in order here, so the refusal is code 1 and not 2. With both ends on a
    // terminal the check is left out, since it rests on one of them being something else.
    EXPECT_EQ(RunAdminLine({"attach", "1", "."}).code, 1);
  }
}

}  // namespace
}  // namespace keldo
