#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace keldo {

/// When a node needs a file of the game directory.
enum class Need {
  kEveryVisit,  // every visit ends at its start without it
  kWhenUsed,    // a visit ends without it when the part of the alley that uses it comes
  kWhenThere,   // used when it is there; missing, it is created or its settings default
  kTestMode,    // test mode's, in place of a normal mode's file
  kConfig,      // a node's door configuration (one of them must be there)
  kDropFile,    // the BBS's drop file, with --dropfile only
  kMade,        // the module makes it (and removes it, or leaves it for the main game)
  kOthers,      // left by the main game; the module only looks for it or removes it
};

/// How the module opens a file.
enum class Open {
  kRead,
  kAppend,     // written at its end, created when missing
  kReadWrite,  // read and written in place
  kCreate,     // made (anew: what stands under the name is replaced)
  kTest,       // only looked for
  kRemove,     // only removed
};

/// Whether an empty file is one the module can use (EmptyFile in game_files.def).
enum class EmptyFile {
  kShort,  // too short, as any file shorter than its least
  kFine,   // a file of the game too
};

/// Which number a numbered family's name holds.
enum class Family {
  kOne,     // a single file
  kPlayer,  // <n>: a player's number, 0..255
  kNode,    // <node>: a node's number, 0..255
};

/// The files of game_files.def, one enumerator each, in its order.
enum class GameFileId {
#define GAME_FILE(Id, Name, Codes, Need, Open, Least, Empty, Missing) Id,
#include "base/game_files.def"
#undef GAME_FILE
};

/// One file of game_files.def.
struct GameFile {
  GameFileId id;
  std::string_view name;   // "ZELTOR.DAT"; a family's with its placeholder, "OLM.<n>"
  std::string_view codes;  // the open error's codes, blank-separated; empty: opened unlocked
  Need need;
  Open open;
  size_t least;  // the bytes the module reads from it at least
  EmptyFile empty;
  std::string_view missing;  // for `check`: what a missing one does and what to do

  constexpr Family family() const {
    size_t mark = name.find('<');
    if (mark == std::string_view::npos) return Family::kOne;
    return name.substr(mark).starts_with("<node>") ? Family::kNode : Family::kPlayer;
  }
  /// The part of a family's name before its number ("OLM."); a single file's whole name.
  constexpr std::string_view prefix() const { return name.substr(0, name.find('<')); }
  /// The part after the number (".sock" of "keldo-<node>.sock"; mostly empty).
  constexpr std::string_view suffix() const {
    size_t end = name.find('>');
    return end == std::string_view::npos ? std::string_view() : name.substr(end + 1);
  }
  /// Whether the module takes the file's lock: the files it names in an open error.
  constexpr bool locked() const { return !codes.empty(); }
};

/// The name of member `number` of a numbered family: OLM.7, keldo-1.sock.
std::string NameFor(const GameFile& file, long number);

/// The files by their constants: game_file::kPlayers.name is "ZELTOR.DAT".
namespace game_file {
#define GAME_FILE(Id, Name, Codes, Need_, Open_, Least, Empty, Missing)                          \
  inline constexpr GameFile Id{GameFileId::Id,   Name,   Codes, Need::Need_, Open::Open_, Least, \
                               EmptyFile::Empty, Missing};
#include "base/game_files.def"
#undef GAME_FILE
}  // namespace game_file

/// Every file of game_files.def, in its order.
inline constexpr GameFile kGameFiles[] = {
#define GAME_FILE(Id, Name, Codes, Need, Open, Least, Empty, Missing) game_file::Id,
#include "base/game_files.def"
#undef GAME_FILE
};

}  // namespace keldo
