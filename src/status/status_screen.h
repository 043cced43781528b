#pragma once

namespace keldo {

class Visit;

/// The player's full-screen status panel ('V'), with his pocket items and academy best times.
/// The command loop draws the alley again afterwards, so the panel may leave the screen in any
/// state.
///
/// Seam: the panel is not built yet; for now nothing is shown.
void StatusScreen(Visit& visit);

}  // namespace keldo
