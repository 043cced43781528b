#include <filesystem>

#include "arguments.h"
#include "base/text.h"
#include "commands.h"
#include "data/player_file.h"
#include "door/file_lock.h"
#include "game_dir.h"
#include "message_arguments.h"
#include "messages/message_file.h"
#include "people_text.h"
#include "player_argument.h"
#include "player_update.h"
#include "startup/command_line.h"

namespace keldo::admin {
namespace {

// The sender's side of the header, from the options before the kind's own arguments.
struct SendOptions {
  std::optional<int> from;
  std::optional<std::string> alias;
  std::optional<std::string> date;
};

constexpr std::string_view kChiefSender =
    "\xAE"
    "The Chief\xAF";

// Reads --from, --alias and --date up to the first other argument (or "--"); `next` is left at
// the first of the kind's arguments.  False after a message.
bool ReadOptions(const std::vector<std::string>& args, size_t& next, SendOptions& options,
                 std::ostream& err) {
  while (next < args.size() && args[next].starts_with("--")) {
    const std::string& option = args[next];
    if (option == "--") {
      ++next;
      return true;
    }
    if (option != "--from" && option != "--alias" && option != "--date") {
      err << "keldo-admin: send: unknown option " << ForPeople(ShownText(option)) << '\n';
      return false;
    }
    if (next + 1 >= args.size()) {
      err << "keldo-admin: send: " << option << " needs a value\n";
      return false;
    }
    const std::string& value = args[next + 1];
    next += 2;
    if (option == "--from") {
      std::optional<int64_t> n = NumberArgument(value, 0, 255);
      if (!n) {
        err << "keldo-admin: send: --from takes a player number 0..255, not \""
            << ForPeople(ShownText(value)) << "\"\n";
        return false;
      }
      options.from = static_cast<int>(*n);
    } else if (option == "--alias") {
      options.alias = MessageLineArgument("send", value, player::Alias.width, "--alias", err);
      if (!options.alias) return false;
    } else {
      options.date = MessageLineArgument("send", value, 8, "--date", err);
      if (!options.date) return false;
    }
  }
  return true;
}

std::string Today(Door& door) {
  Date today = door.clock.Today();
  return DateTextOf(today.year, today.month, today.day);
}

}  // namespace

int RunSend(const std::vector<std::string>& args, CommandIo& io) {
  std::optional<int> recipient = MessagePlayerArgument("send", args[1], io);
  if (!recipient) return 2;
  size_t next = 3;
  SendOptions options;
  if (!ReadOptions(args, next, options, io.err)) return 2;
  std::optional<KindLines> kind =
      ParseKindLines(args[2], std::vector<std::string>(args.begin() + next, args.end()), io.err);
  if (!kind) return 2;

  const std::filesystem::path dir = args[0];
  if (!CheckGameDir(dir, io.err)) return 1;
  const bool chief = kind->kind == "The Chief";
  const int from = options.from.value_or(*recipient);
  GameDir game(dir);
  std::string sender;
  if (chief) {
    sender = kChiefSender;
  } else if (options.alias) {
    sender = *options.alias;
  } else {
    // Signed as the main game signs: with the sending player's alias from the player file.
    if (!CheckGameFile(dir, kPlayerFile, io.err)) return 1;
    PlayerRecord record;
    if (std::optional<ModuleEnd> end =
            game.Run([&] { ReadPlayerRecord(game.door(), kPlayerFile, from, record); })) {
      io.err << "keldo-admin: send: player " << from << ": " << EndText(*end, kPlayerFile)
             << " (or give --alias)\n";
      return 1;
    }
    sender = ShownText(record.Get(player::Alias));
  }
  const std::string date = options.date.value_or(Today(game.door()));
  const std::string bytes = MessageText(kind->kind, date, sender, from, kind->lines);

  const std::string name = MessageFileName(*recipient);
  std::optional<ModuleEnd> end = game.Run([&] {
    Door& door = game.door();
    FileLock lock = LockFile(door, name, false);
    File file = OpenChecked(door, lock, name, OpenMode::kAppend, "df");
    AppendWhole(file, bytes);
  });
  if (end) {
    io.err << "keldo-admin: send: " << EndText(*end, name) << '\n';
    return 1;
  }
  io.out << "Sent " << kind->kind << " to player " << *recipient << " (" << name << "), from "
         << ForPeopleWithoutCodes(sender) << " (" << from << "), dated " << ForPeople(date)
         << ".\n";
  return 0;
}

}  // namespace keldo::admin
