// The sysop's log line read as shell assignments, as a sysop's script may read it: every value
// comes back as it was logged, and nothing in a player's alias, a parameter or a cause runs.
#include "startup/visit_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "support/game_files.h"
#include "support/session.h"
#include "support/shell_source.h"

namespace keldo {
namespace {

TEST(VisitLogLine, ReadAsShellAssignmentsItRunsNothing) {
  testing::TempDir dir;
  struct Case {
    std::string node;
    std::string alias;  // code page 437 with colour codes, as in the player file
    std::string cause;
    std::string node_read;
    std::string alias_read;
  };
  for (const Case& c : {
           Case{"1", "$(touch ran)", "quit", "1", "$(touch ran)"},
           // Colour codes (a backtick and the character after it) are left out; a backslash
           // at the end must not escape the closing quote.
           Case{"2", "`!$(touch ran)`3 \\", "hang-up", "2", "$(touch ran) \\"},
           Case{"3", "`!\"x\" $HOME ${PATH} (a) ;b", "quit", "3", "'x' $HOME ${PATH} (a) ;b"},
           Case{";to", "Sarge", "ZELTOR.DAT: $(touch ran)", ";to", "Sarge"},
           Case{"$(t", "Sarge", "run-time error", "$(t", "Sarge"},
       }) {
    VisitLogFacts facts;
    facts.Node = c.node;
    facts.Player = 5;
    facts.Alias = c.alias;
    facts.StartDate = {2026, 3, 7};
    facts.End = ModuleEnd(0, false, {}, c.cause);
    std::string line = VisitLogLine(facts);
    testing::WriteFile(dir.path() / "line", line + "\n");
    EXPECT_EQ(
        testing::SourcedByShell(dir.path(), "line", {"node", "player", "alias", "end", "exit"}),
        c.node_read + "\n5\n" + c.alias_read + "\n" + c.cause + "\n0\n")
        << line;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "ran")) << line;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "t")) << line;
  }
}

// Lines of ordinary visits keep the form sysops' scripts and greps know.
TEST(VisitLogLine, AnOrdinaryLineIsUnchanged) {
  VisitLogFacts facts;
  facts.Node = "1";
  facts.Player = 5;
  facts.Alias = "`!Sarge";
  facts.StartDate = {2026, 3, 7};
  facts.StartTime = {14, 2, 11, 0};
  facts.LengthSeconds = 754;
  facts.End = ModuleEnd(0, false, {}, "time limit");
  EXPECT_EQ(VisitLogLine(facts),
            "node=1 player=5 alias=\"Sarge\" start=\"2026-03-07 14:02:11\" length=0:12:34 "
            "end=\"time limit\" exit=0");
}

}  // namespace
}  // namespace keldo
