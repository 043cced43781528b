#pragma once

#include <string>
#include <vector>

namespace keldo {

class Visit;

/// ListOtherPlayers: the aliases (colour codes kept, cut to 20 characters) of the players the
/// sabotage may be aimed at, in file order: every record that is not a free slot (empty or
/// "\xAEOPEN ACCOUNT\xAF"), whose Sex differs from the player's own and whose PlayerNo is not
/// CurrentPlayer.  At most 150.  The player's record is written before the scan and read back
/// right after it.
std::vector<std::string> ListOtherPlayers(Visit& visit);

/// PlayerPicker: the list in a box (BOX15.Ans), ten names at a time, scrolled with "[" / "]"
/// (or Up / Down, which arrive as "H" / "P") until ESC; when no one is listed, a notice and one
/// key.  No other player's record is ever held while the list waits for a key.
void PlayerPicker(Visit& visit);

}  // namespace keldo
