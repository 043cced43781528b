#pragma once

#include <cstdint>
#include <deque>

namespace keldo {

/// What a caller's key press means to the door.
struct CallerKey {
  enum class Kind : uint8_t {
    kKey,   // `key`, a byte as typed
    kUp,    // the terminal's cursor-up key
    kDown,  // the terminal's cursor-down key
  };
  Kind kind = Kind::kKey;
  uint8_t key = 0;
  bool operator==(const CallerKey&) const = default;
};

/// Turns the bytes a caller's terminal sends into key presses.  A terminal sends its cursor,
/// editing and function keys as ANSI/VT sequences: CSI (ESC [, parameters 0x30..0x3F,
/// intermediates 0x20..0x2F, a final byte 0x40..0x7E) and SS3 (ESC O and a final byte).  Each is
/// taken whole: Up and Down come out as kUp and kDown, every other sequence is swallowed.  An ESC
/// that nothing follows within a short gap is the Escape key itself; a sequence cut off by a byte
/// that cannot continue it is dropped and that byte read afresh.  DEL (127), which terminals send
/// for Backspace, comes out as Backspace (8).
class CallerKeys {
 public:
  /// How long an ESC waits for the rest of a sequence.
  static constexpr int kGapMs = 50;

  /// A byte from the caller's line.
  void Feed(uint8_t byte);
  /// Nothing more came within the gap after the last byte: a lone ESC is the Escape key, an
  /// unfinished sequence is dropped.
  void GapPassed();
  /// An ESC or an unfinished sequence waits for more bytes.
  bool Waiting() const { return state_ != State::kIdle; }

  /// The next key press decoded, if any.
  bool HasKey() const { return !keys_.empty(); }
  CallerKey TakeKey();

 private:
  enum class State : uint8_t { kIdle, kEsc, kSequence };

  void Emit(CallerKey key) { keys_.push_back(key); }
  void Plain(uint8_t byte);
  void Final(uint8_t byte);

  State state_ = State::kIdle;
  std::deque<CallerKey> keys_;
};

}  // namespace keldo
