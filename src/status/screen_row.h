#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace keldo {

class Door;

/// A PC colour: text colour 0..15 on background 0..7.
struct Paint {
  uint8_t color = 7;
  uint8_t background = 0;
  bool operator==(const Paint&) const = default;
};

/// One row of a full-screen panel as the bytes sent for it: the cursor put at the row's first
/// column, then the row's pieces, each preceded by a complete colour sequence (reset, bold,
/// text, background) whenever its colour differs from the piece before.  Complete sequences
/// make every row right on the caller's terminal and through the local ANSI interpreter alike,
/// whatever was shown before.
class ScreenRow {
 public:
  /// `row` 0 leaves the cursor where it is.
  explicit ScreenRow(int row);

  ScreenRow& Put(Paint paint, std::string_view text);
  /// A colour code ("`" + `code_char`, colour `color`) in the row, for rows sent with Print.
  ScreenRow& Code(char code_char, uint8_t color);

  const std::string& bytes() const { return bytes_; }
  /// The colour the caller's terminal shows where the row's colour code stands.
  Paint at_code() const { return at_code_; }
  /// The colour the row leaves the caller's terminal in.
  Paint end() const { return paint_; }

 private:
  std::string bytes_;
  Paint paint_;
  bool painted_ = false;
  Paint at_code_;
};

/// Sends the row with WriteRaw.
void WriteRow(Door& door, const ScreenRow& row);
/// Sends the row with Print: its colour code is set through the door.
void PrintRow(Door& door, const ScreenRow& row);

}  // namespace keldo
