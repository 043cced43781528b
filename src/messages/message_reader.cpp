#include "messages/message_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "base/text.h"
#include "messages/message_limits.h"

namespace keldo {
namespace {

// The lines of a file one after the other.
class LineReader {
 public:
  explicit LineReader(std::string_view file) : rest_(file) {}
  bool AtEnd() const { return rest_.empty(); }
  size_t consumed() const { return consumed_; }

  // Takes "AB\r\nC" as "AB" with 4 bytes consumed, then "C" with 5. A last line without LF still
  // counts as a line, while a closing LF does not produce an extra empty one.
  std::string_view Next() {
    size_t lf = rest_.find('\n');
    size_t length = lf == std::string_view::npos ? rest_.size() : lf;
    std::string_view line = rest_.substr(0, length);
    size_t taken = lf == std::string_view::npos ? rest_.size() : lf + 1;
    rest_.remove_prefix(taken);
    consumed_ += taken;
    // Only one CR is removed, and a line ended by LF alone is taken as well.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  }

 private:
  std::string_view rest_;
  size_t consumed_ = 0;
};

// `line` cut to `width` bytes, without its control bytes.
std::string Shown(std::string_view line, size_t width) {
  std::string text;
  // The cut comes before the control bytes are dropped, so the result can be shorter than `width`
  // even when the line is longer.
  for (char c : line.substr(0, width)) {
    // Without the cast, bytes from 128 up, such as "\xAE", would be negative where char is signed
    // and would be dropped as control bytes.
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte != 127) text.push_back(c);
  }
  return text;
}

MessageKind KindOf(std::string_view tag) {
  if (tag.size() < 2 || tag.front() != '\xAE' || tag.back() != '\xAF') return MessageKind::kUnknown;
  std::string_view text = tag.substr(1, tag.size() - 2);
  for (const KindFacts& facts : kMessageKinds) {
    if (text == facts.tag) return facts.kind;
  }
  return MessageKind::kUnknown;
}

// The number on a line, when it lies within lo..hi.
std::optional<int64_t> NumberIn(std::string_view line, int64_t lo, int64_t hi) {
  // The range is the only test: whatever WholeNumber gives for text that is no number passes if it
  // lies within lo..hi.
  int64_t n = WholeNumber(line.substr(0, kMessageTextWidth));
  if (n < lo || n > hi) return std::nullopt;
  return n;
}

// Reads the lines of one kind from the message's body.
class KindReader {
 public:
  KindReader(const std::vector<std::string_view>& body, bool has_end, MessageRead& read)
      : body_(body), has_end_(has_end), read_(read) {}

  // Past the last line this gives empty text and used_ stays put, so a message that is too short
  // yields empty notices.
  std::string_view Line() { return used_ < body_.size() ? body_[used_++] : std::string_view(); }
  std::string Notice() { return Shown(Line(), kMessageLineWidth); }

