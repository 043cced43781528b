#pragma once

#include <string>
#include <vector>

namespace keldo {

class Door;

/// The column and row where a reply starts in the message window.
inline constexpr int kReplyColumn = 4;
inline constexpr int kReplyRow = 19;

/// ComposeLines: the reply editor (LineComposer) on the door, from column 4 of row 19, until
/// ESC, Enter on the last line or a wrap past it.  `lines` receives lines 1..max_lines at index
/// 0..max_lines - 1; the result is the number of the line the editor ended on.
int ComposeLines(Door& door, int max_lines, std::vector<std::string>& lines);

}  // namespace keldo
