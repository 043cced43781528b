/*
 * Turns a message already read into changes to the player's record and text for the message
 * window. ApplyMessage picks a case by the message's kind, and the text goes through a Lines
 * object that writes into the message itself. The record changes only in memory: CheckInbox
 * compares it with a copy taken before the call, saves it if it differs, and puts the copy back
 * when the message has to stay in the file.
 */
#include "messages/message_effects.h"

#include <string>

#include "base/saturate.h"
#include "base/text.h"
#include "data/game_tables.h"

namespace keldo {
namespace {

constexpr std::string_view kAcceptOrReject = "`3Do you Accept or Reject : (`!A`3/`!R`3) : ";

// Fills the message's MessageLines from the start. It holds a reference, so the message must
// outlive it.
class Lines {
 public:
  explicit Lines(Message& message) : message_(message) { message_.LineCount = 0; }
  void Add(std::string_view text) {
    // Lines past the limit are dropped silently; StoreItems still stores an item whose line no
    // longer fits.
    if (message_.LineCount == kMaxMessageLines) return;
    std::string& line = message_.MessageLines[static_cast<size_t>(message_.LineCount++)];
    // The cut counts the bytes of colour codes too, so a coloured line shows fewer characters than
    // the width.
    line = std::string(text.substr(0, kMessageLineWidth));
  }

 private:
  Message& message_;
};

// Flirts whose names read after "to" ("to Send A Love Letter"); the others read after "of a".
bool NamedWithTo(int flirt) {
  return flirt == 1 || flirt == 4 || flirt == 8 || flirt == 9;
}

void StoreItems(const Message& m, PlayerRecord& record, Lines& lines) {
  for (const MessageItem& item : m.Items) {
    std::string line = "`!" + ItemName(item.Item) + "`0$" + NumText(item.Value);
    bool stored = false;
    // The first empty slot is taken: with slots 0 and 2 in use, the item goes to slot 1.
    for (size_t slot = 0; slot < player::kPocketSlots && !stored; ++slot) {
      if (record.Get(player::Pocket(slot)) != kEmptySlot) continue;
      record.Set(player::Pocket(slot), static_cast<uint8_t>(item.Item));
      record.Set(player::PocketValue(slot), item.Value);
      stored = true;
    }
    if (!stored) line += " must have been stolen!";
    lines.Add(line);
  }
}

}  // namespace

bool ApplyMessage(Message& m, PlayerRecord& record) {
  Lines lines(m);
  // A notice the message lacks reads as empty, so adding it gives a blank line instead of reading
  // past the vector.
  auto notice = [&](size_t i) -> std::string_view {
    return i < m.Notices.size() ? std::string_view(m.Notices[i]) : std::string_view();
  };
  switch (m.Kind) {
    case MessageKind::kTransfer:
    case MessageKind::kTampered:
      AddTo(record, player::BankMoney, m.Amount);
      lines.Add(notice(0));
      break;
    case MessageKind::kMwanted:
      AddTo(record, player::MostWanted, 1);
      lines.Add(notice(0));
      break;
    case MessageKind::kPbonus:
      AddTo(record, player::Esteem, m.Esteem);
      AddTo(record, player::TotalHours, m.Hours);
      // Without esteem the first notice has nothing to announce.
      if (m.Esteem != 0) lines.Add(notice(0));
      lines.Add(notice(1));
      break;
    case MessageKind::kPitems:
      lines.Add(notice(0));
      StoreItems(m, record, lines);
      break;
    case MessageKind::kFired:
      ClearPartner(record);
      lines.Add("`3Sorry, but I had to fire you!  No hard feelings ok?");
      break;
    case MessageKind::kPartner:
      lines.Add("`!" + m.SenderAlias + " `3has requested you to become their partner!");
      lines.Add("");
      lines.Add(kAcceptOrReject);
      break;
    case MessageKind::kAccpart:
      lines.Add("`!" + m.SenderAlias + " `3has accepted your partner request!");
      break;
    case MessageKind::kRejpart:
      lines.Add("`!" + m.SenderAlias + " `3has rejected your partner request!");
      break;
    case MessageKind::kDpartner:
      lines.Add("`3I'm sorry, but I've been deleted from the game!");
      break;
    case MessageKind::kSabotage: {
      // Tested before anything changes, so a refusal leaves the record untouched and LineCount at
      // 0. With 5 hours lost and 3 left today the notice still takes effect. After a refusal
      // CheckInbox still removes the message, then stops delivering.
      if (record.Get(player::DailyHours) <= 2 || record.Get(player::HoursLost) >= 6) return false;
      AddTo(record, player::HoursLost, m.Hours);
      AddTo(record, player::HoursLostTotal, m.Hours);
      lines.Add("  `3You have been accused of beating up some punks.  You have to spend");
      lines.Add("  `!" + NumText(m.Hours) + " `3hour" + (m.Hours > 1 ? "s" : "") +
                " explaining your innocence to the Chief!");
      break;
    }
    case MessageKind::kFlirtAnswer:
      lines.Add("`!" + m.SenderAlias +
                (m.Accepted ? "`3 has accepted your request " : "`3 has rejected your request ") +
                (NamedWithTo(m.FlirtNo) ? "to `!" : "of a `!") + std::string(FlirtName(m.FlirtNo)));
      break;
    case MessageKind::kFlirt:
      lines.Add("`!A Flirt!  " + m.SenderAlias + "`3 " + std::string(FlirtText(m.FlirtNo)));
      lines.Add("");
      lines.Add(kAcceptOrReject);
      break;
    case MessageKind::kChief:
      record.Set(player::ChiefNotice, uint8_t{1});
      for (const std::string& line : m.Notices) lines.Add(line);
      break;
    case MessageKind::kMessage:
      for (const std::string& line : m.Notices) lines.Add(line);
      break;
    case MessageKind::kUnknown:
      break;
  }
  // An unknown kind also counts as applied, with no lines, so it does not stop the delivery.
  return true;
}

}  // namespace keldo
