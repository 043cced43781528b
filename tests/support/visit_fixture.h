#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/player_record.h"
#include "game/visit.h"
#include "support/door_fixture.h"

namespace keldo::testing {

/// A visit on a door fixture, for calling an encounter's handler directly: a player file in the
/// temp directory and the current player's record loaded (the pictures: support/pictures.h).
struct VisitFixture : DoorFixture {
  VisitFixture();

  /// Writes ZELTOR.DAT with `players` and loads record `current` as the player's own.
  void UsePlayers(const std::vector<PlayerRecord>& players, int current);
  /// Record `index` as it is on disk now.
  PlayerRecord OnDisk(int index) const;

  /// The player's keys in chunks: chunk w is typed at the program's wait number w (keys reach
  /// the program from its first wait on; after that it waits only when it has used up the keys
  /// it got).  `at_wait`, when set, runs at every wait before the chunk is typed, so a test can
  /// look at the screen while a prompt waits, or play another node.
  void KeysInChunks(std::vector<std::string> chunks,
                    std::function<void(size_t wait)> at_wait = nullptr);

  /// The local screen's row, trailing blanks removed.
  std::string Row(int row);

  Visit visit;
};

/// A free slot of the player file: an empty alias or "\xAEOPEN ACCOUNT\xAF".
PlayerRecord FreeSlot(int number, bool open_account);

}  // namespace keldo::testing
