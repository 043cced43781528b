#pragma once

namespace keldo {

class Visit;
struct Message;

/// The answer to a "FLIRT" on screen: A or R at (38, 21).  Accepting gives the player a random
/// gain that grows with the flirt (0, the subtle smile, gives least; 9 most); both answers go
/// back to the sender as a "FLIRT ANSWER" (a sender outside 0..255 cannot be answered).  The
/// cursor goes back to (footer_column, 24).
void FlirtPrompt(Visit& visit, const Message& message, int footer_column);

/// A "FLIRT ANSWER" on screen asks nothing: the cursor visits (4, 21) and goes back to the
/// footer.
void FlirtAnswerStep(Visit& visit, int footer_column);

}  // namespace keldo
