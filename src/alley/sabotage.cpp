#include "alley/sabotage.h"

namespace keldo {

void Sabotage(Visit& /*visit*/) {
  // Seam: not built yet.
}

}  // namespace keldo
