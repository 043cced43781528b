#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "door/ansi_interpreter.h"
#include "door/caller_keys.h"
#include "door/door_config.h"
#include "door/door_setup.h"
#include "door/door_user.h"
#include "door/key_context.h"
#include "lock/lock_holder.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "recording/session_recorder.h"

namespace keldo {

/// What the caller and the sysop are shown.
struct DoorOutput {
  bool LocalSession = true;  // no caller's line: nothing is sent remotely
  bool ColorDisplay = true;  // the local screen shows colours
  bool ClearHome = false;    // a clear screen also sends the caller's cursor home
  /// The colour the caller's terminal is believed to show; every colour change is computed
  /// against it.  Written only by door_output.
  uint8_t CurrentColor = 7;
  uint8_t CurrentBackground = 0;
  /// Text for the local screen goes through the ANSI interpreter (ScopedAnsiLocal).
  bool AnsiLocal = false;
  AnsiInterpreter Ansi;
  bool FaultTold = false;  // the caller has been told the door ended on an error
};

/// The keys read and the line inputs.
struct DoorInput {
  uint8_t LastKey = 0;
  bool KeyFromRemote = false;
  /// Which screen waits for a key (ScopedKeyContext); ChooseKey and Pause set it back to kNone
  /// after an ordinary key.
  KeyContext HotKeyContext = KeyContext::kNone;
  std::string StackedCommands;
  std::string InputResult;
  bool MaskInput = false;  // InputLine echoes "*" (ScopedMaskInput)
  struct {
    bool up = false;
    bool down = false;
    bool minus = false;
  } NavigationFlags;
  bool CommandStacking = false;
  int LastActivity = 0;  // minute of the day of the last key or menu wait
  /// The caller's bytes decoded into key presses, and when the last byte came (milliseconds of
  /// the day), for the gap after an ESC.
  CallerKeys CallerBytes;
  int CallerByteMs = 0;
  /// InputWord is reading a name with the set-up's navigation keys: the caller's Up and Down
  /// are its navigation keys (ScopedNameInput).
  bool NameInput = false;
};

/// The time limit, the status line and the sysop's keys.
struct DoorTime {
  TimeOfDay SessionStart;
  int16_t TimeAllowed = 0;
  uint8_t NodeNumber = 0;  // named on the status line
  int16_t TimeAdjust = 0;  // minutes the sysop added or took away
  bool TimeWatch = false;  // set by DoorStart: before it there is no session to time
  bool RedrawStatus = true;
  bool HelpShown = false;
  int LastShownSeconds = 999;
  /// No inactivity limit and no chat while it is set (ScopedDoorBusy).
  bool DoorBusy = false;
};

/// The door's exit step and whether it has a caller's line to give back.
struct DoorExit {
  bool DoorStopInstalled = false;
  bool PortOpen = false;
};

/// The door layer's state for one run: what the caller and the sysop see and type, the session's
/// limits, and the platform underneath.  Game code passes it by reference and reads the state
/// through the accessors; only the door layer changes it (door/door_state.h), through the
/// operations of door/ and the scope types of door/door_modes.h.  The shared files' locks are
/// taken through it (LockHolder): it waits on its own clock and tells the sysop on its screen.
class Door : public LockHolder {
 public:
  explicit Door(Platform& platform);

  Platform& platform;
  Clock& clock;
  LocalConsole& console;
  ScreenModel& screen;
  DataDir files;

  const DoorSetup& setup() const { return setup_; }
  const DoorConfig& config() const { return config_; }
  const DoorOutput& output() const { return output_; }
  const DoorInput& input() const { return input_; }
  const DoorTime& time() const { return time_; }
  const DoorExit& exit_step() const { return exit_; }
  /// The caller's line; null in a local session.
  Link* link() const { return link_.get(); }
  /// The game this door runs; none until start-up has read the player's record.
  DoorUser* User() const { return setup_.User; }

  /// Shows the local screen, then sleeps.
  void Sleep(int ms);

  const DataDir& lock_dir() const override { return files; }
  void LockWait(int ms) override { Sleep(ms); }
  void SayLocally(std::string_view line) override;
  void TellCallerOfFault() override;
  const LockRule* lock_rule() const override { return platform.lock_rule(); }

 private:
  // The door layer's write access (door/door_state.h, where they are defined).
  friend inline DoorSetup& SetupOf(Door& door);
  friend inline DoorConfig& ConfigOf(Door& door);
  friend inline std::unique_ptr<Link>& LinkSlotOf(Door& door);
  friend inline std::unique_ptr<SessionRecorder>& RecorderSlotOf(Door& door);
  friend inline DoorOutput& OutputOf(Door& door);
  friend inline DoorInput& InputOf(Door& door);
  friend inline DoorTime& TimeOf(Door& door);
  friend inline DoorExit& ExitOf(Door& door);

  DoorSetup setup_;
  DoorConfig config_;
  // The recording of the caller stream (RECORD), when there is one; the link holds on to it, so
  // it is declared first and outlives the link.
  std::unique_ptr<SessionRecorder> recorder_;
  std::unique_ptr<Link> link_;
  DoorOutput output_;
  DoorInput input_;
  DoorTime time_;
  DoorExit exit_;
};

}  // namespace keldo
