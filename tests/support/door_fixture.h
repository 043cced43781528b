#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "base/module_end.h"
#include "door/door.h"
#include "door/door_state.h"
#include "support/scripted_platform.h"
#include "support/session.h"

namespace keldo::testing {

/// A door on a scripted platform in its own temp directory, for tests of single operations.
struct DoorFixture {
  DoorFixture() : platform(dir.path()), door(platform) {}

  /// Makes the door remote: output goes to a scripted caller.
  ScriptedLink& Remote() {
    auto link = std::make_unique<ScriptedLink>();
    ScriptedLink& ref = *link;
    output().LocalSession = false;
    LinkSlotOf(door) = std::move(link);
    return ref;
  }

  /// The door runs `user`'s game, as start-up makes it.
  void Plays(DoorUser& user) { setup().User = &user; }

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
