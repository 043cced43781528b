// What the existing readers' tests cannot stage without a fault plan: the moments between the
// look under the lock and the create, and a new file that cannot be written.
#include "data/read_or_create.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "support/door_fixture.h"
#include "support/game_files.h"

namespace keldo {
namespace {

using testing::ReadFile;
using testing::WriteFile;

TEST(ReadOrCreateTest, WhatGoesWrongAfterTheSecondLook) {
  const struct {
    const char* what;
    std::function<void(testing::DoorFixture&)> arrange;
    int code;
    bool run_time_error;
    std::optional<std::string> left;  // TOY.DAT afterwards; nullopt: none
    bool initial_asked;
  } cases[] = {
      // A node that takes no lock (or took ours for stale) creates the file just then: it is
      // not emptied, and this node stops at the open.
      {"another node creates it just before the create",
       [](testing::DoorFixture& f) {
         FaultPlan::Fault race;
         race.op = FileOp::kCreate;
         race.error = 0;
         race.name = "TOY.DAT";
         race.before = [&f] { WriteFile(f.file("TOY.DAT"), "theirs"); };
         f.platform.faults().Add(race);
       },
       11, false, "theirs", false},
      {"the new file cannot be written",
       [](testing::DoorFixture& f) { f.platform.faults().Fail(FileOp::kWrite, "TOY.DAT", ENOSPC); },
       101, true, "", true},
      {"the lock cannot be taken",
       [](testing::DoorFixture& f) {
         f.platform.faults().Fail(FileOp::kCreate, "TOY.DAX", EACCES);
       },
       11, false, std::nullopt, false},
  };
  for (const auto& c : cases) {
    testing::DoorFixture f;
    c.arrange(f);
    bool read = false;
    bool initial_asked = false;
    ModuleEnd end = f.EndOf([&] {
      ReadOrCreate(
          f.door, "TOY.DAT", "tf", [&](const File&) { read = true; },
          [&] {
            initial_asked = true;
            return std::string("ours");
          });
    });
    EXPECT_TRUE(f.platform.faults().AllDue()) << c.what;
    EXPECT_EQ(end.code, c.code) << c.what;
    EXPECT_EQ(end.run_time_error, c.run_time_error) << c.what;
    if (c.code == 11) {
      EXPECT_NE(f.screen().Text().find("Error: Opening tf -- Exiting at Errorlevel 11"),
                std::string::npos)
          << c.what;
    }
    EXPECT_FALSE(read) << c.what;
    EXPECT_EQ(initial_asked, c.initial_asked) << c.what;
    std::optional<std::string> left;
    if (std::filesystem::exists(f.file("TOY.DAT"))) left = ReadFile(f.file("TOY.DAT"));
    EXPECT_EQ(left, c.left) << c.what;
    EXPECT_FALSE(std::filesystem::exists(f.file("TOY.DAX"))) << c.what;
  }
}

}  // namespace
}  // namespace keldo
