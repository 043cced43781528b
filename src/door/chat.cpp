#include "door/chat.h"

#include <string>
#include <string_view>

#include "door/door.h"
#include "door/door_input.h"
#include "door/door_modes.h"
#include "door/door_output.h"

namespace keldo {
namespace {

constexpr int kHeaderRow = 19;
constexpr int kTopRow = 20;
constexpr int kMiddleRow = 22;
constexpr int kBottomRow = 24;
constexpr int kLastColumn = 75;  // a key that takes the cursor past it wraps the row
constexpr std::string_view kMark = "\xaf";

void MarkRow(Door& door, int row) {
  GotoXY(door, 1, row);
  WriteRaw(door, kMark);
}

// Makes room for the next row.  Rows 20..24 are used in two halves, so what was just written
// stays on the screen: after row 24 writing goes on at row 20 with rows 20 and 21 cleared, and
// reaching row 22 clears rows 22..24.
void ScrollChat(Door& door, bool new_line) {
  if (door.screen.row() == kBottomRow) {
    ClearLines(door, 1, kTopRow, kTopRow + 1);
    MarkRow(door, kTopRow + 1);
    MarkRow(door, kTopRow);
  } else if (new_line) {
    WriteLineRaw(door, "");
    int row = door.screen.row();
    if (row == 21 || row == 23 || row == 24) WriteRaw(door, kMark);
  }
  if (door.screen.row() == kMiddleRow) {
    ClearLines(door, 2, kMiddleRow, kBottomRow);
    MarkRow(door, kMiddleRow + 1);
    MarkRow(door, kBottomRow);
    GotoXY(door, 2, kMiddleRow);
  }
}

// The cursor has passed column 75: the word being typed moves to the next row, or, when the row
// holds no blank, the row simply breaks.  `row_text` is what was typed on the row from column 2.
void WrapRow(Door& door, std::string& row_text) {
  size_t blank = row_text.rfind(' ');
  if (blank == std::string::npos) {
    ScrollChat(door, true);
    GotoXY(door, 2, door.screen.row());
    row_text.clear();
    return;
  }
  std::string word = row_text.substr(blank + 1);
  for (size_t i = 0; i < word.size(); ++i) WriteRaw(door, "\b \b");
  ScrollChat(door, true);
  WriteRaw(door, word);
  row_text = word;
}

}  // namespace

void Chat(Door& door) {
  ScopedDoorBusy busy(door);
  // The chat writes plain text; a field's ANSI mode would only get in the way.
  ScopedAnsiLocal plain(door, false);

  GotoXY(door, 1, kHeaderRow);
  SetColors(door, 1, 3);
  WriteRaw(door, " The MAYOR wants to chat with you.       [ESC] to exit.");
  ClearEol(door);
  SetColors(door, 15, 0);
  ClearLines(door, 1, kTopRow, kBottomRow);
  for (int row = kTopRow; row <= kBottomRow; ++row) MarkRow(door, row);
  GotoXY(door, 2, kTopRow);
  SetColor(door, 15);

  bool last_remote = false;
  std::string row_text;
  for (;;) {
    uint8_t key = ReadKey(door);
    if (door.input().KeyFromRemote != last_remote) {
      last_remote = door.input().KeyFromRemote;
      SetColor(door, last_remote ? 14 : 15);
    }
    if (key == kEscape) {
      WriteRaw(door, "\x1b");
      break;
    }
    if (key == kBackspace) {
      if (door.screen.column() > 2) {
        WriteRaw(door, "\b \b");
        if (!row_text.empty()) row_text.pop_back();
      }
    } else if (key == kEnter) {
      WriteRaw(door, "\r");
      if (door.screen.row() == kBottomRow) {
        ScrollChat(door, false);
      } else {
        WriteRaw(door, "\n");
        if (door.screen.row() == kMiddleRow) ScrollChat(door, false);
      }
      GotoXY(door, 2, door.screen.row());
      row_text.clear();
    } else if (key >= 32 && key != 127) {
      // Other control codes (a line feed, DEL) would move the two screens apart.
      WriteRaw(door, std::string(1, static_cast<char>(key)));
      row_text.push_back(static_cast<char>(key));
    }
    if (door.screen.column() > kLastColumn) WrapRow(door, row_text);
  }

  SetColors(door, 7, 0);
  ClearLines(door, 1, kHeaderRow, kBottomRow);
}

}  // namespace keldo
