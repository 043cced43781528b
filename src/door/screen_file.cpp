#include "door/screen_file.h"

#include <string>
#include <vector>

#include "base/module_end.h"
#include "base/text.h"
#include "door/door.h"
#include "door/door_modes.h"
#include "door/door_output.h"
#include "lock/file_lock.h"

namespace keldo {
namespace {

constexpr size_t kLineWidth = 112;
constexpr size_t kMaxLines = 40;
// The most a picture file may hold, 1 MiB: 40 lines of 112 bytes are shown, and a description
// record may follow them.  A larger file is refused as unreadable, not read into memory.
constexpr size_t kPictureLimit = size_t{1} << 20;

// The picture's lines: split at CR LF (or a lone LF), each cut to its first 112 characters;
// lines past the 40th are ignored.  An empty file is one empty line.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  do {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line.substr(0, kLineWidth));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  } while (!text.empty() && lines.size() < kMaxLines);
  return lines;
}

}  // namespace

void ShowScreen(Door& door, std::string_view name) {
  std::string file_name = UpperCase(name) + ".Ans";
  std::vector<std::string> lines;
  {
    FileLock lock = LockFile(door, file_name, true);
    File file = OpenChecked(door, lock, file_name, OpenMode::kRead, "df");
    std::optional<std::string> text = file.ReadAll(kPictureLimit);
    if (!text) RunTimeError(100, file_name + " could not be read");
    // A text file ends at Ctrl-Z; what follows it (a picture's description record) is not shown.
    lines = SplitLines(std::string_view(*text).substr(0, text->find('\x1a')));
  }
  std::string upper = UpperCase(name);
  if (upper != "ATM0" && upper != "BOX15") ClearScreen(door);
  {
    ScopedAnsiLocal picture(door);
    for (const std::string& line : lines) WriteRaw(door, line);
  }
  PrintLine(door, "`*");
}

}  // namespace keldo
