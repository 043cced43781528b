/*
 * Puts a decimal number where a file name's placeholder stands.
 */
#include "base/game_files.h"

namespace keldo {

std::string NameFor(const GameFile& file, long number) {
  return std::string(file.prefix()) + std::to_string(number) + std::string(file.suffix());
}

}  // namespace keldo
