#include "door/door_output.h"

#include <algorithm>
#include <string>

#include "door/door.h"
#include "door/door_input.h"
#include "door/door_state.h"
#include "door/pc_colors.h"
#include "door/time_check.h"

namespace keldo {
namespace {

// Long enough to read the line before the BBS's own screen comes back.
constexpr int kFaultPauseMs = 2000;

enum ColorClass { kNormal, kBright, kBlinking, kBlinkingBright };

ColorClass ClassOf(uint8_t code) {
  return static_cast<ColorClass>(code / 8);
}

struct Prefix {
  const char* text;
  bool reset;
};

// The attribute prefix that takes the caller's terminal from the present colour's class to the
// new one: bright and blink can only be switched off by a reset.
Prefix PrefixFor(uint8_t code, uint8_t current) {
  static constexpr Prefix kTable[4][4] = {
      // current: normal, bright, blinking, blinking bright
      {{"", false}, {"0;", true}, {"0;", true}, {"0;", true}},       // new normal
      {{"1;", false}, {"", false}, {"0;1;", true}, {"0;1;", true}},  // new bright
      {{"5;", false}, {"0;5;", true}, {"", false}, {"0;5;", true}},  // new blinking
      {{"1;5;", false}, {"5;", false}, {"1;", false}, {"", false}},  // new blinking bright
  };
  return kTable[ClassOf(code)][ClassOf(current)];
}

// The sequence that takes the caller's terminal from colour `current` to `code` on `background`.
// Light grey on black is a plain reset.  A reset also clears the background, so the background is
// named after one unless it is black; without a reset it is named only when it changes.
std::string ColorSequence(uint8_t code, uint8_t current, uint8_t background,
                          bool background_changes) {
  if (code == 7 && background == 0) return "\x1b[0m";
  Prefix prefix = PrefixFor(code, current);
  std::string sequence = "\x1b[";
  sequence += prefix.text;
  sequence += std::to_string(30 + AnsiColorOf(code));
  bool name_background = prefix.reset ? background != 0 : background_changes;
  if (name_background) sequence += ";" + std::to_string(40 + AnsiColorOf(background));
  return sequence + "m";
}

void LocalText(Door& door, std::string_view text) {
  if (door.output().AnsiLocal) {
    OutputOf(door).Ansi.Write(text, door.screen);
  } else {
    door.screen.Write(text);
  }
}

void Decode(Door& door, std::string_view text, bool line_end) {
  for (;;) {
    size_t tick = text.find('`');
    if (tick == std::string_view::npos) break;
    WriteRaw(door, text.substr(0, tick));
    if (tick + 1 < text.size()) {
      int code = ColorCodeOf(text[tick + 1]);
      if (code >= 0) SetColor(door, static_cast<uint8_t>(code));
      text.remove_prefix(tick + 2);
    } else {
      text = {};
    }
  }
  if (line_end) {
    WriteLineRaw(door, text);
  } else {
    WriteRaw(door, text);
  }
}

}  // namespace

int ColorCodeOf(char c) {
  switch (c) {
    case '*':
      return 0;
    case '1':
      return 1;
    case '2':
      return 2;
    case '3':
      return 3;
    case '4':
      return 4;
    case '5':
      return 5;
    case '6':
      return 6;
    case '7':
      return 7;
    case '8':
      return 8;
    case '9':
      return 9;
    case '0':
      return 10;
    case '!':
      return 11;
    case '@':
      return 12;
    case '#':
      return 13;
    case '$':
      return 14;
    case '%':
      return 15;
    default:
      if (c >= 'A' && c <= 'P') return 16 + (c - 'A');
      return -1;
  }
}

void PrintLine(Door& door, std::string_view text) {
  Decode(door, text, true);
}

void Print(Door& door, std::string_view text) {
  Decode(door, text, false);
}

void SendRemote(Door& door, std::string_view bytes) {
  if (!door.link()) return;
  if (!door.link()->Carrier()) CarrierLost(door);
  door.link()->Send(bytes);
}

void WriteRaw(Door& door, std::string_view text) {
  if (!door.output().LocalSession) SendRemote(door, text);
  LocalText(door, text);
}

void WriteLineRaw(Door& door, std::string_view text) {
  if (!door.output().LocalSession) {
    std::string line(text);
    line += "\r\n";
    SendRemote(door, line);
  }
  if (door.output().AnsiLocal) {
    std::string line(text);
    line += "\r\n";
    OutputOf(door).Ansi.Write(line, door.screen);
  } else {
    door.screen.Write(text);
    door.screen.NewLine();
  }
}

void SetColor(Door& door, uint8_t code) {
  if (code > 31 || code == door.output().CurrentColor) return;
  if (door.output().ColorDisplay) door.screen.SetTextColor(code);
  if (!door.output().LocalSession) {
    SendRemote(door, ColorSequence(code, door.output().CurrentColor,
                                   door.output().CurrentBackground, false));
  }
  OutputOf(door).CurrentColor = code;
}

void SetBackground(Door& door, uint8_t color) {
  if (color > 7 || color == door.output().CurrentBackground) return;
  door.screen.SetBackground(color);
  OutputOf(door).CurrentBackground = color;
  if (!door.output().LocalSession) {
    if (door.output().CurrentColor == 7 && color == 0) {
      SendRemote(door, "\x1b[0m");
    } else {
      SendRemote(door, "\x1b[" + std::to_string(40 + AnsiColorOf(color)) + "m");
    }
  }
}

void SetColors(Door& door, uint8_t code, uint8_t color) {
  if (code > 31 || color > 7) return;
  bool code_differs = code != door.output().CurrentColor;
  bool color_differs = color != door.output().CurrentBackground;
  if (!code_differs && !color_differs) return;
  if (!color_differs) {
    SetColor(door, code);
    return;
  }
  if (!code_differs) {
    SetBackground(door, color);
    return;
  }
  if (door.output().ColorDisplay) door.screen.SetTextColor(code);
  door.screen.SetBackground(color);
  if (!door.output().LocalSession)
    SendRemote(door, ColorSequence(code, door.output().CurrentColor, color, true));
  OutputOf(door).CurrentColor = code;
  OutputOf(door).CurrentBackground = color;
}

void GotoXY(Door& door, int column, int row) {
  door.screen.GotoXY(column, row);
  if (!door.output().LocalSession) {
    SendRemote(door, "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "f");
  }
}

void ClearScreen(Door& door) {
  // A terminal made for BBSes homes the cursor on ESC[2J; an xterm-style one leaves it where it
  // was, and the next screen would be drawn from there.
  if (!door.output().LocalSession) {
    SendRemote(door, door.output().ClearHome ? "\x1b[2J\x1b[H" : "\x1b[2J");
  }
  door.screen.ClearWindow();
}

void ClearEol(Door& door) {
  if (!door.output().LocalSession) SendRemote(door, "\x1b[K");
  door.screen.ClearEol();
}

void ClearLines(Door& door, int column, int from_row, int to_row) {
  for (int row = from_row; row <= to_row; ++row) {
    GotoXY(door, column, row);
    ClearEol(door);
  }
}

void TwoBlankLines(Door& door) {
  WriteLineRaw(door, "");
  WriteLineRaw(door, "");
}

void Pause(Door& door, std::string_view text, PauseMode mode) {
  // Modes above kLineBefore, which other modules pass, act like it.
  auto n = static_cast<uint8_t>(mode);
  if (n >= static_cast<uint8_t>(PauseMode::kLinesAround)) WriteLineRaw(door, "");
  std::string prompt = "  ";
  prompt += text;
  prompt += "`9<`!10-4`9>";
  Print(door, prompt);
  do {
    InputOf(door).LastKey = ReadKey(door);
  } while (door.input().LastKey == kChatReturnKey);
  InputOf(door).HotKeyContext = KeyContext::kNone;
  if (n <= static_cast<uint8_t>(PauseMode::kLinesAround)) WriteLineRaw(door, "");
}

void NoteColorsShown(Door& door, uint8_t code, uint8_t color) {
  OutputOf(door).CurrentColor = code;
  OutputOf(door).CurrentBackground = color;
}

void WriteLocalLine(Door& door, std::string_view text) {
  // A colour code shows as its colour, never as the two characters; the colour in use comes
  // back afterwards, so what the caller is sent next keeps its colour on both sides.
  ScreenModel& screen = door.screen;
  const uint8_t color = static_cast<uint8_t>(screen.text_color() + (screen.blink() ? 16 : 0));
  for (;;) {
    size_t tick = text.find('`');
    if (tick == std::string_view::npos) break;
    screen.Write(text.substr(0, tick));
    int code = tick + 1 < text.size() ? ColorCodeOf(text[tick + 1]) : -1;
    if (code >= 0) screen.SetTextColor(static_cast<uint8_t>(code));
    text.remove_prefix(std::min(tick + 2, text.size()));
  }
  screen.Write(text);
  screen.NewLine();
  screen.SetTextColor(color);
}

void TellCallerOfFault(Door& door) {
  DoorOutput& output = OutputOf(door);
  if (output.LocalSession || output.FaultTold || !door.link() || !door.link()->Carrier()) return;
  output.FaultTold = true;
  // Light grey on black first: the screen may have been left in any colour, black included.
  std::string text = output.CurrentColor == 7 && output.CurrentBackground == 0 ? "" : "\x1b[0m";
  text += "\r\nThe door ended on an error; the sysop has been told.\r\n";
  door.link()->Send(text);
  output.CurrentColor = 7;
  output.CurrentBackground = 0;
  door.Sleep(kFaultPauseMs);
}

}  // namespace keldo
