#pragma once

#include "data/player_scan.h"

namespace keldo {

class Visit;

/// The player's own record in the player file.  Other nodes and the main game read it there, so
/// it is written back after every completed transaction; and a scan of the player file compares
/// other records with the one on disk, so it is written back first and read back after the scan.

/// Writes the record in memory to its place in the player file.
void SaveOwnRecord(Visit& visit);
/// Reads it back from there.
void ReloadOwnRecord(Visit& visit);

/// The save, a scan of the player file from record `first` on, and the reload.  The scan reads
/// into a buffer of its own, so the player's record is never replaced by another's.
void ScanBesideOwnRecord(Visit& visit, int first, const PlayerVisitor& visitor);

}  // namespace keldo
