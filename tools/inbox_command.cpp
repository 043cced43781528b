#include <filesystem>

#include "base/game_files.h"
#include "base/text.h"
#include "commands.h"
#include "data/game_tables.h"
#include "data/player_file.h"
#include "game_dir.h"
#include "game_owner.h"
#include "lock/file_lock.h"
#include "messages/display_columns.h"
#include "messages/message_effects.h"
#include "messages/message_file.h"
#include "messages/message_limits.h"
#include "messages/message_reader.h"
#include "people_text.h"
#include "player_argument.h"
#include "player_update.h"

namespace keldo::admin {
namespace {

// The record the messages are applied to, one after the other as the inbox would: the
// recipient's own when the player file has it, so that his pocket and his hours decide what
// he would see now.
struct Recipient {
  PlayerRecord record;
  bool known = false;
};

Recipient RecipientRecord(GameDir& game, const std::filesystem::path& dir, int player) {
  Recipient r;
  if (FileExists(DataDir(dir), game_file::kPlayers.name) && !game.Run([&] {
        ReadPlayerRecord(game.door(), game_file::kPlayers.name, player, r.record);
      })) {
    r.known = true;
    return r;
  }
  r.record = PlayerRecord();
  for (size_t slot = 0; slot < player::kPocketSlots; ++slot) {
    r.record.Set(player::Pocket(slot), static_cast<uint8_t>(kEmptySlot));
  }
  r.record.Set(player::DailyHours, int16_t{8});
  return r;
}

std::string Signed(int64_t n) {
  return (n >= 0 ? "+" : "") + std::to_string(n);
}

// What the message changes in the record, in the names `show` gives the fields.
std::string Effect(const Message& m) {
  switch (m.Kind) {
    case MessageKind::kTransfer:
    case MessageKind::kTampered:
      return "BankMoney " + Signed(m.Amount);
    case MessageKind::kMwanted:
      return "MostWanted +1";
    case MessageKind::kPbonus:
      return "Esteem " + Signed(m.Esteem) + ", TotalHours " + Signed(m.Hours);
    case MessageKind::kSabotage:
      return "HoursLost " + Signed(m.Hours) + ", HoursLostTotal " + Signed(m.Hours);
    case MessageKind::kFired:
      return "PartnerName, PartnerNo and RequestedPartner cleared";
    case MessageKind::kChief:
      return "ChiefNotice 1";
    case MessageKind::kUnknown:
    case MessageKind::kMessage:
    case MessageKind::kPitems:  // the items' lines say where each went
    case MessageKind::kPartner:
    case MessageKind::kAccpart:
    case MessageKind::kRejpart:
    case MessageKind::kDpartner:
    case MessageKind::kFlirtAnswer:
    case MessageKind::kFlirt:
      return "";  // nothing in the record, or only by the player's answer
  }
  return "";
}

std::string KindName(const Message& m) {
  if (m.Kind != MessageKind::kUnknown) return KindText(m.Kind);
  return "unknown kind \"" + ForPeople(ShownText(m.TagLine)) + "\"";
}

// One block: the header line, the lines the window would show, and what is special about it.
// Returns false when the inbox would stop at this message until the next turn.
bool WriteBlock(std::ostream& out, int number, MessageRead& read, PlayerRecord& record) {
  Message& m = read.message;
  out << number << ". " << KindName(m) << " from " << ForPeopleWithoutCodes(m.SenderAlias) << " ("
      << ForPeople(ShownText(m.SenderNoText)) << "), " << ForPeople(m.Date) << '\n';
  auto note = [&](std::string_view text) { out << "   [" << text << "]\n"; };
  if (read.Malformed) {
    note("malformed: a number outside its range; taken out, neither applied nor shown");
    return true;
  }
  bool applied = ApplyMessage(m, record);
  if (!applied) {
    note(
        "no effect today (too few hours left, or six lost already): taken out, not shown; "
        "the messages after it wait for the next turn");
    return false;
  }
  bool lost = m.LineCount == 0 || m.MessageLines[0] == kEndLine;
  if (lost) {
    note("lost: shown as a scrambled and lost message");
  } else {
    for (int i = 0; i < m.LineCount; ++i) {
      std::string line = ForPeopleWithoutCodes(
          CutToColumns(m.MessageLines[static_cast<size_t>(i)], kMessageWindowColumns));
      line.erase(line.find_last_not_of(' ') + 1);
      out << (line.empty() ? "" : "   ") << line << '\n';
    }
  }
  if (const KindFacts* facts = FactsOf(m.Kind);
      facts != nullptr && facts->header == SenderNumber::kHidden) {
    note("the sender is not shown to the player");
  }
  if (std::string effect = Effect(m); !effect.empty()) note(effect);
  if (read.Garbled) note("garbled: surplus lines before its end line; applied, not shown");
  return true;
}

}  // namespace

int RunInbox(const std::vector<std::string>& args, CommandIo& io) {
  std::optional<int> player = MessagePlayerArgument("inbox", args[1], io);
  if (!player) return 2;
  const std::filesystem::path dir = args[0];
  OwnerScope owner;  // the locks made meanwhile are the game's user's
  if (!owner.Enter(dir, io.err)) return 1;
  if (!CheckGameDir(dir, io.err)) return 1;
  const int n = *player;
  const std::string name = MessageFileName(n);
  GameDir game(dir);
  std::optional<std::string> bytes;
  int64_t too_large = -1;  // the size of a file over the limit
  std::optional<ModuleEnd> end = game.Run([&] {
    Door& door = game.door();
    FileLock lock = LockFile(door, name, false);
    // Looked for under the lock: the node delivering the last message deletes the file.
    if (!door.files.Exists(name)) return;
    File file = OpenChecked(door, lock, name, OpenMode::kRead, "Data");
    bytes = file.ReadAll(kMessageFileLimit);
    if (!bytes && file.Size() > static_cast<int64_t>(kMessageFileLimit)) too_large = file.Size();
    if (!bytes) RunTimeError(100);
  });
  if (too_large >= 0) {
    io.err << "keldo-admin: inbox: " << name << " holds " << too_large
           << " bytes, more than a message file may (" << kMessageFileLimit
           << "): no node reads it\n";
    return 1;
  }
  if (end) {
    io.err << "keldo-admin: inbox: " << EndText(*end, name) << '\n';
    return 1;
  }
  if (!bytes || bytes->empty()) {
    io.out << "No messages wait for player " << n << ".\n";
    return 0;
  }

  Recipient recipient = RecipientRecord(game, dir, n);
  io.out << name << ", as player " << n << " would see it now";
  if (!recipient.known)
    io.out << " (not in " << game_file::kPlayers.name << ": an empty pocket assumed)";
  io.out << ":\n";
  std::string_view rest = *bytes;
  int number = 0;
  bool delivered = true;
  while (!rest.empty()) {
    MessageRead read = ReadFirstMessage(rest);
    if (read.HeaderCut) {
      io.out << "   [the file ends within a message's first four lines: nothing more to "
                "deliver]\n";
      break;
    }
    io.out << '\n';
    if (!WriteBlock(io.out, ++number, read, recipient.record)) delivered = false;
    rest.remove_prefix(read.End);
  }
  io.out << '\n' << number << (number == 1 ? " message" : " messages") << " in " << name;
  if (!delivered) io.out << ", not all of them delivered in one turn";
  io.out << ".\n";
  return 0;
}

}  // namespace keldo::admin
