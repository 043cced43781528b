#include "alley/atm.h"

#include <algorithm>
#include <limits>
#include <string>

#include "alley/alley_run.h"
#include "alley/atm_accounts.h"
#include "base/saturate.h"
#include "base/text.h"
#include "door/door.h"
#include "door/door_input.h"
#include "door/door_modes.h"
#include "door/door_output.h"
#include "door/screen_file.h"
#include "game/own_record.h"
#include "game/visit.h"
#include "messages/message_file.h"
#include "messages/news.h"

namespace keldo {
namespace {

// What a money field can still take before it stops at its limit: an amount is cut to it, so
// that money taken from one side is never lost on the other.
int32_t RoomIn(int32_t money) {
  return Saturate<int32_t>(int64_t{std::numeric_limits<int32_t>::max()} - money);
}

constexpr std::string_view kWarningNews =
    "`MWARNING! `@ILLEGAL ATM ACCESS!`! Be advised to change your Pin #";

// The account one visit to the ATM works, by the game's names.
struct AtmState {
  bool Hacking = false;  // another player's account, reached with his PIN
  int Victim = 0;        // the account's record index
  int32_t StealLimit = 0;
  int32_t Amount = 0;  // the amount typed
};

// One visit to the ATM.
class AtmVisit {
 public:
  AtmVisit(Visit& visit, AlleyRun& run) : visit_(visit), run_(run), door_(visit.door) {}

  void Run();

 private:
  PlayerRecord& record() { return visit_.Record; }
  int32_t ReadPin();
  void BreakIn(int32_t pin);
  bool VictimMarked() {
    return atm_.Hacking && FileExists(door_.files, AtmMarkerName(atm_.Victim));
  }
  void ShowAccount();
  void AtmMenu();
  void ReadAmount(int32_t limit);
  void Withdraw();
  void Deposit();
  void CountBreakIn();
  void AccessDenied();

