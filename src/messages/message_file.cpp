#include "messages/message_file.h"

#include "base/game_files.h"
#include "base/module_end.h"
#include "base/text.h"
#include "door/door.h"
#include "game/visit.h"
#include "lock/file_lock.h"

namespace keldo {
namespace {

std::string Tag(std::string_view kind) {
  return "\xAE" + std::string(kind) + "\xAF";
}

// The four header lines: tag, date, sender, sender's number.
std::vector<std::string> Header(const Visit& visit, std::string_view kind, std::string sender,
                                int sender_number) {
  return {Tag(kind), visit.DateText, std::move(sender), NumTextPlain(sender_number)};
}

// `lines` (the header and the kind's own lines) as one message: each line ended by CR LF, then
// the end line.  No line can hold a CR or LF of its own (an alias could otherwise forge a message
// after a faked end line) nor any other control byte.  A line that reads as the end line (an
// alias, a body line) would end the message there and make the lines after it a message of
// their own: it is written empty, which the reader drops or shows as blank.
std::string Joined(const std::vector<std::string>& lines) {
  const std::string end = Tag("EOM");
  std::string bytes;
  for (const std::string& line : lines) {
    std::string shown = ShownText(line);
    if (shown == end) shown.clear();
    bytes += shown + "\r\n";
  }
  return bytes + end + "\r\n";
}

void Append(Visit& visit, int recipient, const std::vector<std::string>& lines,
            std::string_view code) {
  std::string bytes = Joined(lines);
  Door& door = visit.door;
  std::string name = MessageFileName(recipient);
  FileLock lock = LockFile(door, name, false);
  File file = OpenChecked(door, lock, name, OpenMode::kAppend, code);
  AppendWhole(file, bytes);
}

std::string Alias(const Visit& visit) {  // control bytes are made blanks by Joined
  return visit.Record.Get(player::Alias);
}
int PlayerNo(const Visit& visit) {
  return visit.Record.Get(player::PlayerNo);
}

}  // namespace

std::string MessageFileName(int player) {
  return NameFor(game_file::kMessages, player);
}

std::string MessageText(std::string_view kind, std::string_view date, std::string_view sender,
                        int sender_number, const std::vector<std::string>& lines) {
  std::vector<std::string> all = {Tag(kind), std::string(date), std::string(sender),
                                  NumTextPlain(sender_number)};
  all.insert(all.end(), lines.begin(), lines.end());
  return Joined(all);
}

void WriteMessage(Visit& visit, int recipient, std::string_view kind,
                  const std::vector<std::string>& body, int32_t amount) {
  std::string sender = kind == "The Chief" ? Tag("The Chief") : Alias(visit);
  std::vector<std::string> lines = Header(visit, kind, sender, visit.CurrentPlayer);
  lines.insert(lines.end(), body.begin(), body.end());
  if (kind == "TRANSFER" || kind == "TAMPERED" || kind == "SABOTAGE") {
    lines.push_back(NumTextPlain(amount));
  }
  Append(visit, recipient, lines, "df");
}

void WriteNotice(Visit& visit, int recipient, std::string_view kind) {
  Append(visit, recipient, Header(visit, kind, Alias(visit), PlayerNo(visit)), "Data");
}

void WriteFlirtAnswer(Visit& visit, int recipient, int flirt, int answer) {
  std::vector<std::string> lines = Header(visit, "FLIRT ANSWER", Alias(visit), visit.CurrentPlayer);
  lines.push_back(NumTextPlain(flirt));
  lines.push_back(NumTextPlain(answer));
  Append(visit, recipient, lines, "Data1");
}

void WriteSabotageNotice(Visit& visit, int recipient, int hours) {
  std::vector<std::string> lines = Header(visit, "SABOTAGE", Alias(visit), PlayerNo(visit));
  lines.push_back(NumTextPlain(hours));
  Append(visit, recipient, lines, "df");
}

}  // namespace keldo
