/*
 * Lays out a new, empty game. WriteNewGame lists the files that are particular to a fresh start,
 * adds the common ones and a configuration for each node, and gives the whole list to
 * WriteGameFiles. Nothing touches the disk before that last call, and its result and error text
 * are passed on unchanged.
 */
#include "new_game.h"

#include <vector>

#include "base/game_files.h"
#include "data/academy_times.h"
#include "data/partner_file.h"
#include "game_writer.h"

namespace keldo::admin {

// The node number goes into the heading and the attach hint. Lines beginning with a semicolon are
// remarks for the sysop; the others are the settings. Each line ends in CR LF.
std::string NewGameConfig(int node) {
  std::string n = std::to_string(node);
  return "; ZR." + n + ": the door configuration of node " + n +
         ", written by keldo-admin new-game.\r\n"
         "; For a BBS that runs the door on a pseudo-terminal and writes door32.sys; the door\r\n"
         "; command is  keldo --dropfile NODEDIR  run in this directory.  Every keyword is in\r\n"
         "; keldo(1) and the sample ZR.1.\r\n"
         ";\r\n"
         "; The caller is on the door's standard input/output, the pty the BBS relays to him;\r\n"
         "; the BBS speaks telnet itself.\r\n"
         "FOSSIL\r\n"
         "; Callers on plain Linux and macOS terminals expect UTF-8.  Take this line out when\r\n"
         "; the BBS's callers use terminals made for BBSes (code page 437).\r\n"
         "UTF8 ON\r\n"
         "; A BBS user who has no cop in the game signs up at his first visit: his BBS handle\r\n"
         "; becomes his alias.\r\n"
         "ENROL ON\r\n"
         "; The first visit after midnight starts a new day: every player's daily limits\r\n"
         "; (payoff, found money, pill, dice games, sabotage, fight, ATM) are cleared.\r\n"
         "NEWDAY ON\r\n"
         "; The status line on the sysop's screen (keldo-admin attach " +
         n +
         "), the time limit and\r\n"
         "; the three-minute inactivity limit.\r\n"
         "STATUS ON\r\n";
}

bool WriteNewGame(const std::filesystem::path& dir, int nodes, std::string* error) {
  std::vector<FileBytes> files = {
      {std::string(game_file::kPlayers.name), ""},
      {std::string(game_file::kModules.name), BytesOf(AlleyModuleList())},
      {std::string(game_file::kPartners.name), BytesOf(PartnerTable())},
      {std::string(game_file::kAcademyPlayers.name), ""},
      {std::string(game_file::kAcademyRecords.name), NewBestTimesText("Nobody")},
  };
  // The returned list lives until the loop ends and belongs to nobody else, so its strings can be
  // moved out.
  for (FileBytes& file : CommonGameFiles()) files.push_back(std::move(file));
  // Nodes count from 1: three nodes give ZR.1, ZR.2 and ZR.3. Keeping to kMostNewGameNodes is left
  // to the caller.
  for (int node = 1; node <= nodes; ++node) {
    files.push_back({NameFor(game_file::kConfig, node), NewGameConfig(node)});
  }
  return WriteGameFiles(dir, files, error);
}

}  // namespace keldo::admin
