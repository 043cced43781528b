#include "data/academy_times.h"

#include <limits>
#include <optional>

#include "base/game_files.h"
#include "base/module_end.h"
#include "base/text.h"
#include "data/read_or_create.h"
#include "door/door.h"
#include "lock/file_lock.h"

namespace keldo {
namespace {

constexpr size_t kNameWidth = 20;
// The most Highs.dat may hold, 1 MiB, where its six lines take under a hundred bytes.  A larger
// file is refused as unreadable, not read into memory.
constexpr size_t kHighsLimit = size_t{1} << 20;
constexpr std::array<int16_t, kAcademyEvents> kDefaultTimes = {7722, 7000, 9999};

// The lines of a text file: split at LF, a CR before it dropped, nothing after a Ctrl-Z.
std::array<std::string_view, 2 * kAcademyEvents> SixLines(std::string_view text) {
  text = text.substr(0, text.find('\x1a'));
  std::array<std::string_view, 2 * kAcademyEvents> lines{};
  for (std::string_view& line : lines) {
    if (text.empty()) break;
    size_t end = text.find('\n');
    line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return lines;
}

// A time line: blanks, then a decimal number up to the next blank; the rest of the line is
// ignored.  Anything else, or a number outside 16 bits, is 0, so a damaged file never stops
// the visit.
int16_t TimeOf(std::string_view line) {
  size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) return 0;
  line.remove_prefix(start);
  line = line.substr(0, line.find_first_of(" \t"));
  int64_t value = WholeNumber(line);
  if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max()) {
    return 0;
  }
  return static_cast<int16_t>(value);
}

}  // namespace

std::array<BestTime, kAcademyEvents> ParseBestTimes(std::string_view text) {
  auto lines = SixLines(text);
  std::array<BestTime, kAcademyEvents> times;
  for (size_t event = 0; event < kAcademyEvents; ++event) {
    times[event].Holder = std::string(lines[2 * event].substr(0, kNameWidth));
    times[event].Time = TimeOf(lines[2 * event + 1]);
  }
  return times;
}

std::array<BestTime, kAcademyEvents> LoadBestTimes(Door& door, std::string_view alias) {
  std::array<BestTime, kAcademyEvents> times;
  ReadOrCreate(
      door, game_file::kAcademyRecords.name, "data",
      [&](const File& file) {
        std::optional<std::string> text = file.ReadAll(kHighsLimit);
        if (!text)
          RunTimeError(100, std::string(game_file::kAcademyRecords.name) + " could not be read");
        times = ParseBestTimes(*text);
      },
      [&] {
        // A new file: the player holds every record, at the default times.
        std::string text = NewBestTimesText(alias);
        times = ParseBestTimes(text);
        return text;
      });
  return times;
}

std::string NewBestTimesText(std::string_view holder) {
  std::string text;
  for (size_t event = 0; event < kAcademyEvents; ++event) {
    text += std::string(holder.substr(0, kNameWidth)) + "\r\n" +
            NumTextPlain(kDefaultTimes[event]) + "\r\n";
  }
  return text;
}

std::array<int16_t, kAcademyEvents> LoadAcademyTimes(Door& door, int player) {
  FileLock lock = LockFile(door, game_file::kAcademyPlayers.name, true);
  File file = OpenChecked(door, lock, game_file::kAcademyPlayers.name, OpenMode::kRead, "qf");
  std::array<int16_t, kAcademyEvents> times{};
  int64_t records = file.Size() / static_cast<int64_t>(AcademyPlayer::kSize);
  if (player < 0 || player >= records) return times;
  AcademyPlayer record;
  if (file.ReadAt(player * static_cast<int64_t>(AcademyPlayer::kSize), record.bytes()) !=
      static_cast<int64_t>(AcademyPlayer::kSize)) {
    RunTimeError(100, std::string(game_file::kAcademyPlayers.name) + " record " +
                          std::to_string(player) + " could not be read");
  }
  times[kBarricade] = record.Get(academy::BarricadeTime);
  times[kMileRun] = record.Get(academy::MileRunTime);
  times[kRopeClimb] = record.Get(academy::RopeClimbTime);
  return times;
}

}  // namespace keldo
