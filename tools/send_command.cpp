#include <cstddef>
#include <filesystem>
#include <sstream>

#include "alley_marker.h"
#include "arguments.h"
#include "base/game_files.h"
#include "base/text.h"
#include "commands.h"
#include "data/player_file.h"
#include "game_dir.h"
#include "game_owner.h"
#include "lock/file_lock.h"
#include "message_arguments.h"
#include "messages/message_file.h"
#include "messages/message_limits.h"
#include "people_text.h"
#include "player_argument.h"
#include "player_update.h"
#include "staged_message.h"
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

enum class OptionsRead { kRead, kHelp, kRefused };

// Reads --from, --alias and --date up to the first other argument (or "--"); `next` is left at
// the first of the kind's arguments.  A "--help" or "-h" among them asks for the help; as the
// value of an option or after the options it is text like any other.  kRefused after a message.
OptionsRead ReadOptions(const std::vector<std::string>& args, size_t& next, SendOptions& options,
                        std::ostream& err) {
  while (next < args.size() && (args[next].starts_with("--") || IsHelp(args[next]))) {
    const std::string& option = args[next];
    if (option == "--") {
      ++next;
      return OptionsRead::kRead;
    }
    if (IsHelp(option)) return OptionsRead::kHelp;
    if (option != "--from" && option != "--alias" && option != "--date") {
      err << "keldo-admin: send: unknown option " << ForPeople(ShownText(option)) << '\n';
      return OptionsRead::kRefused;
    }
    if (next + 1 >= args.size()) {
      err << "keldo-admin: send: " << option << " needs a value\n";
      return OptionsRead::kRefused;
    }
    const std::string& value = args[next + 1];
    next += 2;
    if (option == "--from") {
      std::optional<int64_t> n = NumberArgument(value, 0, kLastMessagePlayer);
      if (!n) {
        err << "keldo-admin: send: --from takes a player number 0.." << kLastMessagePlayer
            << ", not \"" << ForPeople(ShownText(value)) << "\"\n";
        return OptionsRead::kRefused;
      }
      options.from = static_cast<int>(*n);
    } else if (option == "--alias") {
      options.alias = MessageLineArgument("send", value, player::Alias.width, "--alias", err);
      if (!options.alias) return OptionsRead::kRefused;
    } else {
      options.date = MessageLineArgument("send", value, kMessageDateWidth, "--date", err);
      if (!options.date) return OptionsRead::kRefused;
    }
  }
  return OptionsRead::kRead;
}

}  // namespace

int RunSend(const std::vector<std::string>& args, CommandIo& io) {
  // The options are read first, so that a request for help among them is answered whatever
  // else the line holds; what they refuse is told after what the recipient's number has to say.
  size_t next = 3;
  SendOptions options;
  std::ostringstream options_err;
  OptionsRead read = ReadOptions(args, next, options, options_err);
  if (read == OptionsRead::kHelp) {
    WriteHelp(io.out, "send");
    return 0;
  }
  std::optional<int> recipient = MessagePlayerArgument("send", args[1], io);
  if (!recipient) return 2;
  if (read == OptionsRead::kRefused) {
    io.err << options_err.str();
    return 2;
  }
  std::optional<KindLines> kind = ParseKindLines(
      args[2],
      std::vector<std::string>(args.begin() + static_cast<std::ptrdiff_t>(next), args.end()),
      io.err);
  if (!kind) return 2;

  const std::filesystem::path dir = args[0];
  OwnerScope owner;
  if (!owner.Enter(dir, io.err)) return 1;
  if (!CheckGameDir(dir, io.err)) return 1;
  const bool chief = kind->kind == "The Chief";
  const int from = options.from.value_or(*recipient);
  GameDir game(dir);
  // A message file for a player the game does not have would wait for nobody.  Without a
  // player file there is nothing to go by (a game being staged), and the message is written.
  if (FileExists(DataDir(dir), game_file::kPlayers.name)) {
    int64_t players = 0;
    if (std::optional<ModuleEnd> end =
            game.Run([&] { players = PlayerRecordCount(game.door()); })) {
      io.err << "keldo-admin: send: " << EndText(*end, game_file::kPlayers.name) << '\n';
      return 1;
    }
    if (*recipient >= players) {
      io.err << "keldo-admin: send: player " << *recipient << ": no such record in "
             << game_file::kPlayers.name << " (it holds " << players
             << (players == 1 ? " player" : " players") << "); nothing written\n";
      return 1;
    }
  }
  std::string sender;
  if (chief) {
    sender = kChiefSender;
  } else if (options.alias) {
    sender = *options.alias;
  } else {
    // Signed as the main game signs: with the sending player's alias from the player file.
    if (!CheckGameFile(dir, game_file::kPlayers.name, io.err)) return 1;
    PlayerRecord record;
    if (std::optional<ModuleEnd> end = game.Run(
            [&] { ReadPlayerRecord(game.door(), game_file::kPlayers.name, from, record); })) {
      io.err << "keldo-admin: send: player " << from << ": "
             << EndText(*end, game_file::kPlayers.name) << " (or give --alias)\n";
      return 1;
    }
    sender = ShownText(record.Get(player::Alias));
  }
  const std::string date = options.date.value_or(TodayText(game.door()));
  const std::string bytes = MessageText(kind->kind, date, sender, from, kind->lines);

  const std::string name = MessageFileName(*recipient);
  std::optional<ModuleEnd> end =
      game.Run([&] { AppendStagedMessage(game.door(), *recipient, bytes); });
  if (end) {
    io.err << "keldo-admin: send: " << EndText(*end, name) << '\n';
    return 1;
  }
  AlleyMarker marker;
  game.Run([&] { marker = PlayerMarker(game.door(), *recipient); });
  if (marker.state == MarkerState::kLive) {
    io.out << "Player " << *recipient << " is in the alley on a node now: the message reaches him"
           << " at his next turn there.\n";
  }
  io.out << "Sent " << kind->kind << " to player " << *recipient << " (" << name << "), from "
         << ForPeopleWithoutCodes(sender) << " (" << from << "), dated " << ForPeople(date)
         << ".\n";
  return 0;
}

}  // namespace keldo::admin
