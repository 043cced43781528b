// Many nodes on one data directory at once, with real processes, real clocks and the real lock
// protocol.  Appender processes send transfers to a few players through the module's writer and
// add a news item with each; those players' nodes deliver their inboxes meanwhile; other nodes
// run whole visits in which they break into the players' ATM accounts and pay money in.  Then:
// every transfer was delivered exactly once, whole and in the order its sender sent it; the money
// moved by break-ins arrived (what left a pocket is in a bank); no record changed a byte outside
// the fields these actions change; every news item stands whole; no lock file is left.
//
//   keldo_stress [--appenders K] [--messages M] [--visits V] [--turns T]
//                [--other-programs-locks] [--deadline S] [--game-dir DIR] [--node-dir PATH]...
//   keldo_stress --kills N      the kill run instead (see KillRun)
//   keldo_stress --slow-holder MS   the recipients hold the message file's lock MS ms longer at
//                                   times, just before they commit (see SlowHolder)
//
// --game-dir writes the game into DIR (an empty directory, kept afterwards) instead of a new
// temporary one; the run is set up and checked there.  Each --node-dir is a path at which the
// nodes see that same directory (a network file system's mount of it, say): the nodes are dealt
// round them in turn, so with two paths half the nodes work through each (and the two nodes that
// take turns at one record work through different ones).  Without it every node uses the game
// directory itself.  The figures are given per path too: what the appenders there sent and how
// much of it arrived, and what the recipients there delivered.
//
// --other-programs-locks takes the locks by the rule the game's other programs follow, as the
// baseline (testing::OtherProgramsLockRule); nodes still
// running at the deadline (120 s) are killed and count as stuck.  Prints one
// line of figures and "stress: ok" or the faults; the exit code is 0 only without a fault.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/module_end.h"
#include "base/text.h"
#include "data/maintenance.h"
#include "data/player_record.h"
#include "door/door.h"
#include "game/own_record.h"
#include "game/visit.h"
#include "lock/file_lock.h"
#include "messages/inbox.h"
#include "messages/message.h"
#include "messages/message_file.h"
#include "messages/news.h"
#include "platform/fault_plan.h"
#include "platform/real_clock.h"
#include "startup/run_module.h"
#include "support/alley_session.h"
#include "support/door_fixture.h"
#include "support/game_files.h"
#include "support/pictures.h"
#include "support/scripted_platform.h"
#include "support/session.h"

namespace keldo {
namespace {

using testing::Plays;
using testing::ReadFile;
using testing::Remote;
using testing::WriteFile;

constexpr int kPlayers = 8;
constexpr int kRecipients[] = {1, 2, 3};  // their nodes deliver the inbox
constexpr int kHackers[] = {4, 5, 6, 7};  // their nodes break into the recipients' accounts
constexpr int kTurnPlayer = 0;            // the record the two turn nodes update in turn
constexpr int32_t kDeposit = 7;           // paid into a victim's account at each break-in

uint16_t PinOf(int player) {
  return static_cast<uint16_t>(2000 + player);
}

// A caller who presses Enter at every prompt, for as long as he is asked.
class EnterLink : public Link {
 public:
  bool Carrier() override { return true; }
  void Send(std::string_view bytes) override { sent += bytes; }
  bool ByteAvailable() override { return true; }
  uint8_t Receive() override { return '\r'; }
  void Purge() override {}
  void Drain() override {}
  void Close() override {}
  int input_fd() const override { return -1; }
  std::string sent;
};

// A machine with the real clock, so that lock waits take real time between processes, a
// screen nobody looks at, and a scripted caller.
class StressPlatform : public Platform {
 public:
  StressPlatform(std::filesystem::path dir, std::string keys, bool other_programs_rule,
                 FaultPlan* faults = nullptr)
      : dir_(std::move(dir), faults),
        keys_(std::move(keys)),
        other_programs_rule_(other_programs_rule) {}
  const LockRule* lock_rule() const override {
    return other_programs_rule_ ? &other_programs_locks_ : nullptr;
  }
  Clock& clock() override { return clock_; }
  LocalConsole& console() override { return console_; }
  const DataDir& data_dir() const override { return dir_; }
  std::optional<std::string> GetEnv(const char*) const override { return std::nullopt; }
  std::unique_ptr<Link> OpenLink(const LinkSettings&) override {
    auto link = std::make_unique<testing::ScriptedLink>();
    for (char c : keys_) link->input.push_back(static_cast<uint8_t>(c));
    return link;
  }

 private:
  RealClock clock_;
  testing::ScriptedConsole console_;
  DataDir dir_;
  std::string keys_;
  bool other_programs_rule_;
  testing::OtherProgramsLockRule other_programs_locks_;
};

struct Options {
  int appenders = 32;
  int messages = 200;
  int visits = 5;   // per hacker
  int turns = 100;  // updates of kTurnPlayer's record, in turn by two nodes (see Turner)
  bool other_programs_locks = false;
  int deadline = 120;              // seconds for the whole run; nodes still running then are stuck
  int kills = 0;                   // > 0: the kill run instead (see KillRun)
  std::filesystem::path game_dir;  // empty: a new temporary directory
  std::vector<std::filesystem::path> node_dirs;  // empty: the game directory
  int slow_holder = -1;                          // >= 0: see SlowHolder
};

// The paths the nodes see the game directory at, dealt round in turn.
class NodeDirs {
 public:
  NodeDirs(const std::filesystem::path& game_dir, const Options& o)
      : dirs_(o.node_dirs.empty() ? std::vector<std::filesystem::path>{game_dir} : o.node_dirs) {}
  std::filesystem::path Next() { return dirs_[next_++ % dirs_.size()]; }
  /// The index of the path Next deals next.
  size_t Upcoming() const { return next_ % dirs_.size(); }
  const std::vector<std::filesystem::path>& all() const { return dirs_; }

