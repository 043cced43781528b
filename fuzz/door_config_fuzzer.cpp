// The door configuration file: any bytes never crash the reader, and a file read without an
// error always leaves the type in effect LOCAL.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "door/door_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  keldo::DoorConfigParse parse =
      keldo::ParseDoorConfig(std::string_view(reinterpret_cast<const char*>(data), size));
  // An error stops the reading before the type is made LOCAL; without one it always is.
  if (parse.error == keldo::DoorConfigError::kNone && parse.config.BbsType != 1) std::abort();
  return 0;
}
