#pragma once

#include <filesystem>

#include "assets.h"
#include "support/game_files.h"

namespace keldo::testing {

/// Writes the project's own pictures (assets/*.Ans, as built into keldo-admin) into `dir`.
/// For test files only: the pictures come with the admin library the tests link.
inline void WritePictures(const std::filesystem::path& dir) {
  for (const admin::Asset& asset : admin::Assets()) {
    WriteFile(dir / std::string(asset.name), asset.bytes);
  }
}

}  // namespace keldo::testing
