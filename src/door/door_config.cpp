/*
 * Turns the bytes of a door configuration file into a DoorConfig, one line at a time. Each line is
 * split into words, and the first word is looked up in a table that pairs a keyword with the
 * function storing its value and, for some keywords, a check that runs first. A failed check ends
 * the reading and reports the line; a number out of range only leaves its setting as it was. Where
 * two lines set the same field, the later one wins.
 */
#include "door/door_config.h"

#include <optional>
#include <vector>

#include "base/text.h"

namespace keldo {
namespace {

// Only space and tab separate words; a stray CR inside a line counts as part of a word.
bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Runs of blanks yield no empty words, so a line of blanks alone gives an empty list, which
// ApplyLine tests for before it reads the first word.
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
  // With "BBSNAME  My  Board " the three loops stop at the M and the last one after the d, which
  // gives "My  Board", inner blanks included.
  size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  while (i < line.size() && !IsBlank(line[i])) ++i;
  while (i < line.size() && IsBlank(line[i])) ++i;
  // Stopping at i covers a keyword with nothing after it: the result is empty, and a text setting
  // loses its default.
  size_t end = line.size();
  while (end > i && IsBlank(line[end - 1])) --end;
  return std::string(line.substr(i, end - i));
}

// A decimal value that fits [low, high]; a value that does not fit leaves the setting alone.
std::optional<int64_t> Decimal(std::string_view word, int64_t low, int64_t high) {
  // Each range passed in this parser includes 0, so a word that is no number sets 0 instead of
  // keeping the default.
  int64_t value = WholeNumber(word);
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::optional<int64_t> Hexadecimal(std::string_view word) {
  // Eight digits at most keep the value within 32 bits, so the sum below cannot overflow.
  if (word.empty() || word.size() > 8) return std::nullopt;
  int64_t value = 0;
  for (char c : word) {
    int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    // "3F8" runs through 3, 63 and 1016.
    value = value * 16 + digit;
  }
  return value;
}

// The comparison is exact, so the value must already be in capitals, as ApplyLine makes it. QBBS1
// and RBBS1 share one number.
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

// One line of the file as the keywords see it.
struct ConfigLine {
  // A view into the bytes being parsed, so a ConfigLine must not outlive them; the words are
  // copies.
  std::string_view text;
  std::vector<std::string> words;
  std::string value;  // the second word in capitals, empty when there is none
};

using ApplyValue = void (*)(const ConfigLine& line, DoorConfig& config);

bool IsOnOff(std::string_view value) {
  return value == "ON" || value == "OFF";
}

bool IsBbsType(std::string_view value) {
  return BbsTypeOf(value).has_value();
}

// The range must fit T, since the cast does not check it.
template <typename T>
void SetDecimal(std::string_view word, int64_t low, int64_t high, T& setting) {
  if (auto n = Decimal(word, low, high)) setting = static_cast<T>(*n);
}

// Base address and IRQ of a PC serial port: kept for files shared with the game, no effect on a
// Linux link.  Both are taken or neither.
template <size_t kIndex>
void SetPort(const ConfigLine& line, DoorConfig& config) {
  // A missing IRQ counts as 0 and replaces the default, while a missing base, or an IRQ of 300,
  // leaves the whole port as it was.
  auto base = Hexadecimal(line.value);
  auto irq = line.words.size() > 2 ? Decimal(line.words[2], 0, 255) : std::optional<int64_t>(0);
  if (base && *base <= 0xFFFF && irq) {
    config.Ports[kIndex].base = static_cast<uint16_t>(*base);
    config.Ports[kIndex].irq = static_cast<uint8_t>(*irq);
  }
}

void SetMaxTime(const ConfigLine& line, DoorConfig& config) {
  SetDecimal(line.value, INT16_MIN, INT16_MAX, config.MaxTime);
}

// One row of the table; `apply` may rely on `valid`, when there is one, having accepted the value.
struct Keyword {
  std::string_view name;
  ApplyValue apply;
  // Keywords whose value must be one of a list: the check, and the error a value outside it is.
  bool (*valid)(std::string_view value) = nullptr;
  DoorConfigError invalid = DoorConfigError::kNone;
};

// Names stand in capitals because the typed keyword is raised to capitals before it is compared.
// BBSTYPE dereferences its lookup untested, and the ON/OFF rows treat whatever is not ON as OFF;
// both hold only because their check runs first.
constexpr Keyword kKeywords[] = {
    {"SYSOPFIRST", [](const ConfigLine& l, DoorConfig& c) { c.SysopFirst = Rest(l.text); }},
    {"SYSOPLAST", [](const ConfigLine& l, DoorConfig& c) { c.SysopLast = Rest(l.text); }},
    {"BBSNAME", [](const ConfigLine& l, DoorConfig& c) { c.BbsName = Rest(l.text); }},
    {"BBSTYPE", [](const ConfigLine& l, DoorConfig& c) { c.BbsType = *BbsTypeOf(l.value); },
     IsBbsType, DoorConfigError::kBbsType},
    {"STATUS", [](const ConfigLine& l, DoorConfig& c) { c.StatusOn = l.value == "ON"; }, IsOnOff,
     DoorConfigError::kStatus},
    {"TELNET", [](const ConfigLine& l, DoorConfig& c) { c.Telnet = l.value == "ON"; }, IsOnOff,
     DoorConfigError::kTelnet},
    {"UTF8", [](const ConfigLine& l, DoorConfig& c) { c.Utf8 = l.value == "ON"; }, IsOnOff,
     DoorConfigError::kUtf8},
    {"CLEARHOME", [](const ConfigLine& l, DoorConfig& c) { c.ClearHome = l.value == "ON"; },
     IsOnOff, DoorConfigError::kClearHome},
    {"LOCALSCREEN", [](const ConfigLine& l, DoorConfig& c) { c.LocalScreen = l.value == "ON"; },
     IsOnOff, DoorConfigError::kLocalScreen},
    {"REALNAMES", [](const ConfigLine& l, DoorConfig& c) { c.RealNames = l.value == "ON"; },
     IsOnOff, DoorConfigError::kRealNames},
    {"COMDEVICE", [](const ConfigLine& l, DoorConfig& c) { c.ComDevice = Rest(l.text); }},
    {"LOGFILE", [](const ConfigLine& l, DoorConfig& c) { c.LogFile = Rest(l.text); }},
    // A game without the main program.
    {"ENROL", [](const ConfigLine& l, DoorConfig& c) { c.Enrol = l.value == "ON"; }, IsOnOff,
     DoorConfigError::kEnrol},
    {"NEWDAY", [](const ConfigLine& l, DoorConfig& c) { c.NewDay = l.value == "ON"; }, IsOnOff,
     DoorConfigError::kNewDay},
    {"SOCKET", [](const ConfigLine&, DoorConfig& c) { c.Socket = true; }},
    {"DIGI", [](const ConfigLine&, DoorConfig& c) { c.Digi = true; }},
    {"FOSSIL", [](const ConfigLine&, DoorConfig& c) { c.Fossil = true; }},
    {"XFOSSIL", [](const ConfigLine&, DoorConfig& c) { c.Fossil = c.FossilReady = true; }},
    {"LOCKBAUD",
     [](const ConfigLine& l, DoorConfig& c) { SetDecimal(l.value, 0, INT32_MAX, c.LockBaud); }},
    {"PORT1", SetPort<0>},
    {"PORT2", SetPort<1>},
    {"PORT3", SetPort<2>},
    {"PORT4", SetPort<3>},
    {"STATFORE",
     [](const ConfigLine& l, DoorConfig& c) { SetDecimal(l.value, 0, 255, c.StatusFore); }},
    {"STATBACK",
     [](const ConfigLine& l, DoorConfig& c) { SetDecimal(l.value, 0, 255, c.StatusBack); }},
    {"MAXTIME", SetMaxTime},
    {"COLOR", [](const ConfigLine&, DoorConfig& c) { c.ColorDisplay = true; }},
    {"MONO", [](const ConfigLine&, DoorConfig& c) { c.ColorDisplay = false; }},
    {"COLOR1", [](const ConfigLine&, DoorConfig& c) { c.Color1 = true; }},
    {"COMPORT",
     [](const ConfigLine& l, DoorConfig& c) {
       // COMPORT 300 leaves the field as it was; if no other line sets it, it stays empty, meaning
       // the file gave no port.
       if (auto n = Decimal(l.value, 0, 255)) c.ComPort = static_cast<uint8_t>(*n);
     }},
    {"PAUSECODE", [](const ConfigLine& l, DoorConfig& c) { c.PauseCode = Rest(l.text); }},
    {"BBSDROP", [](const ConfigLine& l, DoorConfig& c) { c.BbsDrop = l.value; }},
    // Session recordings.
    {"RECORD", [](const ConfigLine& l, DoorConfig& c) { c.RecordDir = Rest(l.text); }},
    {"RECORDKEEP",
     [](const ConfigLine& l, DoorConfig& c) { SetDecimal(l.value, 0, 65535, c.RecordKeep); }},
    {"RECORDMAX",
     [](const ConfigLine& l, DoorConfig& c) { SetDecimal(l.value, 0, 1048576, c.RecordMax); }},
};

// Applies one line; the error when its value is invalid.
DoorConfigError ApplyLine(std::string_view text, DoorConfig& config) {
  ConfigLine line{text, Words(text), {}};
  if (line.words.empty()) return DoorConfigError::kNone;
  std::string keyword = UpperCase(line.words[0]);
  // Without a second word the value stays empty, which both checks refuse: a bare STATUS is an
  // error, not OFF.
  if (line.words.size() > 1) line.value = UpperCase(line.words[1]);
  for (const Keyword& entry : kKeywords) {
    if (entry.name != keyword) continue;
    // Checking before applying leaves the configuration untouched by an invalid line.
    if (entry.valid && !entry.valid(line.value)) return entry.invalid;
    entry.apply(line, config);
    break;
  }
  return DoorConfigError::kNone;
}

}  // namespace

std::string_view KeywordOf(DoorConfigError error) {
  for (const Keyword& entry : kKeywords) {
    // Rows without a check carry kNone as their error, so without the first test kNone would
    // return SYSOPFIRST.
    if (entry.valid && entry.invalid == error) return entry.name;
  }
  return {};
}

DoorConfigParse ParseDoorConfig(std::string_view bytes) {
  DoorConfigParse parse;
  std::string_view rest = bytes;
  // The count includes comments and empty lines, so it matches the line number an editor shows.
  for (int number = 1; !rest.empty(); ++number) {
    size_t end = rest.find('\n');
    // On a last line without LF, `end` is npos and substr takes all that is left.
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == ';' || (line.size() > 1 && line[1] == ';')) continue;
    parse.error = ApplyLine(line, parse.config);
    if (parse.error != DoorConfigError::kNone) {
      // Only one CR was dropped before parsing; the loop below removes any others from the
      // reported text.
      parse.error_line = number;
      while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      parse.error_text = std::string(line);
      // This return passes over the reset to LOCAL below, so after an error BbsType still holds
      // what an earlier BBSTYPE line gave.
      return parse;
    }
  }
  // BBSTYPE is accepted and checked, since configuration files shared with the other programs
  // carry it, but this module reads no drop file by it: the type in effect is always LOCAL.
  parse.config.BbsType = 1;
  return parse;
}

}  // namespace keldo
