#pragma once

namespace keldo {

class Visit;

/// Sabotage a cop ('S'): pick another player and pay for his trouble with the Chief.
void Sabotage(Visit& visit);

}  // namespace keldo
