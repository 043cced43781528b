#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "base/module_end.h"
#include "door/door.h"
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
    door.LocalSession = false;
    door.link = std::move(link);
    return ref;
  }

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
