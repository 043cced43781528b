// Other nodes append to the player's message file while his inbox is being delivered: each
// message arrives exactly once.  The nodes run on threads of their own, each with its own door,
// and every wait of the lock protocol takes real time, so the locks are what keeps them apart.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "door/door.h"
#include "game/visit.h"
#include "messages/inbox.h"
#include "messages/message_file.h"
#include "support/game_files.h"
#include "support/scripted_platform.h"
#include "support/visit_fixture.h"

namespace keldo {
namespace {

constexpr int kMessagesPerNode = 30;

void RealWait() {
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// One wait of the lock protocol.  A lock is taken for stale after nine of them, so they must
// outlast what a loaded machine may keep a node's thread off the processor while it holds a
// lock: at 2 ms each, a run under a load of twice the cores lost transfers now and then.
void LockWait() {
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// Another node sending `count` transfers of `amount` to player 5.
void SendTransfers(const std::filesystem::path& dir, int sender, int32_t amount, int count) {
  testing::ScriptedPlatform platform(dir);
  platform.fake_clock().on_advance = [](int64_t) { LockWait(); };
  Door door(platform);
  Visit visit(door, {"2", std::to_string(sender), "0", "3", "3", "60", "0"});
  visit.DateText = "3/7/26";
  visit.CurrentPlayer = static_cast<int16_t>(sender);
  visit.Record.Set(player::Alias, "Node " + std::to_string(sender));
  for (int i = 0; i < count; ++i) {
    WriteMessage(visit, 5, "TRANSFER", {"`!Money"}, amount);
    RealWait();
  }
}

struct InboxConcurrencyTest : ::testing::Test, testing::VisitFixture {};

TEST_F(InboxConcurrencyTest, MessagesAppendedMeanwhileAreDeliveredOnceEach) {
  std::vector<PlayerRecord> players;
  for (int i = 0; i < 8; ++i) players.push_back(testing::MakePlayer(i, "Player"));
  UsePlayers(players, 5);
  platform.fake_clock().on_advance = [this](int64_t) {
    LockWait();
    platform.scripted_console().Type("\r");
  };

  std::atomic<int> running{2};
  auto node = [&](int sender, int32_t amount) {
    SendTransfers(dir.path(), sender, amount, kMessagesPerNode);
    --running;
  };
  std::thread first(node, 3, 1);
  std::thread second(node, 4, 1000);
  while (running > 0 || std::filesystem::exists(file("OLM.5"))) {
    CheckInbox(visit);
    RealWait();
  }
  first.join();
  second.join();

  EXPECT_EQ(visit.Record.Get(player::BankMoney), 1000 + kMessagesPerNode * 1001);
  EXPECT_EQ(OnDisk(5).Get(player::BankMoney), 1000 + kMessagesPerNode * 1001);
  for (const char* name : {"OLM.X", "TEMPM.X", "TempM.5"}) {
    EXPECT_FALSE(std::filesystem::exists(file(name))) << name;
  }
}

}  // namespace
}  // namespace keldo
