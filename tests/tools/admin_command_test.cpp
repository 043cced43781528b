#include "admin_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tools/admin_run.h"

namespace keldo {
namespace {

using testing::RunAdminLine;

TEST(AdminCommand, EverySubcommandHasHelpAndRefusesAWrongNumberOfArguments) {
  for (const admin::AdminCommand& command : admin::AdminCommands()) {
    std::string name(command.name);
    std::string usage = "usage: keldo-admin " + name + " " + std::string(command.arguments);
    testing::AdminResult help = RunAdminLine({name, "--help"});
    EXPECT_EQ(help.code, 0) << name;
    EXPECT_EQ(help.out.rfind(usage + "\n", 0), 0u) << help.out;
    EXPECT_GT(help.out.size(), usage.size() + 40) << name << ": a help text, not just usage";

    std::vector<std::string> too_many(command.max_args + 2, "1");
    too_many[0] = name;
    std::vector<std::string> too_few(command.min_args, "1");
    too_few[0] = name;
    for (const auto& line : {too_many, too_few}) {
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
  EXPECT_NE(none.err.find("  set DIR N FIELD VALUE     change one field of player N\n"),
            std::string::npos)
      << none.err;
  testing::AdminResult help = RunAdminLine({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.out, none.err);
  testing::AdminResult unknown = RunAdminLine({"frobnicate", "x"});
  EXPECT_EQ(unknown.code, 2);
  EXPECT_EQ(unknown.err.rfind("keldo-admin: unknown command \"frobnicate\"\n", 0), 0u);
}

TEST(AdminCommand, AttachRefusesABadNodeAndNeedsATerminal) {
  EXPECT_EQ(RunAdminLine({"attach", "256"}).code, 2);
  EXPECT_EQ(RunAdminLine({"attach", "one"}).code, 2);
  // The test's standard output is no terminal.
  if (!::isatty(0) || !::isatty(1)) {
    EXPECT_EQ(RunAdminLine({"attach", "1", "."}).code, 1);
  }
}

}  // namespace
}  // namespace keldo
