// Reads a message file of arbitrary bytes message by message, as the inbox does, applying each to
// a player record: every message must end inside the file and move the reader on, and the lines
// to show must fit the window.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "messages/message_effects.h"
#include "messages/message_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view file(reinterpret_cast<const char*>(data), size);
  keldo::PlayerRecord record;
  // Start from a record with free pocket slots and hours to lose, so every effect is reached.
  for (size_t slot = 0; slot < keldo::player::kPocketSlots; slot += 2) {
    record.Set(keldo::player::Pocket(slot), uint8_t{99});
  }
  record.Set(keldo::player::DailyHours, int16_t{8});
  while (!file.empty()) {
    keldo::MessageRead read = keldo::ReadFirstMessage(file);
    if (read.End > file.size() || (read.End == 0 && !read.HeaderCut)) std::abort();
    if (read.HeaderCut) break;
    if (!read.Malformed) keldo::ApplyMessage(read.message, record);
    const keldo::Message& m = read.message;
    if (m.LineCount < 0 || m.LineCount > keldo::kMaxMessageLines) std::abort();
    for (const std::string& line : m.MessageLines) {
      if (line.size() > keldo::kMessageLineWidth) std::abort();
    }
    file.remove_prefix(read.End);
  }
  return 0;
}
