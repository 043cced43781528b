#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/random.h"
#include "support/session.h"

namespace keldo::testing {

/// The first seed, counting from `from`, whose generator gives the draws a test needs:
/// `wanted(random)` makes the draws in the order the program makes them and says whether they
/// are the wanted ones.  Tests name the rolls they need, never an outcome the generator does not
/// produce.
template <typename Wanted>
uint32_t FindSeed(Wanted wanted, uint32_t from = 0) {
  constexpr uint32_t kTries = 2'000'000;
  for (uint32_t seed = from; seed < from + kTries; ++seed) {
    Random random(seed);
    if (wanted(random)) return seed;
  }
  throw std::runtime_error("no seed gives the wanted draws");
}

/// Runs the session's visit with this seed.
inline void UseSeed(Session& session, uint32_t seed) {
  session.platform().env["KELDO_SEED"] = std::to_string(seed);
}

}  // namespace keldo::testing
