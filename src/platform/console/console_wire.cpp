/*
 * Translates screens, notices, statuses, keys and requests to and from the bytes on the console
 * socket. Towards the viewer a message is a kind byte, a four-byte length and a payload; towards
 * the node everything is a two-byte pair, a key or a request. Both readers buffer bytes in
 * whatever pieces they arrive and hand out whole items through Next. The frame encoder and decoder
 * must agree on the order and size of every field.
 */
#include "platform/console/console_wire.h"

#include <charconv>

namespace keldo {
namespace {

// Least significant byte first, whatever the host's order: 300 becomes 2C 01 00 00.
void PutLength(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Needs at least four bytes. The cast through uint8_t stops a signed char of 0x80 or more from
// spreading its sign into the higher bytes.
uint32_t GetLength(std::string_view bytes) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i)
    value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << (8 * i);
  return value;
}

std::string Message(char kind, std::string_view payload) {
  std::string out(1, kind);
  PutLength(out, static_cast<uint32_t>(payload.size()));
  out += payload;
  return out;
}

// Reads without bounds checks, so the payload must have exactly kFramePayloadSize bytes, as Next
// makes sure. Seven bytes come first (column, row, cursor flag, four for the bells), then three
// per cell, row by row: the second cell starts at 10. A look byte of 0x8E is colour 14, blinking.
ScreenModel DecodeScreen(std::string_view payload, int* bells) {
  ScreenModel screen;
  auto byte = [&](size_t i) { return static_cast<uint8_t>(payload[i]); };
  size_t at = 7;
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    for (int column = 1; column <= ScreenModel::kColumns; ++column, at += 3) {
      uint8_t look = byte(at + 1);
      screen.PutCell(column, row,
                     Cell{byte(at), static_cast<uint8_t>(look & 15), (look & 0x80) != 0,
                          static_cast<uint8_t>(byte(at + 2) & 7)});
    }
  }
  // The cursor may stand anywhere, the status row too: the whole screen is the window here.
  screen.SetWindow(1, ScreenModel::kRows);
  screen.GotoXY(byte(0), byte(1));
  screen.SetCursorVisible(byte(2) != 0);
  *bells = static_cast<int>(GetLength(payload.substr(3, 4)) & 0x7FFFFFFF);
  return screen;
}

// Requests share the pairs with keys, so a key with ch 0 and one of these scan codes would be
// taken for a request.
bool IsRequest(uint8_t ch, uint8_t scan) {
  return ch == 0 && (scan == static_cast<uint8_t>(ConsoleRequest::kViewer) ||
                     scan == static_cast<uint8_t>(ConsoleRequest::kStatus) ||
                     scan == static_cast<uint8_t>(ConsoleRequest::kEject));
}

// Text that does not start with a number, or a number too large for an int, gives 0; "-1" is read
// as -1.
int NumberOf(std::string_view text) {
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// A text in a status line: no line feed may end the line early.
std::string OneLine(std::string_view text) {
  std::string line(text.substr(0, 80));
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return line;
}

// Unknown names are skipped and absent ones keep their defaults. Only the first space separates,
// so "where main menu" gives the value "main menu".
ConsoleStatus DecodeStatus(std::string_view payload) {
  ConsoleStatus status;
  while (!payload.empty()) {
    size_t end = payload.find('\n');
    std::string_view line = payload.substr(0, end);
    payload = end == std::string_view::npos ? std::string_view() : payload.substr(end + 1);
    size_t space = line.find(' ');
    if (space == std::string_view::npos) continue;
    std::string_view name = line.substr(0, space);
    std::string_view value = line.substr(space + 1);
    if (name == "node") status.node = NumberOf(value);
    if (name == "player") status.player = NumberOf(value);
    if (name == "time_left") status.time_left = NumberOf(value);
    if (name == "idle") status.idle_minutes = NumberOf(value);
    if (name == "viewer") status.viewer = value == "1";
    if (name == "where") status.where = value;
    if (name == "alias") status.alias = value;
  }
  return status;
}

}  // namespace

