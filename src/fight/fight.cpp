#include "fight/fight.h"

namespace keldo {

void Fight(Visit& /*visit*/) {
  // Seam: the thugs, the blows of both sides and the outcome come here.
}

}  // namespace keldo
