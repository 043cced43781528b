#pragma once

#include <cstdint>
#include <optional>

#include "platform/console/console_status.h"
#include "platform/screen_model.h"

namespace keldo {

/// A key from the local keyboard: a character (`ch` not 0), or an extended key known by its PC
/// scan code (`ch` 0): F1..F10 are 59..68, Up 72, Down 80.
struct LocalKey {
  uint8_t ch = 0;
  uint8_t scan = 0;
  bool operator==(const LocalKey&) const = default;
};

inline constexpr uint8_t kScanF1 = 59;
inline constexpr uint8_t kScanF10 = 68;
inline constexpr uint8_t kScanUp = 72;
inline constexpr uint8_t kScanDown = 80;

/// The sysop's screen and keyboard.  The screen model is the truth; `Present` mirrors it to
/// whatever real screen there is (a terminal, or nothing at all).
class LocalConsole {
 public:
  virtual ~LocalConsole() = default;

  virtual ScreenModel& screen() = 0;

  /// The next local key, without waiting.
  virtual std::optional<LocalKey> PollKey() = 0;

  /// A descriptor that becomes readable when a local key may be waiting, or -1.
  virtual int input_fd() const = 0;

  /// Shows the present state of the screen model.  Called before every wait.
  virtual void Present() = 0;

  /// Gives the real screen back (the terminal as it was).  Called once at the very end.
  virtual void Close() = 0;

  /// Whether anybody may be looking at the screen now.  A screen nobody sees needs no clock
  /// ticking on its status line, so a node without one sleeps until a minute turns.
  virtual bool Watched() const { return true; }

  /// What the node says about itself to `keldo-admin nodes` from now on.  The key wait sets it
  /// on every pass; a console offered nowhere ignores it.
  virtual void SetStatus(const ConsoleStatus& /*status*/) {}

  /// True once an eject has been asked for from outside the keyboard (`keldo-admin eject`, or
  /// F10 in `keldo-admin attach`): the key wait ends the visit at whatever prompt waits.
  virtual bool EjectRequested() const { return false; }
};

/// A console with no real screen: the model runs, no key ever arrives.
class HeadlessConsole : public LocalConsole {
 public:
  ScreenModel& screen() override { return screen_; }
  std::optional<LocalKey> PollKey() override { return std::nullopt; }
  int input_fd() const override { return -1; }
  void Present() override {}
  void Close() override {}
  bool Watched() const override { return false; }

 private:
  ScreenModel screen_;
};

}  // namespace keldo
