#include "door/door_start.h"

#include "base/module_end.h"
#include "door/door.h"
#include "door/door_output.h"

namespace keldo {
namespace {

LinkSettings SettingsOf(const Door& door) {
  LinkSettings settings;
  if (door.config.Socket) {
    settings.kind = LinkKind::kSocket;
  } else if (door.config.Fossil) {
    settings.kind = door.config.FossilReady ? LinkKind::kFossilReady : LinkKind::kFossil;
  } else if (door.config.Digi) {
    settings.kind = LinkKind::kDigi;
  } else {
    settings.kind = LinkKind::kUart;
  }
  settings.com_port = door.ComPort;
  settings.lock_baud = door.config.LockBaud;
  settings.com_device = door.config.ComDevice;
  settings.telnet = door.config.Telnet;
  settings.utf8 = door.config.Utf8;
  return settings;
}

}  // namespace

void DoorStart(Door& door, std::string_view config_name) {
  door.Ansi.Reset();
  door.AnsiLocal = false;
  door.StackedCommands.clear();
  door.DoorBusy = 0;
  door.HelpShown = false;
  door.StatusColorFore = 7;
  door.StatusColorBack = 1;
  door.RedrawStatus = true;
  door.DoorStopInstalled = true;

  ReadDoorConfig(door, config_name);
  door.LocalSession = door.ComPort == 0 || door.ForceLocal;

  ScreenModel& screen = door.screen;
  screen.SetWindow(1, ScreenModel::kRows);
  screen.SetTextColor(7);
  screen.SetBackground(0);
  screen.ClearWindow();
  screen.SetWindow(1, ScreenModel::kTextRows);

  door.SessionStart = door.clock.Now();

  if (!door.LocalSession) {
    LinkSettings settings = SettingsOf(door);
    door.link = door.platform.OpenLink(settings);
    if (!door.link) {
      WriteLocalLine(door, "");
      if (settings.kind == LinkKind::kFossil || settings.kind == LinkKind::kFossilReady) {
        WriteLocalLine(door, "Fossil was not initialized properly! You should change to INTERNAL");
        WriteLocalLine(door, "communications routines.");
      } else if (settings.kind == LinkKind::kDigi) {
        WriteLocalLine(door, "DigiDriver was not initialized properly!");
      }
      door.Sleep(3000);
      EndModule(0);
    }
    door.PortOpen = true;
    // Keys the caller typed before the door took the line (at the BBS's own prompts) would
    // otherwise answer the first prompt here.  Done before anything is sent, so a purge of the
    // line's output queue loses nothing of ours.
    door.link->Purge();
  }

  door.CurrentColor = 7;
  door.CurrentBackground = 0;
  if (door.GraphicsMode == 3) {
    SetColor(door, door.config.StatusFore);
    SetBackground(door, door.config.StatusBack);
  }

  door.TimeWatch = true;
  door.TimeAdjust = 0;
  while (door.console.PollKey()) {
  }
  door.CommandStacking = true;
}

void DoorStop(Door& door) {
  if (!door.LocalSession && door.link && door.PortOpen) {
    door.link->Drain();
    if (!door.config.FossilReady) door.link->Close();
    door.PortOpen = false;
  }
  door.screen.SetCursorVisible(true);
}

}  // namespace keldo
