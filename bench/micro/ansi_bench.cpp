// The local ANSI interpreter fed what a caller receives in a seeded visit of the demo game, beside
// a plain loop that copies the same bytes into a screen-sized buffer.
#include <array>
#include <fstream>
#include <string>

#include "demo_game.h"
#include "door/ansi_interpreter.h"
#include "micro.h"
#include "support/seeds.h"
#include "support/session.h"

namespace keldo {
namespace {

// The keys of the visit: through the waiting messages, the status screen, a payoff, the dice
// table, the ATM with a deposit, a sabotage attempt, a pill, then back to the main game.
constexpr std::string_view kVisitKeys =
    "\r\ra\ra\r\r\rvxtyxi5\r3\ryx0\rxa1234\rd10\rs\x1brita\rn\rpyxq";

// Every byte the caller of that visit receives, in order: the pictures, the message window, the
// menus and prompts with their colour changes and cursor moves.  Empty when the visit could not
// be played.
const std::string& VisitStream() {
  static const std::string stream = [] {
    testing::Session session;
    std::string error;
    if (!admin::WriteDemoGame(session.dir(), &error)) return std::string();
    std::ofstream(session.file("ZR.1"), std::ios::binary | std::ios::trunc)
        << "FOSSIL\r\nSTATUS ON\r\n";
    session.CallerTypes(kVisitKeys);
    testing::UseSeed(session, 4242);
    if (session.Run({"1", "0", "0", "1", "3", "60", "1"}) != 0) return std::string();
    return session.received();
  }();
  return stream;
}

std::string StreamLabel(std::string_view what, size_t bytes) {
  return std::string(what) + " (" + std::to_string(bytes) + " bytes of a seeded demo visit)";
}

void BM_AnsiInterpreter(benchmark::State& state) {
  const std::string& stream = VisitStream();
  if (stream.empty()) {
    state.SkipWithError("the demo visit did not run");
    return;
  }
  ScreenModel screen;
  AnsiInterpreter ansi;
  for (auto _ : state) {
    ansi.Write(stream, screen);
    benchmark::DoNotOptimize(screen);
  }
  state.SetBytesProcessed(micro::Bytes(state.iterations(), stream.size()));
  micro::Figure(
      state, "ANSI interpreter",
      StreamLabel("AnsiInterpreter::Write of the caller's stream on a ScreenModel", stream.size()));
}
BENCHMARK(BM_AnsiInterpreter);

void BM_AnsiInterpreter_Baseline(benchmark::State& state) {
  const std::string& stream = VisitStream();
  if (stream.empty()) {
    state.SkipWithError("the demo visit did not run");
    return;
  }
  std::array<char, ScreenModel::kColumns * ScreenModel::kRows> cells{};
  for (auto _ : state) {
    // Each byte into the next cell, starting over at every escape: a scan that looks at every
    // byte once and writes most of them.
    size_t at = 0;
    for (char c : stream) {
      if (c == '\x1b') {
        at = 0;
        continue;
      }
      cells[at] = c;
      if (++at == cells.size()) at = 0;
    }
    benchmark::DoNotOptimize(cells.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(micro::Bytes(state.iterations(), stream.size()));
  micro::Baseline(state, "a byte loop copying the same stream into an 80 x 25 buffer");
}
BENCHMARK(BM_AnsiInterpreter_Baseline);

}  // namespace
}  // namespace keldo
