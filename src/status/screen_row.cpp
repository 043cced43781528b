/*
 * Builds a screen row as bytes and sends it while keeping the door informed of the caller's
 * colours. Put and Code collect the row and track its current colour; WriteRow and PrintRow send
 * it and then note the colour it ends in.
 */
#include "status/screen_row.h"

#include "door/door.h"
#include "door/door_output.h"
#include "door/pc_colors.h"

namespace keldo {
namespace {

std::string SequenceOf(Paint paint) {
  std::string sequence = "\x1b[0;";
  if (paint.color >= 8) sequence += "1;";
  sequence += std::to_string(30 + AnsiColorOf(paint.color));
  sequence += ";" + std::to_string(40 + AnsiColorOf(paint.background)) + "m";
  return sequence;
}

// The door computes every colour change against the colour it believes the caller sees; the
// row's own sequences change it.
void Believe(Door& door, Paint paint) {
  NoteColorsShown(door, paint.color, paint.background);
}

}  // namespace

ScreenRow::ScreenRow(int row) {
  if (row > 0) bytes_ = "\x1b[" + std::to_string(row) + ";1H";
}

ScreenRow& ScreenRow::Put(Paint paint, std::string_view text) {
  if (!painted_ || paint != paint_) bytes_ += SequenceOf(paint);
  paint_ = paint;
  painted_ = true;
  bytes_ += text;
  return *this;
}

ScreenRow& ScreenRow::Code(char code_char, uint8_t color) {
  // One colour is kept here, so PrintRow suits a row with a single code.
  at_code_ = paint_;
  bytes_ += '`';
  bytes_ += code_char;
  paint_.color = color;
  return *this;
}

void WriteRow(Door& door, const ScreenRow& row) {
  WriteRaw(door, row.bytes());
  Believe(door, row.end());
}

void PrintRow(Door& door, const ScreenRow& row) {
  // Print works out the code's colour change from this, so it comes first.
  Believe(door, row.at_code());
  Print(door, row.bytes());
  Believe(door, row.end());
}

}  // namespace keldo
