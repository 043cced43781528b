// The real sysop's log, in its file form (LOGFILE): appended, one whole line per write.
#include "platform/system_sysop_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/case_name.h"
#include "support/fake_syslog.h"
#include "support/game_files.h"
#include "support/session.h"
#include "support/shell_source.h"

namespace keldo {

struct RefusedLogCase {
  std::string name;
  // Puts something in the place of visits.log in `game`; `outside` is a directory elsewhere.
  std::function<void(const std::filesystem::path& game, const std::filesystem::path& outside)>
      prepare;
  std::string why;
};

namespace {

using testing::FakeSyslog;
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

TEST(SystemSysopLog, AFileThatCannotBeOpenedIsReportedWithTheReason) {
  TempDir game;
  EXPECT_EQ(SystemSysopLog::AppendLine(game.path() / "missing" / "keldo.log", "x", {}),
            "No such file or directory");
  EXPECT_EQ(SystemSysopLog::AppendLine(game.path(), "x", {}), "a directory, not a regular file");
  EXPECT_EQ(SystemSysopLog::AppendLine(game.path() / "keldo.log", "x", {}), "");
}

class RefusedLogTest : public ::testing::TestWithParam<RefusedLogCase> {};

// What a member of the game directory's group can put where LOGFILE names a file, and a sysop's
// mistakes: nothing of it takes the line, nothing holds the node, and the system log gets the
// line with the file's name and the reason, as a warning.
TEST_P(RefusedLogTest, OnlyARegularFileTakesTheLineAndNothingBlocks) {
  const RefusedLogCase& c = GetParam();
  TempDir game;
  TempDir outside;
  testing::WriteFile(outside.path() / "target", "the user's own file\n");
  c.prepare(game.path(), outside.path());
  FakeSyslog daemon(outside.path() / "log", FakeSyslog::Kind::kDatagram);
  SystemSysopLog log(game.path(), daemon.path());
  std::future<void> written =
      std::async(std::launch::async, [&] { log.Write("node=1 exit=0", false, "visits.log"); });
  if (written.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    // Stuck in the open of a FIFO nobody reads: a reader lets it go, so the test ends.
    int reader = ::open((game.path() / "visits.log").c_str(), O_RDONLY | O_NONBLOCK);
    written.wait();
    if (reader >= 0) ::close(reader);
    FAIL() << "the write blocked";
  }
  std::optional<std::string> sent = daemon.Receive();
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->substr(0, 4), "<12>") << *sent;
  EXPECT_TRUE(sent->ends_with(": node=1 exit=0 logfile=\"visits.log: " + c.why + "\"")) << *sent;
  EXPECT_EQ(ReadFile(outside.path() / "target"), "the user's own file\n");
  EXPECT_FALSE(std::filesystem::exists(outside.path() / "created"));
  EXPECT_EQ(SystemSysopLog(game.path(), daemon.path()).RouteFor("visits.log").logfile_refusal,
            c.why);
}

INSTANTIATE_TEST_SUITE_P(
    Places, RefusedLogTest,
    ::testing::Values(RefusedLogCase{"FifoNobodyReads",
                                     [](const auto& game, const auto&) {
                                       ASSERT_EQ(::mkfifo((game / "visits.log").c_str(), 0600), 0);
                                     },
                                     "a FIFO, not a regular file"},
                      RefusedLogCase{"LinkToTheUsersFile",
                                     [](const auto& game, const auto& outside) {
                                       std::filesystem::create_symlink(outside / "target",
                                                                       game / "visits.log");
                                     },
                                     "a symbolic link, which is not followed"},
                      RefusedLogCase{"DanglingLink",
                                     [](const auto& game, const auto& outside) {
                                       std::filesystem::create_symlink(outside / "created",
                                                                       game / "visits.log");
                                     },
                                     "a symbolic link, which is not followed"},
                      RefusedLogCase{"Directory",
                                     [](const auto& game, const auto&) {
                                       std::filesystem::create_directory(game / "visits.log");
                                     },
                                     "a directory, not a regular file"}),
    testing::CaseName<RefusedLogCase>);

// A FIFO somebody holds open for reading opens at once; it still takes nothing.
TEST(SystemSysopLog, AFifoWithAReaderTakesNothing) {
  TempDir game;
  ASSERT_EQ(::mkfifo((game.path() / "visits.log").c_str(), 0600), 0);
  int reader = ::open((game.path() / "visits.log").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(SystemSysopLog::AppendLine(game.path() / "visits.log", "x", {true, {}}),
            "a FIFO, not a regular file");
  char byte;
  EXPECT_LE(::read(reader, &byte, 1), 0);
  ::close(reader);
}

// An absolute LOGFILE is the sysop's own choice, outside the game directory: a link there is
// his to make, and followed.
TEST(SystemSysopLog, AnAbsoluteLinkIsFollowed) {
  TempDir game;
  TempDir elsewhere;
  testing::WriteFile(elsewhere.path() / "real.log", "");
  std::filesystem::create_symlink(elsewhere.path() / "real.log", elsewhere.path() / "keldo.log");
  SystemSysopLog(game.path()).Write("node=4", false, (elsewhere.path() / "keldo.log").string());
  EXPECT_EQ(ReadFile(elsewhere.path() / "real.log"), "node=4\n");
}

// No syslog daemon (a container, a minimal host): the lines go to KELDO.LOG in the game
// directory, whose first line says so, once; the file reads as shell assignments as a whole.
TEST(SystemSysopLog, WithoutASystemLogTheLinesGoToKeldoLogWhichSaysWhyOnce) {
  TempDir game;
  const std::filesystem::path socket = game.path() / "no-daemon";
  SystemSysopLog log(game.path(), socket);
  log.Write("node=1 end=\"quit\" exit=0", false, "");
  log.Write("node=2 end=\"inactivity\" exit=0", false, "");
  // A name the shell would run, were it not quoted.
  const std::string logs = "`touch ran`$(touch ran).d";
  std::filesystem::create_directory(game.path() / logs);
  log.Write("node=3 exit=11", true, logs);
  EXPECT_EQ(ReadFile(game.path() / "KELDO.LOG"),
            "# keldo: the system log (" + socket.string() +
                ") did not take the sysop's log lines (No such file or directory), so they are "
                "appended here\n"
                "node=1 end=\"quit\" exit=0\n"
                "node=2 end=\"inactivity\" exit=0\n"
                "node=3 exit=11 logfile=\"\\`touch ran\\`\\$(touch ran).d: a directory, not a "
                "regular file\"\n");
  EXPECT_EQ(testing::SourcedByShell(game.path(), "KELDO.LOG", {"node", "logfile"}),
            "3\n" + logs + ": a directory, not a regular file\n");
  EXPECT_FALSE(std::filesystem::exists(game.path() / "ran"));
}

// KELDO.LOG is the module's own file in a directory others may write: a link planted under its
// name is neither followed nor replaced.
TEST(SystemSysopLog, KeldoLogIsNeverWrittenThroughALink) {
  TempDir game;
  TempDir outside;
  testing::WriteFile(outside.path() / "target", "kept\n");
  for (const char* target : {"target", "created"}) {
    std::filesystem::remove(game.path() / "KELDO.LOG");
    std::filesystem::create_symlink(outside.path() / target, game.path() / "KELDO.LOG");
    SystemSysopLog(game.path(), game.path() / "no-daemon").Write("node=1", false, "");
    EXPECT_TRUE(std::filesystem::is_symlink(game.path() / "KELDO.LOG")) << target;
  }
  EXPECT_EQ(ReadFile(outside.path() / "target"), "kept\n");
  EXPECT_FALSE(std::filesystem::exists(outside.path() / "created"));
}

// What keldo-admin check tells the sysop: where a node's lines go now, found without writing or
// creating a file.
TEST(SystemSysopLog, TheRouteSaysWhereTheLinesGoAndMakesNothing) {
  TempDir game;
  TempDir sockets;
  FakeSyslog daemon(sockets.path() / "log", FakeSyslog::Kind::kDatagram);
  const std::filesystem::path none = sockets.path() / "none";
  testing::WriteFile(game.path() / "visits.log", "");
  ASSERT_EQ(::mkfifo((game.path() / "visits.fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(game.path() / "logs");
  struct Case {
    std::string file;
    std::filesystem::path socket;
    std::string where;
    bool logfile_refused;
    bool fallback_refused;
  };
  const std::string no_log =
      "there is no system log (" + none.string() + ": No such file or directory)";
  for (const Case& c : {
           Case{"visits.log", none, "to LOGFILE visits.log", false, false},
           Case{"logs/new.log", none, "to LOGFILE logs/new.log", false, false},
           Case{"", daemon.path(), "to the system log", false, false},
           Case{"visits.fifo", daemon.path(), "to the system log", true, false},
           Case{"", none, "to KELDO.LOG in the game directory, as " + no_log, false, false},
           Case{"missing/new.log", none, "to KELDO.LOG in the game directory, as " + no_log, true,
                false},
       }) {
    SystemSysopLog::Route route = SystemSysopLog(game.path(), c.socket).RouteFor(c.file);
    EXPECT_EQ(route.where, c.where) << c.file;
    EXPECT_EQ(!route.logfile_refusal.empty(), c.logfile_refused) << c.file;
    EXPECT_EQ(!route.fallback_refusal.empty(), c.fallback_refused) << c.file;
  }
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(game.path())) {
    names.insert(entry.path().filename().string());
  }
  EXPECT_EQ(names, (std::set<std::string>{"logs", "visits.fifo", "visits.log"}));
  EXPECT_TRUE(std::filesystem::is_empty(game.path() / "logs"));

  std::filesystem::create_directory(game.path() / "KELDO.LOG");
  SystemSysopLog::Route route = SystemSysopLog(game.path(), none).RouteFor("");
  EXPECT_EQ(route.where, "nowhere: " + no_log +
                             ", and KELDO.LOG cannot take them (a directory, not a regular file)");
  EXPECT_EQ(route.fallback_refusal, "a directory, not a regular file");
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
