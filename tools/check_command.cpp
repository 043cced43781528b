/*
 * Runs the check of one game directory: the arguments give the directory and the nodes, the
 * examinations append to one shared CheckFindings, and the report is printed from it at the end.
 * Bad node numbers return 2 before the directory is touched. The switch to the nodes' user comes
 * next, since the later steps must see the directory with that user's rights. Problems, or a check
 * that stopped early, return 1; notes and facts alone still return 0.
 */
#include <filesystem>
#include <set>

#include "arguments.h"
#include "base/game_files.h"
#include "base/node_number.h"
#include "base/text.h"
#include "check_mount.h"
#include "commands.h"
#include "game_check.h"
#include "game_dir.h"
#include "game_owner.h"
#include "people_text.h"

namespace keldo::admin {
namespace {

// The nodes a configuration file ZR.<n> is there for (n written as a node's number is), or
// node 1 when there is none.
std::set<int> ConfiguredNodes(const std::filesystem::path& dir) {
  std::set<int> nodes;
  std::error_code ec;
  // With ec, a directory that cannot be opened gives an empty loop instead of an exception, and
  // the fallback to node 1 applies.
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    std::string name = UpperCase(entry.path().filename().string());
    const std::string prefix = UpperCase(game_file::kConfig.prefix());
    if (!name.starts_with(prefix)) continue;
    std::optional<int64_t> node = NumberArgument(name.substr(prefix.size()), kFirstNode, kLastNode);
    // Comparing with the number written back refuses other spellings: ZR.07 is not the file of
    // node 7.
    if (node && name == prefix + std::to_string(*node)) nodes.insert(static_cast<int>(*node));
  }
  if (nodes.empty()) nodes.insert(1);
  return nodes;
}

std::string NodesText(const std::set<int>& nodes) {
  std::string text = nodes.size() == 1 ? "node " : "nodes ";
  size_t i = 0;
  for (int node : nodes) {
    // For {1, 2, 3}, i = 1 puts ", " before 2 and i = 2 puts " and " before 3: "nodes 1, 2 and 3".
    if (i > 0) text += i + 1 == nodes.size() ? " and " : ", ";
    text += std::to_string(node);
    ++i;
  }
  return text;
}

}  // namespace

int RunCheck(const std::vector<std::string>& args, CommandIo& io) {
  std::set<int> nodes;
  for (size_t i = 1; i < args.size(); ++i) {
    std::optional<int64_t> node = NumberArgument(args[i], kFirstNode, kLastNode);
    if (!node) {
      io.err << "keldo-admin: check: NODE must be a node number " << kFirstNode << ".." << kLastNode
             << ", not \"" << ForPeople(ShownText(args[i])) << "\"\n";
      return 2;
    }
    // The set drops repeats and sorts, so "3 1 3" checks node 1, then node 3; AddFact relies on
    // that order when it merges nodes into one fact.
    nodes.insert(static_cast<int>(*node));
  }
  const std::filesystem::path dir = args[0];
  // As the nodes' user: what the check may open is what a node may.
  OwnerScope owner;
  if (!owner.Enter(dir, io.err)) return 1;
  if (!CheckGameDir(dir, io.err)) return 1;
  if (nodes.empty()) nodes = ConfiguredNodes(dir);

  GameDir game(dir);
  CheckFindings findings;
  CheckGameMount(dir, findings);
  std::optional<ModuleEnd> end = game.Run([&] {
    CheckGameFiles(game.door(), findings);
    CheckLeftovers(game.door(), findings);
    for (int node : nodes) CheckNode(game.door(), node, findings);
  });
  // Findings gathered before the stop are kept and printed; adding the stop as a problem keeps the
  // result from being "All good".
  if (end) findings.problems.push_back("the check itself stopped: " + EndText(*end, "a file"));
  for (const std::string& line : findings.notes) io.out << "Note: " << line << '\n';
  for (const std::string& line : findings.problems) io.out << line << '\n';
  if (!findings.problems.empty()) {
    size_t count = findings.problems.size();
    io.out << count << (count == 1 ? " problem" : " problems") << " found in " << dir.string()
           << " for " << NodesText(nodes) << ".\n";
    return 1;
  }
  io.out << "All good: " << dir.string() << " for " << NodesText(nodes);
  for (const std::string& fact : findings.facts) io.out << "; " << fact;
  io.out << ".\n";
  return 0;
}

}  // namespace keldo::admin
