#include "startup/drop_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "base/game_files.h"
#include "base/module_end.h"
#include "base/text.h"
#include "door/door.h"
#include "door/door_output.h"
#include "platform/files.h"

namespace keldo {
namespace {

bool IsTrailing(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\x1a';
}

// Empty lines are kept, because values are found by line number: A, an empty line and B give three
// entries, and a line end after B adds no fourth.
std::vector<std::string> LinesOf(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    while (!line.empty() && IsTrailing(line.back())) line.remove_suffix(1);
    lines.emplace_back(line);
  }
  return lines;
}

// Line `n` (1-based) with its leading blanks dropped; empty when the file has no such line.
std::string LineAt(const std::vector<std::string>& lines, size_t n) {
  if (n == 0 || n > lines.size()) return std::string();
  const std::string& line = lines[n - 1];
  size_t start = line.find_first_not_of(" \t");
  return start == std::string::npos ? std::string() : line.substr(start);
}

// A number line, or `missing` when the line is absent or empty.
int64_t NumberAt(const std::vector<std::string>& lines, size_t n, int64_t missing) {
  // Only an absent or empty line takes the default. Text that is no number gives 0, so a garbled
  // minutes line means 0 minutes, not 60.
  std::string line = LineAt(lines, n);
  return line.empty() ? missing : WholeNumber(line);
}

// A time line, or `missing` when the line is absent or holds no whole number: a garbled time
// must not end the visit at once.
int64_t TimeAt(const std::vector<std::string>& lines, size_t n, int64_t missing) {
  return WholeNumberOf(LineAt(lines, n)).value_or(missing);
}

// The bounds match those StartUp sets for the minutes parameter, so 40000 becomes 32767 instead of
// ending the run.
int Minutes(int64_t minutes) {
  return static_cast<int>(std::clamp<int64_t>(minutes, INT16_MIN, INT16_MAX));
}

// Clamping before the cast stops a huge value from wrapping to a plausible one: 4294967297 would
// turn into 1, but gives 2147483647.
int Whole(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

DropFile Door32(const std::vector<std::string>& lines, char comm_type) {
  DropFile drop;
  drop.FileFormat = DropFile::Format::kDoor32;
  int handle = Whole(NumberAt(lines, 2, 0));
  if (comm_type == '1') drop.Line = {DropLine::Kind::kTtyFd, handle};
  if (comm_type == '2') drop.Line = {DropLine::Kind::kSocket, handle};
  drop.Caller.RealName = LineAt(lines, 6);
  drop.Caller.Handle = LineAt(lines, 7);
  drop.Minutes = Minutes(TimeAt(lines, 9, 60));
  drop.Ansi = NumberAt(lines, 10, 1) != 0;
  drop.Node = Whole(NumberAt(lines, 11, 1));
  return drop;
}

DropFile DoorSys(const std::vector<std::string>& lines, int port) {
  DropFile drop;
  drop.FileFormat = DropFile::Format::kDoorSys;
  if (port > 0) drop.Line = {DropLine::Kind::kComPort, port};
  drop.Node = Whole(NumberAt(lines, 4, 1));
  drop.Caller.RealName = LineAt(lines, 10);
  drop.Caller.Handle = LineAt(lines, 36);
  int64_t seconds = TimeAt(lines, 18, 3600);
  drop.Minutes = Minutes(TimeAt(lines, 19, seconds / 60));
  std::string graphics = UpperCase(LineAt(lines, 20));
  drop.Ansi = graphics != "NG" && graphics != "7E";
  return drop;
}

// The port of a DOOR.SYS first line, "COM<n>:" in any case (the colon may be left out).
std::optional<int> ComPortOf(std::string_view line) {
  std::string word = UpperCase(line);
  if (!word.starts_with("COM")) return std::nullopt;
  std::string_view digits = std::string_view(word).substr(3);
  if (digits.ends_with(':')) digits.remove_suffix(1);
  // Three digits at most keep the value within 999, so the cast to int loses nothing.
  if (digits.empty() || digits.size() > 3) return std::nullopt;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return static_cast<int>(WholeNumber(digits));
}

// A drop file is a few dozen short lines; a far larger one is no drop file.
constexpr size_t kDropFileLimit = size_t{64} * 1024;

[[noreturn]] void DropFileError(Door& door, const std::string& line, int code) {
  WriteLocalLine(door, line);
  door.Sleep(2000);
  RunTimeError(code, line);
}

// What stands in a drop file's place, for its error line.
std::string KindText(EntryInfo::Kind kind) {
  if (kind == EntryInfo::Kind::kLink) return "a symbolic link, which is not followed";
  std::string_view name = KindName(kind);
  return name.empty() ? "not a regular file" : std::string(name);
}

// The text of drop file `name` in `dir`, shown as `shown`.  Only a regular file is read, never
// through a symbolic link (a link planted where the BBS writes the file would show what it points
// to), and it is opened without blocking, so a FIFO cannot hold the node; anything else ends the
// module with 103, saying what stands there.
std::string ReadAt(Door& door, const DataDir& dir, std::string_view name,
                   const std::string& shown) {
  const std::string lead = "ERROR: Drop file, " + shown + ", ";
  EntryInfo entry = dir.Entry(name);
  if (entry.kind == EntryInfo::Kind::kMissing) DropFileError(door, lead + "is missing!", 103);
  if (entry.kind != EntryInfo::Kind::kFile) {
    DropFileError(door, lead + "is " + KindText(entry.kind) + "!", 103);
  }
  errno = 0;
  std::optional<File> file = File::Open(dir, name, OpenMode::kReadNoLink);
  std::optional<std::string> text;
  if (file) text = file->ReadAll(kDropFileLimit);
  if (file && !text && errno == EFBIG) {
    DropFileError(
        door, lead + "holds " + std::to_string(file->Size()) + " bytes, more than any drop file!",
        103);
  }
  if (!text) {
    std::string why = errno != 0 ? std::strerror(errno) : "it changed while it was opened";
    DropFileError(door, lead + "cannot be read: " + why + "!", 103);
  }
  return *text;
}

// The drop file of directory `dir`: door32.sys or DOOR.SYS (either name in any case), or the
// newer of the two when both are there (a BBS leaves the file of an earlier door behind, and
// writes the one of this call anew).
std::string ReadFromDirectory(Door& door, const DataDir& dir, const std::string& path) {
  constexpr std::string_view kDoor32 = game_file::kDoor32.name;
  constexpr std::string_view kDoorSys = game_file::kDoorSys.name;
  EntryInfo door32 = dir.Entry(kDoor32);
  EntryInfo door_sys = dir.Entry(kDoorSys);
  const bool has_door32 = door32.kind != EntryInfo::Kind::kMissing;
  const bool has_door_sys = door_sys.kind != EntryInfo::Kind::kMissing;
  if (!has_door32 && !has_door_sys) {
    DropFileError(door, "ERROR: Drop file, " + path + ", is missing!", 103);
  }
  if (has_door32 && has_door_sys && door32.modified_ns == door_sys.modified_ns) {
    DropFileError(door,
                  "ERROR: " + path +
                      " holds door32.sys and DOOR.SYS written at the same time; pass the one "
                      "for this door with --dropfile!",
                  103);
  }
  std::string_view name = has_door32 && (!has_door_sys || door32.modified_ns > door_sys.modified_ns)
                              ? kDoor32
                              : kDoorSys;
  std::optional<std::filesystem::path> resolved = dir.Resolve(name);
  return ReadAt(door, dir, name, resolved ? resolved->string() : path);
}

}  // namespace

std::optional<DropFile> ParseDropFile(std::string_view text) {
  std::vector<std::string> lines = LinesOf(text);
  std::string first = LineAt(lines, 1);
  if (first.size() == 1 && first[0] >= '0' && first[0] <= '2') return Door32(lines, first[0]);
  // The test is for a port being present, not for its value: COM0: yields 0 and still counts as
  // DOOR.SYS.
  if (std::optional<int> port = ComPortOf(first)) return DoorSys(lines, *port);
  return std::nullopt;
}

DropFile ReadDropFile(Door& door, const std::string& path) {
  DataDir as_dir{std::filesystem::path(path)};
  std::string text;
  if (as_dir.IsDirectory()) {
    text = ReadFromDirectory(door, as_dir, path);
  } else {
    std::filesystem::path file(path);
    std::filesystem::path parent = file.parent_path();
    text = ReadAt(door, DataDir(parent.empty() ? std::filesystem::path(".") : parent),
                  file.filename().string(), path);
  }
  std::optional<DropFile> drop = ParseDropFile(text);
  if (!drop) {
    DropFileError(door, "ERROR: " + path + " is neither a door32.sys nor a DOOR.SYS file!", 201);
  }
  // The game numbers its nodes in one byte: node 1000 would run as node 100.
  if (drop->Node < 0 || drop->Node > 255) {
    DropFileError(door,
                  "ERROR: Drop file, " + path + ", names node " + std::to_string(drop->Node) +
                      "; the game's nodes are 0 to 255!",
                  201);
  }
  return *drop;
}

}  // namespace keldo
