#pragma once

#include <string_view>

namespace keldo {

class Visit;

/// The name of the module a rank handed off from the alley goes to.
inline constexpr std::string_view kFightModuleExe = "VIDUZ.EXE";

/// HandOffToBlack: for a player whose rank is handed to another module (DeepAlleyFor), writes
/// "loadblak." + player number with the module-list entry `entry` (a line of its own) and ends
/// the module with exit code 0, so the main game starts that module next.  Other ranks: nothing
/// happens.
void HandOffToBlack(Visit& visit, int entry);

/// ChooseKey's answer to an allowed 'B': HandOffToBlack for every module-list entry named
/// kFightModuleExe, in list order (the first one ends the module for a rank that is handed off).
void HandOffOnB(Visit& visit);

}  // namespace keldo
