/*
 * Turns the program's argument strings into checked numbers, switches and short texts.
 * ReadCommandLine only sorts arguments into options and parameters; start-up and the sign-up later
 * pass the parameters through ParamNumber or its two wrappers, which raise the range error. Option
 * faults are merely recorded in StartOptions, and StartUp raises them: RunModule calls
 * ReadCommandLine before its try block, so nothing there would catch a module end.
 */
#include "startup/command_line.h"

#include <string>

#include "base/module_end.h"
#include "base/node_number.h"
#include "base/text.h"

namespace keldo {

// Since text that is no number becomes 0, it is refused only where the range leaves out 0: "abc"
// as the minutes passes as 0.
int64_t ParamNumber(std::string_view text, int64_t low, int64_t high, std::string_view what) {
  int64_t value = WholeNumber(text);
  if (value < low || value > high) RunTimeError(201, OutOfRangeText(what, text, low, high));
  return value;
}

// The range check sees only the text NodeTextOf keeps, so "1000" is read as 100 and passes.
// ReadDropFile therefore checks its node while it is still a number.
uint8_t NodeParam(std::string_view first_parameter) {
  return static_cast<uint8_t>(
      ParamNumber(NodeTextOf(first_parameter), kFirstNode, kLastNode, "parameter 1 (node)"));
}

int16_t MinutesParam(std::string_view sixth_parameter) {
  // The range is exactly that of int16_t, so the cast loses nothing: 40000 raises the error
  // instead of wrapping to -25536.
  return static_cast<int16_t>(ParamNumber(sixth_parameter, -32768, 32767, "parameter 6 (minutes)"));
}

std::string OutOfRangeText(std::string_view what, std::string_view text, int64_t low,
                           int64_t high) {
  std::string shown = ShownText(text.substr(0, 20));
  return std::string(what.empty() ? "a parameter" : what) + " " + shown + " out of range " +
         std::to_string(low) + ".." + std::to_string(high);
}

std::string DateTextOf(int year, int month, int day) {
  int yy = year % 100;
  // The year alone is padded: 2005 leaves yy 5 and gives "05".
  return std::to_string(month) + "/" + std::to_string(day) + "/" + (yy < 10 ? "0" : "") +
         std::to_string(yy);
}

std::optional<bool> OnOffValue(std::string_view text) {
  std::string word = UpperCase(text);
  if (word == "ON") return true;
  if (word == "OFF") return false;
  return std::nullopt;
}

PeopleRequest PeopleRequestOf(const std::vector<std::string>& args) {
  if (args.empty()) return PeopleRequest::kUsage;
  // With a second argument "--help" is no request, and ReadCommandLine then keeps it as a
  // parameter.
  if (args.size() != 1) return PeopleRequest::kNone;
  if (args[0] == "--help" || args[0] == "-h") return PeopleRequest::kUsage;
  if (args[0] == "--version") return PeopleRequest::kVersion;
  return PeopleRequest::kNone;
}

std::string UsageText() {
  return "Usage: keldo NODE PLAYER TESTFLAG MODULEINDEX GRAPHICS MINUTES COMPORT [OPTIONS]\n"
         "       keldo --dropfile PATH [OPTIONS]\n"
         "       keldo --help | --version\n"
         "\n"
         "The alley module of the door game Zeltor.  The game's main program (or the BBS, with\n"
         "--dropfile) starts it in the game directory for one player's visit; it ends with an\n"
         "exit code (0 for every normal end).\n"
         "\n"
         "  NODE         node number 0..255 (the configuration file ZR.<NODE>)\n"
         "  PLAYER       the player's record in ZELTOR.DAT, 0..255\n"
         "  TESTFLAG     0 normal mode; anything else test mode (1 also a local session)\n"
         "  MODULEINDEX  the module-list entry 0..14 naming KELDO.EXE in VOD.DAT\n"
         "  GRAPHICS     0 plain, 3 colour ANSI\n"
         "  MINUTES      minutes left\n"
         "  COMPORT      COM port (0 a local session), or a socket descriptor with SOCKET\n"
         "\n"
         "Options:\n"
         "  --dropfile PATH   take the parameters from door32.sys or DOOR.SYS (a file or a\n"
         "                    node's directory)\n"
         "  --utf8=on|off     the caller's terminal takes UTF-8 (also KELDO_UTF8)\n"
         "  --telnet=on|off   the line speaks telnet (also KELDO_TELNET)\n"
         "\n"
         "Each visit leaves one line in the system log (journalctl -t keldo), or in the file\n"
         "the configuration's LOGFILE names (KELDO.LOG when there is no system log).\n";
}

std::string VersionText(std::string_view program) {
  return std::string(program) + " " + KELDO_VERSION;
}

CommandLine ReadCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  StartOptions& options = line.Options;
  auto invalid = [&](std::string why) {
    // Tested before the flag is set, so a later fault cannot replace the first one's reason.
    if (!options.Invalid) options.InvalidWhy = std::move(why);
    options.Invalid = true;
  };
  auto on_off = [&](std::string_view arg, size_t name_length, std::optional<bool>& setting) {
    // A bad value also clears what an earlier use of the same option had set.
    setting = OnOffValue(arg.substr(name_length));
    if (!setting) invalid("option " + ShownText(arg.substr(0, 40)) + " is not on or off");
  };
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg == "--dropfile") {
      if (i + 1 < args.size()) {
        // Stepping i past the path keeps it out of Params.
        options.DropFile = args[++i];
      } else {
        invalid("option --dropfile without its path");
      }
    } else if (arg.starts_with("--dropfile=")) {
      options.DropFile = std::string(arg.substr(11));
    } else if (arg.starts_with("--utf8=")) {
      // The 7, like the 9 below, is the prefix's length with its equals sign, leaving just the
      // value.
      on_off(arg, 7, options.Utf8);
    } else if (arg.starts_with("--telnet=")) {
      on_off(arg, 9, options.Telnet);
    } else {
      line.Params.push_back(args[i]);
    }
  }
  // Checked after the loop, so it covers both spellings and judges the last path given.
  if (options.DropFile && options.DropFile->empty()) invalid("option --dropfile without its path");
  // Parameters may stand before or after the option, so this too waits for the whole list. A
  // misspelt option counts as a parameter here.
  if (options.DropFile && !line.Params.empty()) {
    invalid("option --dropfile given with the seven parameters");
  }
  return line;
}

}  // namespace keldo
