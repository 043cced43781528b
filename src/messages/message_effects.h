#pragma once

#include "data/player_record.h"
#include "messages/message.h"

namespace keldo {

/// Applies a message just read to the player's record and sets the lines the window shows
/// (MessageLines 1..LineCount, each cut to 80 characters).  Money and points stop at their
/// fields' limits.  Returns false for a "SABOTAGE" notice that did not take effect (the player
/// has too few hours left today, or has lost six already): then nothing changes and nothing is
/// to be shown.  The answers to flirts and partner requests, and the record changes of "ACCPART"
/// and "REJPART", are the window's (they happen when the message is on screen).
bool ApplyMessage(Message& message, PlayerRecord& record);

}  // namespace keldo
