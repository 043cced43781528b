#pragma once

#include <cstddef>
#include <string_view>

#include "messages/message.h"

namespace keldo {

/// What reading the first message of a message file gives.  The reader sees only the file's
/// bytes, so every length and every byte can be tried on it.
struct MessageRead {
  /// The file ends within its first four lines: there is no message to deliver, and the file
  /// is done with.
  bool HeaderCut = false;
  Message message;
  /// Surplus lines before the end line: the message is applied but not shown.
  bool Garbled = false;
  /// A number outside the range the format gives it (message_limits.h: a flirt over 9, an item
  /// over 60, more than 15 items, a partner outside 0..255; a value wider than its field, an
  /// item line without "*"): the message is neither applied nor shown.
  bool Malformed = false;
  /// Offset of the first byte after the message: just after its end line, or the file's end.
  size_t End = 0;
};

/// Reads the first message of `file`.
///
/// Lines end with LF, a CR before it is dropped; the last line needs no LF.  A message runs to
/// its first end line "\xAE" "EOM\xAF" (or the end of the file), and nothing of a later message
/// is ever read into it: a line the kind expects and the message does not have reads as empty
/// (a number as 0), and an end line inside the four header lines makes the message a lost one.
/// Texts kept for showing lose every control byte (below 32, and 127), so no file can send
/// terminal sequences to the caller.
MessageRead ReadFirstMessage(std::string_view file);

}  // namespace keldo
