#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/academy_times.h"
#include "data/maintenance.h"
#include "data/module_list.h"
#include "data/player_presence.h"
#include "data/player_record.h"
#include "door/door_user.h"
#include "platform/clock.h"
#include "platform/random.h"

namespace keldo {

class Door;

/// The game's state for one visit to the alley: the command line, the values start-up derives
/// from it, the player's record and the game files held in memory.  It is the door's user: the
/// status line and the prompts show the player's record, and every key ChooseKey reads clears
/// the record's ChoiceMark (an allowed 'B' runs the hand-off).
class Visit : public DoorUser {
 public:
  Visit(Door& door, std::vector<std::string> params);

  std::string StatusName() const override;
  std::string PromptAlias() const override;
  int32_t PromptPocket() const override;
  void KeyChosen(uint8_t key, bool allowed) override;
  /// The current player's number.
  int PlayerNumber() const override { return CurrentPlayer; }
  /// The place a `ScopedWhere` names, else the alley's menu.
  std::string Where() const override { return where_ != nullptr ? where_ : "menu"; }

  /// Command-line parameter 1..7; empty when not given.
  const std::string& Param(int n) const;
  /// The seven parameters a drop-file start derives from its drop file, read from then on as if
  /// they had been given.
  void UseParams(std::vector<std::string> params) { params_ = std::move(params); }
  /// Test mode: parameter 3 is anything but exactly "0".
  bool TestMode() const { return Param(3) != "0"; }

  Door& door;
  Random random;

  std::string PlayerFileName;
  int16_t CurrentPlayer = 0;
  // For the sysop's log: the player's number is known (the parameter checked, or the drop
  // file's caller found), and his record has been read.
  bool PlayerChosen = false;
  bool RecordLoaded = false;
  int16_t ModuleIndex = 0;
  uint8_t OwnEntry = 0;
  std::string NodeText;
  std::string DateText;
  uint8_t AliasWidth = 0;  // AliasWidthOf the player's alias, set when the record is read
  bool LeaveAlley = false;
  // NEWDAY ON: the visit started on `StartDay`, after the day was turned (StartNewDay); a visit
  // still running on a later day has its daily flags cleared as its record is written back.
  bool NewDayOn = false;
  Date StartDay;

  PlayerRecord Record;  // the current-record buffer
  ModuleList Modules;
  Maintenance Settings;
  AcademyRecords Academy;  // loaded at start-up in normal mode when zpa.dat exists

  /// This node's marker that the player is in the alley; left at the end of the run.
  PlayerPresence Presence;

  /// The module's exit procedure runs on the way out (set once start-up has installed it).
  bool ModuleExitInstalled = false;

 private:
  friend class ScopedWhere;

  std::vector<std::string> params_;
  const char* where_ = nullptr;  // set by ScopedWhere
};

/// The columns an alias takes on the screen: its length less two for each backtick (a colour
/// code and its character), never below 0.
uint8_t AliasWidthOf(std::string_view alias);

/// Names where in the alley the caller is, for the node's status (`keldo-admin nodes`), for the
/// life of the scope; an encounter opens one as it starts.  Nested ones put back the outer one.
class ScopedWhere {
 public:
  ScopedWhere(Visit& visit, const char* where) : visit_(visit), before_(visit.where_) {
    visit.where_ = where;
  }
  ~ScopedWhere() { visit_.where_ = before_; }
  ScopedWhere(const ScopedWhere&) = delete;
  ScopedWhere& operator=(const ScopedWhere&) = delete;

 private:
  Visit& visit_;
  const char* before_;
};

}  // namespace keldo
