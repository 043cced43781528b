#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "messages/message_limits.h"

namespace keldo {

/// The kinds of message a message file carries (message_kinds.def), and kUnknown for a tag that
/// is none of them.
enum class MessageKind : uint8_t {
  kUnknown,
#define MESSAGE_KIND(Id, Tag, Typed, Header, Reply, Player, ...) Id,
#include "messages/message_kinds.def"
#undef MESSAGE_KIND
};

/// One line of a kind's own, between the header and the end line: what it holds and where the
/// reader keeps it.
enum class MessageLine : uint8_t {
  kNotice,         // a text shown (Notices)
  kSecondNotice,   // a second one (Notices)
  kAmount,         // signed 32-bit, added to the bank (Amount)
  kEsteem,         // signed 16-bit (Esteem)
  kBonusHours,     // signed 16-bit, hours of experience (Hours)
  kSabotageHours,  // the hours lost, 1..kMostSabotageHours as the game writes them (Hours)
  kFlirt,          // a flirt 0..kLastFlirt (FlirtNo)
  kAnswer,         // 0 accepted, anything else rejected (Accepted)
  kItems,          // the number of items 0..kMostItems, then ITEM*VALUE per line (Items)
  kBody,           // the rest up to the end line, empty lines dropped (Notices)
  kChiefBody,      // the same, empty lines kept
};

/// The sender a kind's header carries: named in the window's header or hidden, and what its
/// number line must hold.
enum class SenderNumber : uint8_t {
  kNamed,        // named; the number is read only where a reply needs it
  kNamedPlayer,  // named; a player 0..kLastMessagePlayer, else the message is malformed
  kNamedAny,     // named; a signed 16-bit number, else the message is malformed
  kHidden,       // not shown to the player
};

/// Whether the window offers to answer a kind with a note.
enum class NoteReply : uint8_t { kNote, kNoNote };

/// A kind's own lines, in order.
struct KindLines {
  std::array<MessageLine, 4> lines{};
  size_t count = 0;
  constexpr const MessageLine* begin() const { return lines.data(); }
  constexpr const MessageLine* end() const { return lines.data() + count; }
};

template <typename... L>
constexpr KindLines LinesOf(L... lines) {
  static_assert(sizeof...(L) <= 4);
  return KindLines{{lines...}, sizeof...(L)};
}

/// One kind of message_kinds.def.
struct KindFacts {
  MessageKind kind;
  std::string_view tag;    // between "\xAE" and "\xAF"
  std::string_view typed;  // as keldo-admin send takes it
  SenderNumber header;
  NoteReply reply;
  std::string_view player;  // what the player gets
  KindLines own;
};

/// Every kind, in message_kinds.def's order.
inline constexpr KindFacts kMessageKinds[] = {
#define MESSAGE_KIND(Id, Tag, Typed, Header, Reply, Player, ...)                     \
  {MessageKind::Id, Tag, Typed, SenderNumber::Header, NoteReply::Reply, Player, [] { \
     using enum MessageLine;                                                         \
     return LinesOf(__VA_ARGS__);                                                    \
   }()},
#include "messages/message_kinds.def"
#undef MESSAGE_KIND
};

/// The facts of `kind`; nullptr for kUnknown.
const KindFacts* FactsOf(MessageKind kind);

/// The text between "\xAE" and "\xAF" of a kind's tag; empty for kUnknown.
const char* KindText(MessageKind kind);

/// The end line of every message.
inline constexpr std::string_view kEndLine =
    "\xAE"
    "EOM\xAF";

/// One item of a "PITEMS" message.
struct MessageItem {
  int Item = 0;  // 0..60
  int16_t Value = 0;
};

/// The message being delivered (CurrentMessage): its header as read, the numbers of its kind
/// and, once it has been applied to the player (ApplyMessage), the lines the window shows.
struct Message {
  MessageKind Kind = MessageKind::kUnknown;
  std::string TagLine;       // the tag line, up to 255 characters
  std::string Date;          // the first 8 characters of the date line
  std::string SenderAlias;   // up to 255 characters
  std::string SenderNoText;  // up to 255 characters
  int64_t SenderNo = 0;      // SenderNoText as a number (0 when it is none)
  int FlirtNo = 0;           // "FLIRT": the flirt; "FLIRT ANSWER": the flirt answered

  // The kind's own lines, as read: the notices (up to 80 characters each), the body of "MESSAGE"
  // and "The Chief" (empty lines dropped or kept by kind, at most 15 shown).
  std::vector<std::string> Notices;
  int32_t Amount = 0;              // "TRANSFER", "TAMPERED"
  int16_t Esteem = 0;              // "PBONUS"
  int16_t Hours = 0;               // "PBONUS" hours of experience, "SABOTAGE" hours lost
  bool Accepted = false;           // "FLIRT ANSWER"
  std::vector<MessageItem> Items;  // "PITEMS"

  /// What the window shows: MessageLines 1..LineCount.
  std::array<std::string, kMaxMessageLines> MessageLines;
  int LineCount = 0;
};

}  // namespace keldo
