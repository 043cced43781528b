#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "arguments.h"
#include "base/node_number.h"
#include "commands.h"
#include "platform/console/console_client.h"
#include "platform/console/console_server.h"
#include "platform/real_clock.h"
#include "platform/terminal_console.h"

namespace keldo::admin {
namespace {

// Ctrl-]: the key telnet detaches with; the door has no use for it.
constexpr uint8_t kDetachKey = 29;
// Ctrl-\: shows or hides the viewer's help on an 80 x 25 terminal; the door has no use for it
// either, and the terminal is raw, so it is a key rather than a signal.
constexpr uint8_t kHelpKey = 28;
// How long the node may take to send its first screen (or its refusal).
constexpr int kFirstAnswerMs = 5000;
// Bells rung per frame at most, so a burst of them does not hold the terminal up.
constexpr int kMaxBellsPerFrame = 3;

std::string HelpLine(int node) {
  return " Ctrl-] detach    F1 help  F2 chat  F7/F8 +/- 5 min  F10 eject     keldo node " +
         std::to_string(node);
}

// The help shown on row 25 on request, when the terminal has no row below the screen for it.
std::string HelpOnRequest(int node) {
  return " Ctrl-] detach  Ctrl-\\ hide  F1 help F2 chat F7/F8 +/-5 min F10 eject  node " +
         std::to_string(node);
}

struct TerminalSize {
  int columns = 0;
  int rows = 0;
};

TerminalSize SizeOf(int fd) {
  struct winsize size {};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0) return {};
  return {size.ws_col, size.ws_row};
}

// Writes `text` over row 25 of `screen` in reverse video (black on light grey).
void OverlayStatusRow(ScreenModel& screen, const std::string& text) {
  for (int column = 1; column <= ScreenModel::kColumns; ++column) {
    auto index = static_cast<size_t>(column - 1);
    uint8_t ch = index < text.size() ? static_cast<uint8_t>(text[index]) : ' ';
    screen.PutCell(column, ScreenModel::kRows, Cell{ch, 0, false, 7});
  }
}

// The viewer's copy of the node's screen.  Every frame replaces it whole; the bells the node
// rang since the last frame are rung again by writing them into the copy, which keeps a count
// of its own since the attach.
class NodeScreen {
 public:
  void Take(const ConsoleMessage& frame, ScreenModel& shown) {
    if (seen_bells_ >= 0 && frame.bells > seen_bells_) {
      bells_ += std::min(frame.bells - seen_bells_, kMaxBellsPerFrame);
    }
    seen_bells_ = frame.bells;
    shown = frame.screen;
    for (int i = 0; i < bells_; ++i) shown.Write(7);
  }

