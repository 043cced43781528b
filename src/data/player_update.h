#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "data/player_record.h"

namespace keldo {

class Door;

/// Changes records of the player file `file_name` under one lock, held from the first read to
/// the last write so that no node's write of a record falls in between: every whole record, or
/// only record `only` (run-time error 100 when the file has no such record).  `change` alters
/// the record and says whether it did; each changed record is written back whole at its place,
/// nothing else of the file touched.  Every change is made before the first write; when the lock
/// proves lost at the writes (FileLock::Lost), nothing is written and the update starts again,
/// so `change` may see a record more than once.  Returns how many records were written.
int UpdatePlayers(Door& door, std::string_view file_name, std::optional<int> only,
                  const std::function<bool(int index, PlayerRecord& record)>& change);

}  // namespace keldo
