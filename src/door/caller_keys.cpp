#include "door/caller_keys.h"

namespace keldo {
namespace {

constexpr uint8_t kEsc = 27;
constexpr uint8_t kDel = 127;

bool IsFinal(uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

// Parameter and intermediate bytes of a sequence.
bool ContinuesSequence(uint8_t byte) {
  return byte >= 0x20 && byte <= 0x3F;
}

}  // namespace

void CallerKeys::Plain(uint8_t byte) {
  if (byte == kEsc) {
    state_ = State::kEsc;
    return;
  }
  Emit({CallerKey::Kind::kKey, byte == kDel ? uint8_t{8} : byte});
}

void CallerKeys::Final(uint8_t byte) {
  state_ = State::kIdle;
  if (byte == 'A') Emit({CallerKey::Kind::kUp, 0});
  if (byte == 'B') Emit({CallerKey::Kind::kDown, 0});
}

void CallerKeys::Feed(uint8_t byte) {
  switch (state_) {
    case State::kIdle:
      Plain(byte);
      return;
    case State::kEsc:
      if (byte == '[' || byte == 'O') {
        state_ = State::kSequence;  // CSI or SS3
      } else {
        // The ESC was the Escape key, typed just before this byte.
        state_ = State::kIdle;
        Emit({CallerKey::Kind::kKey, kEsc});
        Plain(byte);
      }
      return;
    case State::kSequence:
      // Parameters (in SS3 a modifier, as some terminals send it), then the final byte.
      if (ContinuesSequence(byte)) return;
      if (IsFinal(byte)) {
        Final(byte);
        return;
      }
      state_ = State::kIdle;
      Plain(byte);
      return;
  }
}

void CallerKeys::GapPassed() {
  if (state_ == State::kEsc) Emit({CallerKey::Kind::kKey, kEsc});
  state_ = State::kIdle;
}

CallerKey CallerKeys::TakeKey() {
  CallerKey key = keys_.front();
  keys_.pop_front();
  return key;
}

}  // namespace keldo
