/*
 * Packs and unpacks both directions of the console stream: framed messages towards the viewer and
 * bare two-byte keys towards the node. EncodeFrame and DecodeScreen must agree byte for byte on
 * the frame layout, so a change to one needs the same change in the other. Each reader keeps
 * unfinished bytes in its buffer, so callers feed what arrived and then call Next until it returns
 * nothing.
 */
#include "platform/console_wire.h"

namespace keldo {
namespace {

// Lowest byte first, whatever the host's byte order: 6007 (0x1777) goes out as 77 17 00 00.
void PutLength(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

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

// Reads at fixed offsets without bounds checks, so the caller must have checked that the payload
// is exactly kFramePayloadSize long.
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

}  // namespace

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
  // Longer text is cut at 1024 bytes, which keeps a notice far below kMaxPayloadSize.
  return Message(kNoticeMessage, text.substr(0, 1024));
}

std::string EncodeKey(const LocalKey& key) {
  // Braces matter here: parentheses would select the constructor that repeats one character.
  return std::string{static_cast<char>(key.ch), static_cast<char>(key.scan)};
}

std::optional<ConsoleMessage> ConsoleMessageReader::Next() {
  while (!broken_ && buffer_.size() >= 5) {
    uint32_t length = GetLength(std::string_view(buffer_).substr(1, 4));
    // Tested before waiting for the payload, so a bad length cannot make the buffer grow without
    // end; it also keeps 5 + length from overflowing.
    if (length > kMaxPayloadSize) {
      broken_ = true;
      break;
    }
    if (buffer_.size() < 5 + length) break;
    char kind = buffer_[0];
    std::string payload = buffer_.substr(5, length);
    // Removed before the kind is looked at, so an unknown kind is consumed and the loop goes on to
    // the next message.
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
  }
  return std::nullopt;
}

std::optional<LocalKey> ConsoleKeyReader::Next() {
  while (buffer_.size() >= 2) {
    LocalKey key{static_cast<uint8_t>(buffer_[0]), static_cast<uint8_t>(buffer_[1])};
    buffer_.erase(0, 2);
    // A pair of two zeros is no key; it is dropped and reading goes on.
    if (key.ch != 0 || key.scan != 0) return key;
  }
  return std::nullopt;
}

}  // namespace keldo
