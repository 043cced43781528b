#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace keldo {
class Door;
}

namespace keldo::admin {

/// What `check` found in a game directory: `problems` are the lines for the sysop, each saying
/// what is wrong, what it does to a node and what to do; `facts` go into the summary when
/// nothing is wrong; `notes` are lines the sysop must read either way (what the check cannot
/// see for itself), shown before the problems.
struct CheckFindings {
  std::vector<std::string> problems;
  std::vector<std::string> facts;
  std::vector<std::string> notes;
};

/// The directory and the files the module reads and writes: there, of the right kind and
/// length, readable and writable by the user the check runs as (the nodes' user, see
/// OwnerScope), and the module list naming KELDO.EXE.
void CheckGameFiles(Door& door, CheckFindings& findings);

/// What a stopped node leaves behind: lock files that stand (the staleness test of
/// lock/file_lock.h), the marker ZR.ERR and INALLEY.<player> markers of nodes that are gone.
void CheckLeftovers(Door& door, CheckFindings& findings);

/// Node `node`: a configuration file that parses and selects a link that can work, and its
/// console socket's name free.
void CheckNode(Door& door, int node, CheckFindings& findings);

/// Where node `node`'s lines of the sysop's log go, as its configuration file `config_name`
/// (holding `bytes`) has them: a fact for the summary, or a problem when they cannot go where the
/// sysop asked (a LOGFILE that cannot take them) or go nowhere.
void CheckLogLines(Door& door, int node, const std::string& config_name, const std::string& bytes,
                   CheckFindings& findings);

/// "uid N" for the user the check runs as, for the lines about what it may open.
std::string CheckingUser();

}  // namespace keldo::admin
