#pragma once

#include <memory>

#include "door/door.h"

namespace keldo {

/// The door layer's write access to a Door.  Included by door/ and by the tests' fixtures only
/// (scripts/check-layers refuses it anywhere else in src/): the layers above read the state
/// through Door's accessors and change it through the door's operations.
struct DoorState {
  static DoorSetup& Setup(Door& door) { return door.setup_; }
  static DoorConfig& Config(Door& door) { return door.config_; }
  static std::unique_ptr<Link>& LinkSlot(Door& door) { return door.link_; }
  static std::unique_ptr<SessionRecorder>& RecorderSlot(Door& door) { return door.recorder_; }
  static DoorOutput& Output(Door& door) { return door.output_; }
  static DoorInput& Input(Door& door) { return door.input_; }
  static DoorTime& Time(Door& door) { return door.time_; }
  static DoorExit& Exit(Door& door) { return door.exit_; }
};

inline DoorSetup& SetupOf(Door& door) {
  return DoorState::Setup(door);
}
inline DoorConfig& ConfigOf(Door& door) {
  return DoorState::Config(door);
}
inline std::unique_ptr<Link>& LinkSlotOf(Door& door) {
  return DoorState::LinkSlot(door);
}
inline std::unique_ptr<SessionRecorder>& RecorderSlotOf(Door& door) {
  return DoorState::RecorderSlot(door);
}
inline DoorOutput& OutputOf(Door& door) {
  return DoorState::Output(door);
}
inline DoorInput& InputOf(Door& door) {
  return DoorState::Input(door);
}
inline DoorTime& TimeOf(Door& door) {
  return DoorState::Time(door);
}
inline DoorExit& ExitOf(Door& door) {
  return DoorState::Exit(door);
}

}  // namespace keldo
