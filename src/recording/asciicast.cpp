/*
 * Turns a header or a piece of caller output into one line of JSON, and reads such lines back.
 * Writing is plain string building: event bytes become UTF-8 first, then free text is escaped.
 * Reading moves a cursor forward over a single line and never backs up; the first mismatch gives
 * up the line, so a caller gets a complete result or none. Nothing is kept between calls.
 */
#include "recording/asciicast.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "base/text.h"
#include "platform/cp437.h"

namespace keldo {
namespace {

void AppendJsonString(std::string& out, std::string_view utf8) {
  out += '"';
  for (char c : utf8) {
    auto byte = static_cast<uint8_t>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

// A reader of one line of JSON: just what the two kinds of line hold.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  void SkipBlanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\r' || text_[at_] == '\n')) {
      ++at_;
    }
  }
  // A miss uses up blanks only, so a caller can try one character and then another at the same
  // place.
  bool Take(char c) {
    SkipBlanks();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  bool AtEnd() {
    SkipBlanks();
    return at_ == text_.size();
  }
  char Peek() {
    SkipBlanks();
    return at_ < text_.size() ? text_[at_] : '\0';
  }

  // Gathers a run of number characters, then insists that strtod uses all of it: "1-2" is gathered
  // whole, strtod stops after the 1, and the result is none. The copy gives strtod the terminating
  // zero a string_view lacks. "nan" and "inf" gather nothing, so no NaN reaches the clamp in
  // ParseCastHeader, though 1e999 may arrive there as infinity.
  std::optional<double> Number() {
    SkipBlanks();
    size_t start = at_;
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    while (at_ < text_.size() && (IsDigit(text_[at_]) || text_[at_] == '.' || text_[at_] == 'e' ||
                                  text_[at_] == 'E' || text_[at_] == '+' || text_[at_] == '-')) {
      ++at_;
    }
    if (at_ == start) return std::nullopt;
    std::string digits(text_.substr(start, at_ - start));
    char* end = nullptr;
    double value = std::strtod(digits.c_str(), &end);
    if (end != digits.c_str() + digits.size()) return std::nullopt;
    return value;
  }

  std::optional<std::string> String() {
    if (!Take('"')) return std::nullopt;
    std::string out;
    while (at_ < text_.size()) {
      char c = text_[at_++];
      if (c == '"') return out;
      // JSON allows control codes in a string only as escapes, so a raw one ends the reading.
      if (static_cast<uint8_t>(c) < 0x20) return std::nullopt;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) return std::nullopt;
      char e = text_[at_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          std::optional<char32_t> code = Hex4();
          if (!code) return std::nullopt;
          // A character past U+FFFF comes as two escapes, ten bits in each: D83D DE00 gives
          // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
          if (*code >= 0xD800 && *code <= 0xDBFF && text_.substr(at_, 2) == "\\u") {
            at_ += 2;
            std::optional<char32_t> low = Hex4();
            if (!low || *low < 0xDC00 || *low > 0xDFFF) return std::nullopt;
            *code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
          }
          out += Utf8Encode(*code);
          break;
        }
        default:
          return std::nullopt;
      }
    }
    return std::nullopt;
  }

  // Skips any value; false when there is none, or when it nests deeper than a header's values
  // ever do (a line of a million '[' would otherwise take the stack).
  bool SkipValue(int depth = 0) {
    static constexpr int kMaxDepth = 64;
    char c = Peek();
    if (c == '"') return String().has_value();
    if (c == '{' || c == '[') {
      // The outermost value has depth 0, so 64 nested containers pass and the 65th is refused.
      if (depth >= kMaxDepth) return false;
      char close = c == '{' ? '}' : ']';
      Take(c);
      // The empty container is settled here because the loop demands a value on each pass; that
      // also refuses "[1,]".
      if (Take(close)) return true;
      do {
        if (close == '}' && (!String() || !Take(':'))) return false;
        if (!SkipValue(depth + 1)) return false;
      } while (Take(','));
      return Take(close);
    }
    // Peek has already skipped the blanks, and the cursor never passes the end, so substr cannot
    // throw even when nothing is left.
    for (std::string_view word : {"true", "false", "null"}) {
      if (text_.substr(at_, word.size()) == word) {
        at_ += word.size();
        return true;
      }
    }
    return Number().has_value();
  }

