/*
 * Holds the game's fixed names and flirt texts and turns the numbers used for them into text. The
 * lookups share one bounds check or make their own, so a number outside a table gives an empty
 * text instead of a bad read. Views returned from here point at constant data and stay valid for
 * the whole run. A separate switch sorts ranks by what waits deep in the alley.
 */
#include "data/game_tables.h"

#include <array>

namespace keldo {
namespace {

// Ranks count from 1, so RankName passes 1 as the first number: rank 1 is Patrolman, 10 is Chief,
// and 0 or 11 gives an empty text.
constexpr std::array<std::string_view, 10> kRankNames = {
    "Patrolman",  "Corporal", "Sergeant", "Det. Sergeant", "Detective",
    "Lieutenant", "Captain",  "Major",    "Colonel",       "Chief",
};

constexpr std::array<std::string_view, 12> kWeaponNames = {
    ".38 Special",       ".357 Magnum",        ".32 Automatic",   "Browning 9mm",
    "Colt Mustang .380", "Mauser Lugar 9mm",   "Walter PPK .380", "M-16 5.56mm",
    "Winchester .243",   "Remington 12-gauge", "Hands",           "Illegal",
};

constexpr std::array<std::string_view, 12> kGearNames = {
    "Shirt",       "Jacket",    "Overcoat",     "Helmet",     "Riot Helmet", "Shield",
    "Riot Shield", "Flaq Vest", "Bullet Proof", "Bomb Armor", "T-Shirt",     "Illegal",
};

constexpr size_t kItemWidth = 20;

// An entry's position is its item number, from 0 for Twinkie to 60 for Uzi 9mm, so inserting or
// reordering entries renames every item after the change. The stated size must follow the list:
// one entry too many fails to compile, one too few leaves an empty name at the end.
constexpr std::array<std::string_view, 61> kItemNames = {
    "Twinkie",
    "First Aid Kit",
    "Whistle",
    "Notepad",
    "Silencer",
    "Vitamin",
    "Handcuffs",
    "Gun Belt",
    "Nightstick",
    "Track Shoes",
    "Earrings",
    "Sunglasses",
    "8-Track Tape",
    "Cologne",
    "Barbie Doll",
    "Toy Truck",
    "Wool Gloves",
    "Stuffed Animal",
    "Cigarette Holder",
    "Perfume",
    "Empty Wallet",
    "Silk Tie",
    "Voucher",
    "Satin Gloves",
    "Gold Lighter",
    "Silver Baby Rattle",
    "Cuff Links",
    "Rare Stamp",
    "Silver Barrettes",
    "Gold Tie Tack",
    "Old Coin",
    "Bracelet",
    "Gold Earrings",
    "Silver Ring",
    "Gold Necklace",
    "Cellular Phone",
    "Signed Baseball",
    "Autographed Photo",
    "Pearl Necklace",
    "Antique Watch",
    "Diamond Ring",
    "Stolen Silver Ring",
    "Stolen Old Coin",
    "Stolen Gold Necklace",
    "Stolen S&L Bonds",
    "Stolen Bank Money",
    "Hot Stamp Collection",
    "Hot Diamond Ring",
    "Hot Cellular Phone",
    "Hot Silver Ring",
    "Hot Gold Nuggets",
    "Bola",
    "Blackjack",
    "Brass Knuckles",
    "Molotov Cocktail",
    "Switchblade",
    "Dynamite",
    "Zapper",
    "Grenade",
    "Plastique",
    "Uzi 9mm",
};

// The first ten rows also supply the flirt names, so they must stay in the order of kFlirtTexts
// and keep the same layout before the name.
constexpr std::array<std::string_view, 13> kFlirtMenu = {
    "`9[`!0`9]  `3Subtle Smile",
    "`9[`!1`9]  `3Make Small Talk",
    "`9[`!2`9]  `3Wink",
    "`9[`!3`9]  `3Warm Hug",
    "`9[`!4`9]  `3Send A Love Letter",
    "`9[`!5`9]  `3Kiss On The Cheek",
    "`9[`!6`9]  `3Send Flowers",
    "`9[`!7`9]  `3Soft Kiss On The Lips",
    "`9[`!8`9]  `3Hot Passionate Kiss",
    "`9[`!9`9]  `3Make Out",
    "`9[`!F`9]  `3Flirt",
    "`9[`!L`9]  `3List Sweet Hearts",
    "`9[`!Q`9]  `3Quit To Main Street",
};

// The ten flirts are the first entries of the menu; their name follows the key and its codes.
constexpr size_t kFlirts = 10;
// The bytes before the name are four two-byte colour codes, the brackets, the key and two blanks:
// 8 + 2 + 1 + 2 = 13.
constexpr size_t kFlirtNameStart = 13;

constexpr std::array<std::string_view, kFlirts> kFlirtTexts = {
    "has smiled at you!",
    "wants to have small talk with you!",
    "has winked at you!",
    "wants to give you a big hug!",
    "has written you a Love Letter!",
    "has kissed you on the Cheek!",
    "has sent you some flowers!",
    "has given you a soft kiss on the Lips!",
    "has given you a Hot Passionate Kiss!",
    "wants to make out with you!",
};

// Every entry fits the Str[N] field the game stores it in.
template <size_t N>
constexpr bool FitsWidth(const std::array<std::string_view, N>& table, size_t width) {
  for (std::string_view entry : table) {
    if (entry.size() > width) return false;
  }
  return true;
}
// Checked while compiling, so an entry that is too long stops the build. Some tables have no room
// to spare: Remington 12-gauge fills all 18 characters.
static_assert(FitsWidth(kRankNames, 20));
static_assert(FitsWidth(kWeaponNames, 18));
static_assert(FitsWidth(kGearNames, 12));
static_assert(FitsWidth(kItemNames, kItemWidth));
static_assert(FitsWidth(kFlirtMenu, 34));
static_assert(FitsWidth(kFlirtTexts, 38));

// Entry `n` of a table numbered from `first`, or the empty text outside it.
template <size_t N>
std::string_view Lookup(const std::array<std::string_view, N>& table, int n, int first = 0) {
  // The lower bound is tested first, which also keeps the index from going negative before the
  // cast.
  if (n < first || n - first >= static_cast<int>(N)) return {};
  return table[static_cast<size_t>(n - first)];
}

}  // namespace

std::string_view RankName(int rank) {
  return Lookup(kRankNames, rank, 1);
}

std::string_view WeaponName(int weapon) {
  return Lookup(kWeaponNames, weapon);
}

std::string_view GearName(int gear) {
  return Lookup(kGearNames, gear);
}

std::string ItemName(int item) {
  std::string name(Lookup(kItemNames, item));
  // Pads known items with blanks to 20 characters; the width check above guarantees this never
  // cuts a name. An unknown item stays empty, so callers can tell it from a padded one.
  if (!name.empty()) name.resize(kItemWidth, ' ');
  return name;
}

std::string_view FlirtMenu(int n) {
  return Lookup(kFlirtMenu, n);
}

std::string_view FlirtName(int n) {
  // Bounded by the number of flirts and not by the menu's size, because rows 10 to 12 are
  // commands: FlirtName(10) is empty although FlirtMenu(10) has text.
  if (n < 0 || n >= static_cast<int>(kFlirts)) return {};
  return kFlirtMenu[static_cast<size_t>(n)].substr(kFlirtNameStart);
}

std::string_view FlirtText(int n) {
  return Lookup(kFlirtTexts, n);
}

// The split follows no formula, so each rank is listed. Rank 0 counts as valid here although it
// has no name, while negative ranks and those above 10 meet nobody.
DeepAlley DeepAlleyFor(int rank) {
  switch (rank) {
    case 0:
    case 1:
    case 3:
    case 4:
    case 6:
    case 8:
    case 10:
      return DeepAlley::kThugs;
    case 2:
    case 5:
    case 7:
    case 9:
      return DeepAlley::kOtherModule;
    default:
      return DeepAlley::kNobody;
  }
}

}  // namespace keldo
