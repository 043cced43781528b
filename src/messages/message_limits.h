#pragma once

#include <cstddef>

namespace keldo {

// The limits of a message file's lines (message_file.h): what the reader (message_reader.h)
// takes of them, what the message window shows, and so what keldo-admin's `send` writes and
// its --help gives.  Each is given here only.

/// The header lines and a number's line count up to their first 255 bytes.
inline constexpr size_t kMessageTextWidth = 255;
/// The date line shows its first 8 characters.
inline constexpr size_t kMessageDateWidth = 8;
/// The lines a message window can hold.
inline constexpr int kMaxMessageLines = 16;
/// The longest line of a message window: a notice or a body line is cut to it.
inline constexpr size_t kMessageLineWidth = 80;
/// The body of a "MESSAGE" or "The Chief" shows at most 15 lines: the reader stops at the
/// sixteenth and drops it.
inline constexpr size_t kMostBodyLines = kMaxMessageLines - 1;
/// The columns the window's text (columns 4..78) and the answers below it take.
inline constexpr int kMessageWindowColumns = 75;
/// "FLIRT", "FLIRT ANSWER": flirts 0..9.
inline constexpr int kLastFlirt = 9;
/// "PITEMS": at most 15 items, each an item number 0..60.
inline constexpr size_t kMostItems = 15;
inline constexpr int kLastItem = 60;
/// Players 0..255 have a message file (OLM.0..OLM.255), so only a sender 0..255 can be
/// answered, and "PARTNER", "ACCPART" and "REJPART" take only such a sender.
inline constexpr int kLastMessagePlayer = 255;
/// "SABOTAGE": the hours the game writes, 1..3 (the level bought).
inline constexpr int kMostSabotageHours = 3;

}  // namespace keldo
