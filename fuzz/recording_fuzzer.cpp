// A recording as keldo-admin replay reads it: any bytes as the header line and the event lines,
// the events' text through the replay's filter, cut anywhere.  Nothing crashes, and what would
// reach the sysop's terminal is only the door's kind of output: UTF-8 without C1 controls, the
// controls BEL, BS, HT, LF and CR, and CSI sequences of plain parameters whose final moves the
// cursor, erases or sets colours.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "recording/asciicast.h"
#include "replay_filter.h"

namespace {

bool Continuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// Aborts unless `out` is what the filter may let through.
void CheckPassed(std::string_view out) {
  static constexpr std::string_view kFinals = "ABCDEFGHdfsuJKm";
  for (size_t i = 0; i < out.size();) {
    auto c = static_cast<unsigned char>(out[i]);
    if (c == 0x1B) {
      size_t j = i + 1;
      if (j >= out.size() || out[j] != '[') std::abort();
      ++j;
      size_t start = j;
      while (j < out.size() && ((out[j] >= '0' && out[j] <= '9') || out[j] == ';')) ++j;
      if (j - start > 32 || j >= out.size() || kFinals.find(out[j]) == std::string_view::npos) {
        std::abort();
      }
      i = j + 1;
    } else if (c < 0x20) {
      if (c != '\a' && c != '\b' && c != '\t' && c != '\n' && c != '\r') std::abort();
      ++i;
    } else if (c < 0x7F) {
      ++i;
    } else if (c == 0x7F || c < 0xC2 || c > 0xF4) {
      std::abort();
    } else {
      size_t length = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      if (i + length > out.size()) std::abort();
      for (size_t k = 1; k < length; ++k) {
        if (!Continuation(static_cast<unsigned char>(out[i + k]))) std::abort();
      }
      // U+0080..U+009F, the C1 controls, are C2 80..C2 9F.
      if (c == 0xC2 && static_cast<unsigned char>(out[i + 1]) < 0xA0) std::abort();
      i += length;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the size of the pieces the text is filtered in.
  const size_t step = static_cast<size_t>(data[0] % 7) + 1;
  std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  keldo::admin::ReplayFilter filter;
  bool header = true;
  while (!input.empty()) {
    size_t end = input.find('\n');
    std::string_view line = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    if (header) {
      keldo::ParseCastHeader(line);
      header = false;
    }
    std::optional<keldo::CastEvent> event = keldo::ParseCastEvent(line);
    // Lines that are no event are filtered as they stand, so the filter sees any bytes.
    std::string text = event ? event->text : std::string(line);
    for (size_t at = 0; at < text.size(); at += step) {
      CheckPassed(filter.Pass(std::string_view(text).substr(at, step)));
    }
  }
  return 0;
}
