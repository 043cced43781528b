#pragma once

#include "door/door_input.h"

namespace keldo {

class Visit;

/// The three-line menu under the alley picture, then command prompt `prompt_type`.
void AlleyMenu(Visit& visit, PromptType prompt_type, PromptFlag prompt_flag);

/// The alley picture and the menu again, with the short prompt.
void RedrawAlley(Visit& visit);

}  // namespace keldo
