#pragma once

#include <memory>

#include "door/door.h"

namespace keldo {

// The door layer's write access to a Door.  Included by door/ and by the tests' fixtures only
// (scripts/check-layers refuses it anywhere else): the layers above read the state through
// Door's accessors and change it through the door's operations.  Door declares these functions
// its friends; they are defined here only, so a file that calls one without this header does not
// compile.

inline DoorSetup& SetupOf(Door& door) {
  return door.setup_;
}
inline DoorConfig& ConfigOf(Door& door) {
  return door.config_;
}
inline std::unique_ptr<Link>& LinkSlotOf(Door& door) {
  return door.link_;
}
inline std::unique_ptr<SessionRecorder>& RecorderSlotOf(Door& door) {
  return door.recorder_;
}
inline DoorOutput& OutputOf(Door& door) {
  return door.output_;
}
inline DoorInput& InputOf(Door& door) {
  return door.input_;
}
inline DoorTime& TimeOf(Door& door) {
  return door.time_;
}
inline DoorExit& ExitOf(Door& door) {
  return door.exit_;
}

}  // namespace keldo
