// check: where a node's lines of the sysop's log go (its LOGFILE, the system log, or KELDO.LOG
// in the game directory when there is no system log), and what keeps them from going where the
// sysop asked.
#include <string>

#include "door/door.h"
#include "door/door_config.h"
#include "game_check.h"
#include "platform/system_sysop_log.h"

namespace keldo::admin {
namespace {

// "node 3 logs to X" after "node 1 logs to X" (or "nodes 1 and 2 log to X") becomes one fact,
// "nodes 1 and 3 log to X" (or "nodes 1, 2 and 3 log to X"): nodes are checked in order, and
// most share one destination.
void AddFact(int node, const std::string& where, CheckFindings& findings) {
  std::string one = "node " + std::to_string(node) + " logs " + where;
  if (!findings.facts.empty()) {
    std::string& last = findings.facts.back();
    std::string nodes;
    if (last.starts_with("node ") && last.ends_with(" logs " + where)) {
      nodes = last.substr(5, last.size() - 5 - where.size() - 6);
    } else if (last.starts_with("nodes ") && last.ends_with(" log " + where)) {
      nodes = last.substr(6, last.size() - 6 - where.size() - 5);
      if (size_t and_at = nodes.rfind(" and "); and_at != std::string::npos) {
        nodes.replace(and_at, 5, ", ");
      }
    }
    if (!nodes.empty()) {
      last = "nodes " + nodes + " and " + std::to_string(node) + " log " + where;
      return;
    }
  }
  findings.facts.push_back(one);
}

}  // namespace

void CheckLogLines(Door& door, int node, const std::string& config_name, const std::string& bytes,
                   CheckFindings& findings) {
  DoorConfigParse parse = ParseDoorConfig(bytes);
  if (parse.error != DoorConfigError::kNone) return;  // the node stops before it logs anywhere
  const std::string& file = parse.config.LogFile;
  SystemSysopLog::Route route = SystemSysopLog(door.files.path()).RouteFor(file);
  if (route.logfile_refusal.empty() && route.fallback_refusal.empty()) {
    AddFact(node, route.where, findings);
    return;
  }
  std::string line = "node " + std::to_string(node) + ": ";
  if (!route.logfile_refusal.empty()) {
    line += config_name + ": LOGFILE " + file + " cannot take the sysop's log lines (" +
            route.logfile_refusal + "), so they go " + route.where +
            "; name a regular file the nodes' user can write (from the game directory, not "
            "through a link), or take the line out";
  } else {
    line += "the sysop's log lines go " + route.where;
  }
  if (!route.fallback_refusal.empty()) {
    line += "; make " + std::string(kFallbackLogName) +
            " a regular file the nodes' user can write, or name a LOGFILE, or run a syslog daemon";
  }
  findings.problems.push_back(line);
}

}  // namespace keldo::admin
