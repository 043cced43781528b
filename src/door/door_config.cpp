#include "door/door_config.h"

#include <optional>
#include <vector>

#include "base/module_end.h"
#include "base/text.h"
#include "door/door.h"
#include "door/door_output.h"
#include "door/door_state.h"

namespace keldo {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i > start) words.emplace_back(line.substr(start, i - start));
  }
  return words;
}

// Everything after the first word, blanks around it removed, case kept.
std::string Rest(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  while (i < line.size() && !IsBlank(line[i])) ++i;
  while (i < line.size() && IsBlank(line[i])) ++i;
  size_t end = line.size();
  while (end > i && IsBlank(line[end - 1])) --end;
  return std::string(line.substr(i, end - i));
}

// A decimal value that fits [low, high]; a value that does not fit leaves the setting alone.
std::optional<int64_t> Decimal(std::string_view word, int64_t low, int64_t high) {
  int64_t value = WholeNumber(word);
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::optional<int64_t> Hexadecimal(std::string_view word) {
  if (word.empty() || word.size() > 8) return std::nullopt;
  int64_t value = 0;
  for (char c : word) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      return std::nullopt;
    }
    value = value * 16 + digit;
  }
  return value;
}

std::optional<uint8_t> BbsTypeOf(std::string_view value) {
  static constexpr std::pair<std::string_view, uint8_t> kTypes[] = {
      {"LOCAL", 1},  {"QBBS", 2},     {"WILDCAT", 3},   {"PCB12", 4}, {"WWIV", 5},
      {"PCB15", 6},  {"RBBS", 7},     {"PHOENIX", 8},   {"QBBS1", 9}, {"RBBS1", 9},
      {"PCB14", 10}, {"DOORSYS", 11}, {"SPITFIRE", 12}, {"2AM", 13},  {"TRIBBS", 14},
  };
  for (const auto& [name, type] : kTypes) {
    if (name == value) return type;
  }
  return std::nullopt;
}

void Bells(Door& door) {
  door.screen.Write(7);
  door.screen.Write(7);
}

[[noreturn]] void InvalidParameter(Door& door) {
  Bells(door);
  WriteLocalLine(door, "ERROR: Invalid parameter");
  Bells(door);
  door.Sleep(2000);
  EndModule(0);
}

// ON or OFF; any other value stops the module.
bool OnOff(Door& door, const std::string& value) {
  if (value == "ON") return true;
  if (value != "OFF") InvalidParameter(door);
  return false;
}

void ApplyLine(Door& door, std::string_view line) {
  std::vector<std::string> words = Words(line);
  if (words.empty()) return;
  std::string keyword = UpperCase(words[0]);
  std::string value = words.size() > 1 ? UpperCase(words[1]) : std::string();
  DoorConfig& config = ConfigOf(door);
  if (keyword == "SYSOPFIRST") {
    config.SysopFirst = Rest(line);
  } else if (keyword == "SYSOPLAST") {
    config.SysopLast = Rest(line);
  } else if (keyword == "BBSNAME") {
    config.BbsName = Rest(line);
  } else if (keyword == "BBSTYPE") {
    auto type = BbsTypeOf(value);
    if (!type) InvalidParameter(door);
    config.BbsType = *type;
  } else if (keyword == "STATUS") {
    config.StatusOn = OnOff(door, value);
  } else if (keyword == "TELNET") {
    config.Telnet = OnOff(door, value);
  } else if (keyword == "UTF8") {
    config.Utf8 = OnOff(door, value);
  } else if (keyword == "COMDEVICE") {
    config.ComDevice = Rest(line);
  } else if (keyword == "SOCKET") {
    config.Socket = true;
  } else if (keyword == "DIGI") {
    config.Digi = true;
  } else if (keyword == "FOSSIL") {
    config.Fossil = true;
  } else if (keyword == "XFOSSIL") {
    config.Fossil = true;
    config.FossilReady = true;
  } else if (keyword == "LOCKBAUD") {
    if (auto n = Decimal(value, 0, INT32_MAX)) config.LockBaud = static_cast<int32_t>(*n);
  } else if (keyword.size() == 5 && keyword.starts_with("PORT") && keyword[4] >= '1' &&
             keyword[4] <= '4') {
    // Base address and IRQ of a PC serial port: kept for files shared with the game, no effect
    // on a Linux link.
    auto& port = config.Ports[static_cast<size_t>(keyword[4] - '1')];
    auto base = Hexadecimal(value);
    auto irq = words.size() > 2 ? Decimal(words[2], 0, 255) : std::optional<int64_t>(0);
    if (base && *base <= 0xFFFF && irq) {
      port.base = static_cast<uint16_t>(*base);
      port.irq = static_cast<uint8_t>(*irq);
    }
  } else if (keyword == "STATFORE") {
    if (auto n = Decimal(value, 0, 255)) config.StatusFore = static_cast<uint8_t>(*n);
  } else if (keyword == "STATBACK") {
    if (auto n = Decimal(value, 0, 255)) config.StatusBack = static_cast<uint8_t>(*n);
  } else if (keyword == "MAXTIME") {
    if (auto n = Decimal(value, INT16_MIN, INT16_MAX)) config.MaxTime = static_cast<int16_t>(*n);
  } else if (keyword == "COLOR") {
    OutputOf(door).ColorDisplay = true;
  } else if (keyword == "MONO") {
    OutputOf(door).ColorDisplay = false;
  } else if (keyword == "COLOR1") {
    config.Color1 = true;
  } else if (keyword == "COMPORT") {
    if (auto n = Decimal(value, 0, 255)) ExitOf(door).ComPort = static_cast<uint8_t>(*n);
  } else if (keyword == "PAUSECODE") {
    config.PauseCode = Rest(line);
  } else if (keyword == "BBSDROP") {
    config.BbsDrop = value;
  }
}

}  // namespace

void ReadDoorConfig(Door& door, std::string_view config_name) {
  std::optional<File> file = File::Open(door.files, config_name, OpenMode::kRead);
  if (!file) file = File::Open(door.files, "ddplus.ctl", OpenMode::kRead);
  std::optional<std::string> text;
  // A file over 1 MiB, where a real one takes a few hundred bytes, is refused as unreadable
  // rather than read into memory.
  constexpr size_t kConfigLimit = size_t{1} << 20;
  if (file) text = file->ReadAll(kConfigLimit);
  if (!text) {
    Bells(door);
    std::string line = "ERROR: Configuration file, ";
    line += config_name;
    line += ", is missing!";
    WriteLocalLine(door, line);
    Bells(door);
    door.Sleep(2000);
    RunTimeError(103);
  }
  std::string_view rest = *text;
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == ';' || (line.size() > 1 && line[1] == ';')) continue;
    ApplyLine(door, line);
  }
  ConfigOf(door).BbsType = 1;
}

}  // namespace keldo
