#include "startup/start_up.h"

#include <charconv>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "alley/alley_menu.h"
#include "alley/command_loop.h"
#include "base/game_files.h"
#include "base/module_end.h"
#include "base/node_number.h"
#include "base/text.h"
#include "data/academy_times.h"
#include "data/maintenance.h"
#include "data/module_list.h"
#include "data/new_day.h"
#include "data/player_file.h"
#include "data/player_match.h"
#include "door/door.h"
#include "door/door_output.h"
#include "door/door_start.h"
#include "door/screen_file.h"
#include "game/visit.h"
#include "startup/command_line.h"
#include "startup/drop_file.h"
#include "startup/sign_up.h"
#include "startup/turn_away.h"

namespace keldo {
namespace {

constexpr std::string_view kOwnExe = "KELDO.EXE";

void SeedRandom(Visit& visit) {
  if (auto text = visit.door.platform.GetEnv("KELDO_SEED")) {
    if (auto seed = ParseSeed(*text)) {
      visit.random.Seed(*seed);
      return;
    }
  }
  TimeOfDay now = visit.door.clock.Now();
  visit.random.Seed(static_cast<uint32_t>(HundredthOfDay(now)));
}

// The academy's records first (Highs.dat is created when missing, held by the player's alias with
// its control bytes made blanks, so no line end in it splits the file's lines), then the player's
// own times.
void LoadAcademyTimes(Visit& visit) {
  visit.Academy.BestTimes = LoadBestTimes(visit.door, ShownText(visit.Record.Get(player::Alias)));
  visit.Academy.AcademyTimes = keldo::LoadAcademyTimes(visit.door, visit.CurrentPlayer);
}

// A switch for this run: the command line's, else the environment's (ON or OFF in any case;
// another value is a parameter out of range), else none.
std::optional<bool> RunSwitch(Door& door, std::optional<bool> from_command_line,
                              const char* variable) {
  if (from_command_line) return from_command_line;
  std::optional<std::string> text = door.platform.GetEnv(variable);
  if (!text) return std::nullopt;
  std::optional<bool> value = OnOffValue(*text);
  if (!value)
    RunTimeError(
        201, std::string(variable) + "=" + ShownText(text->substr(0, 40)) + " is not on or off");
  return value;
}

// The seven parameters a drop file stands for.  The player is found later, by name.
std::vector<std::string> ParamsOf(const DropFile& drop, int own_entry) {
  bool local = drop.Line.LineKind == DropLine::Kind::kLocal;
  return {std::to_string(drop.Node), std::string(),         "0",
          std::to_string(own_entry), drop.Ansi ? "3" : "0", std::to_string(drop.Minutes),
          local ? "0" : "1"};
}

[[noreturn]] void NoRecordFor(Visit& visit, DoorSetup& setup, const CallerNames& caller) {
  std::string name = StripCodes(ShownText(caller.Handle.empty() ? caller.RealName : caller.Handle));
  if (name.size() > 30) name.resize(30);
  std::string first = "`%There is no cop called " + name + " in Zeltor yet.";
  TurnAway(visit, setup, "turned away: no player called " + name,
           {first, "", "`3Enter the game from the BBS first and join the force there;",
            "`3the alley is open to you once you have."});
}

// The record of a player another node has in the alley, read only for the sysop's line to name
// his alias: reading it is safe while he plays, and nothing is written back, since the exit
// procedure is not installed yet.  A player file that has gone or a record it lacks leaves the
// alias unknown instead of changing how this run ends.
void ReadAliasOnly(Visit& visit) {
  Door& door = visit.door;
  if (!door.files.Exists(visit.PlayerFileName)) return;
  try {
    ReadPlayerRecord(door, visit.PlayerFileName, visit.CurrentPlayer, visit.Record);
    visit.RecordLoaded = true;
  } catch (const ModuleEnd&) {
  }
}

[[noreturn]] void AlreadyInAlley(Visit& visit, DoorSetup& setup) {
  ReadAliasOnly(visit);
  TurnAway(visit, setup, "turned away: the player is in the alley on another node",
           {"`%You are in the alley on another node already.", "",
            "`3A cop can walk the alley on one node at a time: finish the other visit,",
            "`3then come back."});
}

// The node this run is started as runs already: its console socket answers as a node of this
// user.  Checked before the player is looked up, so a second node with the same number changes
// nothing (no marker, no record, no socket); a node text out of range is left to the check after
// DoorStart.
void RefuseRunningNode(Visit& visit, DoorSetup& setup) {
  std::string_view text = NodeTextOf(visit.Param(1));
  int node = -1;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), node);
  if (error != std::errc() || end != text.data() + text.size() || node < kFirstNode ||
      node > kLastNode) {
    return;
  }
  if (!visit.door.platform.NodeRunning(node)) return;
  std::string first = "`%Node " + std::to_string(node) + " is running already.";
  TurnAway(visit, setup, "turned away: node " + std::to_string(node) + " is running already",
           {first, "", "`3Two visits cannot share a node number: ask the sysop to look at",
            "`3the BBS's node set-up, then call again."});
}

}  // namespace

