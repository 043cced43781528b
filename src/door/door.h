#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "door/ansi_interpreter.h"
#include "door/door_config.h"
#include "door/door_user.h"
#include "door/key_context.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace keldo {

/// The door layer's state for one run: what the caller and the sysop see and type, the session's
/// limits, and the platform underneath.  Game code passes it by reference.
class Door {
 public:
  explicit Door(Platform& platform);

  Platform& platform;
  Clock& clock;
  LocalConsole& console;
  ScreenModel& screen;
  DataDir files;
  std::unique_ptr<Link> link;  // null in a local session
  DoorConfig config;

  // Set by start-up before DoorStart.
  uint8_t ComPort = 0;
  uint8_t GraphicsMode = 0;
  bool ForceLocal = false;  // the test flag "1"

  // Output.
  uint8_t CurrentColor = 7;
  uint8_t CurrentBackground = 0;
  bool LocalSession = true;
  bool ColorDisplay = true;
  bool AnsiLocal = false;
  AnsiInterpreter Ansi;

  // Input.
  uint8_t LastKey = 0;
  bool KeyFromRemote = false;
  KeyContext HotKeyContext = KeyContext::kNone;
  std::string StackedCommands;
  std::string InputResult;
  bool MaskInput = false;
  struct {
    bool up = false;
    bool down = false;
    bool minus = false;
  } NavigationFlags;
  bool NavigationKeys = false;
  bool CommandStacking = false;
  int LastActivity = 0;  // minute of the day of the last key or menu wait

  // Time limit, status line and sysop keys.
  int16_t TimeAllowed = 0;
  TimeOfDay SessionStart;
  int16_t TimeAdjust = 0;
  bool TimeWatch = false;  // set by DoorStart: before it there is no session to time
  uint8_t StatusColorFore = 7;
  uint8_t StatusColorBack = 1;
  bool RedrawStatus = true;
  bool HelpShown = false;
  int LastShownSeconds = 999;
  uint8_t DoorBusy = 0;
  std::string TimeoutMarker;
  std::string Title;
  uint8_t NodeNumber = 0;

  /// The lock protocol as first worded (see LockFile), when the platform asks for it.
  bool LiteralLockRule = false;

  // The exit step and the port.
  bool DoorStopInstalled = false;
  bool PortOpen = false;

  /// The game this door runs, for the names and money it shows and the keys chosen; none until
  /// start-up has read the player's record.
  DoorUser* User = nullptr;

  /// Shows the local screen, then sleeps.
  void Sleep(int ms);
};

}  // namespace keldo
