#include "startup/start_up.h"

#include "alley/alley_menu.h"
#include "alley/command_loop.h"
#include "base/module_end.h"
#include "base/text.h"
#include "data/academy_times.h"
#include "data/maintenance.h"
#include "data/module_list.h"
#include "data/player_file.h"
#include "door/door.h"
#include "door/door_output.h"
#include "door/door_start.h"
#include "door/screen_file.h"
#include "game/visit.h"
#include "startup/command_line.h"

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
  visit.random.Seed(static_cast<uint32_t>(((now.hour * 60 + now.minute) * 60 + now.second) * 100 +
                                          now.hundredths));
}

void MeasureAlias(Visit& visit) {
  std::string alias = visit.Record.Get(player::Alias);
  int ticks = 0;
  for (char c : alias) ticks += c == '`';
  int width = static_cast<int>(alias.size()) - 2 * ticks;
  visit.AliasWidth = static_cast<uint8_t>(width < 0 ? 0 : width);
  visit.AliasCodeChars = static_cast<int16_t>(2 * ticks);
}

// The academy's records first (Highs.dat is created when missing, held by the player's alias with
// its control bytes made blanks, so no line end in it splits the file's lines), then the player's
// own times.
void LoadAcademyTimes(Visit& visit) {
  visit.Academy.BestTimes = LoadBestTimes(visit.door, ShownText(visit.Record.Get(player::Alias)));
  visit.Academy.AcademyTimes = keldo::LoadAcademyTimes(visit.door, visit.CurrentPlayer);
}

}  // namespace

void StartUp(Visit& visit) {
  Door& door = visit.door;
  SeedRandom(visit);
  DoorSetup setup;
  setup.NavigationKeys = true;
  setup.Title = "Zeltor Keldo v2.53";
  setup.TimeoutMarker = "**** TIMEOUT ****";

  visit.Modules = ReadModuleList(door);
  visit.OwnEntry = static_cast<uint8_t>(visit.Modules.LastEntryNamed(kOwnExe));
  visit.ModuleIndex = static_cast<int16_t>(ParamNumber(visit.Param(4), 0, 14));
  if (visit.Modules.ExeName(visit.ModuleIndex) != kOwnExe) EndModule(0);

  setup.GraphicsMode = static_cast<uint8_t>(ParamNumber(visit.Param(5), 0, 255));
  setup.ComPort = static_cast<uint8_t>(ParamNumber(visit.Param(7), 0, 255));
  bool test_mode = visit.TestMode();
  visit.PlayerFileName = test_mode ? "ZIRAVED.DAT" : "ZELTOR.DAT";

  Date today = door.clock.Today();
  visit.DateText = DateTextOf(today.year, today.month, today.day);
  visit.CurrentPlayer = static_cast<int16_t>(test_mode ? ParamNumber(visit.Param(2), -32768, 32767)
                                                       : ParamNumber(visit.Param(2), 0, 255));
  ReadPlayerRecord(door, test_mode ? "ziraved.dat" : visit.PlayerFileName, visit.CurrentPlayer,
                   visit.Record);
  MeasureAlias(visit);

  setup.User = &visit;
  setup.ForceLocal = visit.Param(3) == "1";
  setup.ConfigName = test_mode ? std::string("ZA.0") : "ZR." + visit.Param(1);
  DoorStart(door, setup);

  // The node number and the minutes are checked only now, in this order, so a value out of range
  // ends the run with the line open and, for the minutes, with the exit procedure installed.
  visit.NodeText = visit.Param(1).substr(0, 3);
  auto node_number = static_cast<uint8_t>(ParamNumber(visit.NodeText, 0, 255));
  // Without a console to offer (the same node number running twice, say) the node runs on;
  // `keldo-admin attach` is the one to tell the sysop.
  std::string no_console;
  door.platform.OfferConsole(node_number, &no_console);
  visit.ModuleExitInstalled = true;

  SetSessionLimits(door, node_number,
                   static_cast<int16_t>(ParamNumber(visit.Param(6), -32768, 32767)));
  visit.Settings = ReadMaintenance(door);
  if (door.files.Exists("zpa.dat") && !test_mode) LoadAcademyTimes(visit);

  SetBackground(door, 0);
  ShowScreen(door, "ALLEY");
  AlleyMenu(visit, PromptType::kPocket, PromptFlag::kNewLine);
  CommandLoop(visit);
}

}  // namespace keldo