// Writes the layout that DecodeScreen reads; change both together.
std::string EncodeFrame(const ScreenModel& screen) {
  std::string payload;
  payload.reserve(kFramePayloadSize);
  payload += static_cast<char>(screen.column());
  payload += static_cast<char>(screen.row());
  payload += static_cast<char>(screen.cursor_visible() ? 1 : 0);
  PutLength(payload, static_cast<uint32_t>(screen.bells()));
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    for (int column = 1; column <= ScreenModel::kColumns; ++column) {
      const Cell& cell = screen.At(column, row);
      payload += static_cast<char>(cell.ch);
      payload += static_cast<char>((cell.color & 15) | (cell.blink ? 0x80 : 0));
      payload += static_cast<char>(cell.background & 7);
    }
  }
  return Message(kFrameMessage, payload);
}

std::string EncodeNotice(std::string_view text) {
  return Message(kNoticeMessage, text.substr(0, 1024));
}

std::string EncodeKey(const LocalKey& key) {
  return std::string{static_cast<char>(key.ch), static_cast<char>(key.scan)};
}

std::string EncodeRequest(ConsoleRequest request) {
  return EncodeKey({0, static_cast<uint8_t>(request)});
}

std::string EncodeStatus(const ConsoleStatus& status) {
  std::string payload;
  auto number = [&](const char* name, int value) {
    payload += std::string(name) + " " + std::to_string(value) + "\n";
  };
  number("node", status.node);
  number("player", status.player);
  number("time_left", status.time_left);
  number("idle", status.idle_minutes);
  number("viewer", status.viewer ? 1 : 0);
  payload += "where " + OneLine(status.where) + "\n";
  payload += "alias " + OneLine(status.alias) + "\n";
  return Message(kStatusMessage, payload);
}

// An empty result means either that more bytes are needed or that the stream is broken; broken()
// tells which. Once broken, the reader gives out no more messages.
std::optional<ConsoleMessage> ConsoleMessageReader::Next() {
  while (!broken_ && buffer_.size() >= 5) {
    uint32_t length = GetLength(std::string_view(buffer_).substr(1, 4));
    // Checked before waiting for the payload, or a bad length would keep the buffer growing.
    if (length > kMaxPayloadSize) {
      broken_ = true;
      break;
    }
    // A payload of 10 bytes needs 15 in the buffer; with 14, nothing is removed and a later call
    // starts over.
    if (buffer_.size() < 5 + length) break;
    char kind = buffer_[0];
    std::string payload = buffer_.substr(5, length);
    // Removed before the kind is looked at, so a message of unknown kind is skipped whole.
    buffer_.erase(0, 5 + length);
    ConsoleMessage message;
    message.kind = kind;
    if (kind == kFrameMessage) {
      if (payload.size() != kFramePayloadSize) {
        broken_ = true;
        break;
      }
      message.screen = DecodeScreen(payload, &message.bells);
      return message;
    }
    if (kind == kNoticeMessage) {
      message.text = payload;
      return message;
    }
    if (kind == kStatusMessage) {
      message.status = DecodeStatus(payload);
      return message;
    }
  }
  return std::nullopt;
}

// Requests met on the way to a key are set aside in `requests_`, so TakeRequest finds only what a
// call of Next has already passed. An odd last byte waits for its partner, and a pair of two zeros
// is dropped.
std::optional<LocalKey> ConsoleKeyReader::Next() {
  while (buffer_.size() >= 2) {
    LocalKey key{static_cast<uint8_t>(buffer_[0]), static_cast<uint8_t>(buffer_[1])};
    buffer_.erase(0, 2);
    if (IsRequest(key.ch, key.scan)) {
      requests_ += static_cast<char>(key.scan);
      continue;
    }
    if (key.ch != 0 || key.scan != 0) return key;
  }
  return std::nullopt;
}

// Oldest first; the order between requests and keys is not kept.
std::optional<ConsoleRequest> ConsoleKeyReader::TakeRequest() {
  if (requests_.empty()) return std::nullopt;
  auto request = static_cast<ConsoleRequest>(static_cast<uint8_t>(requests_[0]));
  requests_.erase(0, 1);
  return request;
}

}  // namespace keldo