 private:
  std::vector<std::filesystem::path> dirs_;
  size_t next_ = 0;
};

// A recipient that is at times slower than the stale limit: at every fifth delivery it holds its
// message file's lock `ms` longer just before it looks whether the lock is still its own, so
// appenders (and the other recipients: OLM.1 to OLM.3 share the lock OLM.X) break it as stale.
// Were it that slow every time, under steady contention it would never commit.  It counts
// those looks and times the window that remains between the look and the rename that commits,
// into window.<player>: the looks that found the lock lost, the renames, the longest and the total
// window in microseconds.
class SlowHolder {
 public:
  SlowHolder(int who, int ms)
      : ms_(ms), temp_("TempM." + std::to_string(who)), file_("OLM." + std::to_string(who)) {
    Look();
    Commit();
    Removal();
  }
  FaultPlan& plan() { return plan_; }
  std::string Figures() const {
    return std::to_string(looks_ - renames_ - removals_) + " " + std::to_string(renames_) + " " +
           std::to_string(longest_us_) + " " + std::to_string(total_us_);
  }

 private:
  // Each hook adds itself again: the plan's faults come due once.
  void Look() {
    FaultPlan::Fault f;
    f.op = FileOp::kCheck;
    f.name = "OLM.X";
    f.error = 0;
    f.before = [this] {
      if (ms_ > 0 && looks_ % 5 == 0) ::usleep(static_cast<useconds_t>(ms_) * 1000);
      ++looks_;
      looked_ = std::chrono::steady_clock::now();
      Look();
    };
    plan_.Add(f);
  }
  void Commit() {
    FaultPlan::Fault f;
    f.op = FileOp::kRename;
    f.name = temp_;
    f.error = 0;
    f.before = [this] {
      auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                    std::chrono::steady_clock::now() - looked_)
                    .count();
      ++renames_;
      longest_us_ = std::max<int64_t>(longest_us_, us);
      total_us_ += us;
      Commit();
    };
    plan_.Add(f);
  }

  void Removal() {  // the last message's: its look found the lock its own
    FaultPlan::Fault f;
    f.op = FileOp::kRemove;
    f.name = file_;
    f.error = 0;
    f.before = [this] {
      ++removals_;
      Removal();
    };
    plan_.Add(f);
  }

  FaultPlan plan_;
  int ms_;
  std::string temp_, file_;
  int64_t looks_ = 0, renames_ = 0, removals_ = 0, longest_us_ = 0, total_us_ = 0;
  std::chrono::steady_clock::time_point looked_;
};

// How long each lock file stood, watched through the node's fault plan: from the node's last try
// to create it to the node's removal of it.  A node removes a lock file when it is done with the
// lock, or when it breaks it as stale after nine waits of 50 ms (lock/file_lock.h); so a removal
// kStaleLimit or more after the last try is a lock broken as stale, or one held so long that a
// waiter would have broken it.  Where no node is killed, each is a live lock in danger.  A node
// process writes its count and its longest time to holds.<pid> when it ends, and at each such
// removal.
class LockWatch {
 public:
  static constexpr auto kStaleLimit =
      std::chrono::milliseconds(kLockWaitMs * kLockWaitsBeforeStale);
  explicit LockWatch(std::filesystem::path dir) : dir_(std::move(dir)) { Watch(own_); }
  /// Watches `plan` (a SlowHolder's) as well as its own.
  FaultPlan& Watch(FaultPlan& plan) {
    plan.watch = [this](FileOp op, std::string_view name) { Seen(op, name); };
    return plan;
  }
  FaultPlan& plan() { return own_; }
  void Save() const {
    WriteFile(dir_ / ("holds." + std::to_string(::getpid())),
              std::to_string(over_) + " " + std::to_string(longest_us_));
  }

 private:
  void Seen(FileOp op, std::string_view name) {
    if (name.empty() || name.back() != 'X' || UpperCase(name) != name) return;  // no lock file
    auto now = std::chrono::steady_clock::now();
    if (op == FileOp::kCreate) {
      tried_[std::string(name)] = now;
    } else if (op == FileOp::kRemove) {
      auto it = tried_.find(std::string(name));
      if (it == tried_.end()) return;
      auto stood = now - it->second;
      longest_us_ = std::max<int64_t>(
          longest_us_, std::chrono::duration_cast<std::chrono::microseconds>(stood).count());
      tried_.erase(it);
      if (stood >= kStaleLimit) {
        ++over_;
        Save();  // now too, as a node stuck at the deadline is killed
      }
    }
  }

