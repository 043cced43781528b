#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace keldo::micro {

// How bench/micro.py reads the results: every benchmark BM_Name has a baseline BM_Name_Baseline,
// run with the same arguments over the same bytes.  The figure's label names its row and what it
// measures ("row | measure"); the baseline's label says what the baseline does.  Both are shown
// as they are, so a new pair needs no change in micro.py.

/// Labels a figure with its row and what it measures.
inline void Figure(benchmark::State& state, std::string_view row, std::string_view measure) {
  state.SetLabel(std::string(row) + " | " + std::string(measure));
}

/// Labels a baseline with what it does.
inline void Baseline(benchmark::State& state, std::string_view what) {
  state.SetLabel(std::string(what));
}

/// The bytes processed by `passes` passes over `bytes` bytes each, for SetBytesProcessed.
inline int64_t Bytes(benchmark::IterationCount passes, size_t bytes) {
  return static_cast<int64_t>(passes) * static_cast<int64_t>(bytes);
}

/// Fills a data directory the way a busy game does: the message files of `count` other players
/// (OLM.10 on), each holding a few bytes.  Every name the module looks up without finding it
/// exactly (a lock file, for one) is searched for among them.
inline void AddOtherPlayersFiles(const std::filesystem::path& dir, int count) {
  for (int i = 0; i < count; ++i) {
    std::ofstream(dir / ("OLM." + std::to_string(10 + i)), std::ios::binary) << "waiting\r\n";
  }
}

/// The argument of a benchmark over a data directory: how many other players' files it holds.
inline std::string DirectoryText(int64_t others) {
  return others == 0 ? "a data directory of the game's own files"
                     : "a data directory with " + std::to_string(others) + " other message files";
}

}  // namespace keldo::micro
