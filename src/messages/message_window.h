#pragma once

namespace keldo {

class Door;
class Visit;
struct Message;

/// The message window, rows 18 to 24 under the alley menu: a header of half blocks with the
/// sender and the date, the sides on rows 19..23, the message's lines from column 4, and a
/// footer with the prompt.  It is drawn with the first message shown in a delivery and closed
/// after the last.
struct MessageWindow {
  bool drawn = false;
};

/// ShowMessage: shows `message` five lines a page, runs the answer step its kind asks for, and
/// on its last page lets the player reply with R where the kind allows it and the sender is
/// another player.  When `more_messages` is false the player's record is written back, the
/// window closed and the command prompt shown again on row 15.
void ShowMessage(Visit& visit, Message& message, bool more_messages, MessageWindow& window);

/// ClearMessageArea: blanks the window's text, columns 4..78 of rows 19..23.
void ClearMessageArea(Door& door);

}  // namespace keldo
