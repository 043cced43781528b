#include "startup/drop_file.h"

#include <algorithm>
#include <filesystem>
#include <vector>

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
  std::string line = LineAt(lines, n);
  return line.empty() ? missing : WholeNumber(line);
}

int Minutes(int64_t minutes) {
  return static_cast<int>(std::clamp<int64_t>(minutes, INT16_MIN, INT16_MAX));
}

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
  drop.Minutes = Minutes(NumberAt(lines, 9, 60));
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
  int64_t seconds = NumberAt(lines, 18, 3600);
  drop.Minutes = Minutes(NumberAt(lines, 19, seconds / 60));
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
  if (digits.empty() || digits.size() > 3) return std::nullopt;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return static_cast<int>(WholeNumber(digits));
}

std::optional<std::string> ReadAt(const DataDir& dir, std::string_view name) {
  std::optional<File> file = File::Open(dir, name, OpenMode::kRead);
  if (!file) return std::nullopt;
  // A drop file is a few dozen short lines; a far larger one is refused as unreadable.
  constexpr size_t kDropFileLimit = size_t{64} * 1024;
  return file->ReadAll(kDropFileLimit);
}

[[noreturn]] void DropFileError(Door& door, const std::string& line, int code) {
  WriteLocalLine(door, line);
  door.Sleep(2000);
  RunTimeError(code, line);
}

}  // namespace

std::optional<DropFile> ParseDropFile(std::string_view text) {
  std::vector<std::string> lines = LinesOf(text);
  std::string first = LineAt(lines, 1);
  if (first.size() == 1 && first[0] >= '0' && first[0] <= '2') return Door32(lines, first[0]);
  if (std::optional<int> port = ComPortOf(first)) return DoorSys(lines, *port);
  return std::nullopt;
}

DropFile ReadDropFile(Door& door, const std::string& path) {
  // A directory is looked into first: opening a name inside a plain file fails.
  DataDir as_dir{std::filesystem::path(path)};
  std::optional<std::string> text = ReadAt(as_dir, "door32.sys");
  if (!text) text = ReadAt(as_dir, "DOOR.SYS");
  if (!text) {
    std::filesystem::path file(path);
    std::filesystem::path parent = file.parent_path();
    text = ReadAt(DataDir(parent.empty() ? std::filesystem::path(".") : parent),
                  file.filename().string());
  }
  if (!text) DropFileError(door, "ERROR: Drop file, " + path + ", is missing!", 103);
  std::optional<DropFile> drop = ParseDropFile(*text);
  if (!drop) {
    DropFileError(door, "ERROR: " + path + " is neither a door32.sys nor a DOOR.SYS file!", 201);
  }
  return *drop;
}

}  // namespace keldo
