#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace keldo {

/// A command-line parameter as a number: the whole-number rule (text that is not a complete
/// number is 0), and run-time error 201 when the number lies outside [low, high], its cause
/// naming the parameter (`what`, e.g. "parameter 6 (minutes)") with OutOfRangeText.
int64_t ParamNumber(std::string_view text, int64_t low, int64_t high, std::string_view what = {});

/// Parameter 1's node (its first three characters, kFirstNode..kLastNode) and parameter 6's
/// minutes left (-32768..32767), by ParamNumber's rule: start-up and the sign-up read them alike.
uint8_t NodeParam(std::string_view first_parameter);
int16_t MinutesParam(std::string_view sixth_parameter);

/// "parameter 6 (minutes) 40000 out of range -32768..32767": the parameter as given (its first
/// 20 bytes, control bytes made blanks) and the range it missed.
std::string OutOfRangeText(std::string_view what, std::string_view text, int64_t low, int64_t high);

/// The date as month/day/two-digit year without leading zeros: 7 March 2026 is 3/7/26.
std::string DateTextOf(int year, int month, int day);

/// ON or OFF in any case; nullopt for anything else.
std::optional<bool> OnOffValue(std::string_view text);

/// The options either start takes besides the seven parameters.
struct StartOptions {
  std::optional<std::string> DropFile;  // --dropfile PATH (or --dropfile=PATH)
  std::optional<bool> Utf8;             // --utf8=on|off
  std::optional<bool> Telnet;           // --telnet=on|off
  /// An option without its value or with a value outside on/off, or the seven parameters
  /// given together with --dropfile: start-up ends with run-time error 201.
  bool Invalid = false;
  std::string InvalidWhy;  // the first invalid option, in words for the sysop's log
};

struct CommandLine {
  std::vector<std::string> Params;  // the seven parameters, as given
  StartOptions Options;
};

/// What a person asks of `keldo` by hand instead of a visit: the usage (`--help`, `-h`, or no
/// argument at all) or the version (`--version`), each as the only argument.  The main game
/// always passes parameters, so neither starts a visit or touches a file.
enum class PeopleRequest { kNone, kUsage, kVersion };
PeopleRequest PeopleRequestOf(const std::vector<std::string>& args);

/// The usage text `keldo --help` prints (lines end with '\n').
std::string UsageText();

/// "keldo 2.53.0": the program and the project's version.
std::string VersionText(std::string_view program);

/// Splits the program's arguments into the options above and the parameters.  Only the options
/// named above are taken out: every other argument is a parameter, exactly as before options
/// existed, so the seven-parameter start reads what it always read.
CommandLine ReadCommandLine(const std::vector<std::string>& args);

}  // namespace keldo
