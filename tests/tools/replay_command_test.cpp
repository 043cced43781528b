// keldo-admin replay: a recording played on standard output at its own pace, the pauses capped
// and scaled, and the files it refuses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/case_name.h"
#include "support/game_files.h"
#include "support/session.h"
#include "tools/admin_run.h"

namespace keldo {
namespace {

using testing::RunAdminLine;

constexpr std::string_view kHeader =
    "{\"version\": 2, \"width\": 80, \"height\": 25, \"timestamp\": 1774872000, \"title\": "
    "\"Zeltor Keldo v2.53, node 1, player 5 (Harry)\", \"env\": {\"TERM\": \"ansi\"}}\n";

class ReplayTest : public ::testing::Test {
 protected:
  // The file name is fixed, so a second call in the same test replaces the first recording.
  std::string Cast(std::string_view events) {
    std::string path = (dir_.path() / "visit.cast").string();
    testing::WriteFile(path, std::string(kHeader) + std::string(events));
    return path;
  }
  // Runs the command; the seconds it took.
  double Timed(const std::vector<std::string>& args, testing::AdminResult& result) {
    // The steady clock is not moved by changes to the system time, which could otherwise spoil the
    // bounds.
    auto start = std::chrono::steady_clock::now();
    result = RunAdminLine(args);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  testing::TempDir dir_;
};

TEST_F(ReplayTest, WritesTheTextOfEveryOutputEventInOrder) {
  // The doubled backslashes leave JSON escapes in the file for the command to decode. The last
  // event is a surrogate pair, D83D DE00, which must come out as the single four-byte UTF-8
  // character F0 9F 98 80. The blank line before it is skipped.
  std::string cast = Cast(
      "[0.00, \"o\", \"\\u001b[2J\\u001b[H\\u001b[1;33mTHE ALLEY\\r\\n\"]\n"
      "[0.01, \"i\", \"q\"]\n"  // an input event (another recorder's): not output
      "[0.02, \"o\", \"\\u2592\\u2593 \\\"quoted\\\" back\\\\slash\"]\n"
      "\n"
      "[0.03, \"o\", \"\\ud83d\\ude00\"]\n");
  testing::AdminResult result;
  // A limit of 0 removes every pause; the time is not of interest here.
  Timed({"replay", "--idle", "0", cast}, result);
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(result.out,
            "\x1b[2J\x1b[H\x1b[1;33mTHE ALLEY\r\n"
            "\xE2\x96\x92\xE2\x96\x93 \"quoted\" back\\slash"
            "\xF0\x9F\x98\x80");
  EXPECT_EQ(result.err, "");
}

TEST_F(ReplayTest, WaitsThePausesCappedAtTheIdleLimitAndScaledByTheSpeed) {
  // A pause of 0.3 s, then one of an hour (the caller went for coffee).
  std::string cast = Cast(
      "[0.0, \"o\", \"a\"]\n"
      "[0.3, \"o\", \"b\"]\n"
      "[3600.3, \"o\", \"c\"]\n");
  testing::AdminResult result;
  double plain = Timed({"replay", "--idle", "0.2", cast}, result);
  EXPECT_EQ(result.out, "abc");
  // Two pauses capped at 0.2 s each.
  EXPECT_GE(plain, 0.38);
  // The upper bound shows that the hour was not waited for.
  EXPECT_LT(plain, 1.5);
  // The cap comes before the speed: 0.3 s and 2 s make 2.3 s, divided by 10 is 0.23 s. Scaling
  // first would turn the hour into 360 s, still capped at 2 s, and break the upper bound. The
  // option also works after the file name.
  double fast = Timed({"replay", cast, "--speed", "10"}, result);
  EXPECT_EQ(result.out, "abc");
  // 0.3 s and 2 s (the default cap), ten times as fast.
  EXPECT_GE(fast, 0.2);
  EXPECT_LT(fast, 1.0);
}

struct RefusedCase {
  std::string name;
  std::vector<std::string> args;  // "CAST" stands for a good recording
  std::string file;               // what the file named "FILE" holds
  // (its path is PATH in `err`)
  int code;
  std::string err;
};

class ReplayRefusedTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(ReplayRefusedTest, Refused) {
  const RefusedCase& c = GetParam();
  testing::TempDir dir;
  std::string file = (dir.path() / "FILE").string();
  testing::WriteFile(file, c.file);
  std::string cast = (dir.path() / "good.cast").string();
  // The good recording is there for every case, so a refused option cannot be mistaken for a
  // missing file.
  testing::WriteFile(cast, std::string(kHeader) + "[0.0, \"o\", \"x\"]\n");
  std::vector<std::string> args = {"replay"};
  for (const std::string& arg : c.args) {
    // Only an argument that is exactly one of the two words is replaced; options and their values
    // pass through as they are.
    args.push_back(arg == "CAST" ? cast : arg == "FILE" ? file : arg);
  }
  testing::AdminResult result = RunAdminLine(args);
  EXPECT_EQ(result.code, c.code);
  std::string err = c.err;
  // Messages about options name no file and are left alone. Only the first PATH is replaced, so a
  // message may hold one.
  if (size_t at = err.find("PATH"); at != std::string::npos) err.replace(at, 4, file);
  EXPECT_EQ(result.err, err);
  EXPECT_EQ(result.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    ReplayCommand, ReplayRefusedTest,
    ::testing::Values(
        RefusedCase{"NoAsciicast",
                    {"FILE"},
                    "hello\n",
                    1,
                    "keldo-admin replay: PATH is no asciicast v2 recording\n"},
        RefusedCase{"VersionOne",
                    {"FILE"},
                    "{\"version\": 1, \"width\": 80}\n",
                    1,
                    "keldo-admin replay: PATH is no asciicast v2 recording\n"},
        RefusedCase{
            "Empty", {"FILE"}, "", 1, "keldo-admin replay: PATH is no asciicast v2 recording\n"},
        RefusedCase{"BrokenEvent",
                    {"FILE"},
                    std::string(kHeader) + "\n[0.1, \"o\", \"unterminated]\n",
                    1,
                    "keldo-admin replay: PATH, line 3: no asciicast event\n"},
        // A line of the recording is read no further than 16 MiB: nothing of a door's is
        // longer, and a 300 MB line took 864 MB.
        RefusedCase{
            "ALineOver16MiB",
            {"FILE"},
            std::string(kHeader) + "[0.1, \"o\", \"" + std::string((16 << 20) + 1, 'x') + "\"]\n",
            1,
            "keldo-admin replay: PATH, line 2: longer than 16 MiB, no line of a "
            "recording\n"},
        RefusedCase{"AHeaderLongerThan16MiB",
                    {"FILE"},
                    "{\"version\": 2, \"title\": \"" + std::string((16 << 20) + 1, 'x'),
                    1,
                    "keldo-admin replay: PATH, line 1: longer than 16 MiB, no line of a "
                    "recording\n"},
        // Nesting ten million deep took the stack.
        RefusedCase{"AHeaderNestedDeep",
                    {"FILE"},
                    "{\"version\": 2, \"env\": " + std::string(10000000, '[') + "\n",
                    1,
                    "keldo-admin replay: PATH is no asciicast v2 recording\n"},
        // A number beyond an int's range is read as the range's end (before, the sanitizer
        // build stopped on the conversion).
        RefusedCase{"AVersionBeyondAnyInt",
                    {"FILE"},
                    "{\"version\": 1e999, \"width\": -3e100}\n",
                    1,
                    "keldo-admin replay: PATH is no asciicast v2 recording\n"},
        RefusedCase{"SpeedZero",
                    {"--speed", "0", "CAST"},
                    "",
                    2,
                    "keldo-admin replay: --speed takes a number above 0\n"},
        RefusedCase{"SpeedNoNumber",
                    {"CAST", "--speed", "fast"},
                    "",
                    2,
                    "keldo-admin replay: --speed takes a number above 0\n"},
        RefusedCase{"IdleNegative",
                    {"--idle", "-1", "CAST"},
                    "",
                    2,
                    "keldo-admin replay: --idle takes a number of seconds, 0 or more\n"},
        RefusedCase{"SpeedWithoutValue",
                    {"CAST", "--speed"},
                    "",
                    2,
                    "keldo-admin replay: --speed takes a number above 0\n"},
        RefusedCase{"TwoFiles", {"CAST", "CAST"}, "", 2, "keldo-admin replay: one FILE only\n"},
        RefusedCase{"OnlyOptions",
                    {"--speed", "2"},
                    "",
                    2,
                    "usage: keldo-admin replay [--speed N] [--idle SECONDS] FILE\n"}),
    testing::CaseName<RefusedCase>);

// Only a regular file is a recording: a FIFO would hold the command in open() or read for good,
// /dev/zero never ends.  Each is refused at once, named for what it is.
TEST(ReplayCommand, WhatIsNoRegularFileIsRefusedAtOnce) {
  testing::TempDir dir;
  std::string fifo = (dir.path() / "fifo.cast").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string link = (dir.path() / "zero.cast").string();
  std::filesystem::create_symlink("/dev/zero", link);
  // A writer that comes along later, as a FIFO's would: without the check the command waits
  // for it and then reads to its end, instead of hanging the test.
  std::atomic<bool> done = false;
  std::thread writer([&] {
    for (int i = 0; i < 60 && !done; ++i) {
      int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        ::close(fd);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  struct Case {
    std::string path;
    std::string err;
  };
  const Case cases[] = {
      {fifo, "keldo-admin replay: " + fifo + " is a FIFO, not a recording\n"},
      {"/dev/zero", "keldo-admin replay: /dev/zero is a character device, not a recording\n"},
      {link, "keldo-admin replay: " + link + " is a character device, not a recording\n"},
      {dir.path().string(),
       "keldo-admin replay: " + dir.path().string() + " is a directory, not a recording\n"},
  };
  for (const Case& c : cases) {
    auto start = std::chrono::steady_clock::now();
    testing::AdminResult result = RunAdminLine({"replay", "--idle", "0", c.path});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.path;
    EXPECT_EQ(result.code, 1) << c.path;
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "");
  }
  done = true;
  writer.join();
}

// A file far larger than any recording (a sparse one here) is refused by its size, unread.
TEST(ReplayCommand, AFileOverTheSizeLimitIsRefusedUnread) {
  testing::TempDir dir;
  std::string path = (dir.path() / "huge.cast").string();
  testing::WriteFile(path, std::string(kHeader));
  std::filesystem::resize_file(path, (std::uintmax_t{1} << 30) + 1);
  testing::AdminResult result = RunAdminLine({"replay", path});
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.err, "keldo-admin replay: " + path +
                            " is 1073741825 bytes, more than a recording can be (1 GiB)\n");
  EXPECT_EQ(result.out, "");
}

// Anyone who can write the recordings' folder can plant a recording; the sysop's terminal gets
// only the door's kinds of output from it.
TEST_F(ReplayTest, AHostileRecordingReachesTheTerminalOnlyAsTheDoorsKindOfOutput) {
  std::string cast = Cast(
      R"([0.0, "o", "\u001b]52;c;cm0gLXJmIH4K\u0007\u001b]0;root@bbs\u001b\\"]
[0.1, "o", "\u001b[2J\u001b[H\u001b[1;33mATM\u001b[21t\u001b[6n\u001b[c"]
[0.2, "o", "\u001bP$qm\u001b\\\u009b6n\u0085\u001b[?1049h\u2592\r\n"]
[0.3, "o", "\u001b]2;cut "]
[0.4, "o", "between events\u0007\u0005done\u001b[0m"]
)");
  testing::AdminResult result;
  Timed({"replay", "--idle", "0", cast}, result);
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(result.out, "\x1b[2J\x1b[H\x1b[1;33mATM\xE2\x96\x92\r\ndone\x1b[0m");
  EXPECT_EQ(result.err, "");
}

TEST(ReplayCommand, AMissingFileIsNamed) {
  // The message ends with the system's own reason, and the code is 1, as for a file with bad
  // content.
  testing::AdminResult result = RunAdminLine({"replay", "/nonexistent/visit.cast"});
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.err,
            "keldo-admin replay: cannot open /nonexistent/visit.cast: No such file or directory\n");
}

}  // namespace
}  // namespace keldo
