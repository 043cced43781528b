/*
 * Adds the grey wall of box characters to a ScreenRow, whole or just its left or right side. The
 * three entry points share PutPieces and number the pieces across the full wall, so a side gets
 * the same shades as those pieces in a whole row.
 */
#include "status/status_frame.h"

#include <array>
#include <string>

namespace keldo {
namespace {

constexpr int kPieces = 27;
constexpr int kLeftPieces = 3;        // columns 1..8
// Pieces 0 to 23 fill 2 + 23 * 3 = 71 columns.
constexpr int kFirstRightPiece = 24;  // columns 72..79

struct WallChars {
  std::string_view first;
  std::string_view middle;
  std::string_view last;
};

WallChars CharsOf(WallRow kind) {
  switch (kind) {
    case WallRow::kTop:
      return {"\xDA\xC4", "\xC4\xC2\xC4", "\xC4\xBF"};
    case WallRow::kBottom:
      return {"\xC0\xC4", "\xC4\xC1\xC4", "\xC4\xD9"};
    case WallRow::kCrossing:
      break;
  }
  return {"\xC3\xC4", "\xC4\xC5\xC4", "\xC4\xB4"};
}

// Light grey, dark grey, light grey, white.
Paint ShadeOf(int row, int piece) {
  // On row 4 the pieces start 7, 8, 7, 15; on row 5 they start 8, 7, 15, 7.
  static constexpr std::array<uint8_t, 4> kCycle = {7, 8, 7, 15};
  return {kCycle[static_cast<size_t>((row + piece) % 4)], 0};
}

void PutPieces(ScreenRow& out, int row, WallRow kind, int from, int to) {
  WallChars chars = CharsOf(kind);
  for (int piece = from; piece < to; ++piece) {
    std::string_view text = piece == 0             ? chars.first
                            : piece == kPieces - 1 ? chars.last
                                                   : chars.middle;
    out.Put(ShadeOf(row, piece), text);
  }
}

}  // namespace

void PutWall(ScreenRow& out, int row, WallRow kind) {
  PutPieces(out, row, kind, 0, kPieces);
}

void PutWallLeft(ScreenRow& out, int row) {
  PutPieces(out, row, WallRow::kCrossing, 0, kLeftPieces);
}

void PutWallRight(ScreenRow& out, int row) {
  PutPieces(out, row, WallRow::kCrossing, kFirstRightPiece, kPieces);
}

}  // namespace keldo