  FaultPlan own_;
  std::filesystem::path dir_;
  std::map<std::string, std::chrono::steady_clock::time_point> tried_;
  int64_t over_ = 0, longest_us_ = 0;
};

std::string ReadIfThere(const std::filesystem::path& path) {
  return std::filesystem::exists(path) ? ReadFile(path) : std::string();
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// One appender: `messages` transfers, each of its number + 1 dollars, round the recipients, and
// a news item with each.  Writes its worst time for one message and news item to stats.<k>.
int Appender(const std::filesystem::path& dir, int k, const Options& o) {
  LockWatch watch(dir);
  StressPlatform platform(dir, "", o.other_programs_locks, &watch.plan());
  Door door(platform);
  Visit visit(door, {});
  visit.DateText = "12/20/26";
  visit.CurrentPlayer = static_cast<int16_t>(100 + k);
  visit.Record.Set(player::Alias, "Sender" + std::to_string(k));
  double worst = 0;
  try {
    for (int i = 0; i < o.messages; ++i) {
      int recipient = kRecipients[i % std::size(kRecipients)];
      auto start = std::chrono::steady_clock::now();
      WriteMessage(visit, recipient, "TRANSFER",
                   {"Transfer " + std::to_string(k) + "-" + std::to_string(i) + "."}, i + 1);
      AddNews(door, "Item " + std::to_string(k) + "-" + std::to_string(i));
      worst = std::max(worst, Seconds(std::chrono::steady_clock::now() - start));
    }
  } catch (const ModuleEnd& end) {
    std::fprintf(stderr, "appender %d ended with %d\n", k, end.code);
    return 3;
  }
  WriteFile(dir / ("stats." + std::to_string(k)), std::to_string(worst));
  watch.Save();
  return 0;
}

// One recipient's node: delivers the inbox over and over until the appenders are done (the file
// DONE) and nothing is left, the caller pressing Enter at every message.  Keeps what the caller
// saw in seen.<player>.
int Recipient(const std::filesystem::path& dir, int who, const Options& o) {
  std::optional<SlowHolder> slow;
  if (o.slow_holder >= 0) slow.emplace(who, o.slow_holder);
  LockWatch watch(dir);
  StressPlatform platform(dir, "", o.other_programs_locks,
                          &watch.Watch(slow ? slow->plan() : watch.plan()));
  Door door(platform);
  EnterLink& caller = Remote(door, std::make_unique<EnterLink>());
  Visit visit(door, {"1", std::to_string(who), "0", "3", "3", "60", "1"});
  visit.DateText = "12/20/26";
  visit.PlayerFileName = "ZELTOR.DAT";
  visit.CurrentPlayer = static_cast<int16_t>(who);
  Plays(door, visit);
  const std::string inbox = MessageFileName(who);
  // What the caller saw goes to seen.<player> as it comes, so a node killed at the deadline
  // still tells what it delivered.
  std::ofstream seen(dir / ("seen." + std::to_string(who)), std::ios::binary);
  auto keep_seen = [&] {
    seen << caller.sent;
    seen.flush();
    caller.sent.clear();
  };
  try {
    ReloadOwnRecord(visit);
    for (;;) {
      bool done = std::filesystem::exists(dir / "DONE");
      CheckInbox(visit);
      keep_seen();
      if (done && !door.files.Exists(inbox)) break;
      door.clock.SleepMs(2);
    }
    SaveOwnRecord(visit);
  } catch (const ModuleEnd& end) {
    std::fprintf(stderr, "recipient %d ended with %d\n", who, end.code);
    return 3;
  }
  if (slow) WriteFile(dir / ("window." + std::to_string(who)), slow->Figures());
  watch.Save();
  return 0;
}

// One hacker's node: whole visits, each breaking into a recipient's account with his PIN and
// paying kDeposit in, then quitting.
int Hacker(const std::filesystem::path& dir, int who, const Options& o) {
  LockWatch watch(dir);
  for (int v = 0; v < o.visits; ++v) {
    int victim = kRecipients[(who + v) % std::size(kRecipients)];
    std::string keys =
        "A" + std::to_string(PinOf(victim)) + "\rYD" + std::to_string(kDeposit) + "\rQ";
    StressPlatform platform(dir, keys, o.other_programs_locks, &watch.plan());
    std::vector<std::string> params = {"1", std::to_string(who), "0", "3", "3", "60", "1"};
    int code = RunModule(params, platform);
    if (code != 0) {
      std::fprintf(stderr, "hacker %d visit %d ended with %d\n", who, v, code);
      return 3;
    }
  }
  watch.Save();
  return 0;
}

// One of the two nodes that update kTurnPlayer's record in turn, each passing the other (on
// another machine, when there are two node paths) the count of updates so far and the bank it
// wrote, through a pipe, once its write of the record has returned.  Each turn reads the record
// under its lock as a node does at start-up, adds $1 to the bank and writes it back.  A read that
// finds another bank than the other node wrote is stale (the write not yet seen through this
// path: a page cache that kept the old bytes), and the write that follows undoes the other's
// update, so the sum at the end is short too.  Writes the stale reads to stale.<side>.
int Turner(const std::filesystem::path& dir, int side, int32_t base, int from_other, int to_other,
           const Options& o) {
  LockWatch watch(dir);
  StressPlatform platform(dir, "", o.other_programs_locks, &watch.plan());
  Door door(platform);
  Visit visit(door, {});
  visit.PlayerFileName = "ZELTOR.DAT";
  visit.CurrentPlayer = kTurnPlayer;
  struct Turn {
    int32_t count, bank;
  };
  auto pass = [&](Turn turn) {
    return ::write(to_other, &turn, sizeof turn) == static_cast<ssize_t>(sizeof turn);
  };
  auto take = [&](Turn* turn) {
    return ::read(from_other, turn, sizeof *turn) == static_cast<ssize_t>(sizeof *turn);
  };
  int stale = 0;
  Turn turn{0, base};  // side 0 begins; side 1 waits for the first turn
  try {
    if (side == 0 || take(&turn)) {
      while (turn.count < o.turns) {
        ReloadOwnRecord(visit);
        int32_t bank = visit.Record.Get(player::BankMoney);
        if (bank != turn.bank) ++stale;
        visit.Record.Set(player::BankMoney, bank + 1);
        SaveOwnRecord(visit);
        turn = {turn.count + 1, bank + 1};
        if (!pass(turn) || turn.count >= o.turns || !take(&turn)) break;
      }
    }
  } catch (const ModuleEnd& end) {
    std::fprintf(stderr, "turn node %d ended with %d\n", side, end.code);
    pass({o.turns, 0});  // lets the other side end too
    return 3;
  }
  WriteFile(dir / ("stale." + std::to_string(side)), std::to_string(stale));
  watch.Save();
  return 0;
}

template <typename Child>
pid_t Spawn(Child child) {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(child());
  return pid;
}

// Waits for every child until `deadline`; those still running then are killed.  True when all
// ended by themselves, without an error.
bool Wait(const std::vector<pid_t>& pids, std::chrono::steady_clock::time_point deadline,
          int* killed) {
  bool ok = true;
  for (pid_t pid : pids) {
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ++*killed;
        break;
      }
      ::usleep(10000);
    }
    ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return ok;
}

// Prints each fault, or "stress: ok"; the exit code: 0 only without a fault.
int Verdict(const std::vector<std::string>& faults) {
  for (const std::string& fault : faults) std::printf("stress: FAULT %s\n", fault.c_str());
  if (faults.empty()) std::printf("stress: ok\n");
  return faults.empty() ? 0 : 1;
}

// What a run sets up, measures and finds, handed from step to step.
struct RunState {
  RunState(std::filesystem::path game_dir, const Options& options)
      : dir(std::move(game_dir)), o(options) {}
  std::filesystem::path dir;
  const Options& o;
  std::string before, after;  // the player file before the run and after it
  std::vector<std::string> faults;
};

struct KillRunState : RunState {
  using RunState::RunState;
  std::filesystem::path appender_dir, recipient_dir, visitor_dir;
  bool ok = false;  // the last node delivered the rest
  double worst_restart = 0;
  int64_t logged = 0, arrived = 0;
  size_t tags = 0, items = 0;
};

// The rounds: an appender, player 1's node and a visitor started, then killed at random moments.
void KillRounds(KillRunState& run) {
  const Options& o = run.o;
  const std::filesystem::path &appender_dir = run.appender_dir, &recipient_dir = run.recipient_dir,
                              &visitor_dir = run.visitor_dir;
  std::srand(12345);
  auto appender = [&](int round) {
    return Spawn([&, round] {
      StressPlatform platform(appender_dir, "", false);
      Door door(platform);
      Visit visit(door, {});
      visit.DateText = "12/20/26";
      visit.CurrentPlayer = 100;
      visit.Record.Set(player::Alias, "Sender");
      std::ofstream log(appender_dir / ("sent." + std::to_string(round)), std::ios::binary);
      try {
        for (int i = 0;; ++i) {
          WriteMessage(visit, 1, "TRANSFER", {"Transfer."}, 1);
          AddNews(door, "Item");
          log << 'x' << std::flush;
        }
      } catch (const ModuleEnd&) {
        return 3;
      }
    });
  };
  // A third node visits the alley again and again as player 4 (start-up, the ATM, a break-in
  // into player 2's account that pays $7 in, the record written back) and is killed too.
  auto visitor = [&] {
    return Spawn([&] {
      for (;;) {
        StressPlatform platform(visitor_dir, "A" + std::to_string(PinOf(2)) + "\rYD7\rQ", false);
        RunModule({"1", "4", "0", "3", "3", "60", "1"}, platform);
      }
      return 0;
    });
  };
  for (int round = 0; round < o.kills; ++round) {
    pid_t a = appender(round);
    pid_t r = Spawn([&] { return Recipient(recipient_dir, 1, o); });
    pid_t v = visitor();
    ::usleep(static_cast<useconds_t>(100000 + std::rand() % 700000));
    ::kill(a, SIGKILL);
    ::usleep(static_cast<useconds_t>(std::rand() % 20000));
    ::kill(r, SIGKILL);
    ::usleep(static_cast<useconds_t>(std::rand() % 20000));
    ::kill(v, SIGKILL);
    for (pid_t pid : {a, r, v}) ::waitpid(pid, nullptr, 0);
  }
}

// A last node delivers the rest, and must get past the locks the dead left.
void DeliverTheRest(KillRunState& run) {
  WriteFile(run.dir / "DONE", "");
  auto start = std::chrono::steady_clock::now();
  int killed = 0;
  run.ok = Wait({Spawn([&] { return Recipient(run.recipient_dir, 1, run.o); })},
                start + std::chrono::seconds(run.o.deadline), &killed);
  run.worst_restart = Seconds(std::chrono::steady_clock::now() - start);
  if (!run.ok) run.faults.push_back("the last node did not deliver the rest");
}

// No transfer the appenders logged is lost, and more arrived only by one per kill.
void CheckLoggedTransfers(KillRunState& run) {
  const Options& o = run.o;
  for (int round = 0; round < o.kills; ++round) {
    run.logged +=
        static_cast<int64_t>(ReadIfThere(run.dir / ("sent." + std::to_string(round))).size());
  }
  if (run.after.size() != run.before.size()) {
    run.faults.push_back("the player file changed its size");
  }
  run.arrived = int64_t{testing::RecordIn(run.after, 1).Get(player::BankMoney)} -
                testing::RecordIn(run.before, 1).Get(player::BankMoney);
  if (run.arrived < run.logged) {
    run.faults.push_back(std::to_string(run.logged - run.arrived) + " transfers lost");
  }
  if (run.arrived > run.logged + 2 * o.kills) {
    run.faults.push_back(std::to_string(run.arrived - run.logged) +
                         " more than sent, beyond one per kill");
  }
}

// No record torn, nor changed outside what the transfers and the visitor's break-ins change.
void CheckKilledRecords(KillRunState& run) {
  for (int i = 0; i < kPlayers; ++i) {
    PlayerRecord b = testing::RecordIn(run.before, i), a = testing::RecordIn(run.after, i);
    if (i == 1) a.Set(player::BankMoney, b.Get(player::BankMoney));
    if (i == 4) {
      a.Set(player::PocketMoney, b.Get(player::PocketMoney));
      for (auto field : {player::AtmHacks, player::AtmHackedToday, player::AtmLocked}) {
        a.Set(field, b.Get(field));
      }
    }
    a.Set(player::ChoiceMark, b.Get(player::ChoiceMark));
    if (!(a == b)) run.faults.push_back("record " + std::to_string(i) + " torn or changed");
  }
}

// The visitor's break-in notices wait for player 2, each whole.
void CheckNotices(KillRunState& run) {
  std::string olm2 = ReadIfThere(run.dir / "OLM.2");
  size_t tags = 0, ends = 0;
  for (size_t at = olm2.find("\xAETAMPERED\xAF\r\n"); at != std::string::npos;
       at = olm2.find("\xAETAMPERED\xAF\r\n", at + 1)) {
    ++tags;
  }
  for (size_t at = olm2.find(kEndLine); at != std::string::npos; at = olm2.find(kEndLine, at + 1)) {
    ++ends;
  }
  if (tags != ends || (!olm2.empty() && !olm2.ends_with(std::string(kEndLine) + "\r\n"))) {
    run.faults.push_back("a break-in notice torn");
  }
  run.tags = tags;
}

// A news item for every logged transfer, each whole.
void CheckKilledNews(KillRunState& run) {
  std::string news = ReadIfThere(run.dir / "Tnews.dat");
  size_t items = 0;
  for (size_t at = news.find("`3  Item!\r\n"); at != std::string::npos;
       at = news.find("`3  Item!\r\n", at + 1)) {
    ++items;
    if (news.compare(at + 11, 28, std::string(28, ' ')) != 0) {
      run.faults.push_back("a news item torn");
    }
  }
  if (static_cast<int64_t>(items) < run.logged) run.faults.push_back("news items lost");
  run.items = items;
}

int ReportKillRun(const KillRunState& run) {
  std::printf(
      "stress: kill run, %d kills of an appender, the recipient and a visitor: %lld transfers "
      "logged, %lld arrived, %zu news items, %zu break-in notices whole, the last node done in "
      "%.2f s\n",
      run.o.kills, static_cast<long long>(run.logged), static_cast<long long>(run.arrived),
      run.items, run.tags, run.worst_restart);
  return Verdict(run.faults);
}

// The kill run: one appender sends transfers of $1 to player 1, logging each once its writer has
// returned, while player 1's node delivers them; both are killed with SIGKILL at random moments
// and started again, `kills` times each.  Then a last node delivers what is left.  No transfer
// the appender logged may be lost; more than the logged ones may arrive only by one per kill
// (the message in flight when its appender or its recipient died); no record is torn; the lock a
// dead node left is broken by the next one within about a second.
int KillRun(const std::filesystem::path& dir, const Options& o) {
  KillRunState run(dir, o);
  run.before = ReadFile(dir / "ZELTOR.DAT");
  NodeDirs node_dirs(dir, o);
  run.appender_dir = node_dirs.Next();
  run.recipient_dir = node_dirs.Next();
  run.visitor_dir = node_dirs.Next();
  KillRounds(run);
  DeliverTheRest(run);
  run.after = ReadFile(dir / "ZELTOR.DAT");
  CheckLoggedTransfers(run);
  CheckKilledRecords(run);
  CheckNotices(run);
  CheckKilledNews(run);
  return ReportKillRun(run);
}

// The command line; none (the usage said on stderr) when it holds what is not an option.
std::optional<Options> ParseOptions(int argc, char** argv) {
  Options o;
  const std::pair<const char*, int*> numbers[] = {
      {"--appenders", &o.appenders}, {"--messages", &o.messages}, {"--visits", &o.visits},
      {"--deadline", &o.deadline},   {"--kills", &o.kills},       {"--slow-holder", &o.slow_holder},
      {"--turns", &o.turns}};
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool known = arg == "--other-programs-locks";
    if (known) o.other_programs_locks = true;
    if ((arg == "--game-dir" || arg == "--node-dir") && i + 1 < argc) {
      std::filesystem::path path = argv[++i];
      if (arg == "--game-dir") {
        o.game_dir = path;
      } else {
        o.node_dirs.push_back(path);
      }
      known = true;
    }
    for (const auto& [name, value] : numbers) {
      if (arg == name && i + 1 < argc) {
        *value = std::atoi(argv[++i]);
        known = true;
      }
    }
    if (!known) {
      std::fprintf(stderr,
                   "usage: keldo_stress [--appenders K] [--messages M] [--visits V] [--turns T] "
                   "[--other-programs-locks] [--deadline SECONDS] [--kills N] [--slow-holder MS] "
                   "[--game-dir DIR] [--node-dir PATH]...\n");
      return std::nullopt;
    }
  }
  return o;
}

