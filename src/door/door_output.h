#pragma once

#include <cstdint>
#include <string_view>

namespace keldo {

class Door;

/// Output to the caller and the local screen.  Texts are code page 437; a `DisplayText` may hold
/// backtick colour codes ("`3" cyan, "`!" light cyan, "`A".."`P" blinking), which PrintLine and
/// Print turn into ANSI colour sequences sent exactly where the code stood.  Nothing is sent
/// remotely in a local session; the local screen always shows the same text and colours.

/// The colour code of the character after a backtick, or -1 when it is not a code.
int ColorCodeOf(char c);

void PrintLine(Door& door, std::string_view text);
void Print(Door& door, std::string_view text);
/// Unchanged text (ANSI included) to both sides, no line end.
void WriteRaw(Door& door, std::string_view text);
/// The same, then CR LF.
void WriteLineRaw(Door& door, std::string_view text);
/// Bytes to the caller only; ends the session when the carrier is gone.
void SendRemote(Door& door, std::string_view bytes);

void SetColor(Door& door, uint8_t code);
void SetBackground(Door& door, uint8_t color);
void SetColors(Door& door, uint8_t code, uint8_t color);
/// The caller's terminal now shows colour `code` on `color`, set by colour sequences sent as
/// text (a screen row's own): the colour changes after it are computed from there.
void NoteColorsShown(Door& door, uint8_t code, uint8_t color);

void GotoXY(Door& door, int column, int row);
void ClearScreen(Door& door);
void ClearEol(Door& door);
void ClearLines(Door& door, int column, int from_row, int to_row);
void TwoBlankLines(Door& door);

/// Where the 10-4 prompt of Pause puts blank lines.
enum class PauseMode : uint8_t {
  kLineAfter = 0,    // none before, one after
  kLinesAround = 1,  // one before and one after
  kLineBefore = 2,   // one before, none after
};

/// The 10-4 prompt after `text`, then one key (a chat's return code is not taken as one).
void Pause(Door& door, std::string_view text, PauseMode mode);

/// A line for the sysop only, on the local screen; its colour codes show as their colours.
void WriteLocalLine(Door& door, std::string_view text);

/// The caller's side of an end on an error (a missing file, a file that cannot be opened, a
/// run-time error): one plain line that the door ended on an error and the sysop has been told,
/// never the cause, which is the sysop's (the local screen, the sysop's log, KELDO.ERR).  A
/// caller on a BBS has no local screen, and would otherwise be back at the BBS without a word.
/// Sent once, in light grey, with a pause to read it; nothing in a local session or when the
/// line is not open or has lost its carrier; it never ends the module itself.
void TellCallerOfFault(Door& door);

}  // namespace keldo
