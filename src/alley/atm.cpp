#include "alley/atm.h"

namespace keldo {

void Atm(Visit& /*visit*/) {
  // Seam: not built yet.
}

}  // namespace keldo
