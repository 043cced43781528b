/*
 * Declares the functions behind the keldo-admin subcommands, which share one signature: the
 * arguments as strings and a CommandIo for the output. RunDemo and RunEject read args[0] without
 * testing the size, so the count must be checked before the call. Both write errors to io.err and
 * return 0 for success and 1 for a failure.
 */
#pragma once

#include <string>
#include <vector>

#include "admin_command.h"

namespace keldo::admin {

// The subcommands of keldo-admin, one file each; their arguments are counted already.
int RunDemo(const std::vector<std::string>& args, CommandIo& io);
int RunNewGame(const std::vector<std::string>& args, CommandIo& io);
int RunPlayers(const std::vector<std::string>& args, CommandIo& io);
int RunAdd(const std::vector<std::string>& args, CommandIo& io);
int RunRetire(const std::vector<std::string>& args, CommandIo& io);
int RunShow(const std::vector<std::string>& args, CommandIo& io);
int RunSet(const std::vector<std::string>& args, CommandIo& io);
int RunSend(const std::vector<std::string>& args, CommandIo& io);
int RunInbox(const std::vector<std::string>& args, CommandIo& io);
int RunBulletin(const std::vector<std::string>& args, CommandIo& io);
int RunNews(const std::vector<std::string>& args, CommandIo& io);
int RunNewDay(const std::vector<std::string>& args, CommandIo& io);
int RunCheck(const std::vector<std::string>& args, CommandIo& io);
int RunAttach(const std::vector<std::string>& args, CommandIo& io);
int RunNodes(const std::vector<std::string>& args, CommandIo& io);
// Returns 2 for a bad node number; without a second argument it takes the current directory.
int RunEject(const std::vector<std::string>& args, CommandIo& io);
int RunReplay(const std::vector<std::string>& args, CommandIo& io);

}  // namespace keldo::admin
