#include "startup/command_line.h"

#include <string>

#include "base/module_end.h"
#include "base/text.h"

namespace keldo {

int64_t ParamNumber(std::string_view text, int64_t low, int64_t high, std::string_view what) {
  int64_t value = WholeNumber(text);
  if (value < low || value > high) RunTimeError(201, OutOfRangeText(what, text, low, high));
  return value;
}

std::string OutOfRangeText(std::string_view what, std::string_view text, int64_t low,
                           int64_t high) {
  std::string shown = ShownText(text.substr(0, 20));
  return std::string(what.empty() ? "a parameter" : what) + " " + shown + " out of range " +
         std::to_string(low) + ".." + std::to_string(high);
}

std::string DateTextOf(int year, int month, int day) {
  int yy = year % 100;
  return std::to_string(month) + "/" + std::to_string(day) + "/" + (yy < 10 ? "0" : "") +
         std::to_string(yy);
}

std::optional<bool> OnOffValue(std::string_view text) {
  std::string word = UpperCase(text);
  if (word == "ON") return true;
  if (word == "OFF") return false;
  return std::nullopt;
}

CommandLine ReadCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  StartOptions& options = line.Options;
  auto invalid = [&](std::string why) {
    if (!options.Invalid) options.InvalidWhy = std::move(why);
    options.Invalid = true;
  };
  auto on_off = [&](std::string_view arg, size_t name_length, std::optional<bool>& setting) {
    setting = OnOffValue(arg.substr(name_length));
    if (!setting) invalid("option " + ShownText(arg.substr(0, 40)) + " is not on or off");
  };
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg == "--dropfile") {
      if (i + 1 < args.size()) {
        options.DropFile = args[++i];
      } else {
        invalid("option --dropfile without its path");
      }
    } else if (arg.starts_with("--dropfile=")) {
      options.DropFile = std::string(arg.substr(11));
    } else if (arg.starts_with("--utf8=")) {
      on_off(arg, 7, options.Utf8);
    } else if (arg.starts_with("--telnet=")) {
      on_off(arg, 9, options.Telnet);
    } else {
      line.Params.push_back(args[i]);
    }
  }
  if (options.DropFile && options.DropFile->empty()) invalid("option --dropfile without its path");
  if (options.DropFile && !line.Params.empty()) {
    invalid("option --dropfile given with the seven parameters");
  }
  return line;
}

}  // namespace keldo
