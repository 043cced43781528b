/*
 * Converts between numbers, stored text and the forms shown on screen. The functions keep no state
 * and return new values, so calls can be nested freely. Case changes touch ASCII letters only;
 * code page 437 bytes above 127 pass through unchanged.
 */
#include "base/text.h"

#include "platform/files.h"

namespace keldo {

std::string NumTextPlain(int32_t n) {
  return std::to_string(n);
}

std::string ShownText(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    // Unsigned, because where char is signed the bytes above 127 would be negative and be blanked
    // as control bytes.
    auto byte = static_cast<uint8_t>(c);
    if (byte < 32 || byte == 127) c = ' ';
  }
  return shown;
}

std::string NumText(int32_t n) {
  std::string digits = std::to_string(n);
  if (n < 1000) return digits;
  std::string out;
  size_t lead = digits.size() % 3;
  for (size_t i = 0; i < digits.size(); ++i) {
    // lead is the size of a short first group: 1234567 has lead 1, so commas go before digits 1
    // and 4, giving 1,234,567. With lead 0 the test on i prevents a leading comma.
    if (i != 0 && (i + 3 - lead) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

std::string StripCodes(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '`') {
      ++i;  // the character after the backtick goes with it
      continue;
    }
    out.push_back(text[i]);
  }
  return out;
}

std::string CenterText(std::string_view text, int width) {
  int visible = static_cast<int>(StripCodes(text).size());
  std::string out;
  if (visible < width) out.assign(static_cast<size_t>((width - visible) / 2), ' ');
  out.append(text);
  // The cap counts blanks and colour codes too, not just visible characters.
  if (out.size() > 255) out.resize(255);
  return out;
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string ProperCase(std::string_view text) {
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    char& c = out[i];
    // Only a blank starts a new word, so O'NEIL becomes O'neil.
    bool capital = i == 0 || out[i - 1] == ' ';
    if (capital && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!capital && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool FileExists(const DataDir& dir, std::string_view name) {
  return dir.Exists(name);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

int64_t WholeNumber(std::string_view text) {
  return WholeNumberOf(text).value_or(0);
}

std::optional<int64_t> WholeNumberOf(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Blanks alone or a bare sign hold no digits and are no number.
  if (i == text.size()) return std::nullopt;
  constexpr int64_t kLimit = int64_t{1} << 40;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    // Past 2^40 further digits are still checked but no longer added, so value stays under about
    // 1.1e13 and cannot overflow.
    if (value < kLimit) value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

}  // namespace keldo
