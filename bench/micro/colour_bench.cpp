// Colour output through a door whose caller is a memory link: single colour changes, and display
// texts whose backtick codes become ANSI colour sequences.
#include <array>
#include <string>
#include <vector>

#include "door/door_output.h"
#include "micro.h"
#include "support/door_fixture.h"

namespace keldo {
namespace {

using testing::DoorFixture;
using testing::ScriptedLink;

// Every colour code once, each step 13 codes on, so that the changes cross between normal,
// bright, blinking and blinking bright colours in every direction (13 and 32 share no factor).
std::vector<uint8_t> CodeCycle() {
  std::vector<uint8_t> codes;
  for (int i = 0; i < 32; ++i) codes.push_back(static_cast<uint8_t>(i * 13 % 32));
  return codes;
}

// Lines as the alley prints them: menu rows, prompts, a notice, a line with no code at all.
constexpr std::array<std::string_view, 6> kLines = {
    "            `9[`!A`9]`3 ATM                           `9[`!T`9]`3 Take A Payoff",
    "            `9[`!S`9]`3 Sabotage A Cop                `9[`!P`9]`3 Pop A Pill",
    "Your Command `!Harry`9 [`!Q`9]`3 :",
    "  `3You have been accused of beating up some punks.  You have to spend",
    "`!Vera Long `3has transferred `0$500 `3to your account.`9<`!10-4`9>",
    "  them to match after 3 rolls.  After the first roll, you pick which",
};

// A door talking to a caller on a memory link; the caller's bytes are dropped after each pass.
struct ColourDoor {
  ColourDoor() : link(fixture.Remote()) {}
  DoorFixture fixture;
  ScriptedLink& link;
};

void ChangeColours(Door& door, const std::vector<uint8_t>& codes) {
  for (uint8_t code : codes) SetColor(door, code);
}

// The lines from the top of the local window, as on a screen just drawn: repeated passes would
// otherwise sit on the bottom row and scroll the window at every line, which measures the screen
// model's scrolling instead of the colour codes.
void PrintLines(Door& door) {
  door.screen.GotoXY(1, door.screen.window_top());
  for (std::string_view line : kLines) PrintLine(door, line);
}

// What the door sends for each of the `pieces` steps of a pass, taken after one whole pass so
// that the first step starts from the colour the last one left, as in every later pass.
template <typename Pass, typename Piece>
std::vector<std::string> SentPieces(ColourDoor& colours, size_t pieces, Pass pass, Piece piece) {
  pass();
  std::vector<std::string> sent;
  for (size_t i = 0; i < pieces; ++i) {
    colours.link.sent_.clear();
    piece(i);
    sent.push_back(colours.link.sent_);
  }
  colours.link.sent_.clear();
  return sent;
}

void BM_ColourChange(benchmark::State& state) {
  ColourDoor colours;
  const std::vector<uint8_t> codes = CodeCycle();
  size_t bytes = 0;
  for (auto _ : state) {
    colours.link.sent_.clear();
    ChangeColours(colours.fixture.door, codes);
    bytes = colours.link.sent_.size();
    benchmark::DoNotOptimize(colours.link.sent_.data());
  }
  state.SetBytesProcessed(micro::Bytes(state.iterations(), bytes));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * codes.size()));
  micro::Figure(state, "colour change",
                "SetColor to each of the 32 codes in turn, caller on a memory link (per 32)");
}
BENCHMARK(BM_ColourChange);

void BM_ColourChange_Baseline(benchmark::State& state) {
  ColourDoor colours;
  const std::vector<uint8_t> codes = CodeCycle();
  Door& door = colours.fixture.door;
  const std::vector<std::string> sequences = SentPieces(
      colours, codes.size(), [&] { ChangeColours(door, codes); },
      [&](size_t i) { SetColor(door, codes[i]); });
  Link& sink = *door.link();
  size_t bytes = 0;
  for (auto _ : state) {
    colours.link.sent_.clear();
    for (const std::string& sequence : sequences) sink.Send(sequence);
    bytes = colours.link.sent_.size();
    benchmark::DoNotOptimize(colours.link.sent_.data());
  }
  state.SetBytesProcessed(micro::Bytes(state.iterations(), bytes));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * codes.size()));
  micro::Baseline(state, "the same 32 sequences, precomputed, sent to the same link");
}
BENCHMARK(BM_ColourChange_Baseline);

void BM_ColourText(benchmark::State& state) {
  ColourDoor colours;
  size_t bytes = 0;
  for (auto _ : state) {
    colours.link.sent_.clear();
    PrintLines(colours.fixture.door);
    bytes = colours.link.sent_.size();
    benchmark::DoNotOptimize(colours.link.sent_.data());
  }
  state.SetBytesProcessed(micro::Bytes(state.iterations(), bytes));
  micro::Figure(state, "colour text",
                "PrintLine of 6 menu, prompt and notice lines with backtick codes, caller on a "
                "memory link, local screen drawn from its top (per 6)");
}
BENCHMARK(BM_ColourText);

void BM_ColourText_Baseline(benchmark::State& state) {
  ColourDoor colours;
  Door& door = colours.fixture.door;
  const std::vector<std::string> lines = SentPieces(
      colours, kLines.size(), [&] { PrintLines(door); },
      [&](size_t i) { PrintLine(door, kLines[i]); });
  Link& sink = *door.link();
  size_t bytes = 0;
  for (auto _ : state) {
    colours.link.sent_.clear();
    for (const std::string& line : lines) sink.Send(line);
    bytes = colours.link.sent_.size();
    benchmark::DoNotOptimize(colours.link.sent_.data());
  }
  state.SetBytesProcessed(micro::Bytes(state.iterations(), bytes));
  micro::Baseline(state, "the caller's bytes of each line, precomputed, sent to the same link");
}
BENCHMARK(BM_ColourText_Baseline);

}  // namespace
}  // namespace keldo
