#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string_view>

namespace keldo {

/// The one random generator of a run.  `Random(n)` is 0 for n = 0, else
/// (uint64_t(engine()) * n) >> 32, so a run is reproducible from its seed.
class Random {
 public:
  explicit Random(uint32_t seed = 0) : engine_(seed) {}

  void Seed(uint32_t seed) { engine_.seed(seed); }

  /// A uniformly drawn integer 0..n-1; 0 when n is 0.
  uint32_t operator()(uint32_t n) {
    if (n == 0) return 0;
    return static_cast<uint32_t>((static_cast<uint64_t>(engine_()) * n) >> 32);
  }

 private:
  std::mt19937 engine_;
};

/// The value of a KELDO_SEED setting: a decimal number 0..4294967295, nothing else.
std::optional<uint32_t> ParseSeed(std::string_view text);

}  // namespace keldo
