#pragma once

#include <string_view>

#include "data/player_record.h"

namespace keldo {

class Door;

/// ReadPlayerRecord: record `index` of the player file `file_name` into `record`, under the
/// file's lock.  An index before the first record or at or past the end of the file is run-time
/// error 100: never a zero record.
void ReadPlayerRecord(Door& door, std::string_view file_name, int index, PlayerRecord& record);

/// WritePlayerRecord: `record` to record `index`, changing only its 453 bytes.  The file is never
/// extended: an index outside it is run-time error 100, a failed write 101.  Written only under a
/// lock still its own (see WithOwnLock).
void WritePlayerRecord(Door& door, std::string_view file_name, int index,
                       const PlayerRecord& record);

}  // namespace keldo
