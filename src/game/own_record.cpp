/*
 * Moves the player's record between memory and its place in the player file, using CurrentPlayer
 * as the record number.
 */
#include "game/own_record.h"

#include "data/player_file.h"
#include "game/visit.h"

namespace keldo {

void SaveOwnRecord(Visit& visit) {
  WritePlayerRecord(visit.door, visit.PlayerFileName, visit.CurrentPlayer, visit.Record);
}

void ReloadOwnRecord(Visit& visit) {
  ReadPlayerRecord(visit.door, visit.PlayerFileName, visit.CurrentPlayer, visit.Record);
}

void ScanBesideOwnRecord(Visit& visit, int first, const PlayerVisitor& visitor) {
  // Without this save first, the reload would wipe out changes held only in memory.
  SaveOwnRecord(visit);
  ScanPlayers(visit.door, visit.PlayerFileName, first, visitor);
  ReloadOwnRecord(visit);
}

}  // namespace keldo