// The game both runs play in: kPlayers players, each with a PIN and an ATM that has not been
// broken into, and break-ins that take 5% with no limit.
void WriteGame(const std::filesystem::path& dir) {
  testing::WriteMinimalGame(dir, "STATUS ON\r\n");  // COMPORT 0 would make every visit local
  testing::WritePictures(dir);
  std::vector<PlayerRecord> players;
  for (int i = 0; i < kPlayers; ++i) {
    PlayerRecord record = testing::MakePlayer(i, "Cop" + std::to_string(i), 1000);
    record.Set(player::AtmPin, PinOf(i));
    for (auto field : {player::AtmLocked, player::AtmHackedToday, player::AtmHacks}) {
      record.Set(field, uint8_t{0});
    }
    players.push_back(record);
  }
  testing::WritePlayerFile(dir / "ZELTOR.DAT", players);
  Maintenance settings;
  settings.Set(maintenance::AtmStealPercent, int32_t{5});
  settings.Set(maintenance::AtmHackLimit, int32_t{1000000});
  WriteFile(dir / "ZRMAINT.DAT",
            std::string(reinterpret_cast<const char*>(settings.bytes().data()), 622));
}

struct StressRunState : RunState {
  using RunState::RunState;
  std::vector<std::filesystem::path> node_paths;      // the paths the nodes saw the game at
  std::vector<size_t> appender_path, recipient_path;  // each node's index in node_paths
  int32_t turn_base = 0;                              // kTurnPlayer's bank before the turns
  double send_seconds = 0, seconds = 0;
  int delivered = 0, items = 0;
  std::vector<int> sent_through, arrived_from, delivered_through;  // by path
  int64_t turns_counted = 0;
  int stale = 0;
};

