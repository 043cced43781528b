// The real sysop's log, in its file form (LOGFILE): appended, one whole line per write.
#include "platform/system_sysop_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/game_files.h"
#include "support/session.h"

namespace keldo {
namespace {

using testing::ReadFile;
using testing::TempDir;

// The older line must survive, and each Write supplies its own line end. The flag differs between
// the two calls, yet both lines reach the file in the same form.
TEST(SystemSysopLog, ARelativeFileIsInTheGameDirectoryAndAppendedTo) {
  TempDir game;
  std::filesystem::create_directory(game.path() / "logs");
  testing::WriteFile(game.path() / "logs" / "visits.log", "an older line\n");
  SystemSysopLog log(game.path());
  log.Write("node=1 first", false, "logs/visits.log");
  log.Write("node=2 second", true, "logs/visits.log");
  EXPECT_EQ(ReadFile(game.path() / "logs" / "visits.log"),
            "an older line\nnode=1 first\nnode=2 second\n");
}

// The empty game directory shows that no copy or stray file was made there as well.
TEST(SystemSysopLog, AnAbsoluteFileIsTakenAsItIs) {
  TempDir game;
  TempDir elsewhere;
  SystemSysopLog log(game.path());
  log.Write("node=3", false, (elsewhere.path() / "keldo.log").string());
  EXPECT_EQ(ReadFile(elsewhere.path() / "keldo.log"), "node=3\n");
  EXPECT_TRUE(std::filesystem::is_empty(game.path()));
}

// A missing parent directory is not created but gives ENOENT; 0 means the line was written.
TEST(SystemSysopLog, AFileThatCannotBeOpenedIsReportedByItsErrno) {
  TempDir game;
  EXPECT_EQ(SystemSysopLog::AppendLine(game.path() / "missing" / "keldo.log", "x"), ENOENT);
  EXPECT_EQ(SystemSysopLog::AppendLine(game.path(), "x"), EISDIR);
  EXPECT_EQ(SystemSysopLog::AppendLine(game.path() / "keldo.log", "x"), 0);
}

// Nodes end at the same moment: every line arrives whole, none glued into another.
TEST(SystemSysopLog, LinesWrittenAtOnceDoNotInterleave) {
  TempDir game;
  constexpr int kWriters = 8;
  constexpr int kLines = 200;
  const std::string tail(300, 'x');  // long lines, so a torn write would show
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    // `w` is captured by value because the loop changes it while the threads run; the rest
    // outlives them through the joins below.
    writers.emplace_back([&, w] {
      // Each thread has its own log object, as separate nodes would, so whole lines cannot depend
      // on a lock held inside one object.
      SystemSysopLog log(game.path());
      for (int i = 0; i < kLines; ++i) {
        log.Write("node=" + std::to_string(w) + " " + tail, false, "keldo.log");
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  std::istringstream text(ReadFile(game.path() / "keldo.log"));
  std::vector<int> per_node(kWriters);
  int lines = 0;
  for (std::string line; std::getline(text, line); ++lines) {
    // "node=" and one digit make 6, then a space and 300 x's: 307 in all. The single digit holds
    // for at most 10 writers, and the check comes before line[5] is used as an index.
    ASSERT_EQ(line.size(), 6 + 1 + tail.size()) << "line " << lines;
    ASSERT_EQ(line.substr(6), " " + tail);
    ++per_node[line[5] - '0'];
  }
  EXPECT_EQ(lines, kWriters * kLines);
  // The total of 1600 alone would hide one node's lost line behind another's doubled one.
  for (int count : per_node) EXPECT_EQ(count, kLines);
}

}  // namespace
}  // namespace keldo
