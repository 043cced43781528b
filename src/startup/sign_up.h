#pragma once

#include <string>
#include <string_view>

namespace keldo {

class Visit;
struct DoorSetup;
struct CallerNames;

/// The alias a caller signs up with: his BBS handle without its control bytes, cut to the
/// alias field.
std::string SignUpAlias(std::string_view handle);

/// ENROL ON: a drop-file caller whom no player matches becomes a new cop.  Starts the door, shows
/// him on one screen who he will be (his handle as alias, his real name), asks his sex (M or F)
/// and an ATM PIN of four digits (1000..9999, asked again until it is one), and adds the record
/// as `keldo-admin add` does (AddPlayer, under the player file's lock).  Returns the new
/// player's number; the visit goes on as his.  A caller who hangs up, times out or falls asleep
/// meanwhile ends the module with nothing written.  A full game, a handle that gives no alias
/// and an alias another player took meanwhile tell the caller so and end the module with 0,
/// nothing written.
int SignUp(Visit& visit, DoorSetup& setup, const CallerNames& caller);

}  // namespace keldo
