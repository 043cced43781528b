#pragma once

#include <string_view>

namespace keldo {

class Door;

/// ShowScreen: sends the ANSI picture `name` (upper-cased, + ".Ans", found without regard to
/// case) to both sides exactly as stored, line ends left out, each line cut to 112 characters.
/// "ATM0" and "BOX15" are drawn over the screen, every other picture on a cleared one.  The next
/// text starts on a new line in colour code 0.
void ShowScreen(Door& door, std::string_view name);

}  // namespace keldo
