#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace keldo::testing {

/// One player's own academy times: Barricade, Mile Run, Rope Climb.
using OwnTimes = std::array<int16_t, 3>;

/// zpa.dat with one 35-byte record per entry; the bytes this module does not read hold a
/// pattern, so a reader that takes the wrong offset shows it.
std::string AcademyFileBytes(const std::vector<OwnTimes>& players);
void WriteAcademyFile(const std::filesystem::path& path, const std::vector<OwnTimes>& players);

/// Highs.dat as the academy writes it: each holder's name and time on CR LF lines.
void WriteHighs(const std::filesystem::path& path,
                const std::array<std::pair<std::string, int>, 3>& records);

}  // namespace keldo::testing
