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

}  // namespace keldo
