#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "base/module_end.h"
#include "door/door.h"
#include "platform/platform.h"
#include "platform/real_clock.h"

namespace keldo::admin {

/// The machine as a tool sees it: the system clock, no screen, no caller, the game directory.
class ToolPlatform : public Platform {
 public:
  explicit ToolPlatform(std::filesystem::path dir) : dir_(std::move(dir)) {}
  Clock& clock() override { return clock_; }
  LocalConsole& console() override { return console_; }
  const DataDir& data_dir() const override { return dir_; }
  std::optional<std::string> GetEnv(const char* /*name*/) const override { return std::nullopt; }
  std::unique_ptr<Link> OpenLink(const LinkSettings& /*settings*/) override { return nullptr; }

 private:
  RealClock clock_;
  HeadlessConsole console_;
  DataDir dir_;
};

/// A game directory for a tool: a door with no caller, so that every file is read and written
/// with the module's own code, under the same lock protocol as every node.
class GameDir {
 public:
  explicit GameDir(std::filesystem::path dir) : platform_(std::move(dir)), door_(platform_) {}

  Door& door() { return door_; }

  /// Runs `step`; the end the module's code raised in it (11 a file that cannot be opened, 100
  /// a record past the end, 101 a failed write), or nullopt when it ran through.
  std::optional<ModuleEnd> Run(const std::function<void()>& step);

 private:
  ToolPlatform platform_;
  Door door_;
};

/// A message on `err` and false when `dir` is not a directory.
bool CheckGameDir(const std::filesystem::path& dir, std::ostream& err);

/// For the subcommands on a game's file: a message on `err` and false when `dir` is not a
/// directory or has no file `name` (checked first, so that the lock protocol's report of a
/// missing file, ZR.ERR, is never left in the game).
bool CheckGameFile(const std::filesystem::path& dir, std::string_view name, std::ostream& err);

/// A line for people about an end the module's code raised on file `name`.
std::string EndText(const ModuleEnd& end, std::string_view name);

}  // namespace keldo::admin
