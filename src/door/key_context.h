#pragma once

#include <cstdint>

namespace keldo {

/// Which screen is waiting for a key (the door's HotKeyContext).  It decides what the local
/// extended keys do: Up and Down are navigation keys below kLineEditor, the sysop's F-keys work
/// from kStatusScreen up to (not including) 20.  ChooseKey and Pause set it back to kNone after
/// an ordinary key.
enum class KeyContext : uint8_t {
  kNone = 0,
  kStatusScreen = 5,
  kAlleyMenu = 6,
  kLineEditor = 10,  // the fight and the message line editor
};

/// Up and Down arrive as the navigation keys "H" and "P".
constexpr bool ArrowKeysAllowed(KeyContext context) {
  return context < KeyContext::kLineEditor;
}

/// F1..F10 reach the sysop-key handler.
constexpr bool SysopKeysAllowed(KeyContext context) {
  auto n = static_cast<uint8_t>(context);
  return n > 4 && n < 20;
}

}  // namespace keldo
