/*
 * Prints one player's record, a line for each field RecordFields gives, with name, type and value;
 * texts stand in quotes. The whole record is read in one guarded call first, so a failed read
 * returns 1 before any field is printed.
 */
#include "base/game_files.h"
#include "commands.h"
#include "data/player_file.h"
#include "game_dir.h"
#include "game_owner.h"
#include "people_text.h"
#include "player_argument.h"
#include "player_update.h"
#include "record_fields.h"

namespace keldo::admin {

int RunShow(const std::vector<std::string>& args, CommandIo& io) {
  std::optional<int> index = PlayerArgument(args[1], io);
  if (!index) return 2;
  OwnerScope owner;  // the locks made meanwhile are the game's user's
  if (!owner.Enter(args[0], io.err)) return 1;
  if (!CheckGameFile(args[0], game_file::kPlayers.name, io.err)) return 1;
  GameDir game(args[0]);
  PlayerRecord record;
  if (std::optional<ModuleEnd> end = game.Run(
          [&] { ReadPlayerRecord(game.door(), game_file::kPlayers.name, *index, record); })) {
    io.err << "keldo-admin: player " << *index << ": " << EndText(*end, game_file::kPlayers.name)
           << '\n';
    return 1;
  }
  for (const NamedField& field : RecordFields()) {
    std::string name(field.name);
    // Padding to 18 and 9 characters puts the type at column 19 and the value at column 28; resize
    // would also cut a longer name.
    name.resize(18, ' ');
    std::string type = TypeName(field);
    type.resize(9, ' ');
    io.out << name << type;
    if (field.type == FieldType::kStr) {
      io.out << '"' << ForPeople(record.Get(StrField{field.offset, field.width})) << "\"\n";
    } else {
      io.out << NumberOf(record, field) << '\n';
    }
  }
  return 0;
}

}  // namespace keldo::admin
