#include "line_reader.h"

#include <algorithm>
#include <span>

namespace keldo::admin {

bool LineReader::Fill() {
  if (stop_ != Step::kLine) return false;
  buffer_.erase(0, start_);
  start_ = 0;
  size_t old_size = buffer_.size();
  // One byte past the limit tells a file that goes on from one that ends there.
  int64_t room = file_limit_ + 1 - offset_;
  size_t want = static_cast<size_t>(std::min<int64_t>(kPiece, room));
  buffer_.resize(old_size + want);
  int64_t got = file_.ReadAt(
      offset_, std::span<uint8_t>(reinterpret_cast<uint8_t*>(buffer_.data() + old_size), want));
  if (got < 0) {
    buffer_.resize(old_size);
    stop_ = Step::kError;
    return false;
  }
  buffer_.resize(old_size + static_cast<size_t>(got));
  offset_ += got;
  if (offset_ > file_limit_) {
    stop_ = Step::kTooLarge;
    return false;
  }
  if (got == 0) {
    stop_ = Step::kEnd;
    return false;
  }
  return true;
}

LineReader::Step LineReader::Next(std::string& line) {
  // Past the file's limit or a failed read nothing more is given, not even what was read.
  if (stop_ == Step::kTooLarge || stop_ == Step::kError) return stop_;
  ++number_;
  size_t searched = start_;
  for (;;) {
    size_t end = buffer_.find('\n', searched);
    if (end != std::string::npos && end - start_ <= line_limit_) {
      line.assign(buffer_, start_, end - start_);
      start_ = end + 1;
      return Step::kLine;
    }
    if (buffer_.size() - start_ > line_limit_) return Step::kTooLong;
    searched = buffer_.size();
    size_t before = start_;
    if (!Fill()) break;
    searched -= before;  // Fill moved the unread part to the front
  }
  if (stop_ == Step::kEnd && start_ < buffer_.size()) {
    line.assign(buffer_, start_, std::string::npos);
    start_ = buffer_.size();
    return Step::kLine;
  }
  return stop_;
}

}  // namespace keldo::admin
