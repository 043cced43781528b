#pragma once

#include <cstdint>
#include <string>

#include "base/byte_record.h"

namespace keldo {

class Door;

/// The module list VOD.DAT: one 1530-byte record describing up to 15 modules of the game.
///   0     15 x u8        entry numbers (created as 0..14)
///   15    15 x Str[50]   not used here (created empty)
///   780   15 x Str[21]   menu name of each module
///   1110  15 x Str[20]   executable name, compared exactly ("KELDO.EXE", "VIDUZ.EXE")
///   1425  15 x u8        not used here (created as 20 each)
///   1440  15 x u8        not used here (created as 0)
///   1455  15 x u8        not used here (created as 0)
///   1470  15 x 4 bytes   not used here (created as 0)
class ModuleList : public ByteRecord<1530> {
 public:
  static constexpr int kEntries = 15;

  /// The record a missing VOD.DAT is created with.
  static ModuleList Defaults();

  std::string MenuName(int entry) const { return Get(StrField{780 + 22 * size_t(entry), 21}); }
  std::string ExeName(int entry) const { return Get(StrField{1110 + 21 * size_t(entry), 20}); }
  void SetMenuName(int entry, std::string_view name) {
    Set(StrField{780 + 22 * size_t(entry), 21}, name);
  }
  void SetExeName(int entry, std::string_view name) {
    Set(StrField{1110 + 21 * size_t(entry), 20}, name);
  }

  /// The last entry whose executable name is exactly `name`; 0 when none is.
  int LastEntryNamed(std::string_view name) const;
};
static_assert(sizeof(ModuleList) == 1530);

/// ReadModuleList: reads VOD.DAT, or creates it with the defaults when it does not exist.  The
/// test for existence is made again under the file's lock, so a list another node has just
/// created is read, never overwritten.
ModuleList ReadModuleList(Door& door);

}  // namespace keldo
