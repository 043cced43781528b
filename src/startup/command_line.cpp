#include "startup/command_line.h"

#include <string>

#include "base/module_end.h"
#include "base/text.h"

namespace keldo {

int64_t ParamNumber(std::string_view text, int64_t low, int64_t high) {
  int64_t value = WholeNumber(text);
  if (value < low || value > high) RunTimeError(201);
  return value;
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
  auto on_off = [&](std::string_view value, std::optional<bool>& setting) {
    setting = OnOffValue(value);
    if (!setting) options.Invalid = true;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg == "--dropfile") {
      if (i + 1 < args.size()) {
        options.DropFile = args[++i];
      } else {
        options.Invalid = true;
      }
    } else if (arg.starts_with("--dropfile=")) {
      options.DropFile = std::string(arg.substr(11));
    } else if (arg.starts_with("--utf8=")) {
      on_off(arg.substr(7), options.Utf8);
    } else if (arg.starts_with("--telnet=")) {
      on_off(arg.substr(9), options.Telnet);
    } else {
      line.Params.push_back(args[i]);
    }
  }
  if (options.DropFile && (options.DropFile->empty() || !line.Params.empty())) {
    options.Invalid = true;
  }
  return line;
}

}  // namespace keldo
