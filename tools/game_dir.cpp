/*
 * Turns failures into values and messages for the commands: Run hands back a ModuleEnd thrown
 * inside a step, EndText words it for people, and the two checks report a wrong directory or an
 * absent file before a command opens anything.
 */
#include "game_dir.h"

#include "base/text.h"

namespace keldo::admin {

std::optional<ModuleEnd> GameDir::Run(const std::function<void()>& step) {
  try {
    // Only ModuleEnd is caught here; an exception of another type passes through to the caller.
    step();
  } catch (const ModuleEnd& end) {
    return end;
  }
  return std::nullopt;
}

bool CheckGameDir(const std::filesystem::path& dir, std::ostream& err) {
  // With an error_code the test does not throw: a path that cannot be examined counts as no
  // directory.
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) return true;
  err << "keldo-admin: " << dir.string() << " is not a game directory\n";
  return false;
}

bool CheckGameFile(const std::filesystem::path& dir, std::string_view name, std::ostream& err) {
  if (!CheckGameDir(dir, err)) return false;
  if (!FileExists(DataDir(dir), name)) {
    err << "keldo-admin: " << dir.string() << " has no " << name << '\n';
    return false;
  }
  return true;
}

std::string EndText(const ModuleEnd& end, std::string_view name) {
  std::string file(name);
  switch (end.code) {
    case 11:
      return file + " cannot be opened (or its lock taken)";
    case 100:
      return "no such record in " + file;
    case 101:
      return file + " cannot be written";
    default:
      return file + ": error " + std::to_string(end.code);
  }
}

}  // namespace keldo::admin
