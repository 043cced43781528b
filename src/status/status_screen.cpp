#include "status/status_screen.h"

namespace keldo {

void StatusScreen(Visit& /*visit*/) {
  // Seam: the statistics panel, the pocket items and the academy times come here.
}

}  // namespace keldo
