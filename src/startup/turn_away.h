#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace keldo {

class Visit;
struct DoorSetup;

/// What start-up adds to the door's set-up once the player is known: the game as the door's
/// user, a local session for test flag "1", and the configuration file's name.
void CompleteSetup(Visit& visit, DoorSetup& setup);

/// Opens the caller's line (unless DoorStart has opened it already) only to tell the caller why
/// the visit cannot be, on one clear screen, and ends the module with 0 before anything of the
/// visit has happened: no record is written back and nothing is logged in KELDO.ERR.  `cause`
/// is the sysop's log's.
[[noreturn]] void TurnAway(Visit& visit, DoorSetup& setup, std::string cause,
                           std::initializer_list<std::string_view> lines);

}  // namespace keldo
