#include "startup/run_module.h"

#include <cstdio>

#include "base/module_end.h"
#include "base/node_number.h"
#include "door/door.h"
#include "door/door_output.h"
#include "door/door_start.h"
#include "exit/module_exit.h"
#include "game/visit.h"
#include "startup/command_line.h"
#include "startup/start_up.h"
#include "startup/visit_log.h"

namespace keldo {
namespace {

// Runs one step of the exit chain; an end it raises itself does not stop the chain and does not
// change the exit code.
template <typename Step>
void RunExitStep(Step step) {
  try {
    step();
  } catch (const ModuleEnd&) {
  }
}

// A run-time error before the module's exit procedure exists is reported the plain way.
void ShowRunTimeError(Door& door, const ModuleEnd& end) {
  char line[64];
  std::snprintf(line, sizeof line, "Runtime error %d at %04X:%04X.", end.code,
                static_cast<unsigned>(end.where.segment), static_cast<unsigned>(end.where.offset));
  WriteLocalLine(door, line);
  if (!end.cause.empty()) WriteLocalLine(door, end.cause);
}

// The sysop's line about the visit, with whatever start-up had learnt of it.
void LogVisit(Door& door, const Visit& visit, const Date& start_date, const TimeOfDay& start,
              const ModuleEnd& end) {
  SysopLog* log = door.platform.sysop_log();
  if (log == nullptr) return;
  VisitLogFacts facts;
  std::string node =
      visit.NodeText.empty() ? std::string(NodeTextOf(visit.Param(1))) : visit.NodeText;
  if (!node.empty()) facts.Node = node;
  if (visit.PlayerChosen) facts.Player = visit.CurrentPlayer;
  if (visit.RecordLoaded) facts.Alias = visit.Record.Get(player::Alias);
  facts.StartDate = start_date;
  facts.StartTime = start;
  facts.LengthSeconds = SecondsBetween(start_date, start, door.clock.Today(), door.clock.Now());
  facts.End = end;
  log->Write(VisitLogLine(facts), end.run_time_error || end.code != 0, door.config().LogFile);
}

}  // namespace

int RunModule(const std::vector<std::string>& args, Platform& platform) {
  Door door(platform);
  Date start_date = door.clock.Today();
  TimeOfDay start = door.clock.Now();
  CommandLine command_line = ReadCommandLine(args);
  Visit visit(door, command_line.Params);
  ModuleEnd outcome;
  try {
    StartUp(visit, command_line.Options);
    outcome.cause = "quit";
  } catch (const ModuleEnd& end) {
    outcome = end;
  }
  if (visit.ModuleExitInstalled) {
    RunExitStep([&] { ModuleExit(visit, outcome); });
  } else if (outcome.run_time_error) {
    ShowRunTimeError(door, outcome);
  }
  if (outcome.run_time_error || outcome.code != 0) RunExitStep([&] { TellCallerOfFault(door); });
  // Only once the record is back in the file may another node take the player.
  RunExitStep([&] { visit.Presence.Leave(door); });
  if (door.exit_step().DoorStopInstalled) RunExitStep([&] { DoorStop(door); });
  LogVisit(door, visit, start_date, start, outcome);
  door.console.Present();
  door.console.Close();
  return outcome.code;
}

}  // namespace keldo
