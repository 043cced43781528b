#include "lock/file_lock.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <filesystem>

#include "support/door_fixture.h"
#include "support/game_files.h"

namespace keldo {
namespace {

using testing::DoorFixture;
using testing::ReadFile;
using testing::WriteFile;

TEST(LockName, LastCharacterBecomesX) {
  const std::pair<const char*, const char*> cases[] = {
      {"ZELTOR.DAT", "ZELTOR.DAX"},   {"OLM.7", "OLM.X"},
      {"OLM.12", "OLM.1X"},           {"VOD.DAT", "VOD.DAX"},
      {"ziraved.dat", "ZIRAVED.DAX"}, {"ZRMaint.Dat", "ZRMAINT.DAX"},
  };
  for (const auto& [name, lock] : cases) EXPECT_EQ(LockNameOf(name), lock) << name;
}

class FileLockTest : public ::testing::Test, public DoorFixture {
 protected:
  bool Exists(std::string_view name) { return std::filesystem::exists(file(name)); }
  int64_t Slept() { return platform.fake_clock().slept_ms(); }

  // Another node takes the lock: a new lock file, never the same one twice.
  void OtherNodeTakes(std::string_view name) {
    WriteFile(file("other.tmp"), "");
    std::filesystem::rename(file("other.tmp"), file(name));
  }
};

TEST_F(FileLockTest, TakesAndReleasesTheLockOfAMissingFileWhenItNeedNotExist) {
  FileLock lock = LockFile(door, "OLM.5", false);
  EXPECT_TRUE(lock.held());
  EXPECT_TRUE(Exists("OLM.X"));
  EXPECT_EQ(Slept(), 0);
  lock.Unlock();
  EXPECT_FALSE(Exists("OLM.X"));
  lock.Unlock();  // a second release does nothing
}

TEST_F(FileLockTest, AMissingFileThatMustExistEndsTheModule) {
  ModuleEnd end = EndOf([&] { (void)LockFile(door, "OLM.5", true); });
  EXPECT_EQ(end.code, 0);
  EXPECT_FALSE(end.run_time_error);
  EXPECT_EQ(screen().RowText(1).substr(0, 22), "OLM.5 Does Not Exist! ");
  EXPECT_TRUE(Exists("ZR.ERR"));
  EXPECT_FALSE(Exists("OLM.X"));
}

// The marker is made afresh: a link planted as ZR.ERR is replaced, not followed.
TEST_F(FileLockTest, TheMarkerOfAMissingFileDoesNotFollowALink) {
  WriteFile(file("victim"), "keep me");
  std::filesystem::create_symlink(file("victim"), file("ZR.ERR"));
  EndOf([&] { (void)LockFile(door, "OLM.5", true); });
  EXPECT_EQ(ReadFile(file("victim")), "keep me");
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file("ZR.ERR"))));
  EXPECT_EQ(ReadFile(file("ZR.ERR")), "");
}

TEST_F(FileLockTest, AStaleLockIsBrokenAfterNineWaits) {
  WriteFile(file("OLM.X"), "");
  FileId stale = *door.files.Identity("OLM.X");
  FileLock lock = LockFile(door, "OLM.7", false);
  EXPECT_TRUE(lock.held());
  EXPECT_EQ(Slept(), 9 * 50);
  EXPECT_NE(door.files.Identity("OLM.X"), stale) << "a lock of our own replaced the stale one";
}

TEST_F(FileLockTest, ALockInAnotherSpellingCounts) {
  WriteFile(file("olm.x"), "");
  FileLock lock = LockFile(door, "OLM.7", false);
  EXPECT_TRUE(lock.held());
  EXPECT_EQ(Slept(), 9 * 50);
}

TEST_F(FileLockTest, ALockReleasedInTimeIsTakenWithoutBreakingIt) {
  WriteFile(file("ZELTOR.DAX"), "");
  int waits = 0;
  platform.fake_clock().on_advance = [&](int64_t) {
    if (++waits == 4) std::filesystem::remove(file("ZELTOR.DAX"));
  };
  FileLock lock = LockFile(door, "ZELTOR.DAT", false);
  EXPECT_TRUE(lock.held());
  EXPECT_EQ(Slept(), 4 * 50);
}