// Starts every node and waits for them, until the deadline at the most; false when the turn
// nodes' pipes cannot be made.
bool RunNodes(StressRunState& run) {
  const std::filesystem::path& dir = run.dir;
  const Options& o = run.o;
  auto start = std::chrono::steady_clock::now();
  // The hackers send messages too (a deposit notice with each break-in), so the recipients are
  // told to stop (DONE) only once the appenders and the hackers have all ended.
  std::vector<pid_t> senders, hackers, recipients;
  NodeDirs node_dirs(dir, o);
  for (int who : kRecipients) {
    std::filesystem::path at = node_dirs.Next();
    recipients.push_back(Spawn([&] { return Recipient(at, who, o); }));
  }
  for (int who : kHackers) {
    std::filesystem::path at = node_dirs.Next();
    hackers.push_back(Spawn([&] { return Hacker(at, who, o); }));
  }
  run.node_paths = node_dirs.all();
  for (size_t r = 0; r < std::size(kRecipients); ++r) {
    run.recipient_path.push_back(r % node_dirs.all().size());
  }
  for (int k = 0; k < o.appenders; ++k) {
    run.appender_path.push_back(node_dirs.Upcoming());
    std::filesystem::path at = node_dirs.Next();
    senders.push_back(Spawn([&] { return Appender(at, k, o); }));
  }
  // The two turn nodes, on two paths when there are two.
  const int32_t turn_base = testing::RecordIn(run.before, kTurnPlayer).Get(player::BankMoney);
  run.turn_base = turn_base;
  std::vector<pid_t> turners;
  if (o.turns > 0) {
    int a_to_b[2], b_to_a[2];
    if (::pipe(a_to_b) != 0 || ::pipe(b_to_a) != 0) return false;
    const int from[] = {b_to_a[0], a_to_b[0]}, to[] = {a_to_b[1], b_to_a[1]};
    for (int side : {0, 1}) {
      std::filesystem::path at = node_dirs.Next();
      turners.push_back(
          Spawn([&] { return Turner(at, side, turn_base, from[side], to[side], o); }));
    }
    for (int fd : {a_to_b[0], a_to_b[1], b_to_a[0], b_to_a[1]}) ::close(fd);
  }
  const auto deadline = start + std::chrono::seconds(o.deadline);
  int stuck = 0;
  bool children_ok = Wait(senders, deadline, &stuck);
  run.send_seconds = Seconds(std::chrono::steady_clock::now() - start);
  children_ok = Wait(hackers, deadline, &stuck) && children_ok;
  children_ok = Wait(turners, deadline, &stuck) && children_ok;
  WriteFile(dir / "DONE", "");
  children_ok = Wait(recipients, deadline, &stuck) && children_ok;
  run.seconds = Seconds(std::chrono::steady_clock::now() - start);

  if (stuck) run.faults.push_back(std::to_string(stuck) + " nodes stuck at the deadline");
  if (!children_ok) run.faults.push_back("a node ended with an error or was stuck");
  return true;
}

