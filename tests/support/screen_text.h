#pragma once

#include <string>

#include "platform/screen_model.h"

namespace keldo::testing {

/// `text` without its trailing blanks.
inline std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

/// Row `row` of a screen as text, without its trailing blanks.
inline std::string TrimmedRow(const ScreenModel& screen, int row) {
  return Trimmed(screen.RowText(row));
}

}  // namespace keldo::testing
