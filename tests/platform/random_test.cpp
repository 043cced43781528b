#include "platform/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>

namespace keldo {
namespace {

TEST(Random, FollowsTheSeededEngineExactly) {
  // The draws of seed 12345, written out: a seed given to a sysop must replay the same run on
  // every machine and build.
  Random random(12345);
  const std::pair<uint32_t, uint32_t> draws[] = {
      {1, 0}, {2, 1}, {6, 1}, {100, 13}, {1000, 183}, {4294967295u, 170765736},
  };
  for (const auto& [n, drawn] : draws) EXPECT_EQ(random(n), drawn) << n;
  EXPECT_EQ(random(0), 0u);
  EXPECT_EQ(random(0), 0u);
  // Random(0) draws nothing: the sequence goes on where it was.
  EXPECT_EQ(random(1000), 204u);
}

TEST(Random, IsTheEngineScaledToTheRange) {
  Random random(777);
  std::mt19937 engine(777);
  for (uint32_t n : {1u, 2u, 6u, 100u, 1000u, 4294967295u}) {
    EXPECT_EQ(random(n), static_cast<uint32_t>((uint64_t{engine()} * n) >> 32)) << n;
  }
}

TEST(Random, SeedIsADecimal32BitNumber) {
  EXPECT_EQ(ParseSeed("0"), 0u);
  EXPECT_EQ(ParseSeed("4294967295"), 4294967295u);
  EXPECT_EQ(ParseSeed("4294967296"), std::nullopt);
  EXPECT_EQ(ParseSeed(""), std::nullopt);
  EXPECT_EQ(ParseSeed("12a"), std::nullopt);
  EXPECT_EQ(ParseSeed("-1"), std::nullopt);
  EXPECT_EQ(ParseSeed(" 5"), std::nullopt);
}

}  // namespace
}  // namespace keldo