 private:
  int seen_bells_ = -1;
  int bells_ = 0;
};

// A node's console, connected and answering with its first screen.
struct Attached {
  std::unique_ptr<ConsoleClient> client;
  ConsoleMessage first;
  bool open = true;  // false when the node closed the socket right after its screen
};

// Connects to node `node`'s socket in `dir` and waits for its first answer, which decides: a
// screen, or a refusal (another viewer is attached).  None, said on `err`, when there is no
// node, it does not answer or it refuses.
std::optional<Attached> Connect(const std::filesystem::path& dir, int node, std::ostream& err) {
  std::string why;
  std::unique_ptr<ConsoleClient> client =
      ConsoleClient::Connect(dir / ConsoleSocketName(node), &why);
  if (!client) {
    err << "keldo-admin: node " << node << ": " << why << '\n';
    return std::nullopt;
  }
  std::optional<ConsoleMessage> first;
  bool open = true;
  for (int waited = 0; !first && open && waited < kFirstAnswerMs; waited += 100) {
    struct pollfd wait {
      client->fd(), POLLIN, 0
    };
    ::poll(&wait, 1, 100);
    open = client->Receive();
    first = client->Next();
  }
  if (!first) {
    err << "keldo-admin: node " << node << " did not answer\n";
    return std::nullopt;
  }
  if (first->kind == kNoticeMessage) {
    err << "keldo-admin: node " << node << ": " << first->text << '\n';
    return std::nullopt;
  }
  return Attached{std::move(client), std::move(*first), open};
}

// Where the viewer's help goes on a terminal of `size`.  A row to spare below the screen takes
// the help line; on 80 x 25 exactly row 25 is the node's status line, and the help comes on
// request; a smaller terminal cannot show the whole screen, and its last row says so for as
// long as the viewer runs.
struct HelpLayout {
  std::string line;  // the terminal console's row below the screen; empty: help on request
  bool too_small = false;
};

HelpLayout LayOutHelp(TerminalSize size, int node) {
  HelpLayout layout;
  layout.too_small =
      size.rows > 0 && (size.columns < ScreenModel::kColumns || size.rows < ScreenModel::kRows);
  const bool row_below = size.rows > ScreenModel::kRows && !layout.too_small;
  if (layout.too_small) {
    layout.line = " Terminal " + std::to_string(size.columns) + "x" + std::to_string(size.rows) +
                  " is smaller than the node's 80x25: part of it is cut off. Ctrl-] detaches";
  } else if (row_below || size.rows == 0) {
    layout.line = HelpLine(node);
  }
  return layout;
}

// Shows the node's screen on `terminal` and sends it the sysop's keys until Ctrl-] (true) or
// until the node ends (false).
bool RunViewer(Attached& node, LocalConsole& terminal, bool help_on_request, int node_number) {
  ConsoleClient& client = *node.client;
  ConsoleMessage& last = node.first;  // the node's last screen
  bool help_shown = false;
  NodeScreen screen;
  screen.Take(last, terminal.screen());
  RealClock clock;
  bool open = node.open;
  while (open) {
    while (std::optional<LocalKey> key = terminal.PollKey()) {
      if (key->ch == kDetachKey) return true;
      if (key->ch == kHelpKey && help_on_request) {
        help_shown = !help_shown;
        screen.Take(last, terminal.screen());  // the node's last screen, without the help
        continue;
      }
      // F10 is an eject request, which the node acts on at any prompt, not only where its key
      // context lets the sysop's F-keys work.
      bool sent = key->ch == 0 && key->scan == kScanF10 ? client.SendRequest(ConsoleRequest::kEject)
                                                        : client.SendKey(*key);
      if (!sent) open = false;
    }
    if (!client.Receive()) open = false;
    while (std::optional<ConsoleMessage> message = client.Next()) {
      if (message->kind == kFrameMessage) {
        screen.Take(*message, terminal.screen());
        last = std::move(*message);
      }
    }
    if (help_shown) OverlayStatusRow(terminal.screen(), HelpOnRequest(node_number));
    terminal.Present();
    if (!open) break;
    int fds[2] = {client.fd(), terminal.input_fd()};
    clock.WaitReadable(fds, 1000);
  }
  return false;
}

}  // namespace

int RunAttach(const std::vector<std::string>& args, CommandIo& io) {
  std::optional<int64_t> node = NumberArgument(args[0], kFirstNode, kLastNode);
  if (!node) {
    io.err << "keldo-admin: attach: NODE must be a number " << kFirstNode << ".." << kLastNode
           << ", not \"" << args[0] << "\"\n";
    return 2;
  }
  std::filesystem::path dir = args.size() > 1 ? args[1] : ".";
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    io.err << "keldo-admin: attach needs a terminal on standard input and output\n";
    return 1;
  }
  const int number = static_cast<int>(*node);
  // The terminal is taken over only once the node has answered with a screen.
  std::optional<Attached> attached = Connect(dir, number, io.err);
  if (!attached) return 1;

  const TerminalSize size = SizeOf(STDOUT_FILENO);
  const HelpLayout help = LayOutHelp(size, number);
  if (help.too_small) {
    io.err << "keldo-admin: attach: this terminal is " << size.columns << "x" << size.rows
           << ", smaller than the node's 80x25 screen: part of it (the status line on row 25 "
              "first) is cut off\n";
  }
  std::unique_ptr<LocalConsole> terminal =
      OpenTerminalConsole(STDIN_FILENO, STDOUT_FILENO, help.line);
  const bool detached = RunViewer(*attached, *terminal, help.line.empty(), number);
  terminal->Close();

  if (help.too_small) {
    io.err << "keldo-admin: attach: the terminal was smaller than 80x25; part of the node's "
              "screen was not shown\n";
  }
  if (detached) {
    io.out << "Detached from node " << number << "; it keeps running.\n";
  } else {
    io.out << "Node " << number << " has ended.\n";
  }
  return 0;
}

}  // namespace keldo::admin
