// The saved copy of the game directory's reading: a new node's first lookup loads it (open,
// read, every check, the index made) beside the listing it spares, in a directory of the game's
// own files and in one with 5,000 more.
#include <string>

#include "micro.h"
#include "platform/dir_reading.h"
#include "platform/reading_store.h"
#include "support/session.h"

namespace keldo {
namespace {

// A game directory of `others` more files than the demo's twenty, and its copy saved in a
// private cache beside it.
struct SavedGame {
  testing::TempDir root;
  std::filesystem::path game = root.path() / "game";
  DirReading::Stamp stamp;
  explicit SavedGame(int64_t others) {
    std::filesystem::create_directory(game);
    for (int i = 0; i < 20; ++i) std::ofstream(game / ("GAME." + std::to_string(i)));
    micro::AddOtherPlayersFiles(game, static_cast<int>(others));
    stamp = *DirReading::StampOf(game);
    DirReading reading;
    reading.Read(game, stamp);
    ReadingStore(root.path() / "cache").Save(reading);
  }
};

void BM_SavedReadingLoad(benchmark::State& state) {
  SavedGame saved(state.range(0));
  ReadingStore store(saved.root.path() / "cache");
  for (auto _ : state) {
    DirReading reading;
    if (!store.Load(saved.stamp, &reading)) state.SkipWithError("the copy was not taken");
    benchmark::DoNotOptimize(reading);
  }
  micro::Figure(
      state, "saved reading",
      "the copy loaded at start (open, read, checked), " + micro::DirectoryText(state.range(0)));
}
BENCHMARK(BM_SavedReadingLoad)->Arg(0)->Arg(5000);

void BM_SavedReadingLoad_Baseline(benchmark::State& state) {
  SavedGame saved(state.range(0));
  for (auto _ : state) {
    DirReading reading;
    reading.Read(saved.game, saved.stamp);
    benchmark::DoNotOptimize(reading);
  }
  micro::Baseline(state, "the directory listed, as without the copy");
}
BENCHMARK(BM_SavedReadingLoad_Baseline)->Arg(0)->Arg(5000);

}  // namespace
}  // namespace keldo