  Visit& visit_;
  AlleyRun& run_;
  Door& door_;
  AccountTables tables_;
  AtmState atm_;
};

void AtmVisit::Run() {
  ShowScreen(door_, "ATM0");
  tables_ = LoadAccounts(visit_);
  int32_t pin = ReadPin();
  if (pin == record().Get(player::AtmPin) && pin >= 1000) {
    ShowAccount();
    AtmMenu();
  } else if (record().Get(player::AtmLocked) != 0) {
    AccessDenied();
  } else if (pin != 0) {
    BreakIn(pin);
  }
  ClearLines(door_, 1, 14, 23);
  GotoXY(door_, visit_.AliasWidth + 40, 13);
}

// A four-digit PIN, shown as stars; 0 (or nothing) leaves.
int32_t AtmVisit::ReadPin() {
  int64_t pin = 0;
  do {
    GotoXY(door_, 25, 15);
    Print(door_, "`*`3Enter PIN # : ");
    ScopedMaskInput stars(door_);
    GotoXY(door_, 39, 15);
    ClearEol(door_);
    pin = WholeNumber(InputLine(door_, 4));
  } while (!(pin >= 1000 && pin <= 9999) && pin != 0);
  GotoXY(door_, 25, 17);
  return static_cast<int32_t>(pin);
}

// Offers, in file order, every account with this PIN that has not been worked in this run.
void AtmVisit::BreakIn(int32_t pin) {
  bool offered = false;
  for (int k = 0; k < tables_.AccountCount; ++k) {
    auto slot = static_cast<size_t>(k);
    if (tables_.AccountPins[slot] != pin || run_.HackedThisRun[slot]) continue;
    atm_.Victim = k;
    int64_t percent = int64_t{visit_.random(9)} + visit_.Settings.Get(maintenance::AtmStealPercent);
    atm_.StealLimit = StealLimitOf(percent, tables_.AccountBalances[slot]);
    GotoXY(door_, 25, 15);
    atm_.Hacking = true;
    offered = true;
    Print(door_, "`@Illegal Access - Of Account #" + NumText(atm_.Victim) +
                     ".`3 Continue? `9[`!Y`3/`!N`9]`3 : ");
    if (ChooseKey(door_, "NY") == 'Y') {
      // Also in test mode: the warning stands until a break-in has moved money.
      if (record().Get(player::AtmHackedToday) == 0) AddNews(door_, kWarningNews);
      ClearLines(door_, 25, 17, 17);
      GotoXY(door_, 25, 17);
      ShowAccount();
      AtmMenu();
      ClearLines(door_, 25, 17, 23);
    } else {
      ClearLines(door_, 1, 17, 19);
      GotoXY(door_, visit_.AliasWidth + 36, 13);
    }
  }
  if (!offered) AccessDenied();
  atm_.Hacking = false;
}

// The account's lines; the cursor stands at column 25, row 17.  Amounts end at column 50.
void AtmVisit::ShowAccount() {
  std::string pocket = NumText(record().Get(player::PocketMoney));
  Print(door_, "`*`9[`!D`9] `3Deposit");
  GotoXY(door_, 51 - static_cast<int>(pocket.size()), 17);
  Print(door_, "`!" + pocket);
  GotoXY(door_, 25, 18);
  if (VictimMarked()) {
    Print(door_, "`9[`7W`9] `@DENIED  ");
  } else {
    Print(door_, "`9[`!W`9] `3Withdraw");
  }
  std::string bank = NumText(atm_.Hacking ? atm_.StealLimit : record().Get(player::BankMoney));
  GotoXY(door_, 51 - static_cast<int>(bank.size()), 18);
  Print(door_, "`!" + bank);
  GotoXY(door_, 25, 19);
  Print(door_, "`9[`!Q`9] `3Quit");
  GotoXY(door_, 25, 21);
  Print(door_, "Your Command `!" + ShownText(record().Get(player::Alias)) + "`9 [`!Q`9]`3 :");
}

void AtmVisit::AtmMenu() {
  uint8_t key = ChooseKey(door_, VictimMarked() ? "\rDQ" : "\rDQW");
  if (key == 'W') Withdraw();
  if (key == 'D') Deposit();
}

// An amount up to `limit`, "A" for all of it.  0 (or nothing) always leaves: with a negative
// balance no amount could be within 0..limit, and the prompt would never end.
void AtmVisit::ReadAmount(int32_t limit) {
  do {
    atm_.Amount = 0;
    GotoXY(door_, 46, 23);
    ClearEol(door_);
    std::string text = InputLine(door_, 10);
    if (UpperCase(text) == "A") {
      atm_.Amount = limit;
    } else {
      int64_t typed = WholeNumber(text);
      atm_.Amount = typed == Saturate<int32_t>(typed) ? static_cast<int32_t>(typed) : 0;
    }
  } while (atm_.Amount != 0 && !(atm_.Amount >= 0 && atm_.Amount <= limit));
}

void AtmVisit::Withdraw() {
  GotoXY(door_, 25, 23);
  Print(door_, "`3How Much To Withdraw? ");
  ReadAmount(atm_.Hacking ? atm_.StealLimit : record().Get(player::BankMoney));
  atm_.Amount = std::min(atm_.Amount, RoomIn(record().Get(player::PocketMoney)));
  if (atm_.Amount == 0) return;
  if (!atm_.Hacking) {
    AddTo(record(), player::PocketMoney, atm_.Amount);
    AddTo(record(), player::BankMoney, -atm_.Amount);
    SaveOwnRecord(visit_);
    return;
  }
  if (!MarkAccount(visit_, atm_.Victim)) {
    // Another node withdrew from this account since the menu was drawn: no money moves.
    ClearLines(door_, 25, 23, 23);
    GotoXY(door_, 25, 18);
    Print(door_, "`9[`7W`9] `@DENIED  ");
    AccessDenied();
    return;
  }
  run_.HackedThisRun[static_cast<size_t>(atm_.Victim)] = true;
  WriteMessage(
      visit_, atm_.Victim, "TAMPERED",
      {"`!Someone has accessed your Account and stolen `0$" + NumText(atm_.Amount) + "`!!"},
      -atm_.Amount);
  ReloadOwnRecord(visit_);
  CountBreakIn();
  AddTo(record(), player::PocketMoney, atm_.Amount);
  SaveOwnRecord(visit_);
}

void AtmVisit::Deposit() {
  GotoXY(door_, 25, 23);
  Print(door_, "`3How Much To Deposit? ");
  ReadAmount(record().Get(player::PocketMoney));
  if (!atm_.Hacking) atm_.Amount = std::min(atm_.Amount, RoomIn(record().Get(player::BankMoney)));
  if (atm_.Amount == 0) return;
  if (!atm_.Hacking) {
    AddTo(record(), player::BankMoney, atm_.Amount);
    AddTo(record(), player::PocketMoney, -atm_.Amount);
    SaveOwnRecord(visit_);
    return;
  }
  run_.HackedThisRun[static_cast<size_t>(atm_.Victim)] = true;
  WriteMessage(
      visit_, atm_.Victim, "TAMPERED",
      {"`!Someone has accessed your Account and deposited `0$" + NumText(atm_.Amount) + "`!!"},
      atm_.Amount);
  ReloadOwnRecord(visit_);
  CountBreakIn();
  AddTo(record(), player::PocketMoney, -atm_.Amount);
  SaveOwnRecord(visit_);
}

// A break-in that moved money: counted, and past the limit the ATM locks.
void AtmVisit::CountBreakIn() {
  AddTo(record(), player::AtmHacks, 1);
  if (record().Get(player::AtmHacks) > visit_.Settings.Get(maintenance::AtmHackLimit)) {
    record().Set(player::AtmLocked, uint8_t{1});
  }
  record().Set(player::AtmHackedToday, uint8_t{1});
}

void AtmVisit::AccessDenied() {
  int u = record().Get(player::AtmHacks) >= visit_.Settings.Get(maintenance::AtmHackLimit) ? 2 : 0;
  GotoXY(door_, 25, 17 - u);
  Print(door_, "  `@ACCESS DENIED       ");
  GotoXY(door_, 25, 19 - u);
  Print(door_, "`3<`!10-4`3>");
  ReadKey(door_);
  ClearLines(door_, 25, 17 - u, 19 - u);
}

}  // namespace

void Atm(Visit& visit, AlleyRun& run) {
  ScopedWhere where(visit, "ATM");
  AtmVisit(visit, run).Run();
}

}  // namespace keldo
