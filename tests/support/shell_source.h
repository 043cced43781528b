#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace keldo::testing {

/// Runs /bin/sh in `dir` to source `file` (`. ./file`), as a sysop's script reading a log line
/// would, then prints the variables `names`, one per line; returns what it printed, with
/// "(shell status N)" after it when the shell failed.  Whatever the file runs, it runs in `dir`.
std::string SourcedByShell(const std::filesystem::path& dir, const std::string& file,
                           const std::vector<std::string>& names);

}  // namespace keldo::testing
