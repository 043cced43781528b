#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "base/module_end.h"
#include "door/door.h"
#include "door/door_state.h"
#include "support/scripted_platform.h"
#include "support/session.h"

namespace keldo::testing {

/// Makes `door` remote, as DoorStart does with a caller's line: its output goes to `link`.
/// Returns the link, for the caller's side of the test.
template <typename CallerLink>
CallerLink& Remote(Door& door, std::unique_ptr<CallerLink> link) {
  CallerLink& ref = *link;
  OutputOf(door).LocalSession = false;
  LinkSlotOf(door) = std::move(link);
  return ref;
}

/// Makes `door` remote with a scripted caller.
inline ScriptedLink& Remote(Door& door) {
  return Remote(door, std::make_unique<ScriptedLink>());
}

/// `door` runs `user`'s game, as start-up makes it.
inline void Plays(Door& door, DoorUser& user) {
  SetupOf(door).User = &user;
}

/// A door on a scripted platform in its own temp directory, for tests of single operations.
struct DoorFixture {
  DoorFixture() : platform(dir.path()), door(platform) {}

  /// Makes the door remote: output goes to a scripted caller.
  ScriptedLink& Remote() { return testing::Remote(door); }

  /// The door runs `user`'s game, as start-up makes it.
  void Plays(DoorUser& user) { testing::Plays(door, user); }

  // The door's state, for a test to set as a started door would have it.
  DoorSetup& setup() { return SetupOf(door); }
  DoorConfig& config() { return ConfigOf(door); }
  DoorOutput& output() { return OutputOf(door); }
  DoorInput& input() { return InputOf(door); }
  DoorTime& time() { return TimeOf(door); }
  DoorExit& exit_step() { return ExitOf(door); }

  /// Runs `step` and returns how the module ended; fails the test when it did not end.
  template <typename Step>
  ModuleEnd EndOf(Step step) {
    try {
      step();
    } catch (const ModuleEnd& end) {
      return end;
    }
    ADD_FAILURE() << "the module did not end";
    return ModuleEnd{-1, false, {}};
  }

  ScreenModel& screen() { return platform.scripted_console().screen(); }
  std::filesystem::path file(std::string_view name) const { return dir.path() / std::string(name); }

  TempDir dir;
  ScriptedPlatform platform;
  Door door;
};

}  // namespace keldo::testing
