/*
 * Adds a player to a game from the command line. The options and the alias are checked first,
 * before the game directory is touched, and collected in one NewCop. Only then does the command
 * take on the game's owner, check the player file and run AddPlayer inside the game. It returns 0
 * when the player was added, 2 for a malformed command line and 1 for other refusals, each with a
 * message on the error stream.
 */
#include "arguments.h"
#include "base/game_files.h"
#include "base/text.h"
#include "commands.h"
#include "data/new_player.h"
#include "data/player_match.h"
#include "game_dir.h"
#include "game_owner.h"
#include "message_arguments.h"
#include "people_text.h"
#include "player_update.h"

namespace keldo::admin {
namespace {

// The options after ALIAS; nullopt after a message (2: not an option of add's, 1: a value the
// game refuses).
struct AddOptions {
  NewCop cop;
  // 0 means that the options were read through; anything else is the exit code to return, with the
  // message already written.
  int refused = 0;
};

AddOptions ReadAddOptions(const std::vector<std::string>& args, CommandIo& io) {
  AddOptions options;
  auto refuse = [&](int code) {
    options.refused = code;
    return options;
  };
  // args[0] is the game directory and args[1] the alias, so pairs start at 2: in {dir, "Harry",
  // "--pin", "1234"} the option is at 2 and its value at 3. An option given twice keeps its last
  // value.
  for (size_t i = 2; i < args.size(); i += 2) {
    const std::string& option = args[i];
    // A known option at the end of the line without a value is refused here too, which makes
    // reading args[i + 1] below valid.
    if (i + 1 >= args.size() ||
        (option != "--real-name" && option != "--sex" && option != "--pin")) {
      io.err << "keldo-admin: add: after ALIAS only --real-name NAME, --sex m|f and --pin NNNN"
                " may follow\n";
      return refuse(2);
    }
    const std::string& value = args[i + 1];
    if (option == "--real-name") {
      std::optional<std::string> name = FromPeople(value);
      // The width is held against the converted name, not against the bytes typed.
      if (!name || name->size() > player::RealName.width) {
        io.err << "keldo-admin: add: --real-name holds at most " << player::RealName.width
               << " characters of code page 437 and no control character\n";
        return refuse(1);
      }
      options.cop.RealName = *name;
    } else if (option == "--sex") {
      std::string sex = UpperCase(value);
      if (sex != "M" && sex != "F") {
        io.err << "keldo-admin: add: --sex is m or f, not \"" << ForPeople(ShownText(value))
               << "\"\n";
        return refuse(1);
      }
      options.cop.Sex = sex == "F" ? 1 : 0;
    } else {
      std::optional<int64_t> pin = NumberArgument(value, kLowestPin, kHighestPin);
      if (!pin) {
        io.err << "keldo-admin: add: --pin is a number " << kLowestPin << ".." << kHighestPin
               << ", not \"" << ForPeople(ShownText(value)) << "\"\n";
        return refuse(1);
      }
      options.cop.AtmPin = static_cast<uint16_t>(*pin);
    }
  }
  return options;
}

}  // namespace

// The caller must pass at least the directory and the alias, as both are read without a look at
// the size.
int RunAdd(const std::vector<std::string>& args, CommandIo& io) {
  AddOptions options = ReadAddOptions(args, io);
  if (options.refused != 0) return options.refused;
  // Held to what `set` and `send --alias` take for an alias: it heads every message its owner
  // sends.
  std::optional<std::string> alias =
      MessageLineArgument("add", args[1], player::Alias.width, "ALIAS", io.err);
  if (!alias) return 1;
  // An alias of blanks or colour codes alone is not an empty string, so the test is on the key
  // left after they are removed.
  if (NameKey(*alias).empty()) {
    io.err << "keldo-admin: add: ALIAS is empty (blanks and colour codes are no name)\n";
    return 1;
  }
  // A player stored under this mark would look like a free slot.
  if (*alias == kOpenAccount) {
    io.err << "keldo-admin: add: ALIAS is the mark of a free slot\n";
    return 1;
  }
  options.cop.Alias = *alias;

  // Declared before the GameDir so that it is destroyed after it: the game is closed while the
  // owner is still in effect.
  OwnerScope owner;  // the locks made meanwhile are the game's user's
  if (!owner.Enter(args[0], io.err)) return 1;
  if (!CheckGameFile(args[0], game_file::kPlayers.name, io.err)) return 1;
  GameDir game(args[0]);
  AddedPlayer added;
  std::optional<ModuleEnd> end =
      game.Run([&] { added = AddPlayer(game.door(), game_file::kPlayers.name, options.cop); });
  // When the run ended early, `added` may never have been assigned, so this is handled before its
  // result is read.
  if (end) {
    io.err << "keldo-admin: add: " << EndText(*end, game_file::kPlayers.name)
           << "; nothing written\n";
    return 1;
  }
  switch (added.result) {
    case AddedPlayer::Result::kTaken:
      io.err << "keldo-admin: add: player " << added.index << " is called "
             << "\"" << ForPeopleWithoutCodes(ShownText(*alias))
             << "\" already (names are compared "
             << "without case, colour codes and blanks at either end); nothing written\n";
      return 1;
    case AddedPlayer::Result::kFull:
      io.err << "keldo-admin: add: " << game_file::kPlayers.name << " holds " << kMaxPlayers
             << " players and no free slot; retire one first; nothing written\n";
      return 1;
    case AddedPlayer::Result::kAdded:
      break;
  }
  io.out << "Player " << added.index << " added: " << ForPeopleWithoutCodes(*alias)
         << ", Patrolman.\n";
  return 0;
}

}  // namespace keldo::admin
