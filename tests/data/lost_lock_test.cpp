// A step that commits what it read under a shared file's lock, while another node breaks that
// lock as stale and takes its own just before the commit: the step must not commit under the
// other node's lock, must leave that lock standing, and does its step again under a fresh lock.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "data/academy_times.h"
#include "data/partner_file.h"
#include "data/player_file.h"
#include "data/player_update.h"
#include "messages/news.h"
#include "platform/fault_plan.h"
#include "support/door_fixture.h"
#include "support/game_files.h"

namespace keldo {
namespace {

struct LostLockCase {
  const char* what;
  const char* data;  // the file the step commits to
  std::function<void(Door&)> step;
};

TEST(LostLockTest, NoStepCommitsUnderALockAnotherNodeTook) {
  const LostLockCase cases[] = {
      {"a player record written", "ZELTOR.DAT",
       [](Door& door) {
         WritePlayerRecord(door, "ZELTOR.DAT", 2, testing::MakePlayer(2, "Written"));
       }},
      {"the player file updated by the sysop's tool", "ZELTOR.DAT",
       [](Door& door) {
         UpdatePlayers(door, "ZELTOR.DAT", std::nullopt, [](int, PlayerRecord& record) {
           record.Set(player::PocketMoney, int32_t{77});
           return true;
         });
       }},
      {"the partner table updated", "PARTNER.DAT",
       [](Door& door) {
         UpdatePartners(door, [](PartnerTable& t) { t.Set(PartnerTable::FirstAlias(3), "Al"); });
       }},
      {"a news item appended", "Tnews.dat", [](Door& door) { AddNews(door, "An item"); }},
      {"Highs.dat created", "Highs.dat", [](Door& door) { LoadBestTimes(door, "Harry"); }},
  };
  for (const LostLockCase& c : cases) {
    testing::DoorFixture f;
    std::vector<PlayerRecord> players;
    for (int i = 0; i < 4; ++i) players.push_back(testing::MakePlayer(i, "Cop"));
    testing::WritePlayerFile(f.file("ZELTOR.DAT"), players);
    testing::WriteFile(f.file("PARTNER.DAT"), std::string(PartnerTable::kSize, '\0'));
    const std::string lock = LockNameOf(c.data);
    FaultPlan& plan = f.platform.faults();
    std::optional<FileId> theirs;
    int commits = 0, under_theirs = 0;
    FaultPlan::Fault commit;  // the first write to the data file after the lock was broken
    commit.op = FileOp::kWrite;
    commit.name = c.data;
    commit.error = 0;
    commit.before = [&] {
      ++commits;
      if (f.door.files.Identity(lock) == theirs) ++under_theirs;
    };
    FaultPlan::Fault broken;  // the step's look at its lock before committing
    broken.op = FileOp::kCheck;
    broken.name = lock;
    broken.error = 0;
    broken.before = [&] {
      std::filesystem::remove(f.file(lock));
      testing::WriteFile(f.file("other.tmp"), "");
      std::filesystem::rename(f.file("other.tmp"), f.file(lock));
      theirs = f.door.files.Identity(lock);
      plan.Add(commit);
      // They let go just before this node takes the lock again; it must not delete theirs.
      FaultPlan::Fault released;
      released.op = FileOp::kCreate;
      released.name = lock;
      released.error = 0;
      released.before = [&] {
        EXPECT_EQ(f.door.files.Identity(lock), theirs) << c.what << ": their lock left alone";
        std::filesystem::remove(f.file(lock));
      };
      plan.Add(released);
    };
    plan.Add(broken);
    c.step(f.door);
    EXPECT_EQ(under_theirs, 0) << c.what;
    EXPECT_EQ(commits, 1) << c.what << ": committed under its fresh lock";
    EXPECT_TRUE(plan.AllDue()) << c.what << ": the lock broken, released and taken afresh";
    EXPECT_FALSE(std::filesystem::exists(f.file(lock))) << c.what;
    if (std::string(c.data) == "Tnews.dat") {
      std::string news = testing::ReadFile(f.file("Tnews.dat"));
      EXPECT_EQ(news.find("An item"), news.rfind("An item")) << c.what << ": written once";
    }
  }
}

}  // namespace
}  // namespace keldo