TEST_F(FileLockTest, ALiveLockUnderContentionIsNeverBroken) {
  // Other nodes take and release the lock all the time; each of their locks stands for less
  // than nine waits.  Ours must wait its turn without ever deleting one of theirs.
  OtherNodeTakes("OLM.X");
  std::optional<FileId> theirs = door.files.Identity("OLM.X");
  int waits = 0;
  bool broken = false;
  platform.fake_clock().on_advance = [&](int64_t) {
    ++waits;
    if (door.files.Identity("OLM.X") != theirs) broken = true;
    if (waits == 60) {
      std::filesystem::remove(file("OLM.X"));
    } else if (waits < 60 && waits % 8 == 0) {
      OtherNodeTakes("OLM.X");
      theirs = door.files.Identity("OLM.X");
    }
  };
  FileLock lock = LockFile(door, "OLM.3", false);
  EXPECT_TRUE(lock.held());
  EXPECT_FALSE(broken);
  EXPECT_EQ(waits, 60);
}

TEST_F(FileLockTest, UnlockLeavesALockThatAnotherNodeTookMeanwhile) {
  FileLock lock = LockFile(door, "PARTNER.DAT", false);
  // Another node took ours for stale, broke it and holds its own now.
  std::filesystem::remove(file("PARTNER.DAX"));
  OtherNodeTakes("PARTNER.DAX");
  lock.Unlock();
  EXPECT_TRUE(Exists("PARTNER.DAX"));
}

// The lock file cannot be deleted when it is given back: the node goes on (a release from a
// destructor must not end the module), the lock counts as released, and the file left standing
// is broken as stale by the next node that wants the lock, so nobody waits for good.
TEST_F(FileLockTest, ALockFileThatCannotBeDeletedIsLeftForTheNextNodeToBreak) {
  const struct {
    const char* what;
    bool by_destructor;
  } cases[] = {{"Unlock", false}, {"the lock destroyed", true}};
  for (const auto& c : cases) {
    {
      FileLock lock = LockFile(door, "OLM.5", false);
      ASSERT_TRUE(lock.held()) << c.what;
      platform.faults().Fail(FileOp::kRemove, "OLM.X", EACCES);
      if (!c.by_destructor) {
        lock.Unlock();
        EXPECT_FALSE(lock.held()) << c.what;
      }
    }
    EXPECT_TRUE(platform.faults().AllDue()) << c.what;
    EXPECT_TRUE(Exists("OLM.X")) << c.what;
    const int64_t slept = Slept();
    FileLock next = LockFile(door, "OLM.5", false);
    EXPECT_TRUE(next.held()) << c.what;
    EXPECT_EQ(Slept() - slept, 9 * 50) << c.what;
    next.Unlock();
    EXPECT_FALSE(Exists("OLM.X")) << c.what;
  }
}

TEST_F(FileLockTest, TheLockIsReleasedWhenTheModuleEndsWhileHoldingIt) {
  EndOf([&] {
    FileLock lock = LockFile(door, "VOD.DAT", false);
    CheckOpen(door, false, "zf");
  });
  EXPECT_FALSE(Exists("VOD.DAX"));
}

TEST_F(FileLockTest, ALockThatCannotBeTakenIsAnOpenError) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::string name;
  };
  const std::string long_name = std::string(300, 'A') + ".DAT";
  // A lock name that the file system refuses, and a "stale lock" that cannot be deleted.
  std::vector<Case> cases = {
      {"name too long", [] {}, long_name},
      {"lock is a non-empty directory",
       [&] { std::filesystem::create_directories(file("OLM.X") / "inside"); }, "OLM.4"},
  };
  for (const Case& c : cases) {
    c.prepare();
    ModuleEnd end = EndOf([&] {
      FileLock lock = LockFile(door, c.name, false);
      EXPECT_FALSE(lock.held()) << c.what;
      OpenChecked(door, lock, c.name, OpenMode::kAppend, "Data");
    });
    EXPECT_EQ(end.code, 11) << c.what;
    EXPECT_NE(screen().Text().find("Error: Opening Data -- Exiting at Errorlevel 11"),
              std::string::npos)
        << c.what;
  }
}

TEST_F(FileLockTest, CheckOpenAfterASuccessfulOpenPrintsNothing) {
  CheckOpen(door, true, "pf");
  EXPECT_EQ(screen().Text(), std::string(24, '\n'));
}

