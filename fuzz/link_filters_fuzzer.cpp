// What a caller sends, through the telnet and UTF-8 filters in the order a link stacks them: any
// bytes, cut anywhere, never crash them, and what the program receives stays bounded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/link/telnet_filter.h"
#include "platform/link/utf8_filter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the chunk size, so that commands and characters are cut everywhere.
  const size_t step = static_cast<size_t>(data[0] % 13) + 1;
  std::string_view wire(reinterpret_cast<const char*>(data + 1), size - 1);

  keldo::TelnetFilter telnet;
  keldo::Utf8Filter utf8;
  if (!telnet.Ready()) return 0;
  std::string received;
  std::string reply;
  for (size_t at = 0; at < wire.size(); at += step) {
    std::string decoded;
    telnet.Decode(wire.substr(at, step), decoded, reply);
    utf8.Decode(decoded, received, reply);
  }
  // Echo what arrived back out through both layers, as the door would.
  std::string out = telnet.Encode(utf8.Encode(received));
  if (out.size() > 2 * 3 * received.size()) std::abort();
  return 0;
}
