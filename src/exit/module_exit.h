#pragma once

#include "base/module_end.h"

namespace keldo {

class Visit;

/// The module's exit procedure, run once on every way out after start-up installed it: in
/// normal mode the player's record goes back to the player file, then an abnormal end is logged.
/// It never ends the program itself: a failure on the way out (the record cannot be written) is
/// logged as well, and the first exit code stands.
void ModuleExit(Visit& visit, const ModuleEnd& end);

}  // namespace keldo
