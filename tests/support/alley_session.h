#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "data/player_record.h"
#include "support/session.h"

namespace keldo::testing {

/// A visit of player 5 ("`!Harry", rank 1, $1,234) fresh for the day, with the caller on the
/// line: the caller's keys in, every byte sent to him kept.  The player file is ZELTOR.DAT in
/// normal mode and ZIRAVED.DAT in test mode; both start alike.
class AlleySession : public Session {
 public:
  AlleySession();

  /// Changes player 5 in both player files before the visit.
  void Player(const std::function<void(PlayerRecord&)>& edit);
  /// Writes the maintenance file with this MaxHealth.
  void SetMaxHealth(int32_t max_health);

  /// Runs the visit with the caller typing `keys` and the generator seeded with `seed`.  When
  /// the keys are used up the caller hangs up, which ends the visit too.
  int Play(std::string_view keys, uint32_t seed = 12345,
           std::vector<std::string> params = NormalParams());

  /// Player 5 as the visit left him in ZELTOR.DAT.
  PlayerRecord After();
  /// What the caller was sent, ANSI sequences left out.
  std::string Shown() const;
};

/// `bytes` without its ANSI escape sequences (ESC [ ... final byte).
std::string WithoutAnsi(std::string_view bytes);

/// Whether the caller, from the first `first` in `bytes` on, was shown `text` (ANSI sequences
/// left out) and then maybe more; the failure names what was shown instead.
::testing::AssertionResult ShownFrom(std::string_view bytes, std::string_view first,
                                     std::string_view text);

/// How often `part` occurs in `text`.
int Count(std::string_view text, std::string_view part);

/// What ClearLines(column, from_row, to_row) sends the caller.
std::string ClearedRows(int column, int from_row, int to_row);

}  // namespace keldo::testing