// Every transfer delivered once, in its sender's order, to its recipient.
void CheckTransfers(StressRunState& run) {
  const Options& o = run.o;
  int delivered = 0, doubled = 0, lost = 0, out_of_order = 0;
  const size_t paths = run.node_paths.size();
  std::vector<int> sent_through(paths), arrived_from(paths), delivered_through(paths);
  const std::vector<size_t>&appender_path = run.appender_path, &recipient_path = run.recipient_path;
  for (size_t r = 0; r < std::size(kRecipients); ++r) {
    int who = kRecipients[r];
    std::string seen = testing::WithoutAnsi(ReadIfThere(run.dir / ("seen." + std::to_string(who))));
    for (int k = 0; k < o.appenders; ++k) {
      size_t last = 0;
      for (int i = static_cast<int>(r); i < o.messages;
           i += static_cast<int>(std::size(kRecipients))) {
        std::string text = "Transfer " + std::to_string(k) + "-" + std::to_string(i) + ".";
        size_t at = seen.find(text);
        ++sent_through[appender_path[k]];
        if (at == std::string::npos) {
          ++lost;
          continue;
        }
        ++delivered;
        ++arrived_from[appender_path[k]];
        ++delivered_through[recipient_path[r]];
        if (seen.find(text, at + 1) != std::string::npos) ++doubled;
        if (at < last) ++out_of_order;
        last = at;
      }
    }
  }
  if (lost) run.faults.push_back(std::to_string(lost) + " transfers lost");
  if (doubled) run.faults.push_back(std::to_string(doubled) + " transfers delivered twice");
  if (out_of_order) {
    run.faults.push_back(std::to_string(out_of_order) + " transfers out of order");
  }
  run.delivered = delivered;
  run.sent_through = sent_through;
  run.arrived_from = arrived_from;
  run.delivered_through = delivered_through;
}

