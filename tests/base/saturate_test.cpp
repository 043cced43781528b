/*
 * Checks arithmetic that stops at the ends of an integer type's range, first on plain values and
 * then through AddTo on the fields of a player record. The limits come from the type alone, so a
 * signed field may still go below zero.
 */
#include "base/saturate.h"

#include <gtest/gtest.h>

#include <limits>

#include "data/player_record.h"

namespace keldo {
namespace {

TEST(SaturateTest, SumsStopAtTheFieldsLimitsInsteadOfWrapping) {
  EXPECT_EQ(SaturatingAdd<int32_t>(2147483600, 100), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(SaturatingAdd<int32_t>(-2147483600, -100), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(SaturatingAdd<int32_t>(1234, -2000), -766) << "inside the range: the plain sum";
  EXPECT_EQ(SaturatingAdd<int16_t>(32760, 20), 32767);
  EXPECT_EQ(SaturatingAdd<int16_t>(-32760, -20), -32768);
  EXPECT_EQ(SaturatingAdd<uint8_t>(255, 1), 255);
  EXPECT_EQ(SaturatingAdd<uint8_t>(0, -1), 0);
  EXPECT_EQ(SaturatingAdd<uint8_t>(2, 1), 3);
  EXPECT_EQ(Saturate<uint8_t>(765), 255);
  // The low 16 bits of this value are all zero, so a plain cast would give 0.
  EXPECT_EQ(Saturate<int16_t>(int64_t{1} << 40), 32767);
}

TEST(SaturateTest, AddToChangesOneRecordFieldAndNothingElse) {
  PlayerRecord record;
  record.Set(player::PocketMoney, int32_t{2147483000});
  record.Set(player::Esteem, int16_t{3});
  PlayerRecord before = record;
  AddTo(record, player::PocketMoney, 1000);
  AddTo(record, player::Esteem, -5);
  EXPECT_EQ(record.Get(player::PocketMoney), 2147483647);
  EXPECT_EQ(record.Get(player::Esteem), -2);
  record.Set(player::PocketMoney, before.Get(player::PocketMoney));
  record.Set(player::Esteem, before.Get(player::Esteem));
  // With the two changed fields put back, comparing whole records shows that no other byte moved.
  EXPECT_EQ(record, before);
}

}  // namespace
}  // namespace keldo
