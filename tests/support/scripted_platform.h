#pragma once

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/fault_plan.h"
#include "platform/platform.h"
#include "support/fake_clock.h"
#include "support/other_programs_lock_rule.h"

namespace keldo::testing {

/// The local keyboard of a test: keys handed out one per poll, in order, from the program's first
/// wait on (keys typed before the door starts would be emptied from the buffer by it).
class ScriptedConsole : public LocalConsole {
 public:
  ScreenModel& screen() override { return screen_; }
  std::optional<LocalKey> PollKey() override;
  int input_fd() const override { return -1; }
  void Present() override { ++presents_; }
  void Close() override { closed_ = true; }
  bool Watched() const override { return watched; }
  void SetStatus(const ConsoleStatus& shown) override { status = shown; }
  bool EjectRequested() const override { return eject_requested; }

  /// False: nobody looks at this screen (a node without a terminal or viewer).
  bool watched = true;
  /// What the key wait last said the node's status is.
  ConsoleStatus status;
  /// True: an eject has come from the console socket.
  bool eject_requested = false;

  void Type(std::string_view text);
  void Press(LocalKey key) { keys_.push_back(key); }
  bool closed() const { return closed_; }

 private:
  ScreenModel screen_;
  std::deque<LocalKey> keys_;
  int presents_ = 0;
  bool closed_ = false;
};

/// The caller of a test: keys in, bytes out.  The carrier drops once the program waits for a key
/// and none is left.  `waiting` holds bytes already on the line (typed ahead), read before
/// `input` unless a purge drops them.
class ScriptedLink : public Link {
 public:
  bool Carrier() override { return !dropped_; }
  void Send(std::string_view bytes) override { sent_ += bytes; }
  bool ByteAvailable() override;
  uint8_t Receive() override;
  void Purge() override { waiting.clear(); }
  void Drain() override { ++drains_; }
  void Close() override { closed_ = true; }
  int input_fd() const override { return -1; }

  std::deque<uint8_t> waiting;
  std::deque<uint8_t> input;
  std::string sent_;
  /// Set: the caller types one key of `input` per wait of the program on this clock, as a
  /// person would, instead of all at once.
  const FakeClock* paced_by = nullptr;
  int64_t key_at_ms = -1;
  bool dropped_ = false;
  bool closed_ = false;
  int drains_ = 0;
};

/// The sysop's log of a test: every line written, with its target.
class RecordingSysopLog : public SysopLog {
 public:
  struct Entry {
    std::string line;
    bool abnormal = false;
    std::string file;  // the LOGFILE the line was meant for; empty: the system log
  };
  void Write(std::string_view line, bool abnormal, std::string_view file) override {
    entries.push_back({std::string(line), abnormal, std::string(file)});
  }
  std::vector<Entry> entries;
};

/// A whole machine for RunModule: a fake clock, a scripted console, a scripted caller (when the
/// door opens a line), a data directory and an environment.  The data directory carries the
/// platform's fault plan, empty until a test adds a fault to `faults()`; a door made on the
/// platform sees it, and so does every file it opens.
class ScriptedPlatform : public Platform {
 public:
  explicit ScriptedPlatform(std::filesystem::path dir);

  Clock& clock() override { return clock_; }
  LocalConsole& console() override { return console_; }
  const DataDir& data_dir() const override { return dir_; }
  std::optional<std::string> GetEnv(const char* name) const override;
  std::unique_ptr<Link> OpenLink(const LinkSettings& settings) override;
  const LockRule* lock_rule() const override {
    return other_programs_lock_rule ? &other_programs_rule_ : nullptr;
  }

  FakeClock& fake_clock() { return clock_; }
  /// Makes the data directory's chosen operations fail (see FaultPlan).
  FaultPlan& faults() { return faults_; }
  ScriptedConsole& scripted_console() { return console_; }
  /// What the caller types; used when the door opens a line.
  std::string caller_keys;
  /// What the caller typed before the door opened the line: still waiting on it.
  std::string caller_typed_ahead;
  /// True: the caller types one key per wait of the program (see ScriptedLink::paced_by).
  bool caller_paced = false;
  /// False: opening the line fails, as a driver that does not answer.
  bool link_opens = true;
  /// True: SIGHUP or SIGTERM has arrived.
  bool hangup_signalled = false;
  bool HangupSignalled() override { return hangup_signalled; }
  SysopLog* sysop_log() override { return &sysop_log_; }
  /// The lines the sysop's log got.
  const std::vector<RecordingSysopLog::Entry>& logged() const { return sysop_log_.entries; }
  std::map<std::string, std::string> env;
  std::optional<LinkSettings> opened_with;
  /// True: the shared files' locks follow the rule the game's other programs follow
  /// (OtherProgramsLockRule).
  bool other_programs_lock_rule = false;

  /// What happened on the caller's line; kept after the door has destroyed the link.
  struct CallerLog {
    std::string received;
    bool closed = false;
    int drains = 0;
  };
  const CallerLog& caller() const { return *caller_; }
  const std::string& caller_received() const { return caller_->received; }

 private:
  FakeClock clock_;
  ScriptedConsole console_;
  FaultPlan faults_;
  DataDir dir_;
  OtherProgramsLockRule other_programs_rule_;
  RecordingSysopLog sysop_log_;
  std::shared_ptr<CallerLog> caller_ = std::make_shared<CallerLog>();
};

}  // namespace keldo::testing
