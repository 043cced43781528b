/*
 * Completes the door's set-up from the visit's parameters and, for a visit that cannot start,
 * shows the caller a few lines before leaving through EndModule.
 */
#include "startup/turn_away.h"

#include "base/game_files.h"
#include "base/module_end.h"
#include "door/door.h"
#include "door/door_output.h"
#include "door/door_start.h"
#include "game/visit.h"

namespace keldo {

void CompleteSetup(Visit& visit, DoorSetup& setup) {
  setup.User = &visit;
  setup.ForceLocal = visit.Param(3) == "1";
  setup.ConfigName = visit.TestMode() ? std::string(game_file::kTestConfig.name)
                                      : std::string(game_file::kConfig.prefix()) + visit.Param(1);
}

void TurnAway(Visit& visit, DoorSetup& setup, std::string cause,
              std::initializer_list<std::string_view> lines) {
  Door& door = visit.door;
  // With the stop step installed the door is already running, so neither the set-up nor DoorStart
  // is repeated.
  if (!door.exit_step().DoorStopInstalled) {
    CompleteSetup(visit, setup);
    DoorStart(door, setup);
  }
  ClearScreen(door);
  PrintLine(door, "");
  for (std::string_view line : lines) PrintLine(door, line);
  PrintLine(door, "");
  // Leaves the lines on the screen for a while, as EndModule follows at once.
  door.Sleep(3000);
  EndModule(0, std::move(cause));
}

}  // namespace keldo
