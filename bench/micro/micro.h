#pragma once

#include <benchmark/benchmark.h>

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

}  // namespace keldo::micro
