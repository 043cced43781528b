#include "data/new_day.h"

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/module_end.h"
#include "data/daily_flags.h"
#include "data/player_presence.h"
#include "data/player_record.h"
#include "door/door.h"
#include "lock/file_lock.h"

namespace keldo {
namespace {

// The new date is written to this file and renamed over kNewDayFile, so that the file is
// never half written and a link planted under either name is replaced, not followed.
constexpr std::string_view kNewDayTemp = game_file::kNewDayLeft.name;
constexpr size_t kNewDayFileLimit = 64;

int DayNumber(const Date& date) {
  return (date.year * 100 + date.month) * 100 + date.day;
}

std::string DateLine(const Date& date) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d\r\n", date.year, date.month, date.day);
  return text;
}

// The date kNewDayFile holds; nullopt when it is missing or holds none.
std::optional<Date> LastNewDay(Door& door) {
  std::optional<File> file = File::Open(door.files, kNewDayFile, OpenMode::kRead);
  if (!file) return std::nullopt;
  std::optional<std::string> text = file->ReadAll(kNewDayFileLimit);
  if (!text) return std::nullopt;
  Date date;
  char end = 0;
  if (std::sscanf(text->c_str(), "%4d-%2d-%2d%c", &date.year, &date.month, &date.day, &end) < 3 ||
      (end != 0 && end != '\r' && end != '\n')) {
    return std::nullopt;
  }
  if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31) return std::nullopt;
  return date;
}

void WriteNewDay(Door& door, const Date& today) {
  auto failed = [&] { RunTimeError(101, std::string(kNewDayFile) + " could not be written"); };
  std::optional<File> file = File::Open(door.files, kNewDayTemp, OpenMode::kFresh);
  if (!file) failed();
  bool written = file->Write(DateLine(today));
  if (!file->Close() || !written || !door.files.Rename(kNewDayTemp, kNewDayFile)) {
    door.files.Remove(kNewDayTemp);
    failed();
  }
}

}  // namespace

bool DayAfter(const Date& later, const Date& earlier) {
  return DayNumber(later) > DayNumber(earlier);
}

bool StartNewDay(Door& door, std::string_view file_name) {
  constexpr auto kSize = static_cast<int64_t>(PlayerRecord::kSize);
  const Date today = door.clock.Today();
  bool turned = false;
  WithOwnLock(door, file_name, true, [&](const FileLock& lock) {
    std::optional<Date> last = LastNewDay(door);
    if (last && !DayAfter(today, *last)) return true;
    File file = OpenChecked(door, lock, file_name, OpenMode::kReadWrite, "pf");
    int64_t records = file.Size() / kSize;
    std::vector<std::pair<int64_t, PlayerRecord>> changed;
    for (int64_t index = 0; index < records; ++index) {
      PlayerRecord record;
      if (file.ReadAt(index * kSize, record.bytes()) != kSize) {
        RunTimeError(100, std::string(file_name) + " could not be read");
      }
      if (IsFreeSlot(record) || !ClearDailyFlags(record)) continue;
      if (PlayerMarker(door, static_cast<int>(index)).state == MarkerState::kLive) continue;
      changed.emplace_back(index, record);
    }
    // Nothing is committed over another node's lock: the day is turned again from the start.
    if (lock.Lost()) return false;
    for (const auto& [index, record] : changed) {
      if (!file.WriteAt(index * kSize, record.bytes())) {
        RunTimeError(101, std::string(file_name) + " record " + std::to_string(index) +
                              " could not be written");
      }
    }
    if (!file.Close()) RunTimeError(101, std::string(file_name) + " could not be closed");
    // The date last: a failure before it leaves the day to be turned by the next visit.
    WriteNewDay(door, today);
    turned = true;
    return true;
  });
  return turned;
}

}  // namespace keldo