void StartUp(Visit& visit, const StartOptions& options) {
  Door& door = visit.door;
  SeedRandom(visit);
  DoorSetup setup;
  setup.NavigationKeys = true;
  setup.Title = "Zeltor Keldo v2.53";
  setup.TimeoutMarker = "**** TIMEOUT ****";
  if (options.Invalid) RunTimeError(201, options.InvalidWhy);
  setup.Telnet = RunSwitch(door, options.Telnet, "KELDO_TELNET");
  setup.Utf8 = RunSwitch(door, options.Utf8, "KELDO_UTF8");

  visit.Modules = ReadModuleList(door);
  visit.OwnEntry = static_cast<uint8_t>(visit.Modules.LastEntryNamed(kOwnExe));
  std::optional<CallerNames> caller;  // a drop-file start: the player is found by name
  if (options.DropFile) {
    DropFile drop = ReadDropFile(door, *options.DropFile);
    visit.UseParams(ParamsOf(drop, visit.OwnEntry));
    setup.Line = drop.Line;
    caller = drop.Caller;
  }
  visit.ModuleIndex =
      static_cast<int16_t>(ParamNumber(visit.Param(4), 0, 14, "parameter 4 (module index)"));
  if (visit.Modules.ExeName(visit.ModuleIndex) != kOwnExe) {
    EndModule(0, "module-list entry " + std::to_string(visit.ModuleIndex) + " of VOD.DAT is \"" +
                     ShownText(visit.Modules.ExeName(visit.ModuleIndex)) + "\", not " +
                     std::string(kOwnExe));
  }

  setup.GraphicsMode =
      static_cast<uint8_t>(ParamNumber(visit.Param(5), 0, 255, "parameter 5 (graphics)"));
  setup.ComPort =
      static_cast<uint8_t>(ParamNumber(visit.Param(7), 0, 255, "parameter 7 (COM port)"));
  bool test_mode = visit.TestMode();
  RefuseRunningNode(visit, setup);
  visit.PlayerFileName = test_mode ? game_file::kTestPlayers.name : game_file::kPlayers.name;

  Date today = door.clock.Today();
  visit.DateText = DateTextOf(today.year, today.month, today.day);
  // A game without the main program: the keywords that change what happens before DoorStart
  // reads the configuration.  Test mode changes no record, so it neither signs up nor turns
  // the day.
  std::optional<DoorConfig> early;
  std::optional<std::string> early_text;
  if (!test_mode) {
    CompleteSetup(visit, setup);
    early = PeekDoorConfig(door, setup.ConfigName, &early_text);
  }
  if (early && early->NewDay) {
    // Before any record is read, so the player starts the day with the others.
    StartNewDay(door, visit.PlayerFileName);
    visit.NewDayOn = true;
    visit.StartDay = today;
  }
  if (caller) {
    // REALNAMES ON lets the real name pick the record: read before DoorStart with the other
    // keywords that change what happens before it (a file that is missing or invalid leaves it
    // off, and DoorStart then stops the run as it always has).
    const MatchRules rules{.RealNames = early && early->RealNames};
    std::optional<int> found = FindCallersPlayer(door, visit.PlayerFileName, *caller, rules);
    if (!found && !(early && early->Enrol)) NoRecordFor(visit, setup, *caller);
    // ENROL ON: the caller becomes a new cop, then plays him as if he had had the record.
    if (!found) found = SignUp(visit, setup, *caller);
    visit.CurrentPlayer = static_cast<int16_t>(*found);
  } else {
    constexpr std::string_view kPlayer = "parameter 2 (player)";
    visit.CurrentPlayer =
        static_cast<int16_t>(test_mode ? ParamNumber(visit.Param(2), -32768, 32767, kPlayer)
                                       : ParamNumber(visit.Param(2), 0, 255, kPlayer));
  }
  visit.PlayerChosen = true;
  // Taken before the record is read: a node that read it before the other node wrote it back
  // would write old money over new.  Test mode writes no record back, so it needs none.
  if (!test_mode && !visit.Presence.Enter(door, visit.CurrentPlayer)) {
    AlreadyInAlley(visit, setup);
  }
  ReadPlayerRecord(door, test_mode ? "ziraved.dat" : visit.PlayerFileName, visit.CurrentPlayer,
                   visit.Record);
  visit.RecordLoaded = true;
  visit.AliasWidth = AliasWidthOf(visit.Record.Get(player::Alias));

  // A caller who signed up is on the line already.
  if (!door.exit_step().DoorStopInstalled) {
    CompleteSetup(visit, setup);
    // Read a moment ago, with no wait for the caller since (a sign-up reads it afresh); none
    // in test mode.
    setup.ConfigText = std::move(early_text);
    DoorStart(door, setup);
  }

  // The node number and the minutes are checked only now, in this order, so a value out of range
  // ends the run with the line open and, for the minutes, with the exit procedure installed.
  visit.NodeText = std::string(NodeTextOf(visit.Param(1)));
  uint8_t node_number = NodeParam(visit.Param(1));
  // Without a console to offer (a file of the socket's name that is no socket, say) the node
  // runs on; `keldo-admin attach` is the one to tell the sysop.
  door.platform.OfferConsole(node_number);
  visit.ModuleExitInstalled = true;

  SetSessionLimits(door, node_number, MinutesParam(visit.Param(6)));
  visit.Settings = ReadMaintenance(door);
  if (door.files.Exists(game_file::kAcademyPlayers.name) && !test_mode) LoadAcademyTimes(visit);

  SetBackground(door, 0);
  ShowScreen(door, "ALLEY");
  AlleyMenu(visit, PromptType::kPocket, PromptFlag::kNewLine);
  CommandLoop(visit);
}

}  // namespace keldo
