#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/files.h"

namespace keldo::admin {

/// The lines of an open file, read a piece at a time, so that what is held in memory stays
/// bounded whatever the file holds: a line longer than `line_limit` bytes is not collected, and
/// the file is read no further than `file_limit` bytes.  A line is what stands before a LF (the
/// LF is not part of it); a last line without one counts.
class LineReader {
 public:
  LineReader(const File& file, size_t line_limit, int64_t file_limit)
      : file_(file), line_limit_(line_limit), file_limit_(file_limit) {}

  enum class Step {
    kLine,      // `line` holds the next line
    kEnd,       // the file has no more
    kTooLong,   // the next line is longer than the line limit
    kTooLarge,  // the file goes on past its limit
    kError,     // a read failed (errno set)
  };
  /// The next line; once it gives anything but kLine, it gives that again.
  Step Next(std::string& line);
  /// The number of the line Next gave (or would have given) last, from 1.
  int64_t number() const { return number_; }

  static constexpr size_t kPiece = size_t{64} * 1024;

 private:
  // Reads the next piece; false at the end of the file or its limit (`stop_` says which).
  bool Fill();

  const File& file_;
  size_t line_limit_;
  int64_t file_limit_;
  std::string buffer_;  // read, not yet given out
  size_t start_ = 0;    // where the next line starts in buffer_
  int64_t offset_ = 0;  // of the next read
  int64_t number_ = 0;
  Step stop_ = Step::kLine;  // why no more can be read, once known
};

}  // namespace keldo::admin
