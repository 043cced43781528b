/*
 * Drives a command line from one constant table, in which each row holds a subcommand's name, its
 * help texts, the limits on its argument count and the function that does the work. RunAdmin looks
 * the first argument up in that table, answers requests for help and wrong counts itself, and
 * otherwise passes the remaining arguments to the row's function and returns that function's
 * result. The command list, the usage lines and the long help are all written from the same rows,
 * so a new row appears in each of them without further code. Nothing here changes between calls,
 * and output goes to the streams the caller hands in.
 */
#include "admin_command.h"

#include "base/node_number.h"
#include "commands.h"
#include "message_arguments.h"

namespace keldo::admin {
namespace {

// send's kinds, from the list of kinds, and how its texts are typed.
void WriteSendKinds(std::ostream& to) {
  // The kinds come first, straight after the row's own help text, which ends with the options. The
  // lines below then add the rules for typing the texts.
  WriteKindHelp(to);
  to << "Texts are UTF-8, at most 80 characters of code page 437, colour codes (`1 ...) kept;\n"
        "control characters are refused.  Example:\n"
        "  keldo-admin send /srv/zeltor 5 TRANSFER --from 3 \"`!Bob `3sent you `0$500\" 500\n";
}

// The table of subcommands.
constexpr AdminCommand kCommands[] = {
    {"demo", "DIR", "write a small playable game directory",
     "Writes a demo game to DIR (created when missing): a player file with four players and an\n"
     "open account, the module list naming KELDO.EXE, ZRMAINT.DAT, the door configuration for\n"
     "node 1 and test mode (local sessions) and the pictures.  Files that exist are kept.\n",
     1, 1, RunDemo},
    {"new-game", "DIR [--nodes N]", "write an empty game for a BBS without the main program",
     "Writes an empty game to DIR (created when missing): the player file with no player, the\n"
     "module list naming KELDO.EXE in entry 1, ZRMAINT.DAT, an empty PARTNER.DAT, the\n"
     "pictures, the academy files (zpa.dat, Highs.dat) and a door configuration ZR.1 .. ZR.N\n"
     "(N 1..255, default 1), each commented, for a BBS that runs doors on a pseudo-terminal and\n"
     "writes door32.sys (keldo --dropfile NODEDIR): FOSSIL, UTF8 ON, ENROL ON (callers sign\n"
     "up at their first visit) and NEWDAY ON (the first visit after midnight starts a new\n"
     "day).  Nothing else: no player, message or news.  A DIR that holds a player file already\n"
     "is refused, nothing written; any other file that is there is kept.\n",
     1, 3, RunNewGame},
    {"players", "DIR", "list the players, one line each",
     "Lists every record of DIR's player file ZELTOR.DAT: number, alias (colour codes left\n"
     "out), rank, pocket and bank money, and the daily flags that are set:\n"
     "  Payoff Found Pill Sabotage Fight AtmHack, and Dice:N for the dice games played.\n",
     1, 1, RunPlayers},
    {"add", "DIR ALIAS [--real-name NAME] [--sex m|f] [--pin NNNN]", "make a new cop",
     "Makes a new cop in DIR's player file ZELTOR.DAT, under its lock, and prints his number:\n"
     "a Patrolman with the values every new cop starts with (README lists them), in the first\n"
     "free slot (an empty alias or \"\xC2\xABOPEN ACCOUNT\xC2\xBB\") or after the last record.\n"
     "  --real-name NAME  the BBS user's real name, up to 50 characters (default none)\n"
     "  --sex m|f         male or female (default m)\n"
     "  --pin NNNN        the ATM PIN, 1000..9999 (default none: the ATM opens to no PIN)\n"
     "Refused, exit code 1 and nothing written: an ALIAS another player has (compared as a\n"
     "caller's handle is: without case, colour codes and blanks at either end), one send\n"
     "--alias would refuse, an empty one or one over 20 characters, a PIN outside\n"
     "1000..9999, and a full file (150 players, none free).\n",
     2, 8, RunAdd},
    {"retire", "DIR N [--force]", "free player N's slot",
     "Frees player N's slot as the main game does: the record becomes an open account\n"
     "(\"\xC2\xABOPEN ACCOUNT\xC2\xBB\", the rest cleared).  His partner gets the DPARTNER notice\n"
     "and loses him as partner (so does a player who asked him), his entries in PARTNER.DAT\n"
     "are freed, his academy times cleared, and his message file OLM.N and his markers\n"
     "(SABOTAGE.N, SATM.N, PARTREQ.N, loadblak.N, INALLEY.N) removed.  Refused while he is in\n"
     "the alley on a node (a live INALLEY.N) unless --force follows N.\n",
     2, 3, RunRetire},
    {"show", "DIR N", "show every named field of player N",
     "Shows every named field of record N of DIR's player file ZELTOR.DAT, one per line:\n"
     "name, type and value.  Texts are shown as stored, colour codes included.\n",
     2, 2, RunShow},
    {"set", "DIR N FIELD VALUE [--force]", "change one field of player N",
     "Changes FIELD (a name as `show` lists it, in any case) of record N of ZELTOR.DAT to\n"
     "VALUE, under the player file's lock, nothing else in the record touched.  A number must\n"
     "fit its field's type (0..255, -32768..32767, 0..65535 or -2147483648..2147483647): a\n"
     "value out of range is refused, never wrapped.  A text longer than its field is refused.\n"
     "Refused too, unless --force follows VALUE:\n"
     "  a value the game gives no meaning: Rank 1..10, Weapon 0..11, Gear 0..11,\n"
     "  Pocket0..Pocket9 0..60 or 99 (empty), DiceGames 0..3, and 0 or 1 for PayoffTaken,\n"
     "  MoneyFound, PillTaken, SabotagedToday, FoughtToday and AtmHackedToday;\n"
     "  a player in the alley on a node now (a live INALLEY.N): his node writes its own copy\n"
     "  of the record back when the visit ends, undoing the change.\n",
     4, 5, RunSet},
    {"send", "DIR N KIND [OPTIONS] ARGUMENTS...",
     "append a message of any kind to player N's OLM.N",
     "Appends one message to OLM.N, the message file of player N (0..255), as the main game\n"
     "writes it: under the file's lock, created when missing, whole or not at all.  Nodes\n"
     "deliver it at the player's next turn in the alley (send says so when he is there now).\n"
     "A player N beyond the records of ZELTOR.DAT is refused.  OPTIONS, right after KIND:\n"
     "  --from S        the sender's player number 0..255 (default N: the game's own notices)\n"
     "  --alias TEXT    the sender's alias (default: player S's alias in ZELTOR.DAT)\n"
     "  --date M/D/YY   the date line, up to 8 characters (default today)\n",
     3, 32, RunSend, WriteSendKinds},
    {"inbox", "DIR N", "list the messages waiting for player N",
     "Lists the messages waiting in OLM.N, oldest first, read under the file's lock and left as\n"
     "they are: kind, sender, date, the lines the message window would show (colour codes\n"
     "left out), what it changes in the record, and whether it is garbled (surplus lines:\n"
     "applied, not shown), malformed (a number out of range: neither applied nor shown) or\n"
     "lost (shown as scrambled).  The messages are applied in turn to a copy of player N's\n"
     "record, so the pocket and the hours decide the lines as they would now.\n",
     2, 2, RunInbox},
    {"news", "DIR", "show the newspaper Tnews.dat as text",
     "Prints the newspaper Tnews.dat of DIR as text, colour codes left out.\n", 1, 1, RunNews},
    {"bulletin", "DIR [--ansi]", "the standings and the latest news, for a BBS bulletin",
     "Prints the standings of DIR's game for a BBS's bulletins or login screen, lines ended by\n"
     "CR LF: every player by rank, then total hours (the highest first), with his alias, rank\n"
     "name, arrests and kills, then the newspaper's five latest items.  Plain ASCII by default\n"
     "(colour codes and code page 437 characters left out); with --ansi the colour codes\n"
     "become ANSI colours and the code page 437 characters stay, for an .ANS bulletin.\n",
     1, 2, RunBulletin},
    {"new-day", "DIR", "clear the players' daily flags",
     "Clears, in every record of DIR's player file ZELTOR.DAT, the flags the main game clears\n"
     "each day and the alley's daily limits read: PayoffTaken, MoneyFound, PillTaken,\n"
     "SabotagedToday, FoughtToday, AtmHackedToday and DiceGames.  One lock for the whole\n"
     "file; records whose flags are clear already are not written.\n",
     1, 1, RunNewDay},
    {"check", "DIR [NODE...]", "tell why a node would not run",
     "Checks the game in DIR for what would stop a node or spoil its visits, one line per\n"
     "problem with what to do, and says \"All good\" when there is none:\n"
     "  the files the module reads and writes (ZELTOR.DAT, VOD.DAT, ZRMAINT.DAT, PARTNER.DAT,\n"
     "  the pictures ALLEY.Ans, ATM0.Ans and BOX15.Ans, ...): there, regular files,\n"
     "  long enough, readable and writable by this user, and the directory writable;\n"
     "  the module list naming KELDO.EXE (the entry is the main game's fourth parameter);\n"
     "  each NODE's configuration (ZR.NODE or ddplus.ctl; default: every ZR.<n> there, else\n"
     "  node 1): that it parses, COMPORT 0, a COMDEVICE that is missing or no tty,\n"
     "  LOCALSCREEN ON; its console socket keldo-NODE.sock free (a live one: a node running);\n"
     "  stale lock files, ZR.ERR, and INALLEY.<player> markers of nodes that are gone, of\n"
     "  another host, of a running process that is no node, or that are no regular file;\n"
     "  the file system DIR is on: sshfs is refused (not safe for a game); on GlusterFS a\n"
     "  note names the options every machine's mount and the volume need.\n"
     "Run as root on a directory of another user, it checks as that user.  Exit code 0 when\n"
     "all is good, 1 when a problem was found.\n",
     1, 1 + (kLastNode - kFirstNode + 1), RunCheck},
    {"attach", "NODE [DIR]", "show a running node's console and type its sysop keys",
     "Shows the local screen of node NODE (0..255) of the game in DIR (default: the current\n"
     "directory), the status line included, and sends your keys to it: F1 help, F2 chat,\n"
     "F7/F8 five minutes more or less, F10 eject, as on the node's own console.  Ctrl-] detaches\n"
     "and leaves the node running.  The node offers its console on the socket keldo-NODE.sock\n"
     "in the game directory, to its own user only; one viewer at a time (a second attach is\n"
     "refused); F10 ejects at any prompt.  On an 80x25 terminal row 25 is the node's status\n"
     "line and Ctrl-\\ shows the viewer's help there (again to hide it); a taller terminal\n"
     "shows the help below the screen.\n",
     1, 2, RunAttach},
    {"nodes", "[DIR]", "list the nodes running in a game directory",
     "Lists every node running in the game in DIR (default: the current directory), found from\n"
     "the console sockets keldo-NODE.sock that answer: node, player number and alias, where in\n"
     "the alley the caller is, the minutes left, the minutes idle, and whether a viewer is\n"
     "attached.  A socket nobody answers on (left by a node that was killed) is removed.\n"
     "Run as root on a directory of another user, it asks the nodes as that user.\n",
     0, 1, RunNodes},
    {"eject", "NODE [DIR]", "end the visit on a running node, as the sysop's F10 does",
     "Ends the visit on node NODE (0..255) of the game in DIR (default: the current directory)\n"
     "at whatever prompt the caller is at: the caller is told the sysop ends the game, the\n"
     "record is written back and the node ends with exit code 0.  Run as root on a directory\n"
     "of another user, it asks the node as that user.\n",
     1, 2, RunEject},
    // Session recordings.
    {"replay", "[--speed N] [--idle SECONDS] FILE", "play a session recording in the terminal",
     "Plays FILE, a node's recording of a visit (asciicast v2, see RECORD in the door\n"
     "configuration), on standard output as UTF-8, at the pace it was recorded: each pause\n"
     "between two pieces of output is waited, but no longer than the idle cap.\n"
     "  --speed N        N times as fast (above 0; 2 is twice as fast, 0.5 half)\n"
     "  --idle SECONDS   the longest pause (default 2; 0 plays without pauses)\n"
     "Ctrl-C stops it (exit code 130).  The keys the caller typed are not in a recording.\n"
     "Only what the door sends reaches the terminal: text, BEL, BS, TAB, CR, LF and the\n"
     "cursor, erase and colour sequences; titles, the clipboard, reports and every other\n"
     "sequence are dropped.  FILE must be a regular file of at most 1 GiB, each line at\n"
     "most 16 MiB.  asciinema plays the same files (asciinema play FILE), all of them.\n",
     1, 5, RunReplay},
};

// The caller picks the stream: WriteHelp passes on the one it was given, while RunAdmin uses the
// error stream when the number of arguments is wrong. The arguments text is printed as it stands
// in the row, so the row for players gives "usage: keldo-admin players DIR".
void WriteUsage(std::ostream& to, const AdminCommand& command) {
  to << "usage: keldo-admin " << command.name << ' ' << command.arguments << '\n';
}

// Serves both as an answer and as a complaint: RunAdmin sends it to the output stream when help
// was asked for, and to the error stream when the command is absent or unknown.
void WriteOverview(std::ostream& to) {
  to << "usage: keldo-admin COMMAND ARGUMENTS...   (keldo-admin COMMAND --help for more)\n";
  // The rows are listed as they stand in the table, without sorting, so moving a row moves its
  // line in the list.
  for (const AdminCommand& command : kCommands) {
    // Builds an owned string because the padding below changes it, and the row's string_views are
    // read-only and can't be joined with + directly.
    std::string left = std::string(command.name) + ' ' + std::string(command.arguments);
    // Pads the left column to 26 characters so that the summaries line up, but keeps at least two
    // blanks before a summary. "players DIR" has 11 characters and grows to 26; "new-game DIR
    // [--nodes N]" has 24 and just fits; "set DIR N FIELD VALUE [--force]" has 31, becomes 33 and
    // pushes its summary to the right. The result is always longer than the text, so resize never
    // cuts anything off. The explicit size_t is needed because the two values differ in type.
    left.resize(std::max<size_t>(left.size() + 2, 26), ' ');
    to << "  " << left << command.summary << '\n';
  }
}

}  // namespace

// Compares the whole word, with case: "--HELP" or "-help" is an ordinary argument. RunAdmin asks
// this of the first argument and of the one after the subcommand's name, and nowhere else.
bool IsHelp(std::string_view arg) {
  return arg == "--help" || arg == "-h";
}

// A name that is not in the table writes nothing and reports nothing, so a caller has to pass a
// name taken from a row, as RunAdmin does.
void WriteHelp(std::ostream& to, std::string_view name) {
  for (const AdminCommand& command : kCommands) {
    // The loop goes on after a match, which is harmless as long as the names in the table differ.
    // Two rows with the same name would both be printed here, while RunAdmin would only ever run
    // the first.
    if (command.name != name) continue;
    WriteUsage(to, command);
    // No newline is added, because each help text ends with its own. A row whose text lacked it
    // would run into whatever is written next.
    to << command.help;
    // Only send's row sets this pointer. The other rows leave the member out of their braces and
    // get its default, null, which must not be called.
    if (command.more_help != nullptr) command.more_help(to);
  }
}

// The span points into the table itself, copying nothing. The table lasts as long as the program,
// so the span and the texts reached through it can be kept without regard to lifetime.
std::span<const AdminCommand> AdminCommands() {
  return kCommands;
}

// The order of the tests matters: no arguments, help for the whole program, the subcommand's name,
// help for that subcommand, the argument count, and only then the run. A subcommand's function is
// therefore never entered for a request that one of the earlier steps has answered.
int RunAdmin(const std::vector<std::string>& args, CommandIo& io) {
  // Has to come first, since the lines below read args[0], which doesn't exist in an empty list.
  if (args.empty()) {
    WriteOverview(io.err);
    return 2;
  }
  // The same list as above, but here it was asked for, so it goes to the output stream and counts
  // as success.
  if (IsHelp(args[0])) {
    WriteOverview(io.out);
    return 0;
  }
  for (const AdminCommand& command : kCommands) {
    // The name must match in full and in case. "new" finds neither new-game nor new-day and ends
    // as an unknown command.
    if (args[0] != command.name) continue;
    // Drops the subcommand's name, so the function finds its own first argument at index 0:
    // "show", "/srv/zeltor", "5" becomes "/srv/zeltor", "5". The start is within range because
    // args is known to hold at least one element here.
    std::vector<std::string> rest(args.begin() + 1, args.end());
    // Help is asked for before the positional arguments; later, "-h" may be a value (a text to
    // send, a field's new value), so only a command's own options can ask for it there.
    if (!rest.empty() && IsHelp(rest[0])) {
      // Answered before the count is checked, or "send --help" would be refused: it has one
      // argument where send needs at least three.
      WriteHelp(io.out, command.name);
      return 0;
    }
    // Both limits are inclusive, and the functions rely on the lower one: RunAttach, for example,
    // reads args[0] without testing the size. An option and its value count as two, so add's upper
    // limit of 8 is DIR, ALIAS and three options with a value each. Only the number is judged
    // here; what the words say is left to the function, as when RunBulletin refuses anything but
    // --ansi after DIR. A change to a subcommand's options therefore needs its limits changed too.
    if (rest.size() < command.min_args || rest.size() > command.max_args) {
      WriteUsage(io.err, command);
      return 2;
    }
    // The result is handed on unchanged. A function may return 2 itself for an argument it can't
    // accept, as RunAttach does for a bad NODE, and main replaces the code with 1 if standard
    // output has failed.
    return command.run(rest, io);
  }
  // Reached only when no row matched, since each way through a matching row returns. The message
  // names the word that was typed before the list follows, so that a typing error is easy to spot.
  io.err << "keldo-admin: unknown command \"" << args[0] << "\"\n";
  WriteOverview(io.err);
  return 2;
}

}  // namespace keldo::admin
