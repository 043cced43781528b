#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "door/door_user.h"

namespace keldo::testing {

/// A game for door tests: fixed names and money, and a list of the keys ChooseKey reported.
struct FakeDoorUser : DoorUser {
  std::string StatusName() const override { return name; }
  std::string PromptAlias() const override { return alias; }
  int32_t PromptPocket() const override { return pocket; }
  void KeyChosen(uint8_t key, bool allowed) override { chosen.emplace_back(key, allowed); }

  std::string name;
  std::string alias;
  int32_t pocket = 0;
  std::vector<std::pair<uint8_t, bool>> chosen;  // every key read, with whether it was allowed
};

}  // namespace keldo::testing
