#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console/console_status.h"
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
///   'S'  the node's status (`ConsoleStatus`): lines of "name value", each ended by a line feed,
///        for node, player, time_left, idle, viewer (numbers), where and alias (texts).
/// Viewer to node: keys, two bytes each, the character and the scan code as in `LocalKey`.
/// A pair of character 0 and a scan code from 0xF0 up is a request, not a key (no keyboard has
/// such a scan code): the first thing a connection sends says what it is (`ConsoleRequest`),
/// and a viewer may send an eject request later.  A connection that sends a key first is a
/// viewer too.
///
/// Whole frames, not differences: a frame is 6 KB, a node sends one only when its screen has
/// changed (about once a second while idle, for the clock), and a viewer that missed one needs
/// nothing but the next.
inline constexpr char kFrameMessage = 'F';
inline constexpr char kNoticeMessage = 'N';
inline constexpr char kStatusMessage = 'S';

/// What a connection asks of the node.
enum class ConsoleRequest : uint8_t {
  kViewer = 0xF1,  // the screen and the keys, for the one viewer
  kStatus = 0xF2,  // one status message, then the node closes the connection
  kEject = 0xF3,   // end the visit as the sysop's F10 does, at whatever prompt is waiting
};
inline constexpr size_t kFramePayloadSize = 7 + 3 * ScreenModel::kColumns * ScreenModel::kRows;
/// A payload longer than this is a broken stream, not a message.
inline constexpr size_t kMaxPayloadSize = 65536;

std::string EncodeFrame(const ScreenModel& screen);
std::string EncodeNotice(std::string_view text);
std::string EncodeKey(const LocalKey& key);
std::string EncodeRequest(ConsoleRequest request);
std::string EncodeStatus(const ConsoleStatus& status);

/// One message from the node.
struct ConsoleMessage {
  char kind = 0;
  ScreenModel screen;    // a frame
  int bells = 0;         // a frame's bell count
  std::string text;      // a notice
  ConsoleStatus status;  // a status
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
/// Requests among them are kept apart, in the order they came, for `TakeRequest`.
class ConsoleKeyReader {
 public:
  void Feed(std::string_view bytes) { buffer_ += bytes; }
  std::optional<LocalKey> Next();
  /// The oldest request read by `Next` and not taken yet.
  std::optional<ConsoleRequest> TakeRequest();

 private:
  std::string buffer_;
  std::string requests_;
};

}  // namespace keldo
