#include <filesystem>
#include <string>

#include "arguments.h"
#include "base/node_number.h"
#include "commands.h"
#include "game_owner.h"
#include "platform/console/console_client.h"
#include "platform/console/console_server.h"

namespace keldo::admin {
namespace {

// How long a node may take to take the request: it reads its socket at least once a second
// while it waits for a key.
constexpr int kAnswerMs = 5000;

}  // namespace

int RunEject(const std::vector<std::string>& args, CommandIo& io) {
  std::optional<int64_t> node = NumberArgument(args[0], kFirstNode, kLastNode);
  if (!node) {
    io.err << "keldo-admin: eject: NODE must be a number " << kFirstNode << ".." << kLastNode
           << ", not \"" << args[0] << "\"\n";
    return 2;
  }
  std::filesystem::path dir = args.size() > 1 ? args[1] : ".";
  OwnerScope owner;  // the node's console answers its own user only: the directory's owner
  if (!owner.Enter(dir, io.err)) return 1;
  NodeAnswer answer =
      AskNode(dir / ConsoleSocketName(static_cast<int>(*node)), ConsoleRequest::kEject, kAnswerMs);
  if (answer.kind != NodeAnswer::Kind::kAnswered) {
    if (answer.kind == NodeAnswer::Kind::kStale) {
      answer.why = "no running node offers its console at " +
                   (dir / ConsoleSocketName(static_cast<int>(*node))).string();
    }
    io.err << "keldo-admin: node " << *node << ": " << answer.why << '\n';
    return 1;
  }
  io.out << "Node " << *node << ": " << answer.message.text
         << " The visit ends at the prompt it waits at; the record is written back.\n";
  return 0;
}

}  // namespace keldo::admin