// Every break-in's deposit reached its victim as a notice.
void CheckDeposits(StressRunState& run) {
  const Options& o = run.o;
  int deposits = 0;
  for (int who : kRecipients) {
    std::string seen = testing::WithoutAnsi(ReadIfThere(run.dir / ("seen." + std::to_string(who))));
    for (size_t at = seen.find("and deposited $"); at != std::string::npos;
         at = seen.find("and deposited $", at + 1)) {
      ++deposits;
    }
  }
  if (deposits != o.visits * static_cast<int>(std::size(kHackers))) {
    run.faults.push_back(std::to_string(deposits) + " break-in deposits delivered of " +
                         std::to_string(o.visits * static_cast<int>(std::size(kHackers))));
  }
}

// Money: what the transfers carried and what the break-ins paid in is in the banks.
void CheckMoney(StressRunState& run) {
  const Options& o = run.o;
  int64_t money_before = 0, money_after = 0, sent = 0;
  for (int i = 0; i < kPlayers; ++i) {
    PlayerRecord b = testing::RecordIn(run.before, i), a = testing::RecordIn(run.after, i);
    money_before += int64_t{b.Get(player::PocketMoney)} + b.Get(player::BankMoney);
    money_after += int64_t{a.Get(player::PocketMoney)} + a.Get(player::BankMoney);
  }
  // The turn nodes' dollars are counted on their own: each update adds one.
  const int64_t turns_counted =
      int64_t{testing::RecordIn(run.after, kTurnPlayer).Get(player::BankMoney)} - run.turn_base;
  money_after -= turns_counted;
  int stale = 0;
  for (int side : {0, 1}) {
    std::ifstream in(run.dir / ("stale." + std::to_string(side)));
    int n = 0;
    if (in >> n) stale += n;
  }
  run.turns_counted = turns_counted;
  run.stale = stale;
  if (turns_counted != o.turns) {
    // A turn node that stopped early writes no stale count; its updates were never made.
    run.faults.push_back(std::to_string(o.turns - turns_counted) + " of " +
                         std::to_string(o.turns) + " record updates missing" +
                         (stale ? ": a node read an older record than another wrote"
                                : ": a turn node stopped before its turns were done"));
  }
  if (stale) {
    run.faults.push_back(std::to_string(stale) + " of " + std::to_string(o.turns) +
                         " reads of the record stale: the other path's write not seen");
  }
  for (int i = 0; i < o.messages; ++i) sent += int64_t{o.appenders} * (i + 1);
  if (money_after != money_before + sent) {
    run.faults.push_back("money: " + std::to_string(money_after - money_before - sent) +
                         " more than what was sent");
  }
}

// Records: nothing outside the fields these actions change.
void CheckRecords(StressRunState& run) {
  for (int i = 0; i < kPlayers; ++i) {
    PlayerRecord b = testing::RecordIn(run.before, i), a = testing::RecordIn(run.after, i);
    for (auto field : {player::PocketMoney, player::BankMoney}) a.Set(field, b.Get(field));
    for (auto field :
         {player::ChoiceMark, player::AtmHacks, player::AtmHackedToday, player::AtmLocked}) {
      a.Set(field, b.Get(field));
    }
    if (!(a == b)) run.faults.push_back("record " + std::to_string(i) + " changed elsewhere");
  }
}

