#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "messages/message_limits.h"

namespace keldo {

/// The fifteen kinds of message a message file carries, and kUnknown for a tag that is none of
/// them.
enum class MessageKind : uint8_t {
  kUnknown,
  kMessage,      // "MESSAGE": a note from another player
  kChief,        // "The Chief": a note from the game
  kTransfer,     // "TRANSFER": money into the bank
  kTampered,     // "TAMPERED": the ATM account was used by someone else
  kMwanted,      // "MWANTED": one more Most Wanted
  kPbonus,       // "PBONUS": esteem and hours
  kPitems,       // "PITEMS": items for the pocket
  kFired,        // "FIRED": the partner ended the partnership
  kPartner,      // "PARTNER": a partner request
  kAccpart,      // "ACCPART": the player's request was accepted
  kRejpart,      // "REJPART": the player's request was rejected
  kDpartner,     // "DPARTNER": the partner left the game
  kSabotage,     // "SABOTAGE": hours lost explaining to the Chief
  kFlirtAnswer,  // "FLIRT ANSWER": the answer to the player's flirt
  kFlirt,        // "FLIRT": a flirt to answer
};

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
