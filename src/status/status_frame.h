#pragma once

#include <string_view>

#include "status/screen_row.h"

namespace keldo {

/// The decoration around the status panel: a wall of single-line boxes across columns 1..79,
/// drawn as 27 pieces (two characters, 25 groups of three, two characters; box crossings in
/// every column 3k + 1) whose shades of grey cycle from piece to piece and start one step
/// further on every row; and the cyan shading beside the panel.  None of it carries data.

/// What a wall row is made of.
enum class WallRow {
  kTop,       // the wall's top edge
  kCrossing,  // a row of crossings
  kBottom,    // the wall's bottom edge
};

/// The whole wall row, columns 1..79.
void PutWall(ScreenRow& out, int row, WallRow kind);
/// The wall's left side, columns 1..8, on rows 3..21.
void PutWallLeft(ScreenRow& out, int row);
/// The wall's right side, columns 72..79.
void PutWallRight(ScreenRow& out, int row);

/// The panel's colours: blue on cyan, the pocket box red on cyan, its headings bright white.
inline constexpr Paint kPanelPaint{1, 3};
inline constexpr Paint kBoxPaint{4, 3};
inline constexpr Paint kHeadingPaint{15, 3};
inline constexpr Paint kShadePaint{3, 0};

/// The shading left and right of the panel on rows 4..21 (columns 9..11 and 69..71).
inline constexpr std::string_view kShadeLeft = "\xB0\xB1\xB2";
inline constexpr std::string_view kShadeRight = "\xB2\xB1\xB0";

}  // namespace keldo
