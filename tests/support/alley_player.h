#pragma once

#include <filesystem>
#include <functional>

#include "data/player_record.h"

namespace keldo::testing {

/// Record `index` of a player file.
PlayerRecord ReadPlayer(const std::filesystem::path& file, int index);

/// Changes record `index` of a player file in place.
void EditPlayer(const std::filesystem::path& file, int index,
                const std::function<void(PlayerRecord&)>& edit);

/// A player fresh in the alley for the day: every daily limit unused, money lying by the dice
/// table, and plain values for rank, esteem and health.
void ReadyForTheDay(PlayerRecord& record);

}  // namespace keldo::testing
