/*
 * Pins the fixed names and texts that the game looks up by number: ranks, weapons, gear, items and
 * flirts, and what a player of each rank meets deep in the alley. Ranks count from 1 and the other
 * tables from 0. A number outside its table gives an empty text and not an error. Since the
 * numbers are stored, moving an entry would rename what players already hold.
 */
#include "data/game_tables.h"

#include <gtest/gtest.h>

namespace keldo {
namespace {

TEST(GameTablesTest, NamesByTheNumbersTheGameStores) {
  EXPECT_EQ(RankName(1), "Patrolman");
  EXPECT_EQ(RankName(4), "Det. Sergeant");
  EXPECT_EQ(RankName(10), "Chief");
  EXPECT_EQ(WeaponName(0), ".38 Special");
  EXPECT_EQ(WeaponName(9), "Remington 12-gauge");
  EXPECT_EQ(WeaponName(11), "Illegal");
  EXPECT_EQ(GearName(0), "Shirt");
  EXPECT_EQ(GearName(7), "Flaq Vest");
  EXPECT_EQ(GearName(11), "Illegal");
  EXPECT_EQ(FlirtMenu(0), "`9[`!0`9]  `3Subtle Smile");
  EXPECT_EQ(FlirtMenu(12), "`9[`!Q`9]  `3Quit To Main Street");
  EXPECT_EQ(FlirtText(0), "has smiled at you!");
  EXPECT_EQ(FlirtText(9), "wants to make out with you!");
}

TEST(GameTablesTest, ItemNamesArePaddedToTwentyCharacters) {
  EXPECT_EQ(ItemName(9), "Track Shoes         ");
  EXPECT_EQ(ItemName(0), "Twinkie             ");
  EXPECT_EQ(ItemName(44), "Stolen S&L Bonds    ");
  EXPECT_EQ(ItemName(46), "Hot Stamp Collection") << "a name of exactly 20 gets no blank";
  EXPECT_EQ(ItemName(60), "Uzi 9mm             ");
  for (int item = 0; item <= 60; ++item) {
    std::string name = ItemName(item);
    EXPECT_EQ(name.size(), 20u) << item;
    EXPECT_NE(name[0], ' ') << item << ": every item has a name";
  }
}

// Both the colour codes and the bracketed key are left out: "`9[`!0`9]  `3Subtle Smile" becomes
// "Subtle Smile".
TEST(GameTablesTest, AFlirtsNameIsItsMenuLineAfterTheKey) {
  EXPECT_EQ(FlirtName(7), "Soft Kiss On The Lips");
  EXPECT_EQ(FlirtName(2), "Wink");
  EXPECT_EQ(FlirtName(0), "Subtle Smile");
  EXPECT_EQ(FlirtName(9), "Make Out");
}

TEST(GameTablesTest, NumbersOutsideATableHaveNoName) {
  for (int n : {-1, 0, 11, 255}) EXPECT_EQ(RankName(n), "") << "rank " << n;
  for (int n : {-1, 12, 255}) EXPECT_EQ(WeaponName(n), "") << "weapon " << n;
  for (int n : {-1, 12}) EXPECT_EQ(GearName(n), "") << "gear " << n;
  for (int n : {-1, 61, 98, 99, 255}) EXPECT_EQ(ItemName(n), "") << "item " << n;
  for (int n : {-1, 13}) EXPECT_EQ(FlirtMenu(n), "") << "menu line " << n;
  for (int n : {-1, 10, 12}) {
    EXPECT_EQ(FlirtName(n), "") << "flirt " << n;
    EXPECT_EQ(FlirtText(n), "") << "flirt " << n;
  }
}

TEST(GameTablesTest, WhatEachRankMeetsDeepInTheAlley) {
  using enum DeepAlley;
  // The position in the array is the rank, and the 12 entries must match the loop's 0 to 11. Rank
  // 10, the Chief, still meets thugs; 11 and the far value 255 meet nobody.
  const DeepAlley meets[] = {kThugs, kThugs,       kOtherModule, kThugs,       kThugs, kOtherModule,
                             kThugs, kOtherModule, kThugs,       kOtherModule, kThugs, kNobody};
  for (int rank = 0; rank <= 11; ++rank) EXPECT_EQ(DeepAlleyFor(rank), meets[rank]) << rank;
  EXPECT_EQ(DeepAlleyFor(255), kNobody);
}

}  // namespace
}  // namespace keldo
