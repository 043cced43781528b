#include "door/ansi_interpreter.h"

#include <array>

namespace keldo {

namespace {

constexpr unsigned char kTab = 9;
constexpr unsigned char kFormFeed = 12;
constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kShiftOut = 14;  // ends a sequence that is shown as text
constexpr unsigned char kEscape = 27;
constexpr uint8_t kBlinking = 16;  // added to a colour code by ScreenModel::SetTextColor

// ANSI colour number -> PC colour.
constexpr std::array<uint8_t, 8> kNormal = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr std::array<uint8_t, 8> kBright = {8, 12, 10, 14, 9, 13, 11, 15};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsFinal(unsigned char c) {
  switch (c) {
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'H':
    case 'J':
    case 'K':
    case 'f':
    case 'k':
    case 'm':
    case 's':
    case 'u':
    case kShiftOut:
      return true;
    default:
      return false;
  }
}

// Reads the number of one or two digits at `pos`; returns how many digits it took (0 when there
// is no digit there, and `value` is left alone).
size_t ReadNumber(std::string_view text, size_t pos, int& value) {
  size_t digits = 0;
  int number = 0;
  while (digits < 2 && pos + digits < text.size() && IsDigit(text[pos + digits])) {
    number = number * 10 + (text[pos + digits] - '0');
    ++digits;
  }
  if (digits > 0) value = number;
  return digits;
}

}  // namespace

void AnsiInterpreter::Reset() {
  in_sequence_ = false;
  expect_bracket_ = false;
  bold_ = false;
  blink_ = false;
  sequence_.clear();
}

void AnsiInterpreter::Write(std::string_view text, ScreenModel& screen) {
  // Outside a sequence, a run of bytes with no escape, form feed or tab is plain text and goes
  // to the screen in one call.
  auto plain = [](char c) {
    auto ch = static_cast<unsigned char>(c);
    return ch != kEscape && ch != kFormFeed && ch != kTab;
  };
  size_t i = 0;
  while (i < text.size()) {
    if (!in_sequence_) {
      size_t end = i;
      while (end < text.size() && plain(text[end])) ++end;
      if (end > i) {
        screen.Write(text.substr(i, end - i));
        i = end;
        continue;
      }
    }
    Put(static_cast<unsigned char>(text[i++]), screen);
  }
}

void AnsiInterpreter::Put(unsigned char ch, ScreenModel& screen) {
  if (ch == kFormFeed) {
    screen.ClearWindow();
    return;
  }
  if (ch == kTab) {
    screen.Write(' ');
    while (screen.column() % 8 != 0) screen.Write(' ');
    return;
  }
  if (ch == kEscape) {
    in_sequence_ = true;
    expect_bracket_ = true;
    sequence_.clear();
    return;
  }
  if (!in_sequence_) {
    screen.Write(ch);
    return;
  }
  if (expect_bracket_ && ch != '[') {
    // Not a sequence after all: show the escape, drop what followed it.
    in_sequence_ = false;
    expect_bracket_ = false;
    sequence_.clear();
    bold_ = false;
    blink_ = false;
    screen.Write(kEscape);
    return;
  }
  expect_bracket_ = false;
  if (sequence_.size() < kMaxSequence) sequence_.push_back(static_cast<char>(ch));
  if (ch == kCarriageReturn) {
    in_sequence_ = false;
    sequence_.clear();
    return;
  }
  if (IsFinal(ch)) {
    Execute(ch, screen);
    in_sequence_ = false;
    sequence_.clear();
  }
}

void AnsiInterpreter::Execute(unsigned char final_char, ScreenModel& screen) {
  // The parameters may still hold the final character; it is never a digit, so the number
  // readers stop at it just as at the end.
  std::string_view params = std::string_view(sequence_).substr(1);
  switch (final_char) {
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'H':
    case 'f':
      MoveCursor(final_char, params, screen);
      break;
    case 'K':
    case 'k':
      screen.ClearEol();
      break;
    case 's':
      saved_column_ = screen.column();
      saved_row_ = screen.row();
      break;
    case 'u':
      screen.GotoXY(saved_column_, saved_row_);
      break;
    case 'm':
    case 'J':
      ApplyColors(params, screen);
      break;
    case kShiftOut:
      screen.Write(sequence_);
      screen.NewLine();
      break;
    default:
      break;
  }
}

void AnsiInterpreter::MoveCursor(unsigned char final_char, std::string_view params,
                                 ScreenModel& screen) const {
  int first = 1;
  const size_t digits = ReadNumber(params, 0, first);
  const int column = screen.column();
  const int row = screen.row();
  switch (final_char) {
    case 'A':
      if (row - first >= 1) screen.GotoXY(column, row - first);
      break;
    case 'B':
      if (row + first <= ScreenModel::kRows) screen.GotoXY(column, row + first);
      break;
    case 'C':
      if (column + first <= ScreenModel::kColumns) screen.GotoXY(column + first, row);
      break;
    case 'D':
      if (column - first >= 1) screen.GotoXY(column - first, row);
      break;
    default: {  // H, f: the column follows the row after exactly one separator.
      int target_column = 1;
      ReadNumber(params, digits + 1, target_column);
      screen.GotoXY(target_column, first);
      break;
    }
  }
}

void AnsiInterpreter::ApplyColors(std::string_view params, ScreenModel& screen) {
  bool reset_seen = false;
  bool attribute_seen = false;
  bool foreground_seen = false;
  bool background_seen = false;
  for (size_t pos = 0; pos < params.size();) {
    int code = 0;
    const size_t digits = ReadNumber(params, pos, code);
    if (digits == 0) {
      ++pos;  // a separator or anything else
      continue;
    }
    pos += digits;
    if (code == 0) {
      bold_ = false;
      blink_ = false;
      reset_seen = true;
      attribute_seen = true;
    } else if (code == 1) {
      bold_ = true;
    } else if (code == 2) {
      screen.ClearWindow();
      attribute_seen = true;
    } else if (code == 5) {
      blink_ = true;
      attribute_seen = true;
    } else if (code >= 30 && code <= 37) {
      foreground_ = code - 30;
      attribute_seen = true;
      foreground_seen = true;
      screen.SetTextColor(TextColor(bold_, blink_));
    } else if (code >= 40 && code <= 47) {
      screen.SetBackground(kNormal[static_cast<size_t>(code - 40)]);
      attribute_seen = true;
      background_seen = true;
    }
  }

  if (reset_seen && !foreground_seen) {
    screen.SetTextColor(7);
    foreground_ = 7;
    if (!background_seen) screen.SetBackground(0);
  }
  if (reset_seen && foreground_seen && !background_seen) screen.SetBackground(0);
  // A sequence of nothing but bold or unknown codes brightens the text.
  if (!attribute_seen) screen.SetTextColor(TextColor(true, false));
  // Without a colour code, bold and blink act on the present foreground (7 after a reset).
  if (!foreground_seen) {
    if (bold_) {
      screen.SetTextColor(TextColor(true, blink_));
    } else if (blink_) {
      screen.SetTextColor(TextColor(false, true));
    }
  }
}

uint8_t AnsiInterpreter::TextColor(bool bright, bool blinking) const {
  const size_t index = static_cast<size_t>(foreground_);
  const uint8_t color = bright ? kBright[index] : kNormal[index];
  return blinking ? static_cast<uint8_t>(color + kBlinking) : color;
}

}  // namespace keldo
