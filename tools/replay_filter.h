#pragma once

#include <string>
#include <string_view>

#include "platform/utf8_decoder.h"

namespace keldo::admin {

/// What of a recording's text may reach the terminal `keldo-admin replay` plays it on: only
/// what the door itself sends.  A recording is a file anyone who can write the folder may have
/// made, and a terminal does more than draw: it sets its title, writes the clipboard (OSC 52),
/// answers reports into the keyboard's input, takes device control strings.  So this passes
///
///   text       every character (UTF-8, code page 437 art as the door records it)
///   controls   BEL, BS, HT, LF, CR
///   ESC [ P F  a CSI sequence whose parameters P are digits and ';' (at most 32 of them) and
///              whose final F moves the cursor (A B C D E F G H d f, s u save and restore it),
///              erases (J K) or sets colours and attributes (m)
///
/// and drops everything else, whole: other CSI sequences (private ones such as ESC [ ? 25 l,
/// those with intermediate bytes, reports such as ESC [ 6 n and ESC [ 21 t), other escape
/// sequences (ESC c, ESC 7, character sets), OSC, DCS, SOS, PM and APC strings up to their end
/// (ST, or BEL), the C1 controls (U+0080..U+009F; CSI and the string introducers among them take
/// their sequence with them), the other C0 controls and DEL, and bytes that are no UTF-8.  A
/// control within a sequence counts as it would on a terminal (passed or dropped as above); CAN
/// and SUB cancel a sequence, ESC starts a new one.  State carries over from one piece of text
/// to the next, as a sequence may be cut between two events.
class ReplayFilter {
 public:
  /// What of `text` is passed on.
  std::string Pass(std::string_view text);

  /// The longest parameter string a passed CSI sequence may have.
  static constexpr size_t kMaxParameters = 32;

 private:
  enum class State { kText, kEscape, kEscapeIntermediate, kCsi, kString };

  void Take(char32_t ch, std::string& out);
  void C1(char32_t ch);
  void StartCsi(bool may_pass);
  void FinishCsi(char32_t final_char, std::string& out);

  Utf8Decoder utf8_;
  State state_ = State::kText;
  std::string parameters_;  // of the CSI sequence being read
  bool may_pass_ = false;   // whether it may still be passed on
};

}  // namespace keldo::admin