// A disk that fills up in the middle of an append: the file goes back to its old length, so no
// torn record is left for the next writer to glue its own onto, and the module stops with 101.
// The process's file-size limit stands in for the full disk.
TEST_F(FileLockTest, AFailedAppendLeavesTheFileAsItWas) {
  testing::WriteFile(file("OLM.7"), "older message\r\n");
  struct rlimit before;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  void (*old_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  ModuleEnd end;
  {
    FileLock lock = LockFile(door, "OLM.7", true);
    File out = OpenChecked(door, lock, "OLM.7", OpenMode::kAppend, "df");
    struct rlimit small = before;
    small.rlim_cur = 20;  // room for 5 more bytes
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    end = EndOf([&] { AppendWhole(out, std::string(100, 'x')); });
    ::setrlimit(RLIMIT_FSIZE, &before);
  }
  std::signal(SIGXFSZ, old_handler);
  EXPECT_TRUE(end.run_time_error);
  EXPECT_EQ(end.code, 101);
  EXPECT_EQ(testing::ReadFile(file("OLM.7")), "older message\r\n");
  EXPECT_FALSE(std::filesystem::exists(file("OLM.X"))) << "the lock is released";
}

// The disk fills up part way through an append: what reached the file is cut off again, so the
// file is exactly as it was.
TEST_F(FileLockTest, AnAppendThatFailsPartWayIsCutBack) {
  const struct {
    const char* what;
    std::string before;
    size_t bytes_first;
    int error;
  } cases[] = {
      {"after a message", "older message\r\n", 5, ENOSPC},
      {"into an empty file", "", 40, EIO},
      {"all but the last byte", "older\r\n", 99, ENOSPC},
  };
  for (const auto& c : cases) {
    WriteFile(file("OLM.7"), c.before);
    FaultPlan::Fault fault;
    fault.op = FileOp::kWrite;
    fault.error = c.error;
    fault.name = "olm.7";
    fault.bytes_first = c.bytes_first;
    platform.faults().Add(fault);
    ModuleEnd end = EndOf([&] {
      FileLock lock = LockFile(door, "OLM.7", false);
      File out = OpenChecked(door, lock, "OLM.7", OpenMode::kAppend, "df");
      AppendWhole(out, std::string(100, 'x'));
    });
    EXPECT_TRUE(platform.faults().AllDue()) << c.what;
    EXPECT_TRUE(end.run_time_error) << c.what;
    EXPECT_EQ(end.code, 101) << c.what;
    EXPECT_EQ(ReadFile(file("OLM.7")), c.before) << c.what;
    EXPECT_FALSE(Exists("OLM.X")) << c.what;
  }
}

// The rule the game's other programs follow, which the stress test measures ours against: it
// must be that rule and no other, or the measure is of a fault.  Unlocking deletes whatever lock
// file stands, also after the lock was moved (LockFile itself returns it by moving); a lock another
// node holds is broken after nine waits however often that node renews it.
TEST_F(FileLockTest, TheOtherProgramsRuleDeletesWhateverLockStands) {
  platform.other_programs_lock_rule = true;
  {
    FileLock lock = LockFile(door, "OLM.5", false);
    EXPECT_TRUE(lock.held());
    EXPECT_TRUE(Exists("OLM.X"));
    FileLock moved = std::move(lock);
    moved.Unlock();
    EXPECT_FALSE(Exists("OLM.X")) << "released by the lock it was moved to";
  }
  {
    FileLock lock;
    lock = LockFile(door, "OLM.5", false);
    std::filesystem::remove(file("OLM.X"));
    OtherNodeTakes("OLM.X");
    lock.Unlock();
    EXPECT_FALSE(Exists("OLM.X")) << "another node's lock deleted too";
  }
  OtherNodeTakes("OLM.X");
  int waits = 0;
  platform.fake_clock().on_advance = [&](int64_t) {
    if (++waits % 4 == 0) OtherNodeTakes("OLM.X");
  };
  {
    FileLock lock = LockFile(door, "OLM.5", false);
    EXPECT_TRUE(lock.held());
    EXPECT_EQ(waits, 9) << "a live lock broken after the ninth wait";
  }
  EXPECT_FALSE(Exists("OLM.X")) << "released when destroyed";
}

}  // namespace
}  // namespace keldo
