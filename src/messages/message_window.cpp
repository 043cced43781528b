#include "messages/message_window.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/text.h"
#include "door/door.h"
#include "door/door_input.h"
#include "door/door_output.h"
#include "game/own_record.h"
#include "game/prompts.h"
#include "game/visit.h"
#include "messages/compose_lines.h"
#include "messages/display_columns.h"
#include "messages/flirt_prompt.h"
#include "messages/message.h"
#include "messages/message_file.h"
#include "messages/message_limits.h"
#include "messages/partner_step.h"

namespace keldo {
namespace {

constexpr int kHeaderRow = 18;
constexpr int kFirstTextRow = 19;
constexpr int kLastTextRow = 23;
constexpr int kFooterRow = 24;
constexpr int kLeftSide = 3;
constexpr int kRightSide = 79;
constexpr int kTextColumn = 4;
constexpr int kHeaderColumns = 77;  // 3..79
constexpr int kPageLines = 5;
constexpr int kReplyLines = 5;

constexpr std::string_view kLost = "`!Oh oh!  Seems as though this message was scrambled and lost!";

bool IsOwn(const Visit& visit, const Message& m) {
  return m.SenderNo == visit.CurrentPlayer;
}

// Kinds whose header names the sender (message_kinds.def): not the hidden senders of the ATM
// and the sabotage, nor a lost message.
bool NamesSender(MessageKind kind) {
  const KindFacts* facts = FactsOf(kind);
  return facts != nullptr && facts->header != SenderNumber::kHidden;
}

// Kinds that can be answered with a note (message_kinds.def): not the ones answered otherwise
// (flirts, partner requests and answers) nor the game's own notices.  A lost message keeps the
// offer, as the game's window makes it.
bool TakesReply(MessageKind kind) {
  const KindFacts* facts = FactsOf(kind);
  return facts == nullptr || facts->reply == NoteReply::kNote;
}

bool CanReply(const Visit& visit, const Message& m) {
  return TakesReply(m.Kind) && m.SenderNo >= 0 && m.SenderNo <= kLastMessagePlayer &&
         !IsOwn(visit, m);
}

// The header: the text centred in half blocks over columns 3..79.  A message the player sent
// himself (the game's notices carry his own number) shows only its date; the Chief's always
// shows the Chief.
void Header(Visit& visit, const Message& m) {
  Door& door = visit.door;
  bool show_alias = NamesSender(m.Kind) && (!IsOwn(visit, m) || m.Kind == MessageKind::kChief);
  int date_width = static_cast<int>(StripCodes(m.Date).size());
  std::string alias;
  int width = date_width;
  if (show_alias) {
    // The cut leaves room for the date and the one space after the alias, so with a date that
    // fits, width stays within 77 and neither run of half blocks gets a negative length.
    alias = CutToColumns(m.SenderAlias, kHeaderColumns - 1 - date_width);
    width += static_cast<int>(StripCodes(alias).size()) + 1;
  }
  // 38 is half of the 77 columns, rounded down. An alias of 5 and a date of 10 give width 16, so
  // 30 blocks stand on the left and 77 - 16 - 30 = 31 on the right.
  int left = 38 - width / 2;
  Print(door, "`1");
  GotoXY(door, kLeftSide, kHeaderRow);
  Print(door, std::string(static_cast<size_t>(left), '\xDC'));
  if (show_alias) Print(door, "`!" + alias + " ");
  Print(door, "`!" + m.Date + "`1");
  WriteRaw(door, std::string(static_cast<size_t>(kHeaderColumns - width - left), '\xDC'));
}

// Sets no colour of its own: the bars take the one Header ends with, so Header has to run first.
void Sides(Door& door) {
  for (int row = kFirstTextRow; row <= kLastTextRow; ++row) {
    GotoXY(door, kLeftSide, row);
    WriteRaw(door, "\xDB");
    GotoXY(door, kRightSide, row);
    WriteRaw(door, "\xDB");
  }
}

// The values index kFooters in ShowFooter, so both must keep the same order.
enum class Footer { kContinue, kNextMessage, kLast };

// Prints the footer and returns the column of its prompt.
int ShowFooter(Door& door, Footer footer) {
  struct Text {
    int before;
    const char* prompt;
    int after;
    int prompt_column;
  };
  // Blocks and visible prompt together fill the 77 columns, 28 + 19 + 30 in the first entry.
  // prompt_column is the T of ENTER, the prompt's fourth character: the blocks start at column 3,
  // so 3 + 28 + 3 = 34.
  static constexpr Text kFooters[] = {
      {28, "`%<`$ENTER`%> `$To Continue", 30, 34},
      {26, "`%<`$ENTER`%> `$For Next Message", 27, 32},
      {35, "`%<`$ENTER`%>", 35, 41},
  };
  const Text& text = kFooters[static_cast<int>(footer)];
  GotoXY(door, kLeftSide, kFooterRow);
  Print(door, "`1");
  Print(door, std::string(static_cast<size_t>(text.before), '\xDF'));
  Print(door, text.prompt);
  Print(door, "`1" + std::string(static_cast<size_t>(text.after), '\xDF'));
  GotoXY(door, text.prompt_column, kFooterRow);
  return text.prompt_column;
}

void AnswerStep(Visit& visit, const Message& m, int footer_column) {
  switch (m.Kind) {
    case MessageKind::kFlirt:
      FlirtPrompt(visit, m, footer_column);
      break;
    case MessageKind::kFlirtAnswer:
      FlirtAnswerStep(visit, footer_column);
      break;
    case MessageKind::kPartner:
    case MessageKind::kAccpart:
    case MessageKind::kRejpart:
      PartnerStep(visit, m, footer_column);
      break;
    case MessageKind::kUnknown:
    case MessageKind::kMessage:
    case MessageKind::kChief:
    case MessageKind::kTransfer:
    case MessageKind::kTampered:
    case MessageKind::kMwanted:
    case MessageKind::kPbonus:
    case MessageKind::kPitems:
    case MessageKind::kFired:
    case MessageKind::kDpartner:
    case MessageKind::kSabotage:
      break;  // answered with a note, or not at all
  }
}

void WaitFor(Door& door, std::string_view keys) {
  while (keys.find(static_cast<char>(ReadKey(door))) == std::string_view::npos) {
  }
}

// A reply is sent when it holds some text and its last line with text is not "/a" or "/A".
bool Sendable(const std::vector<std::string>& lines) {
  auto last = std::find_if(lines.rbegin(), lines.rend(),
                           [](const std::string& line) { return !line.empty(); });
  return last != lines.rend() && *last != "/a" && *last != "/A";
}

void Reply(Visit& visit, const Message& m) {
  Door& door = visit.door;
  GotoXY(door, 65, kHeaderRow);
  Print(door, "`!ESC To Save");
  ClearMessageArea(door);
  GotoXY(door, 65, kFooterRow);
  Print(door, "`@/A To Abort");
  std::vector<std::string> lines;
  int used = ComposeLines(door, kReplyLines, lines);
  if (Sendable(lines)) {
    std::vector<std::string> body(lines.begin(), lines.begin() + used);
    WriteMessage(visit, static_cast<int>(m.SenderNo), "MESSAGE", body, 0);
    GotoXY(door, 4, kFooterRow);
    Print(door, "`LMessage Sent`1");
    GotoXY(door, 40, kFooterRow);
  } else {
    GotoXY(door, 65, kFooterRow);
    // Seven letters and four half blocks cover the eleven columns of "/A To Abort" exactly.
    Print(door, "`MAborted`1\xDF\xDF\xDF\xDF");
    GotoXY(door, 41, kFooterRow);
  }
  WaitFor(door, "\r");
  Print(door, "`1");
}

// The end of a delivery, after its last message.  The answers given in the window (a partner
// request accepted or refused, a flirt answered) changed the record after the inbox saved the
// message's own effects, so it is saved once more; then the window goes and the prompt is back
// on its row.
void CloseWindow(Visit& visit, MessageWindow& window) {
  Door& door = visit.door;
  SaveOwnRecord(visit);
  window.drawn = false;
  ClearLines(door, 1, kHeaderRow, kFooterRow);
  GotoXY(door, 1, kPromptRow);
  CommandPrompt(door, PromptType::kPocket, PromptFlag::kInPlace);
}

}  // namespace

void ClearMessageArea(Door& door) {
  for (int row = kFirstTextRow; row <= kLastTextRow; ++row) {
    GotoXY(door, kTextColumn, row);
    WriteRaw(door, std::string(kMessageWindowColumns, ' '));
  }
}

void ShowMessage(Visit& visit, Message& m, bool more_messages, MessageWindow& window) {
  ScopedWhere where(visit, "message window");
  Door& door = visit.door;
  if (!window.drawn) {
    SetColor(door, 1);
    SetBackground(door, 0);
    ClearLines(door, 1, kHeaderRow, kFooterRow);
  }
  Header(visit, m);
  if (!window.drawn) {
    window.drawn = true;
    Sides(door);
  }
  if (m.LineCount == 0 || m.MessageLines[0] == kEndLine) {
    m.LineCount = 1;
    m.MessageLines[0] = std::string(kLost);
  }

  bool reply = CanReply(visit, m);
  int shown_to = 0;
  for (;;) {
    bool last_page = shown_to + kPageLines >= m.LineCount;
    if (last_page && reply) {
      GotoXY(door, kTextColumn, kHeaderRow);
      Print(door, "`9[`!R`9]`3eply`1");
    }
    int first = shown_to + 1;
    shown_to = std::min(shown_to + kPageLines, m.LineCount);
    GotoXY(door, kTextColumn, kFirstTextRow);
    Print(door, "`!");
    for (int j = first; j <= shown_to; ++j) {
      Print(door, CutToColumns(m.MessageLines[static_cast<size_t>(j - 1)], kMessageWindowColumns));
      GotoXY(door, kTextColumn, kFirstTextRow + 1 + j - first);
    }
    Footer footer = shown_to < m.LineCount ? Footer::kContinue
                    : more_messages        ? Footer::kNextMessage
                                           : Footer::kLast;
    int footer_column = ShowFooter(door, footer);
    AnswerStep(visit, m, footer_column);

    uint8_t key = 0;
    do {
      key = ReadKey(door);
    } while (key != '\r' && key != 'R' && key != 'r');
    if (last_page && reply && (key == 'R' || key == 'r')) Reply(visit, m);
    if (shown_to >= m.LineCount) break;
    ClearMessageArea(door);
    GotoXY(door, kTextColumn, kFirstTextRow);
  }

  if (!more_messages) CloseWindow(visit, window);
}

}  // namespace keldo
