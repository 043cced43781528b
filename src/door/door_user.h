#pragma once

#include <cstdint>
#include <string>

namespace keldo {

/// The game as the door layer sees it.  The door shows the player's name and money and reports
/// the keys chosen, but knows no record layout: the game answers through this interface, and
/// `Visit` implements it.
class DoorUser {
 public:
  virtual ~DoorUser() = default;

  /// The caller's name on the status line.
  virtual std::string StatusName() const = 0;
  /// The alias the command prompts show; it may hold colour codes.
  virtual std::string PromptAlias() const = 0;
  /// The pocket money the long command prompt shows.
  virtual int32_t PromptPocket() const = 0;
  /// ChooseKey has read `key` (upper-cased); `allowed` tells whether it is one of the keys the
  /// prompt takes.  Runs for every key read, before ChooseKey returns or waits again, and may
  /// end the module.
  virtual void KeyChosen(uint8_t key, bool allowed) = 0;
  /// The player's number, for the node's status (`keldo-admin nodes`); -1 when none is known.
  virtual int PlayerNumber() const { return -1; }
  /// Where in the alley the caller is, for the node's status: "menu", "ATM", "fight", ...
  virtual std::string Where() const { return {}; }
};

}  // namespace keldo