 private:
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  // A failure may leave the cursor among the digits; String then fails too and the line is
  // dropped.
  std::optional<char32_t> Hex4() {
    if (at_ + 4 > text_.size()) return std::nullopt;
    char32_t code = 0;
    for (int i = 0; i < 4; ++i) {
      int digit = HexDigit(text_[at_++]);
      if (digit < 0) return std::nullopt;
      code = code * 16 + static_cast<char32_t>(digit);
    }
    return code;
  }

  std::string_view text_;
  size_t at_ = 0;
};

}  // namespace

// Title and TERM are the only free text here. Line breaks inside them are escaped, so the one
// added at the end is the only real one and the header stays a single line.
std::string CastHeaderLine(const CastHeader& header) {
  std::string line = "{\"version\": 2, \"width\": " + std::to_string(header.width) +
                     ", \"height\": " + std::to_string(header.height) +
                     ", \"timestamp\": " + std::to_string(header.timestamp) + ", \"title\": ";
  AppendJsonString(line, header.title);
  line += ", \"env\": {\"TERM\": ";
  AppendJsonString(line, header.term);
  line += "}}\n";
  return line;
}

// The reserve is exact for plain ASCII only; a high byte grows to several, as 0x82 (é) becomes C3
// A9.
std::string CastText(std::string_view cp437) {
  std::string text;
  text.reserve(cp437.size());
  for (char c : cp437) {
    auto byte = static_cast<uint8_t>(c);
    if (byte < 0x80) {
      text += c;
    } else {
      text += Utf8Encode(Cp437ToUnicode(byte));
    }
  }
  return text;
}

// Expects a count of zero or more. The two-digit padding keeps the fraction right: 1205 is written
// 12.05, where 12.5 would be almost half a second late.
std::string CastEventLine(int64_t hundredths, std::string_view cp437) {
  char time[32];
  std::snprintf(time, sizeof time, "%lld.%02lld", static_cast<long long>(hundredths / 100),
                static_cast<long long>(hundredths % 100));
  std::string line = "[";
  line += time;
  line += ", \"o\", ";
  AppendJsonString(line, CastText(cp437));
  line += "]\n";
  return line;
}

// Members may come in any order, and the last of a repeated key wins. Unknown ones are skipped
// whole, whatever their type. Width and height stay 0 when absent, and the version is reported
// without being compared with 2, so both are the caller's to check.
std::optional<CastFormat> ParseCastHeader(std::string_view line) {
  JsonReader json(line);
  if (!json.Take('{')) return std::nullopt;
  CastFormat format;
  bool versioned = false;
  if (!json.Take('}')) {
    do {
      std::optional<std::string> key = json.String();
      if (!key || !json.Take(':')) return std::nullopt;
      if (*key == "version" || *key == "width" || *key == "height") {
        std::optional<double> n = json.Number();
        if (!n) return std::nullopt;
        // Any number is read; one beyond an int's range counts as its end (and is no version,
        // width or height a recording has).
        int value = static_cast<int>(std::clamp(*n, double{INT_MIN}, double{INT_MAX}));
        if (*key == "version") {
          format.version = value;
          versioned = true;
        } else if (*key == "width") {
          format.width = value;
        } else {
          format.height = value;
        }
      } else if (!json.SkipValue()) {
        return std::nullopt;
      }
    } while (json.Take(','));
    if (!json.Take('}')) return std::nullopt;
  }
  // A trailing line break counts as blank, so a line from CastHeaderLine is accepted as it stands;
  // other text after the brace is not. An empty object gets this far and fails for want of a
  // version.
  if (!json.AtEnd() || !versioned) return std::nullopt;
  return format;
}

// Any code string is accepted, not just "o", so a caller that wants output alone must look at the
// code. The event is filled in only after the closing bracket and the end of the line have been
// checked.
std::optional<CastEvent> ParseCastEvent(std::string_view line) {
  JsonReader json(line);
  CastEvent event;
  if (!json.Take('[')) return std::nullopt;
  std::optional<double> seconds = json.Number();
  if (!seconds || !json.Take(',')) return std::nullopt;
  std::optional<std::string> code = json.String();
  if (!code || !json.Take(',')) return std::nullopt;
  std::optional<std::string> text = json.String();
  if (!text || !json.Take(']') || !json.AtEnd()) return std::nullopt;
  event.seconds = *seconds;
  event.code = std::move(*code);
  event.text = std::move(*text);
  return event;
}

}  // namespace keldo
