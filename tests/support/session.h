#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/screen_model.h"
#include "support/scripted_platform.h"

namespace keldo::testing {

/// A directory of its own for one test, removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// One visit to the alley in-process: a temp game directory, the scripted platform (fake clock,
/// local keyboard, caller), a fixed seed.  Run() calls RunModule; afterwards the exit code, the
/// bytes the caller got, the local screen and the files can be inspected.
class Session {
 public:
  /// The parameters of a normal visit of player 5 on node 1 in colour on COM1; tests change
  /// single entries.
  static std::vector<std::string> NormalParams() { return {"1", "5", "0", "3", "3", "60", "1"}; }
  /// The same as a local session (COM port 0).
  static std::vector<std::string> LocalParams() { return {"1", "5", "0", "3", "3", "60", "0"}; }

  Session();

  int Run(const std::vector<std::string>& params);

  const std::filesystem::path& dir() const { return dir_.path(); }
  std::filesystem::path file(std::string_view name) const { return dir() / std::string(name); }
  ScriptedPlatform& platform() { return platform_; }
  ScriptedConsole& keyboard() { return platform_.scripted_console(); }
  ScreenModel& screen() { return platform_.scripted_console().screen(); }
  FakeClock& clock() { return platform_.fake_clock(); }
  /// Keys the caller types.
  void CallerTypes(std::string_view keys) { platform_.caller_keys += keys; }
  const std::string& received() const { return platform_.caller().received; }
  /// The local screen as text, rows joined by '\n'.
  std::string ScreenText() { return screen().Text(); }

 private:
  TempDir dir_;
  ScriptedPlatform platform_;
};

}  // namespace keldo::testing
