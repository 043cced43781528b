#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_record.h"
#include "data/module_list.h"

namespace keldo::admin {

/// One file of a game directory as a writer makes it.
struct FileBytes {
  std::string name;
  std::string bytes;
};

template <size_t N>
std::string BytesOf(const ByteRecord<N>& record) {
  return {reinterpret_cast<const char*>(record.bytes().data()), N};
}

/// The module list of a game whose alley is entry 1 ("KELDO.EXE", the menu's way back named
/// MAIN STREET), every other entry empty.
ModuleList AlleyModuleList();

/// The files every game directory holds whatever its players: the maintenance settings and the
/// pictures (the module list is the caller's, from AlleyModuleList).
std::vector<FileBytes> CommonGameFiles();

/// Creates `dir` when missing and writes each file into it anew: created exclusively, so a file
/// or a link that stands under the name (in any case) is kept as it is, never followed and never
/// truncated.  False with a message in `error` when a file cannot be created or written.
bool WriteGameFiles(const std::filesystem::path& dir, const std::vector<FileBytes>& files,
                    std::string* error);

}  // namespace keldo::admin
