/*
 * Changes one field of one player's record and prints its old and new value. The player number,
 * field name, value and game range are settled before the game directory is entered, and a refusal
 * at that stage returns 2; failures after it return 1. RunSet then enters the owner scope, checks
 * the player file, looks at the player's alley marker and updates the record through the game's
 * door. --force lifts two refusals, the game range and the live player, but not the limits
 * ParseValue sets from the field's type and width.
 */
#include "alley_marker.h"
#include "arguments.h"
#include "base/game_files.h"
#include "base/text.h"
#include "commands.h"
#include "game_dir.h"
#include "game_owner.h"
#include "game_ranges.h"
#include "message_arguments.h"
#include "people_text.h"
#include "player_argument.h"
#include "player_update.h"
#include "record_fields.h"

namespace keldo::admin {
namespace {

// The new value as the record stores it, checked against the field: a number within its
// type's range, a text the code page has that fits the field.  nullopt after a message.
struct NewValue {
  int64_t number = 0;
  std::string text;
};

std::optional<NewValue> ParseValue(const NamedField& field, const std::string& value,
                                   CommandIo& io) {
  NewValue parsed;
  if (field.type == FieldType::kStr) {
    std::optional<std::string> text = FromPeople(value);
    if (!text) {
      io.err << "keldo-admin: set: \"" << value << "\" holds a character code page 437 lacks\n";
      return std::nullopt;
    }
    // The length is taken after conversion, because the converted text is what the record stores;
    // a text of exactly field.width still fits.
    if (text->size() > field.width) {
      io.err << "keldo-admin: set: " << field.name << " holds at most " << field.width
             << " characters, \"" << value << "\" has " << text->size() << '\n';
      return std::nullopt;
    }
    // An alias heads every message its owner sends: it is held to what `send` takes for one.
    if (field.offset == player::Alias.offset &&
        !MessageLineArgument("set", value, field.width, field.name, io.err)) {
      return std::nullopt;
    }
    // What is stored is FromPeople's result; the MessageLineArgument call above serves only as a
    // test.
    parsed.text = *text;
    return parsed;
  }
  int64_t low = LowestValue(field.type);
  int64_t high = HighestValue(field.type);
  std::optional<int64_t> number = NumberArgument(value, low, high);
  if (!number) {
    io.err << "keldo-admin: set: " << field.name << " (" << TypeName(field) << ") takes a number "
           << low << ".." << high << ", not \"" << value << "\"\n";
    return std::nullopt;
  }
  parsed.number = *number;
  return parsed;
}

constexpr std::string_view kForce = "--force";

}  // namespace

int RunSet(const std::vector<std::string>& args, CommandIo& io) {
  // --force only after VALUE, so that every VALUE, "--force" too, can be a text to store.
  const bool force = args.size() == 5 && args[4] == kForce;
  // With four arguments the size test comes out false first, so args[4] is not read.
  if (args.size() == 5 && !force) {
    io.err << "keldo-admin: set: after VALUE only " << kForce << " may follow, not \""
           << ForPeople(ShownText(args[4])) << "\"\n";
    return 2;
  }
  std::optional<int> index = PlayerArgument(args[1], io);
  if (!index) return 2;
  const NamedField* field = FindField(args[2]);
  if (field == nullptr) {
    io.err << "keldo-admin: set: no field \"" << args[2]
           << "\" in the player record (keldo-admin show DIR N lists them)\n";
    return 2;
  }
  std::optional<NewValue> value = ParseValue(*field, args[3], io);
  if (!value) return 2;
  const GameRange* range = GameRangeOf(*field);
  // A value that fits the field's type can still lie outside the game's range for it; a field
  // without a range skips this check.
  if (range != nullptr && !range->holds(value->number) && !force) {
    io.err << "keldo-admin: set: " << field->name << " is " << range->what << ", "
           << RangeText(*range) << ", not " << value->number << " (" << kForce
           << " stores it all the same)\n";
    return 2;
  }
  OwnerScope owner;
  if (!owner.Enter(args[0], io.err)) return 1;
  if (!CheckGameFile(args[0], game_file::kPlayers.name, io.err)) return 1;

  GameDir game(args[0]);
  AlleyMarker marker;
  game.Run([&] { marker = PlayerMarker(game.door(), *index); });
  // Without --force the command ends here with the record untouched; with it the warning is
  // printed and the update goes on.
  if (marker.state == MarkerState::kLive) {
    if (!force) {
      io.err << "keldo-admin: set: player " << *index << " is in the alley on a node now (INALLEY."
             << *index << "): his node writes its own copy of the record back when the visit ends,"
             << " undoing the change; set it when he is offline (" << kForce << " sets it now)\n";
      return 1;
    }
    io.out << "Player " << *index << " is in the alley on a node now: his node writes its own copy"
           << " of the record back when the visit ends.\n";
  }
  std::string before;
  std::string after;
  std::optional<ModuleEnd> end = game.Run([&] {
    // The old value is read in the same update that sets the new one, so both come from the one
    // record handed in.
    UpdatePlayers(game.door(), game_file::kPlayers.name, *index, [&](int, PlayerRecord& record) {
      if (field->type == FieldType::kStr) {
        StrField text{field->offset, field->width};
        before = '"' + ForPeople(record.Get(text)) + '"';
        record.Set(text, value->text);
        after = '"' + ForPeople(record.Get(text)) + '"';
      } else {
        before = std::to_string(NumberOf(record, *field));
        SetNumber(record, *field, value->number);
        // Read back from the record, not copied from the argument, so the output shows what the
        // field now holds.
        after = std::to_string(NumberOf(record, *field));
      }
      return true;
    });
  });
  // An update that ended early may already have filled before and after, so they are printed only
  // past this check.
  if (end) {
    io.err << "keldo-admin: player " << *index << ": " << EndText(*end, game_file::kPlayers.name)
           << '\n';
    return 1;
  }
  io.out << "Player " << *index << ' ' << field->name << ": " << before << " -> " << after << '\n';
  return 0;
}

}  // namespace keldo::admin
