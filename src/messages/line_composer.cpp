#include "messages/line_composer.h"

#include <algorithm>

#include "door/door_input.h"

namespace keldo {
namespace {

constexpr std::string_view kMarker = "\xAF";
constexpr int kWrapColumn = 75;
constexpr size_t kLineWidth = 80;
constexpr int kScreenColumns = 80;

bool Dropped(uint8_t key) {
  if (key == 127) return true;
  return key < 32 && key != kBackspace && key != kEnter && key != kEscape;
}

}  // namespace

// Lines count from 1, so slot 0 stays unused; the slot past max_ lets current_ step one too far
// before it is set back.
LineComposer::LineComposer(int max_lines, int left, int top)
    : max_(std::max(max_lines, 1)),
      left_(left),
      lines_(static_cast<size_t>(max_) + 2),
      column_(left),
      row_(top) {
  Raw(kMarker);
}

std::vector<EditorStep> LineComposer::TakeOutput() {
  std::vector<EditorStep> out;
  out.swap(output_);
  return out;
}

void LineComposer::Raw(std::string_view text) {
  if (text.empty()) return;
  // Text joins the last raw step; a cursor move, or TakeOutput emptying the list, makes the next
  // text start a new one.
  if (!output_.empty() && !output_.back().is_goto) {
    output_.back().raw += text;
  } else {
    output_.push_back(EditorStep{false, std::string(text), 0, 0});
  }
  for (char c : text) {
    switch (c) {
      case '\r':
        column_ = 1;
        break;
      case '\n':
        ++row_;
        break;
      case '\b':
        if (column_ > 1) --column_;
        break;
      default:
        if (column_ < kScreenColumns) ++column_;
        break;
    }
  }
}

void LineComposer::Goto(int column, int row) {
  output_.push_back(EditorStep{true, {}, column, row});
  column_ = column;
  row_ = row;
}

bool LineComposer::OnlyBlanks(const std::string& line) const {
  // "ab " has size 3 but one counted blank, so it fails; blanks_ must restart at 0 with each line
  // for this to hold.
  return !line.empty() && line.size() == static_cast<size_t>(blanks_);
}

void LineComposer::Append(std::string& line, std::string_view text) const {
  line += text;
  if (line.size() > kLineWidth) line.resize(kLineWidth);
}

void LineComposer::StartLineOver(std::string& line) {
  Raw("\r");
  line.clear();
  Goto(left_, row_);
  Raw(kMarker);
}

void LineComposer::Key(uint8_t key) {
  if (done_) return;
  if (key == kChatReturnKey) {
    // The chat drew over the window: the cursor goes back to where the reply stands.
    Goto(column_, row_);
    return;
  }
  if (Dropped(key)) return;
  if (key == ' ') ++blanks_;
  // ESC ends the editor, and so does a line begun past the last one (Overflow, below).
  bool ending = key == kEscape;

  if (key == kBackspace && column_ == left_ + 1) {
    if (!word_.empty()) word_.pop_back();
  } else {
    Raw(std::string(1, static_cast<char>(key)));
  }

  std::string* line = &lines_[static_cast<size_t>(current_)];
  if (key == kBackspace) {
    if (word_.empty() && !line->empty() && line->back() == ' ' && blanks_ > 0) --blanks_;
    Raw(" \b");
    if (!word_.empty()) {
      word_.pop_back();
    } else if (column_ > 1 && !line->empty()) {
      line->pop_back();
    }
  } else if (key == kEnter) {
    Append(*line, word_);
    if (OnlyBlanks(*line)) {
      StartLineOver(*line);
    } else {
      ++current_;
      Raw("\n");
      Goto(left_, row_);
      Raw(kMarker);
      if (current_ > max_) {
        Overflow();
        ending = true;
      }
    }
    word_.clear();
    last_blank_ = 0;
    blanks_ = 0;
  } else if (key == ' ') {
    Append(*line, word_ + " ");
    last_blank_ = column_;
    word_.clear();
  } else if (!full_) {
    word_.push_back(static_cast<char>(key));
  }

  line = &lines_[static_cast<size_t>(current_)];
  if (column_ > kWrapColumn && !full_ && !word_.empty() && !ending &&
      (line->empty() || OnlyBlanks(*line))) {
    // The word already starts its line, so no wrap gives it more room: it is cut where the line
    // ends, left as it stands on the screen, and goes on at the start of the next line.
    Append(*line, word_);
    word_.clear();
    if (++current_ > max_) {
      Overflow();
      ending = true;
    } else {
      Raw("\r\n");
      Goto(left_, row_);
      Raw(kMarker);
    }
    last_blank_ = 0;
    blanks_ = 0;
  } else if (column_ > kWrapColumn && !full_) {
    // Rub out the unfinished word; the last-blank column stays as it was.
    while (column_ > std::max(last_blank_, left_ + 1)) Raw("\b \b");
    if (OnlyBlanks(*line)) {
      StartLineOver(*line);  // the word is kept, though not shown again
    } else if (++current_ > max_) {
      Overflow();
      word_.clear();  // the word that did not fit is lost
      ending = true;
    } else {
      Raw("\r\n");
      Goto(left_, row_);
      Raw(std::string(kMarker) + word_);
    }
    blanks_ = 0;
  }
  if (ending) Finish();
}

void LineComposer::Overflow() {
  full_ = true;
  lines_[static_cast<size_t>(current_)].clear();
  current_ = max_;
}

void LineComposer::Finish() {
  // When Enter or a wrap on the last line ends the editor, word_ is already empty and there is no
  // ESC to take off.
  if (!word_.empty()) {
    word_.pop_back();  // the ESC that ended typing
    Raw("\b ");
    Append(lines_[static_cast<size_t>(current_)], word_);
  }
  done_ = true;
}

}  // namespace keldo
