#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "door/ansi_interpreter.h"
#include "door/door.h"
#include "door/door_start.h"
#include "door/time_check.h"
#include "support/door_fixture.h"
#include "support/screen_text.h"

namespace keldo::testing {

/// A caller who stays on the line until told to hang up (a plain ScriptedLink drops the
/// carrier as soon as its keys run out).
struct SteadyLink : ScriptedLink {
  bool ByteAvailable() override { return !input.empty(); }
  void HangUp() { dropped_ = true; }
};

/// A door in a running session, for the time check, the sysop keys and the chat: the time check
/// armed, an hour allowed, the session started and the last activity at the fake clock's
/// present time, the status line set up as start-up does.  What happens while the program waits
/// is scripted: `Then` steps run one per wait (a wait for a key is one second of fake time), `At`
/// steps when the clock reaches their time.
struct LiveDoor : DoorFixture {
  LiveDoor() {
    clock().set_idle_limit_ms(3LL * 24 * 3600 * 1000);
    time().TimeWatch = true;
    setup().Title = "Zeltor Keldo v2.53";
    setup().TimeoutMarker = "**** TIMEOUT ****";
    SetSessionLimits(door, 1, 60);
    Restart();
    clock().on_advance = [this](int64_t now_ms) {
      while (!timed.empty() && timed.begin()->first <= now_ms) {
        auto step = std::move(timed.begin()->second);
        timed.erase(timed.begin());
        step();
      }
      if (!steps.empty()) {
        auto step = std::move(steps.front());
        steps.pop_front();
        step();
      }
    };
  }

  FakeClock& clock() { return platform.fake_clock(); }
  ScriptedConsole& keyboard() { return platform.scripted_console(); }

  /// The session starts now: start time and last activity are the present time of day.
  void Restart() {
    time().SessionStart = clock().Now();
    NoteActivity(door);
    start_ms_ = clock().now_ms();
  }
  /// Moves the clock on to the next `hour`:`minute`:`second` and starts the session there.
  void StartAt(int hour, int minute, int second) {
    const int64_t day = 24LL * 3600 * 1000;
    int64_t target = ((hour * 60LL + minute) * 60 + second) * 1000;
    int64_t wait = ((target - clock().now_ms() % day) % day + day) % day;
    clock().SleepMs(static_cast<int>(wait));
    Restart();
  }
  int64_t SecondsSinceStart() { return (clock().now_ms() - start_ms_) / 1000; }

  /// The door talks to a caller who stays on the line.
  SteadyLink& Caller() {
    caller = &testing::Remote(door, std::make_unique<SteadyLink>());
    return *caller;
  }

  LiveDoor& Then(std::function<void()> step) {
    steps.push_back(std::move(step));
    return *this;
  }
  /// `seconds` waits in which nothing happens.
  LiveDoor& Idle(int seconds) {
    for (int i = 0; i < seconds; ++i) Then([] {});
    return *this;
  }
  /// The sysop presses F`n`.
  LiveDoor& F(int n) {
    return Then([this, n] {
      keyboard().Press(LocalKey{0, static_cast<uint8_t>(kScanF1 + n - 1)});
    });
  }
  /// The sysop types `keys`, one key per wait.
  LiveDoor& SysopTypes(std::string_view keys) {
    for (char c : keys) Then([this, c] { keyboard().Type(std::string(1, c)); });
    return *this;
  }
  /// The caller types `keys`, one key per wait.
  LiveDoor& CallerTypes(std::string_view keys) {
    for (char c : keys) Then([this, c] { caller->input.push_back(static_cast<uint8_t>(c)); });
    return *this;
  }
  /// Runs `step` once the clock has reached `seconds` after the session start.
  void At(int seconds, std::function<void()> step) {
    timed.emplace(start_ms_ + seconds * 1000LL, std::move(step));
  }

  /// What the caller's terminal shows after the bytes sent so far.
  ScreenModel CallerScreen() const {
    ScreenModel shown;
    AnsiInterpreter ansi;
    if (caller != nullptr) ansi.Write(caller->sent_, shown);
    return shown;
  }
  /// Row `row` of the local screen without its trailing blanks.
  std::string Row(int row) { return TrimmedRow(screen(), row); }

  SteadyLink* caller = nullptr;
  std::deque<std::function<void()>> steps;
  std::multimap<int64_t, std::function<void()>> timed;

 private:
  int64_t start_ms_ = 0;
};

}  // namespace keldo::testing
