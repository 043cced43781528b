#pragma once

namespace keldo {

class Door;

/// The door's recording of its caller stream (RECORD in the configuration; off without it).
/// Nothing of it runs, and the link is the plain one, when the configuration names no folder.

/// Puts the recorder between the door and the caller's link just opened: what the door sends is
/// gathered, and each flush of the line (the waits for a key, the sleeps, a drain) makes it one
/// event.  Done before anything is sent, so the recording starts with the first byte.
void StartRecording(Door& door);

/// Opens the recording's file once the node number is known (SetSessionLimits), removing the
/// oldest recordings beyond the configured limits.  A failure is said on the local screen and
/// the visit goes on unrecorded.
void OpenRecording(Door& door);

/// Writes the rest and closes the file (DoorStop).
void CloseRecording(Door& door);

}  // namespace keldo
