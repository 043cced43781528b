#pragma once

#include <functional>

namespace keldo {

class Visit;

/// Shows the player's status screen.  The fight's 'V' needs it, but the status screen lives
/// beside the fight, not under it, so whoever starts the fight hands it in.
using StatusView = std::function<void(Visit&)>;

/// Deep into the alley ('B'): the fist fight with two thugs, played in exchanges until both are
/// down (a reward), the player crawls away badly hurt or runs (either sets LeaveAlley), or he
/// escapes on track shoes (nothing gained or lost).  Each exchange he punches, uses an item of
/// his pocket (a twinkie, track shoes), calls for backup, or looks at his status through
/// `show_status`.  The command loop has already counted the day's fight; afterwards it ends
/// when LeaveAlley is set and draws the alley again otherwise, so the fight may leave the
/// screen in any state.
void Fight(Visit& visit, const StatusView& show_status);

}  // namespace keldo
