// Files far larger than any real game's, as a careless `truncate -s 100G` leaves them (sparse: no
// disk used): each is refused through the path an unreadable file takes, never read into memory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/fault_plan.h"
#include "support/academy_files.h"
#include "support/game_files.h"
#include "support/session.h"
#include "tools/admin_run.h"

namespace keldo {
namespace {

using testing::ReadFile;
using testing::Session;

// Stretches one file of an otherwise playable game to a given size, runs a visit or the
// administration tool over it, and checks the exit code, what was reported and what is left in the
// directory. The first test pairs a file one byte over its limit with one of 100 GiB, so that a
// near miss and a hopeless size are seen to take the same path. Each row works in a directory of
// its own, because a lock or log left by one row would spoil the checks of the next.
constexpr int64_t kMiB = int64_t{1} << 20;
constexpr int64_t k100GiB = int64_t{100} << 30;

// The empty write creates the file, since truncate only resizes one that exists. A failed ASSERT
// leaves this helper, not the test that called it.
void MakeSparse(const std::filesystem::path& path, int64_t size) {
  testing::WriteFile(path, "");
  ASSERT_EQ(::truncate(path.c_str(), size), 0) << path;
}

struct OversizedCase {
  const char* name;
  int64_t size;
  int code;
  bool logged;  // the exit procedure is installed by then: logged, the record written back
};

TEST(OversizedFileTest, AFileOverItsLimitIsAFileErrorOfAVisit) {
  // The smaller rows pass 1 MiB or, for OLM.5, 16 MiB by one byte: 16 * 1048576 + 1 = 16777217.
  const OversizedCase cases[] = {
      {"ZR.1", kMiB + 1, 103, false},      {"ZR.1", k100GiB, 103, false},
      {"ALLEY.Ans", kMiB + 1, 100, true},  {"ALLEY.Ans", k100GiB, 100, true},
      {"Highs.dat", kMiB + 1, 100, true},  {"Highs.dat", k100GiB, 100, true},
      {"OLM.5", 16 * kMiB + 1, 100, true}, {"OLM.5", k100GiB, 100, true},
  };
  for (const OversizedCase& c : cases) {
    const std::string what = std::string(c.name) + " of " + std::to_string(c.size) + " bytes";
    Session s;
    testing::WriteMinimalGame(s.dir());
    testing::WriteAcademyFile(s.file("zpa.dat"), {});
    MakeSparse(s.file(c.name), c.size);
    bool written_back = false;
    // Used as a probe: the hook notes that a write to the player file came up, which the file's
    // contents would not show if the record went back unchanged.
    FaultPlan::Fault record_write;
    record_write.op = FileOp::kWrite;
    record_write.name = "ZELTOR.DAT";
    record_write.error = 0;
    record_write.before = [&] { written_back = true; };
    s.platform().faults().Add(record_write);
    s.keyboard().Type("Q");

    EXPECT_EQ(s.Run(Session::NormalParams()), c.code) << what;
    EXPECT_EQ(std::filesystem::exists(s.file("KELDO.ERR")), c.logged) << what;
    if (c.logged) {
      EXPECT_NE(ReadFile(s.file("KELDO.ERR")).find("Exitcode = 100\r\n"), std::string::npos)
          << what;
    }
    EXPECT_EQ(written_back, c.logged) << what;
    // An unchanged size shows that the refusal did not empty or rewrite the file.
    EXPECT_EQ(std::filesystem::file_size(s.file(c.name)), static_cast<uintmax_t>(c.size)) << what;
    for (const auto& entry : std::filesystem::directory_iterator(s.dir())) {
      std::string file = entry.path().filename().string();
      EXPECT_NE(file.back(), 'X') << what << ": the lock " << file << " is left";
      // rfind from position 0 can match only at the very start, so 0 would mean a name beginning
      // with TempM.
      EXPECT_NE(file.rfind("TempM", 0), 0u) << what;
    }
  }
}

// The sysop's tool says what is wrong with the file instead of reading it.
TEST(OversizedFileTest, TheSysopsToolSaysAFileIsTooLarge) {
  const struct {
    const char* name;
    std::vector<std::string> args;  // after the directory
    std::string said;
  } cases[] = {
      {"OLM.5",
       {"inbox", "", "5"},
       "keldo-admin: inbox: OLM.5 holds 107374182400 bytes, more than a message file may "
       "(16777216): no node reads it\n"},
      {"Tnews.dat",
       {"news", ""},
       "keldo-admin: Tnews.dat holds 107374182400 bytes, more than the newspaper may "
       "(16777216)\n"},
  };
  for (const auto& c : cases) {
    testing::TempDir dir;
    testing::WriteMinimalGame(dir.path());
    MakeSparse(dir.path() / c.name, k100GiB);
    // Index 1 is empty in the table because the directory exists only now; it is filled in a copy,
    // as the row itself is const.
    std::vector<std::string> args = c.args;
    args[1] = dir.path().string();
    testing::AdminResult result = testing::RunAdminLine(args);
    EXPECT_EQ(result.code, 1) << c.name;
    EXPECT_EQ(result.err, c.said) << c.name;
    EXPECT_EQ(result.out, "") << c.name;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      std::string file = entry.path().filename().string();
      EXPECT_NE(file.back(), 'X') << c.name << ": the lock " << file << " is left";
    }
  }
}

}  // namespace
}  // namespace keldo
