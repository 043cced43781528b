#pragma once

namespace keldo {

class Visit;

/// CheckInbox: delivers the messages waiting in the player's message file "OLM." + number,
/// oldest first, until the file is gone.  Each message is taken out of the file under the file's
/// lock (held from the read until the rest has replaced the file, so another node's append is
/// never lost), then applied to the player's record, then shown in the message window.  A
/// garbled or malformed message is taken out but not shown; a sabotage notice that does not take
/// effect ends the delivery, so later messages wait for the next turn.  DoorBusy is set
/// throughout, so the sysop's chat and the inactivity limit wait until it is done.
void CheckInbox(Visit& visit);

}  // namespace keldo
