/*
 * Answers the door's questions from the player's record and reacts to each key read, which is
 * where an allowed 'B' can end the module.
 */
#include "game/visit.h"

#include "base/text.h"
#include "game/hand_off.h"

namespace keldo {

Visit::Visit(Door& d, std::vector<std::string> params) : door(d), params_(std::move(params)) {}

const std::string& Visit::Param(int n) const {
  static const std::string kEmpty;
  if (n < 1 || static_cast<size_t>(n) > params_.size()) return kEmpty;
  return params_[static_cast<size_t>(n - 1)];
}

// "`0Bo`!b" has 7 characters and 2 backticks, so its width is 3; a lone backtick would give -1 and
// is held at 0.
uint8_t AliasWidthOf(std::string_view alias) {
  int ticks = 0;
  for (char c : alias) ticks += c == '`';
  int width = static_cast<int>(alias.size()) - 2 * ticks;
  return static_cast<uint8_t>(width < 0 ? 0 : width);
}

std::string Visit::StatusName() const {
  return ShownText(Record.Get(player::RealName));
}

std::string Visit::PromptAlias() const {
  return ShownText(Record.Get(player::Alias));
}

int32_t Visit::PromptPocket() const {
  return Record.Get(player::PocketMoney);
}

void Visit::KeyChosen(uint8_t key, bool allowed) {
  // Cleared before the hand-off, which may not return.
  Record.Set(player::ChoiceMark, uint8_t{0});
  if (key == 'B' && allowed) HandOffOnB(*this);
}

}  // namespace keldo