// The news: every item whole, its two lines together.
void CheckNews(StressRunState& run) {
  const Options& o = run.o;
  std::string news = ReadIfThere(run.dir / "Tnews.dat");
  int items = 0, torn = 0;
  for (int k = 0; k < o.appenders; ++k) {
    for (int i = 0; i < o.messages; ++i) {
      std::string line = "`3  Item " + std::to_string(k) + "-" + std::to_string(i) + "!\r\n";
      size_t at = news.find(line);
      if (at == std::string::npos) {
        ++torn;
        continue;
      }
      ++items;
      if (news.compare(at + line.size(), 2, std::string(28, ' '), 0, 2) != 0) ++torn;
    }
  }
  if (torn) run.faults.push_back(std::to_string(torn) + " news items missing or torn");
  run.items = items;
}

// No lock, temporary file or message file is left.
void CheckLeftovers(StressRunState& run) {
  for (const auto& entry : std::filesystem::directory_iterator(run.dir)) {
    std::string name = entry.path().filename().string();
    if (name.back() == 'X' || name.rfind("TempM", 0) == 0 || name.rfind("OLM.", 0) == 0) {
      run.faults.push_back("left behind: " + name);
    }
  }
}

int ReportStressRun(const StressRunState& run) {
  const Options& o = run.o;
  double worst = 0;
  for (int k = 0; k < o.appenders; ++k) {
    std::ifstream in(run.dir / ("stats." + std::to_string(k)));
    double w = 0;
    if (in >> w) worst = std::max(worst, w);
  }
  std::printf(
      "stress: %s rule, %d appenders x %d messages, %d visits: %d of %d delivered, %d news "
      "items, %.1f messages/s sent, worst append %.3f s, %.2f s in all\n",
      o.other_programs_locks ? "the other programs'" : "our", o.appenders, o.messages,
      o.visits * static_cast<int>(std::size(kHackers)), run.delivered, o.appenders * o.messages,
      run.items, o.appenders * o.messages / run.send_seconds, worst, run.seconds);
  const size_t paths = run.node_paths.size();
  if (paths > 1) {
    for (size_t p = 0; p < paths; ++p) {
      std::printf(
          "stress: through %s: the appenders there sent %d, %d delivered, %d lost; the "
          "recipients there delivered %d\n",
          run.node_paths[p].c_str(), run.sent_through[p], run.arrived_from[p],
          run.sent_through[p] - run.arrived_from[p], run.delivered_through[p]);
    }
  }
  int64_t over_limit = 0, longest_hold_us = 0;
  for (const auto& entry : std::filesystem::directory_iterator(run.dir)) {
    if (entry.path().filename().string().rfind("holds.", 0) != 0) continue;
    std::ifstream in(entry.path());
    int64_t n = 0, us = 0;
    if (in >> n >> us) {
      over_limit += n;
      longest_hold_us = std::max(longest_hold_us, us);
    }
  }
  // Reported, not a fault: a lock broken as stale is found lost before its holder commits.
  std::printf(
      "stress: locks removed %lld ms or more after their node's last try to take them (broken as "
      "stale, or held as long): %lld; the longest %.1f ms\n",
      static_cast<long long>(LockWatch::kStaleLimit.count()), static_cast<long long>(over_limit),
      static_cast<double>(longest_hold_us) / 1000.0);
  if (o.turns > 0) {
    std::printf(
        "stress: one record updated %d times in turn by two nodes%s: %lld counted, %d "
        "reads stale\n",
        o.turns, paths > 1 ? " on two paths" : "", static_cast<long long>(run.turns_counted),
        run.stale);
  }
  if (o.slow_holder >= 0) {
    int64_t found_lost = 0, renames = 0, longest = 0, total = 0;
    for (int who : kRecipients) {
      std::ifstream in(run.dir / ("window." + std::to_string(who)));
      int64_t l = 0, r = 0, m = 0, t = 0;
      if (in >> l >> r >> m >> t) {
        found_lost += l;
        renames += r;
        longest = std::max(longest, m);
        total += t;
      }
    }
    std::printf(
        "stress: slow holder %d ms: the lock found lost %lld times (the step done again), %lld "
        "renames; window from the look to the rename %.1f us on average, %lld us at most\n",
        o.slow_holder, static_cast<long long>(found_lost), static_cast<long long>(renames),
        renames ? static_cast<double>(total) / static_cast<double>(renames) : 0.0,
        static_cast<long long>(longest));
  }
  return Verdict(run.faults);
}

int Main(int argc, char** argv) {
  std::optional<Options> options = ParseOptions(argc, argv);
  if (!options) return 2;
  const Options& o = *options;
  std::optional<testing::TempDir> temp;
  if (o.game_dir.empty()) temp.emplace();
  const std::filesystem::path dir = temp ? temp->path() : o.game_dir;
  WriteGame(dir);
  if (o.kills > 0) return KillRun(dir, o);

  StressRunState run(dir, o);
  run.before = ReadFile(dir / "ZELTOR.DAT");
  if (!RunNodes(run)) return 3;
  run.after = ReadFile(dir / "ZELTOR.DAT");
  CheckTransfers(run);
  CheckDeposits(run);
  CheckMoney(run);
  CheckRecords(run);
  CheckNews(run);
  CheckLeftovers(run);
  return ReportStressRun(run);
}

}  // namespace
}  // namespace keldo

int main(int argc, char** argv) {
  return keldo::Main(argc, argv);
}
