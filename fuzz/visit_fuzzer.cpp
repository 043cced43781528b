// A whole visit driven by whatever a caller types: the menu, every encounter, the line inputs.
// The first four bytes choose the seed, the rest are the caller's keys; the carrier drops when
// they run out.  No crash, no hang, and the player file keeps its size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "support/game_files.h"
#include "support/pictures.h"
#include "support/session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > 4096) return 0;
  uint32_t seed = uint32_t{data[0]} | uint32_t{data[1]} << 8 | uint32_t{data[2]} << 16 |
                  uint32_t{data[3]} << 24;
  keldo::testing::Session session;
  keldo::testing::WriteMinimalGame(session.dir());
  keldo::testing::WritePictures(session.dir());
  const size_t player_file_size = keldo::testing::ReadFile(session.file("ZELTOR.DAT")).size();
  session.platform().env["KELDO_SEED"] = std::to_string(seed);
  session.CallerTypes(std::string_view(reinterpret_cast<const char*>(data) + 4, size - 4));
  session.Run(keldo::testing::Session::NormalParams());
  if (keldo::testing::ReadFile(session.file("ZELTOR.DAT")).size() != player_file_size) {
    std::abort();
  }
  return 0;
}
