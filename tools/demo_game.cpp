#include "demo_game.h"

#include <array>
#include <string_view>
#include <vector>

#include "base/game_files.h"
#include "data/academy_times.h"
#include "data/game_tables.h"
#include "data/partner_file.h"
#include "data/player_record.h"
#include "game_writer.h"
#include "messages/message_file.h"

namespace keldo::admin {
namespace {

struct DemoPlayer {
  const char* real_name;
  const char* alias;
  uint8_t rank;
  uint8_t sex;
  int32_t pocket;
  int32_t bank;
  uint16_t pin;
  std::array<int16_t, 3> academy;  // own Barricade, Mile Run and Rope Climb times; 0 not run
};

constexpr DemoPlayer kPlayers[] = {
    {"Sam Sysop", "`!Sarge", 3, 0, 1250, 5400, 1234, {2345, 7123, 1234}},
    {"Rita Caller", "`#Rita", 5, 1, 320, 12000, 4321, {2210, 6455, 1870}},
    {"Joe Night", "Nightstick Joe", 1, 0, 75, 600, 0, {3102, 0, 0}},
    {"Vera Long", "`$Vera `0Long", 8, 1, 2750, 99000, 7777, {2480, 6520, 980}},
};

// The academy's records: Rita holds the Barricade and the Mile Run, Vera the Rope Climb.
constexpr std::string_view kHighs = "`#Rita\r\n2210\r\n`#Rita\r\n6455\r\n`$Vera `0Long\r\n980\r\n";

// zpa.dat: one record per player (the open slot too), the three own times in their fields.
std::string AcademyFile() {
  std::string bytes;
  for (size_t i = 0; i <= std::size(kPlayers); ++i) {
    AcademyPlayer record;
    if (i < std::size(kPlayers)) {
      record.Set(academy::BarricadeTime, kPlayers[i].academy[0]);
      record.Set(academy::MileRunTime, kPlayers[i].academy[1]);
      record.Set(academy::RopeClimbTime, kPlayers[i].academy[2]);
    }
    bytes.append(reinterpret_cast<const char*>(record.bytes().data()), AcademyPlayer::kSize);
  }
  return bytes;
}

PlayerRecord MakePlayer(int index, const DemoPlayer& p) {
  PlayerRecord record;
  record.Set(player::PlayerNo, static_cast<uint8_t>(index));
  record.Set(player::RealName, p.real_name);
  record.Set(player::Alias, p.alias);
  record.Set(player::Rank, p.rank);
  record.Set(player::Sex, p.sex);
  record.Set(player::Health, int16_t{100});
  record.Set(player::Esteem, int16_t{10});
  record.Set(player::Weapon, uint8_t{0});
  record.Set(player::Gear, uint8_t{1});
  record.Set(player::PocketMoney, p.pocket);
  record.Set(player::BankMoney, p.bank);
  for (size_t slot = 0; slot < player::kPocketSlots; ++slot) {
    record.Set(player::Pocket(slot), static_cast<uint8_t>(kEmptySlot));
  }
  record.Set(player::Pocket(0), uint8_t{0});
  record.Set(player::Pocket(1), uint8_t{9});
  record.Set(player::TotalHours, int16_t{40});
  record.Set(player::AtmPin, p.pin);
  record.Set(player::MoneyOnGround, uint8_t{1});
  record.Set(player::DailyHours, int16_t{8});
  record.Set(player::PartnerNo, player::kNoPartner);
  record.Set(player::RequestedPartner, player::kNoPartner);
  record.Set(player::Weight, int16_t{180});
  return record;
}

// What waits for Sarge (player 0) at his first visit: one message of each kind a player meets
// early, as other players and the main game would have written them.
std::string DemoMessages() {
  return MessageText("MESSAGE", "3/6/26", "`#Rita", 1,
                     {"`3Sarge, meet me in the alley after your shift.",
                      "`3Bring the money you owe me.  Reply if you dare!"}) +
         MessageText("TRANSFER", "3/6/26", "`$Vera `0Long", 3,
                     {"`!Vera Long `3has transferred `0$500 `3to your account.", "500"}) +
         MessageText("FLIRT", "3/6/26", "`#Rita", 1, {"2"}) +
         MessageText("PARTNER", "3/6/26", "`$Vera `0Long", 3, {}) +
         MessageText("The Chief", "3/6/26", "\xAEThe Chief\xAF", 0,
                     {"`3Good work on the Hendricks case, Sergeant.", "",
                      "`3Keep your nose clean in that alley."}) +
         MessageText("PITEMS", "3/6/26", "`$Vera `0Long", 3,
                     {"`3Vera slips you a few things she found:", "2", "3*150", "12*40"});
}

// The partner file: Vera has asked Sarge to become her partner (the request waiting in his
// messages), so the entry stands with her as the one who asked.
PartnerTable DemoPartners() {
  PartnerTable table;
  table.Set(PartnerTable::FirstAlias(0), kPlayers[3].alias);
  table.Set(PartnerTable::FirstRank(0), kPlayers[3].rank);
  table.Set(PartnerTable::FirstPlayer(0), uint8_t{3});
  return table;
}

}  // namespace

bool WriteDemoGame(const std::filesystem::path& dir, std::string* error) {
  std::string players;
  for (size_t i = 0; i < std::size(kPlayers); ++i) {
    players += BytesOf(MakePlayer(static_cast<int>(i), kPlayers[i]));
  }
  PlayerRecord open_slot;
  open_slot.Set(player::PlayerNo, static_cast<uint8_t>(std::size(kPlayers)));
  open_slot.Set(player::Alias, kOpenAccount);
  players += BytesOf(open_slot);

  ModuleList modules = AlleyModuleList();
  modules.SetMenuName(0, "MAIN STREET");
  modules.SetExeName(0, "ZELTOR.EXE");

  // The seventh parameter decides: 0 is a local session, any other number a caller on the line
  // the README's worked set-ups add (FOSSIL, SOCKET, ...).  No COMPORT here: with COMPORT 0 a
  // caller's session would be a local one on the caller's own terminal.
  auto config_for = [](int node) {
    return "; Door configuration for node " + std::to_string(node) +
           " of the demo game.\r\n"
           "; The seventh parameter 0 makes a session local; for a caller add the lines of\r\n"
           "; the set-up in README (FOSSIL, SOCKET, TELNET ON, UTF8 ON, ...).\r\n"
           "BBSNAME Keldo Demo Board\r\n"
           "SYSOPFIRST Demo\r\n"
           "SYSOPLAST Sysop\r\n"
           "BBSTYPE DOORSYS\r\n"
           "STATUS ON\r\n";
  };

  // Every file of the list the demo game has, by the list's names: the files a node needs,
  // those it reads when they are there, Sarge's waiting messages and the configurations of
  // nodes 1 and 2 and of test mode.  What a node makes, the main game leaves or the BBS writes
  // is not there yet.
  std::vector<FileBytes> outputs;
  std::vector<FileBytes> common = CommonGameFiles();
  // The maintenance settings and the pictures every game holds.
  auto from_common = [&](const GameFile& file) {
    for (const FileBytes& bytes : common) {
      if (bytes.name == file.name) outputs.push_back(bytes);
    }
  };
  for (const GameFile& file : kGameFiles) {
    const std::string name(file.name);
    switch (file.id) {
      case GameFileId::kConfig:
        outputs.push_back({NameFor(file, 1), config_for(1)});
        outputs.push_back({NameFor(file, 2), config_for(2)});
        break;
      case GameFileId::kTestConfig:
        outputs.push_back({name, config_for(0)});
        break;
      case GameFileId::kModules:
        outputs.push_back({name, BytesOf(modules)});
        break;
      case GameFileId::kPlayers:
      case GameFileId::kTestPlayers:
        outputs.push_back({name, players});
        break;
      case GameFileId::kMaintenance:
      case GameFileId::kAlleyPicture:
      case GameFileId::kAtmPicture:
      case GameFileId::kPickerPicture:
        from_common(file);
        break;
      case GameFileId::kAcademyPlayers:
        outputs.push_back({name, AcademyFile()});
        break;
      case GameFileId::kAcademyRecords:
        outputs.push_back({name, std::string(kHighs)});
        break;
      case GameFileId::kPartners:
        outputs.push_back({name, BytesOf(DemoPartners())});
        break;
      case GameFileId::kMessages:
        outputs.push_back({NameFor(file, 0), DemoMessages()});
        break;
      case GameFileId::kSharedConfig:
      case GameFileId::kDoor32:
      case GameFileId::kDoorSys:
      case GameFileId::kMessagesLeft:
      case GameFileId::kNews:
      case GameFileId::kSabotaged:
      case GameFileId::kRobbedAccount:
      case GameFileId::kPartnerRequest:
      case GameFileId::kHandOff:
      case GameFileId::kInAlley:
      case GameFileId::kMissingMarker:
      case GameFileId::kErrorLog:
      case GameFileId::kConsoleSocket:
      case GameFileId::kNewDay:
      case GameFileId::kNewDayLeft:
      case GameFileId::kFallbackLog:
        break;
    }
  }
  // The project's other pictures too (BOX14.Ans, the notice box of the game's set), which the
  // module itself never shows.
  for (const FileBytes& bytes : common) {
    bool written = false;
    for (const FileBytes& out : outputs) written = written || out.name == bytes.name;
    if (!written) outputs.push_back(bytes);
  }
  return WriteGameFiles(dir, outputs, error);
}

}  // namespace keldo::admin
