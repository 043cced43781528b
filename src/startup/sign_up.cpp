#include "startup/sign_up.h"

#include <optional>

#include "base/module_end.h"
#include "base/text.h"
#include "data/new_player.h"
#include "data/player_match.h"
#include "data/player_record.h"
#include "door/door.h"
#include "door/door_input.h"
#include "door/door_modes.h"
#include "door/door_output.h"
#include "door/door_start.h"
#include "game/visit.h"
#include "messages/message.h"
#include "startup/command_line.h"
#include "startup/turn_away.h"

namespace keldo {
namespace {

std::string WithoutControlBytes(std::string_view text, size_t width) {
  std::string kept;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte != 127) kept.push_back(c);
  }
  return kept.substr(0, width);
}

// The sex as the record keeps it: 0 male, 1 female.
uint8_t AskSex(Door& door) {
  Print(door, "`3Are you a `!M`3ale or a `!F`3emale cop? [`!M`3/`!F`3] : ");
  uint8_t key = ChooseKey(door, "MF");
  PrintLine(door, key == 'F' ? "`!Female" : "`!Male");
  return key == 'F' ? 1 : 0;
}

// Four digits, shown as stars as at the ATM (a recording never shows a PIN).
uint16_t AskPin(Door& door) {
  for (;;) {
    Print(door, "`3Choose your ATM PIN, four digits (`!1000`3-`!9999`3) : ");
    int64_t pin = 0;
    {
      ScopedMaskInput stars(door);
      pin = WholeNumber(InputLine(door, 4));
    }
    PrintLine(door, "");
    if (pin >= kLowestPin && pin <= kHighestPin) return static_cast<uint16_t>(pin);
    PrintLine(door, "`@That is no PIN: four digits, 1000 to 9999.");
  }
}

}  // namespace

std::string SignUpAlias(std::string_view handle) {
  return WithoutControlBytes(handle, player::Alias.width);
}

int SignUp(Visit& visit, DoorSetup& setup, const CallerNames& caller) {
  Door& door = visit.door;
  NewCop cop;
  cop.Alias = SignUpAlias(caller.Handle);
  cop.RealName = WithoutControlBytes(caller.RealName, player::RealName.width);
  // An alias that is no name, reads as a message's end line or marks a free slot cannot be
  // a player's, and one his handle would not play at his next call (a handle with colour codes,
  // control bytes or more characters than an alias holds) would sign him up again and again:
  // the caller is turned away as without ENROL.
  if (NameKey(cop.Alias).empty() || cop.Alias == kEndLine || cop.Alias == kOpenAccount ||
      !AliasIsHandle(cop.Alias, caller.Handle)) {
    TurnAway(visit, setup, "turned away: the BBS handle gives no alias to sign up with",
             {"`%The BBS gives Zeltor no name to sign you up with.", "",
              "`3Ask the sysop to give you a handle on the BBS, then call again."});
  }
  if (!RoomForPlayer(door, visit.PlayerFileName)) {
    TurnAway(visit, setup, "turned away: the player file is full",
             {"`%The force is full: Zeltor has no room for another cop.", "",
              "`3Ask the sysop to retire a player, then call again."});
  }

  CompleteSetup(visit, setup);
  DoorStart(door, setup);
  // The limits hold from here, so a caller who walks away from the questions is sent back.
  SetTimeLimits(door, NodeParam(visit.Param(1)), MinutesParam(visit.Param(6)));
  ScopedWhere where(visit, "sign-up");
  ClearScreen(door);
  PrintLine(door, "");
  PrintLine(door, "`%Welcome to Zeltor, recruit!");
  PrintLine(door, "");
  PrintLine(door, "`3There is no cop of your name on the force yet.  Sign up, and you are:");
  PrintLine(door, "");
  PrintLine(door, "`3    Alias     : `!" + ShownText(cop.Alias));
  PrintLine(door, "`3    Real name : `!" + ShownText(cop.RealName));
  PrintLine(door, "`3    Rank      : `!Patrolman");
  PrintLine(door, "");
  cop.Sex = AskSex(door);
  PrintLine(door, "");
  cop.AtmPin = AskPin(door);

  AddedPlayer added = AddPlayer(door, visit.PlayerFileName, cop);
  switch (added.result) {
    case AddedPlayer::Result::kTaken:
      TurnAway(visit, setup, "turned away: the alias was taken during the sign-up",
               {"`%Another cop has just signed up as " + StripCodes(ShownText(cop.Alias)) + ".", "",
                "`3Ask the sysop for another handle on the BBS, then call again."});
    case AddedPlayer::Result::kFull:
      TurnAway(visit, setup, "turned away: the player file is full",
               {"`%The force has just filled up: Zeltor has no room for another cop.", "",
                "`3Ask the sysop to retire a player, then call again."});
    case AddedPlayer::Result::kAdded:
      break;
  }
  PrintLine(door, "");
  PrintLine(door, "`3Welcome to the force, Patrolman `!" + ShownText(cop.Alias) + "`3!");
  door.Sleep(2000);
  return added.index;
}

}  // namespace keldo
