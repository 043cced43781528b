/*
 * Checks that each mode scope of a door sets its mode while it is alive and puts the earlier value
 * back when it is destroyed. A table gives each mode a function that reads it as a number and one
 * that runs a step inside a new scope, so three shared tests cover a normal exit, an exit by
 * module end, and nesting. Every test builds its own door, so no mode carries over. A last test
 * nests a scope that turns a mode off inside one that turned it on.
 */
#include "door/door_modes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/module_end.h"
#include "door/door.h"
#include "support/case_name.h"
#include "support/door_fixture.h"

namespace keldo {
namespace {

using testing::CaseName;
using testing::DoorFixture;

struct ModeCase {
  std::string name;
  // The mode's value as a number (0 when it is off).
  std::function<int(const Door&)> value;
  // Runs `step` inside a scope of the mode.
  std::function<void(Door&, const std::function<void()>&)> within;
  int on;  // the value inside the scope
};

class DoorModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(DoorModeTest, IsOnInsideItsScopeAndBackAfterwards) {
  const ModeCase& c = GetParam();
  DoorFixture f;
  // -1 is neither the off value nor any expected on value, so a step that was not run fails the
  // check below.
  int inside = -1;
  c.within(f.door, [&] { inside = c.value(f.door); });
  EXPECT_EQ(inside, c.on);
  EXPECT_EQ(c.value(f.door), 0);
}

TEST_P(DoorModeTest, IsPutBackWhenTheModuleEndsInsideItsScope) {
  const ModeCase& c = GetParam();
  DoorFixture f;
  // EndModule leaves the step by throwing ModuleEnd, which EndOf catches; the scope's destructor
  // runs during the unwinding and puts the mode back.
  ModuleEnd end = f.EndOf([&] { c.within(f.door, [] { EndModule(0); }); });
  EXPECT_EQ(end.code, 0);
  EXPECT_EQ(c.value(f.door), 0);
}

TEST_P(DoorModeTest, AnInnerScopePutsBackWhatTheOuterOneSet) {
  const ModeCase& c = GetParam();
  DoorFixture f;
  int between = -1;
  c.within(f.door, [&] {
    c.within(f.door, [] {});
    // Read after the inner scope is gone and before the outer one is. For the key context, an
    // inner scope that reset to 0 instead of the value it found would give 0 here, not 10.
    between = c.value(f.door);
  });
  EXPECT_EQ(between, c.on);
  EXPECT_EQ(c.value(f.door), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, DoorModeTest,
    ::testing::ValuesIn(std::vector<ModeCase>{
        {"KeyContext", [](const Door& d) { return static_cast<int>(d.input().HotKeyContext); },
         [](Door& d, const std::function<void()>& step) {
           ScopedKeyContext scope(d, KeyContext::kLineEditor);
           step();
         },
         10},
        {"AnsiLocal", [](const Door& d) { return d.output().AnsiLocal ? 1 : 0; },
         [](Door& d, const std::function<void()>& step) {
           ScopedAnsiLocal scope(d);
           step();
         },
         1},
        {"MaskInput", [](const Door& d) { return d.input().MaskInput ? 1 : 0; },
         [](Door& d, const std::function<void()>& step) {
           ScopedMaskInput scope(d);
           step();
         },
         1},
        {"DoorBusy", [](const Door& d) { return static_cast<int>(d.time().DoorBusy); },
         [](Door& d, const std::function<void()>& step) {
           ScopedDoorBusy scope(d);
           step();
         },
         1},
        {"NameInput", [](const Door& d) { return d.input().NameInput ? 1 : 0; },
         [](Door& d, const std::function<void()>& step) {
           SetupOf(d).NavigationKeys = true;  // as start-up sets it for a game with them
           ScopedNameInput scope(d);
           step();
         },
         1},
    }),
    CaseName<ModeCase>);

TEST(DoorModeTest, APlainScopeInsideAnAnsiScopeWritesPlainlyAndGivesTheModeBack) {
  DoorFixture f;
  ScopedAnsiLocal ansi(f.door);
  {
    ScopedAnsiLocal plain(f.door, false);
    EXPECT_FALSE(f.door.output().AnsiLocal);
  }
  EXPECT_TRUE(f.door.output().AnsiLocal);
}

}  // namespace
}  // namespace keldo