  template <typename T>
  T Number(int64_t lo, int64_t hi) {
    std::optional<int64_t> n = NumberIn(Line(), lo, hi);
    if (!n) {
      // The line is used up even when its number is refused, so the lines after it are still read
      // in their right places.
      read_.Malformed = true;
      return 0;
    }
    return static_cast<T>(*n);
  }
  template <typename T>
  T Number() {
    // A number too big for its field is refused, not wrapped: 40000 for an int16_t makes the
    // message malformed and gives 0.
    return Number<T>(std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
  }

  // The line after the kind's own lines should be the end line.  One line more at the end of the
  // file still counts as a complete message; any other surplus makes it garbled.
  void ExpectEnd() {
    size_t surplus = body_.size() - std::min(used_, body_.size());
    if (surplus == 0 || (surplus == 1 && !has_end_)) return;
    read_.Garbled = true;
  }

  // Body lines: "MESSAGE" drops empty ones.  Reading stops at the end line, the end of the file
  // or the sixteenth line kept; the line it stopped on is not shown, and the end line is that
  // line only when it was reached.
  void Body(bool keep_empty) {
    std::vector<std::string>& lines = read_.message.Notices;
    bool full = false;
    for (std::string_view line : body_) {
      // The line is tested as it stands in the file, so one holding nothing but control bytes is
      // kept and shows as blank.
      if (line.empty() && !keep_empty) continue;
      lines.push_back(Shown(line, kMessageLineWidth));
      if (lines.size() == kMaxMessageLines) {
        full = true;
        break;
      }
    }
    // With the end line present, 15 lines stay 15 and 20 become 15; without it, 3 lines become 2.
    if ((full || !has_end_) && !lines.empty()) lines.pop_back();
  }

 private:
  const std::vector<std::string_view>& body_;
  bool has_end_;
  MessageRead& read_;
  size_t used_ = 0;
};

// The items of a "PITEMS" message: their number, then ITEM*VALUE on a line each.
void ReadItems(KindReader& in, MessageRead& read) {
  Message& m = read.message;
  auto count = in.Number<size_t>(0, kMostItems);
  for (size_t i = 0; i < count && !read.Malformed; ++i) {
    std::string_view line = in.Line().substr(0, kMessageTextWidth);
    size_t star = line.find('*');
    std::optional<int64_t> item, value;
    if (star != std::string_view::npos) {
      item = NumberIn(line.substr(0, star), 0, kLastItem);
      value = NumberIn(line.substr(star + 1), INT16_MIN, INT16_MAX);
    }
    if (!item || !value) {
      read.Malformed = true;
      break;
    }
    m.Items.push_back({static_cast<int>(*item), static_cast<int16_t>(*value)});
  }
}

// Reads the kind's own lines by its layout (message_kinds.def); a kind of fixed lines ends with
// the end line, a body runs to it.
void ReadKind(KindReader& in, MessageRead& read) {
  Message& m = read.message;
  const KindFacts* facts = FactsOf(m.Kind);
  if (facts == nullptr) return;
  auto sender_in = [&](int64_t lo, int64_t hi) {
    std::optional<int64_t> n = NumberIn(m.SenderNoText, lo, hi);
    if (!n) read.Malformed = true;
    m.SenderNo = n.value_or(0);
  };
  switch (facts->header) {
    case SenderNumber::kNamedPlayer:
      sender_in(0, kLastMessagePlayer);
      break;
    case SenderNumber::kNamedAny:
      sender_in(INT16_MIN, INT16_MAX);
      break;
    case SenderNumber::kNamed:
    case SenderNumber::kHidden:
      break;
  }
  bool body = false;
  for (MessageLine line : facts->own) {
    switch (line) {
      case MessageLine::kNotice:
      case MessageLine::kSecondNotice:
        m.Notices.push_back(in.Notice());
        break;
      case MessageLine::kAmount:
        m.Amount = in.Number<int32_t>();
        break;
      case MessageLine::kEsteem:
        m.Esteem = in.Number<int16_t>();
        break;
      case MessageLine::kBonusHours:
      case MessageLine::kSabotageHours:
        m.Hours = in.Number<int16_t>();
        break;
      case MessageLine::kFlirt:
        m.FlirtNo = in.Number<int>(0, kLastFlirt);
        break;
      case MessageLine::kAnswer:
        m.Accepted = WholeNumber(in.Line().substr(0, kMessageTextWidth)) == 0;
        break;
      case MessageLine::kItems:
        ReadItems(in, read);
        break;
      case MessageLine::kBody:
        in.Body(false);
        body = true;
        break;
      case MessageLine::kChiefBody:
        in.Body(true);
        body = true;
        break;
    }
  }
  if (!body) in.ExpectEnd();
}

// True when `file` has at most four lines: it ends within the first message's header.
bool EndsInHeader(std::string_view file) {
  LineReader lines(file);
  for (int i = 0; i < 4; ++i) {
    lines.Next();
    if (lines.AtEnd()) return true;
  }
  return false;
}

}  // namespace

MessageRead ReadFirstMessage(std::string_view file) {
  MessageRead read;
  if (EndsInHeader(file)) {
    read.HeaderCut = true;
    // The whole file counts as used, since no later message can follow a header that never ended.
    read.End = file.size();
    return read;
  }
  LineReader reader(file);
  // These views point into `file`; whatever the message keeps is copied into its own strings
  // before returning.
  std::vector<std::string_view> lines;
  bool has_end = false;
  while (!reader.AtEnd()) {
    std::string_view line = reader.Next();
    if (line == kEndLine) {
      has_end = true;
      break;
    }
    lines.push_back(line);
  }
  // Counts the end line with its line break, so the next message starts exactly here; without an
  // end line it is the size of the file.
  read.End = reader.consumed();

  Message& m = read.message;
  std::array<std::string_view, 4> header{};
  for (size_t i = 0; i < header.size() && i < lines.size(); ++i) header[i] = lines[i];
  // The tag keeps its control bytes, so a damaged tag is not cleaned into a match with a known
  // kind.
  m.TagLine = std::string(header[0].substr(0, kMessageTextWidth));
  m.Date = Shown(header[1], kMessageDateWidth);
  m.SenderAlias = Shown(header[2], kMessageTextWidth);
  m.SenderNoText = std::string(header[3].substr(0, kMessageTextWidth));
  m.SenderNo = WholeNumber(m.SenderNoText);
  // An end line inside the header leaves a message that cannot be read as its kind.
  m.Kind = lines.size() < header.size() ? MessageKind::kUnknown : KindOf(m.TagLine);

  std::vector<std::string_view> body;
  if (lines.size() > header.size()) body.assign(lines.begin() + header.size(), lines.end());
  KindReader in(body, has_end, read);
  ReadKind(in, read);
  return read;
}

}  // namespace keldo
