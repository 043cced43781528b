/*
 * Builds the starting contents of a game directory in memory and writes them out. CommonGameFiles
 * pairs each name with its bytes, callers may add files of their own, and WriteGameFiles goes
 * through the list in order. It stops at the first failure, leaving the files already written in
 * place.
 */
#include "game_writer.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include "assets.h"
#include "base/game_files.h"
#include "data/maintenance.h"
#include "platform/files.h"

namespace keldo::admin {

ModuleList AlleyModuleList() {
  ModuleList modules = ModuleList::Defaults();
  modules.SetMenuName(1, "MAIN STREET");
  modules.SetExeName(1, "KELDO.EXE");
  return modules;
}

std::vector<FileBytes> CommonGameFiles() {
  Maintenance settings;
  settings.Set(maintenance::AtmStealPercent, int32_t{5});
  settings.Set(maintenance::AtmHackLimit, int32_t{3});
  settings.Set(maintenance::MaxHealth, int32_t{150});
  std::vector<FileBytes> files = {{std::string(game_file::kMaintenance.name), BytesOf(settings)}};
  for (const Asset& asset : Assets()) {
    files.push_back({std::string(asset.name), std::string(asset.bytes)});
  }
  return files;
}

bool WriteGameFiles(const std::filesystem::path& dir, const std::vector<FileBytes>& files,
                    std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    *error = dir.string() + ": " + ec.message();
    return false;
  }
  DataDir data(dir);
  for (const FileBytes& out : files) {
    std::optional<File> file = File::Open(data, out.name, OpenMode::kCreateNew);
    if (!file) {
      // A name already taken is no failure, so a later run over the same directory adds just the
      // absent files.
      if (errno == EEXIST || data.Identity(out.name)) continue;
      *error = (dir / out.name).string() + ": " + std::strerror(errno);
      return false;
    }
    bool ok = file->Write(out.bytes);
    // Close stands on the left so that it runs even after a failed write; its own failure counts
    // too.
    ok = file->Close() && ok;
    if (!ok) {
      *error = (dir / out.name).string() + ": cannot be written";
      return false;
    }
  }
  return true;
}

}  // namespace keldo::admin
