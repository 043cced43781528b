#include "replay_filter.h"

#include <optional>

#include "platform/cp437.h"

namespace keldo::admin {
namespace {

constexpr char32_t kEsc = 0x1B;
constexpr char32_t kDel = 0x7F;

bool PassedControl(char32_t ch) {
  return ch == '\a' || ch == '\b' || ch == '\t' || ch == '\n' || ch == '\r';
}

bool PassedFinal(char32_t ch) {
  switch (ch) {
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'E':
    case 'F':
    case 'G':
    case 'H':
    case 'd':
    case 'f':
    case 's':
    case 'u':
    case 'J':
    case 'K':
    case 'm':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string ReplayFilter::Pass(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (std::optional<char32_t> ch = utf8_.Next(static_cast<uint8_t>(c))) Take(*ch, out);
  }
  return out;
}

void ReplayFilter::StartCsi(bool may_pass) {
  state_ = State::kCsi;
  parameters_.clear();
  may_pass_ = may_pass;
}

void ReplayFilter::FinishCsi(char32_t final_char, std::string& out) {
  state_ = State::kText;
  if (!may_pass_ || !PassedFinal(final_char)) return;
  out += "\x1b[";
  out += parameters_;
  out += static_cast<char>(final_char);
}

// A C1 control acts from any state, as on a terminal: CSI and the string introducers start
// their sequence (never passed on), every other one ends what was going on.
void ReplayFilter::C1(char32_t ch) {
  switch (ch) {
    case 0x9B:  // CSI
      StartCsi(false);
      break;
    case 0x90:  // DCS
    case 0x98:  // SOS
    case 0x9D:  // OSC
    case 0x9E:  // PM
    case 0x9F:  // APC
      state_ = State::kString;
      break;
    default:  // ST among them
      state_ = State::kText;
  }
}

void ReplayFilter::Take(char32_t ch, std::string& out) {
  if (ch == 0x18 || ch == 0x1A) {  // CAN, SUB
    state_ = State::kText;
    return;
  }
  if (ch == kEsc) {  // in a string, the start of its ST
    state_ = State::kEscape;
    return;
  }
  if (ch == kDel) return;
  if (ch >= 0x80 && ch <= 0x9F) {
    C1(ch);
    return;
  }
  switch (state_) {
    case State::kText:
      break;
    case State::kString:
      if (ch == '\a') state_ = State::kText;
      return;
    case State::kEscape:
      if (ch < 0x20) break;  // a control within a sequence acts as itself
      if (ch >= 0x80) {      // no sequence after all: the character is text
        state_ = State::kText;
        break;
      }
      if (ch == '[') {
        StartCsi(true);
      } else if (ch == ']' || ch == 'P' || ch == 'X' || ch == '^' || ch == '_') {
        state_ = State::kString;  // OSC, DCS, SOS, PM, APC
      } else if (ch < 0x30) {
        state_ = State::kEscapeIntermediate;
      } else {
        state_ = State::kText;  // the final byte of a sequence the door never sends (ST too)
      }
      return;
    case State::kEscapeIntermediate:
      if (ch < 0x20) break;
      if (ch >= 0x80) {
        state_ = State::kText;
        break;
      }
      if (ch >= 0x30) state_ = State::kText;
      return;
    case State::kCsi:
      if (ch < 0x20) break;
      if (ch >= 0x40 && ch < 0x80) {
        FinishCsi(ch, out);
        return;
      }
      if (ch < 0x40) {
        // Digits and ';' only, and not too many: a private marker (< = > ?), ':' or an
        // intermediate byte makes it a sequence the door never sends.
        bool plain = (ch >= '0' && ch <= '9') || ch == ';';
        if (!plain || parameters_.size() >= kMaxParameters) {
          may_pass_ = false;
        } else {
          parameters_ += static_cast<char>(ch);
        }
        return;
      }
      state_ = State::kText;  // a character beyond ASCII abandons the sequence and is text
      break;
  }
  if (ch < 0x20) {
    if (PassedControl(ch)) out += static_cast<char>(ch);
    return;
  }
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else {
    out += Utf8Encode(ch);
  }
}

}  // namespace keldo::admin
