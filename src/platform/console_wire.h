#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/local_console.h"
#include "platform/screen_model.h"

namespace keldo {

/// What a node and `keldo-admin attach` say to each other on the node's console socket.
///
/// Node to viewer, messages of a kind byte, a payload length (32 bits, little-endian) and the
/// payload:
///   'F'  a frame, the whole local screen: cursor column, cursor row, cursor shown (0/1), the
///        bell count (32 bits, little-endian), then the 2000 cells row by row, three bytes each:
///        the character (code page 437), the colour 0..15 with 0x80 for blink, the background.
///   'N'  a notice: a line of text for the sysop (why the node refused the viewer).
/// Viewer to node: keys, two bytes each, the character and the scan code as in `LocalKey`.
///
/// Whole frames, not differences: a frame is 6 KB, a node sends one only when its screen has
/// changed (about once a second while idle, for the clock), and a viewer that missed one needs
/// nothing but the next.
inline constexpr char kFrameMessage = 'F';
inline constexpr char kNoticeMessage = 'N';
inline constexpr size_t kFramePayloadSize = 7 + 3 * ScreenModel::kColumns * ScreenModel::kRows;
/// A payload longer than this is a broken stream, not a message.
inline constexpr size_t kMaxPayloadSize = 65536;

std::string EncodeFrame(const ScreenModel& screen);
std::string EncodeNotice(std::string_view text);
std::string EncodeKey(const LocalKey& key);

/// One message from the node.
struct ConsoleMessage {
  char kind = 0;
  ScreenModel screen;  // a frame
  int bells = 0;       // a frame's bell count
  std::string text;    // a notice
};

/// Cuts the node's byte stream into messages; the bytes may arrive in any pieces.
class ConsoleMessageReader {
 public:
  void Feed(std::string_view bytes) { buffer_ += bytes; }
  /// The next whole message, if one has arrived.  Unknown kinds are skipped.
  std::optional<ConsoleMessage> Next();
  /// True once the stream held something that is not a message (a length out of bounds, a
  /// frame of the wrong size); nothing more is read from it.
  bool broken() const { return broken_; }

 private:
  std::string buffer_;
  bool broken_ = false;
};

/// Cuts the viewer's byte stream into keys; a key split between two reads waits for its half.
class ConsoleKeyReader {
 public:
  void Feed(std::string_view bytes) { buffer_ += bytes; }
  std::optional<LocalKey> Next();

 private:
  std::string buffer_;
};

}  // namespace keldo
