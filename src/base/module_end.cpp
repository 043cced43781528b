#include "base/module_end.h"

#include <string_view>
#include <utility>

namespace keldo {

void EndModule(int code, std::string cause) {
  throw ModuleEnd{code, false, {}, std::move(cause)};
}

void RunTimeError(int code, std::string cause, const char* file, int line) {
  throw ModuleEnd{code, true, LocationOf(file, line), std::move(cause)};
}

ErrorLocation LocationOf(const char* file_name, int line) {
  // The segment is a hash of the file's base name (stable across builds and machines), the
  // offset its line.
  std::string_view file = file_name;
  if (auto slash = file.find_last_of('/'); slash != std::string_view::npos) {
    file.remove_prefix(slash + 1);
  }
  uint32_t hash = 2166136261u;
  for (char c : file) {
    hash ^= static_cast<uint8_t>(c);
    hash *= 16777619u;
  }
  return ErrorLocation{static_cast<uint16_t>((hash >> 16) ^ (hash & 0xFFFF)),
                       static_cast<uint16_t>(line)};
}

}  // namespace keldo
