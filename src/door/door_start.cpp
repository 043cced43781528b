#include "door/door_start.h"

#include <optional>
#include <string>

#include "base/game_files.h"
#include "base/module_end.h"
#include "door/door.h"
#include "door/door_config.h"
#include "door/door_output.h"
#include "door/door_state.h"
#include "door/recording_link.h"
#include "door/time_check.h"

namespace keldo {
namespace {

// The line a drop file names, with the configuration's driver for a serial line.  A drop file
// that names no line (door32.sys comm type 0, DOOR.SYS COM0:) has the caller on standard
// input/output: that is what Linux BBSes that run doors on a pty they create write, and it
// cannot tell the sysop's own terminal from the caller's pty (see IsLocalSession).
void ApplyDropLine(const DropLine& line, const DoorConfig& config, LinkSettings& settings) {
  if (config.Fossil || line.LineKind == DropLine::Kind::kLocal) {
    settings.kind = config.FossilReady ? LinkKind::kFossilReady : LinkKind::kFossil;
  } else if (line.LineKind == DropLine::Kind::kSocket) {
    settings.kind = LinkKind::kSocket;
    settings.telnet = true;
  } else {
    settings.kind = config.Digi ? LinkKind::kDigi : LinkKind::kUart;
  }
  settings.com_port = line.Port;
  if (line.LineKind == DropLine::Kind::kTtyFd) {
    settings.com_device = "/dev/fd/" + std::to_string(line.Port);
  }
}

// `port`: the port DoorStart settled on, used when no drop file names the line.
LinkSettings SettingsOf(const Door& door, uint8_t port) {
  const DoorConfig& config = door.config();
  const DoorSetup& setup = door.setup();
  LinkSettings settings;
  settings.lock_baud = config.LockBaud;
  settings.com_device = config.ComDevice;
  settings.telnet = config.Telnet;
  settings.utf8 = config.Utf8;
  if (setup.Line) {
    ApplyDropLine(*setup.Line, config, settings);
  } else if (config.Socket) {
    settings.kind = LinkKind::kSocket;
  } else if (config.Fossil) {
    settings.kind = config.FossilReady ? LinkKind::kFossilReady : LinkKind::kFossil;
  } else if (config.Digi) {
    settings.kind = LinkKind::kDigi;
  } else {
    settings.kind = LinkKind::kUart;
  }
  if (!setup.Line) settings.com_port = port;
  settings.telnet = setup.Telnet.value_or(settings.telnet);
  settings.utf8 = setup.Utf8.value_or(settings.utf8);
  settings.local_screen = config.LocalScreen;
  return settings;
}

// Whether the run is a local session, with no caller's line: the terminal is the sysop's, and
// whoever types there has the sysop's keys.  In the seven-parameter start `port` 0 (the
// parameter's, or COMPORT's) says so.  In a drop-file start only the sysop's configuration may
// say so: COMPORT 0 with a drop file that names no line.  The drop file alone never does, as a
// BBS writes "local" for a caller on the pty it runs the door on.
bool IsLocalSession(const Door& door, uint8_t port) {
  const DoorSetup& setup = door.setup();
  if (setup.ForceLocal) return true;
  if (!setup.Line) return port == 0;
  return setup.Line->LineKind == DropLine::Kind::kLocal && door.config().ComPort == 0;
}

void Bells(Door& door) {
  door.screen.Write(7);
  door.screen.Write(7);
}

// The caller's line as the sysop's log names it.
std::string LineName(const LinkSettings& settings) {
  switch (settings.kind) {
    case LinkKind::kFossil:
    case LinkKind::kFossilReady:
      return "standard input/output";
    case LinkKind::kSocket:
      return "socket on descriptor " + std::to_string(settings.com_port);
    case LinkKind::kUart:
    case LinkKind::kDigi:
      break;
  }
  // A device path takes precedence over the port number. Ports count from 1 but ttyS devices from
  // 0, so port 1 is /dev/ttyS0.
  if (!settings.com_device.empty()) return settings.com_device;
  return "/dev/ttyS" + std::to_string(settings.com_port - 1);
}

// The text of `config_name`, or of ddplus.ctl when it cannot be opened.
std::optional<std::string> ConfigText(Door& door, std::string_view config_name) {
  std::optional<File> file = File::Open(door.files, config_name, OpenMode::kRead);
  if (!file) file = File::Open(door.files, game_file::kSharedConfig.name, OpenMode::kRead);
  if (!file) return std::nullopt;
  return file->ReadAll(kConfigFileLimit);
}

}  // namespace

std::optional<DoorConfig> PeekDoorConfig(Door& door, std::string_view config_name,
                                         std::optional<std::string>* text_read) {
  std::optional<std::string> text = ConfigText(door, config_name);
  if (text_read != nullptr) *text_read = text;
  if (!text) return std::nullopt;
  DoorConfigParse parse = ParseDoorConfig(*text);
  if (parse.error != DoorConfigError::kNone) return std::nullopt;
  return parse.config;
}

void ReadDoorConfig(Door& door, std::string_view config_name, std::optional<std::string> text) {
  if (!text) text = ConfigText(door, config_name);
  if (!text) {
    Bells(door);
    std::string line = "ERROR: Configuration file, ";
    line += config_name;
    line += ", is missing!";
    WriteLocalLine(door, line);
    Bells(door);
    door.Sleep(2000);
    RunTimeError(103, "configuration file " + std::string(config_name) +
                          " (or ddplus.ctl) is missing or cannot be read");
  }
  DoorConfigParse parse = ParseDoorConfig(*text);
  // The lines before an invalid value stay applied, as the module ends with them in place.
  ConfigOf(door) = parse.config;
  if (parse.config.ColorDisplay) OutputOf(door).ColorDisplay = *parse.config.ColorDisplay;
  if (parse.error != DoorConfigError::kNone) {
    Bells(door);
    WriteLocalLine(door, "ERROR: Invalid parameter");
    Bells(door);
    door.Sleep(2000);
    EndModule(0, "configuration file: invalid value for " + std::string(KeywordOf(parse.error)));
  }
}

void DoorStart(Door& door, const DoorSetup& setup) {
  SetupOf(door) = setup;
  NoteActivity(door);
  ExitOf(door).DoorStopInstalled = true;

  ReadDoorConfig(door, setup.ConfigName, std::move(SetupOf(door).ConfigText));
  SetupOf(door).ConfigText.reset();
  const uint8_t port = door.config().ComPort.value_or(setup.ComPort);
  DoorOutput& output = OutputOf(door);
  output.LocalSession = IsLocalSession(door, port);

  ScreenModel& screen = door.screen;
  screen.SetWindow(1, ScreenModel::kRows);
  screen.SetTextColor(7);
  screen.SetBackground(0);
  screen.ClearWindow();
  screen.SetWindow(1, ScreenModel::kTextRows);

  TimeOf(door).SessionStart = door.clock.Now();

  if (!output.LocalSession) {
    LinkSettings settings = SettingsOf(door, port);
    std::unique_ptr<Link>& link = LinkSlotOf(door);
    link = door.platform.OpenLink(settings);
    if (!link) {
      WriteLocalLine(door, "");
      if (settings.kind == LinkKind::kFossil || settings.kind == LinkKind::kFossilReady) {
        WriteLocalLine(door, "Fossil was not initialized properly! You should change to INTERNAL");
        WriteLocalLine(door, "communications routines.");
      } else if (settings.kind == LinkKind::kDigi) {
        WriteLocalLine(door, "DigiDriver was not initialized properly!");
      }
      door.Sleep(3000);
      EndModule(0, "the caller's line (" + LineName(settings) + ") did not open");
    }
    ExitOf(door).PortOpen = true;
    StartRecording(door);
    output.ClearHome = settings.utf8 || door.config().ClearHome;
    // Keys the caller typed before the door took the line (at the BBS's own prompts) would
    // otherwise answer the first prompt here.  The link drops the line's queues before it sends
    // what it holds (its telnet offers), so the purge loses nothing of ours.
    link->Purge();
  }

  if (setup.GraphicsMode == 3) {
    SetColor(door, door.config().StatusFore);
    SetBackground(door, door.config().StatusBack);
  }

  TimeOf(door).TimeWatch = true;
  while (door.console.PollKey()) {
  }
  InputOf(door).CommandStacking = true;
}

void SetTimeLimits(Door& door, uint8_t node_number, int16_t time_allowed) {
  TimeOf(door).NodeNumber = node_number;
  TimeOf(door).TimeAllowed = time_allowed;
}

void SetSessionLimits(Door& door, uint8_t node_number, int16_t time_allowed) {
  SetTimeLimits(door, node_number, time_allowed);
  OpenRecording(door);
}

void DoorStop(Door& door) {
  // Clearing PortOpen inside makes a second call skip the drain and close.
  if (!door.output().LocalSession && door.link() && door.exit_step().PortOpen) {
    door.link()->Drain();
    // Under FossilReady the line is drained but left open.
    if (!door.config().FossilReady) door.link()->Close();
    ExitOf(door).PortOpen = false;
  }
  CloseRecording(door);
  door.screen.SetCursorVisible(true);
}

}  // namespace keldo
