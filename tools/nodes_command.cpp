#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "arguments.h"
#include "commands.h"
#include "game_owner.h"
#include "people_text.h"
#include "platform/console/console_client.h"
#include "platform/console/console_server.h"

namespace keldo::admin {
namespace {

// How long a node may take to answer: it reads its socket at least once a second while it
// waits for a key.
constexpr int kAnswerMs = 3000;

// The node number in a console socket's name, keldo-<node>.sock, or -1.
int NodeOfSocketName(const std::string& name) {
  // Compares with the name built for each number instead of parsing digits, so only the exact
  // spelling ConsoleSocketName gives is accepted.
  for (int node = 0; node <= 255; ++node) {
    if (ConsoleSocketName(node).string() == name) return node;
  }
  return -1;
}

struct Found {
  int node;
  NodeAnswer answer;
};

// Exactly `width` bytes: longer text is cut and shorter text filled with blanks, so 6 bytes in a
// width of 14 get 8 blanks.
std::string Column(const std::string& text, size_t width) {
  std::string shown = text.size() > width ? text.substr(0, width) : text;
  return shown + std::string(width - shown.size(), ' ');
}

// Removes the socket file at `path` only if it is still the one nobody answered on (`before`):
// a node that started meanwhile has made a file of its own there.
bool RemoveStale(const std::filesystem::path& path, const struct stat& before) {
  struct stat now {};
  // Device and inode together identify the file, which the path alone cannot do. lstat does not
  // follow links, so a symbolic link now at the path fails the socket test.
  if (::lstat(path.c_str(), &now) != 0 || !S_ISSOCK(now.st_mode) || now.st_dev != before.st_dev ||
      now.st_ino != before.st_ino) {
    return false;
  }
  return ::unlink(path.c_str()) == 0;
}

}  // namespace

int RunNodes(const std::vector<std::string>& args, CommandIo& io) {
  std::filesystem::path dir = args.empty() ? "." : args[0];
  // As the nodes' user, as check looks: a node's console answers that user only, and root's
  // keldo-admin asks it as the directory's owner.
  OwnerScope owner;
  if (!owner.Enter(dir, io.err)) return 1;
  std::error_code error;
  std::filesystem::directory_iterator entries(dir, error);
  if (error) {
    io.err << "keldo-admin: nodes: " << dir.string() << ": " << error.message() << '\n';
    return 1;
  }
  std::vector<Found> found;
  std::vector<std::string> notes;
  for (const std::filesystem::directory_entry& entry : entries) {
    int node = NodeOfSocketName(entry.path().filename().string());
    if (node < 0) continue;
    std::filesystem::path path = dir / ConsoleSocketName(node);
    struct stat before {};
    if (::lstat(path.c_str(), &before) != 0 || !S_ISSOCK(before.st_mode)) {
      notes.push_back(path.filename().string() + ": not a socket; left alone");
      continue;
    }
    NodeAnswer answer = AskNode(path, ConsoleRequest::kStatus, kAnswerMs);
    switch (answer.kind) {
      case NodeAnswer::Kind::kAnswered:
        if (answer.message.kind == kStatusMessage) {
          found.push_back({node, answer});
        } else {
          notes.push_back(path.filename().string() + ": " + answer.message.text);
        }
        break;
      case NodeAnswer::Kind::kStale:
        notes.push_back(path.filename().string() +
                        (RemoveStale(path, before)
                             ? ": nobody answers (left by a node that ended); removed"
                             : ": nobody answered; it has changed since, left alone"));
        break;
      case NodeAnswer::Kind::kNoNode:
        break;  // gone meanwhile: the node ended
      case NodeAnswer::Kind::kRefused:
      case NodeAnswer::Kind::kSilent:
        notes.push_back(answer.why + "; left alone");
        break;
    }
  }
  std::sort(found.begin(), found.end(),
            [](const Found& a, const Found& b) { return a.node < b.node; });
  if (found.empty()) {
    io.out << "No node is running in " << dir.string() << ".\n";
  } else {
    io.out << "Node  Player  Alias                 Where           Left  Idle  Viewer\n";
    for (const Found& f : found) {
      const ConsoleStatus& status = f.answer.message.status;
      std::ostringstream line;
      line << std::setw(4) << f.node << "  " << std::setw(6)
           << (status.player >= 0 ? std::to_string(status.player) : std::string("-")) << "  "
           << ForPeople(PadCp437(status.alias, 20)) << "  " << Column(status.where, 14) << "  "
           << std::setw(4) << status.time_left << "  " << std::setw(4) << status.idle_minutes
           << "  " << (status.viewer ? "attached" : "-");
      io.out << line.str() << '\n';
    }
  }
  for (const std::string& note : notes) io.out << note << '\n';
  return 0;
}

}  // namespace keldo::admin
