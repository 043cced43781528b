#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace keldo::admin {

/// Where a subcommand writes: `out` for its results, `err` for what went wrong.  Text for
/// people is UTF-8.
struct CommandIo {
  std::ostream& out;
  std::ostream& err;
};

/// One subcommand of keldo-admin.  `run` gets the arguments after the subcommand's name, their
/// number already checked against `min_args`..`max_args`; it returns the exit code (0 done,
/// 1 failed; the usage errors, 2, are the table's).
struct AdminCommand {
  std::string_view name;
  std::string_view arguments;  // as in the usage line, e.g. "DIR N FIELD VALUE"
  std::string_view summary;    // one line for the command list
  std::string_view help;       // the rest of the --help text, lines ending in '\n'
  size_t min_args;
  size_t max_args;
  int (*run)(const std::vector<std::string>& args, CommandIo& io);
  // Writes more of the --help text after `help`, made from a list (send's kinds); or null.
  void (*more_help)(std::ostream& to) = nullptr;
};

/// Every subcommand, in the order `keldo-admin --help` lists them.
std::span<const AdminCommand> AdminCommands();

/// "--help" or "-h".
bool IsHelp(std::string_view arg);
/// The --help text of the subcommand `name`: its usage line, then its help.
void WriteHelp(std::ostream& to, std::string_view name);

/// keldo-admin with `args` (without the program's name): finds the subcommand, answers
/// --help or -h as its first argument (or as the first argument of all: the command list),
/// checks the number of arguments and runs it.  Returns the exit code: 2 for a usage
/// error (a usage message on `err`).
int RunAdmin(const std::vector<std::string>& args, CommandIo& io);

}  // namespace keldo::admin
