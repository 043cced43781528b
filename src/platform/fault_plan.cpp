/*
 * Matches each file operation against a list of pending faults and answers with the errno to fail
 * it with, or 0. Every pending fault keeps its own count of matching operations and leaves the
 * list when it comes due, so it strikes once.
 */
#include "platform/fault_plan.h"

#include <strings.h>

#include <utility>

namespace keldo {
namespace {

bool SameName(std::string_view a, std::string_view b) {
  // The lengths are compared first because a string_view need not end in a NUL.
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

void FaultPlan::Add(Fault fault) {
  pending_.push_back(Pending{std::move(fault)});
}

void FaultPlan::Fail(FileOp op, std::string name, int error, int nth) {
  Fault fault;
  fault.op = op;
  fault.nth = nth;
  fault.error = error;
  fault.name = std::move(name);
  Add(std::move(fault));
}

FaultPlan::Decision FaultPlan::Next(FileOp op, std::string_view name, std::string_view other) {
  // The kind indexes counts_ directly, so a new FileOp needs a larger array.
  ++counts_[static_cast<size_t>(op)];
  if (watch) watch(op, name);
  // The faults due are taken out before their hooks run, so a hook may use the directory.
  std::vector<Fault> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    const Fault& fault = it->fault;
    bool matches = fault.op == op && (fault.name.empty() || SameName(fault.name, name) ||
                                      (!other.empty() && SameName(fault.name, other)));
    // Only a match counts: with nth 2, the first match leaves seen at 1 and the second takes the
    // fault out.
    if (matches && ++it->seen == fault.nth) {
      due.push_back(std::move(it->fault));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  Decision decision;
  // Every due hook runs, but the first nonzero errno, in the order added, decides.
  for (Fault& fault : due) {
    if (fault.before) fault.before();
    if (decision.error == 0 && fault.error != 0) {
      decision.error = fault.error;
      decision.bytes_first = fault.bytes_first;
    }
  }
  return decision;
}

const PlannedFile* FaultPlan::Track(std::string_view name) {
  std::string key;
  // Folding ASCII case gives "a.dat" and "A.DAT" one entry, which keeps the spelling first opened.
  for (char c : name) key += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  std::unique_ptr<PlannedFile>& opened = opened_[key];
  if (!opened) opened = std::make_unique<PlannedFile>(PlannedFile{this, std::string(name)});
  return opened.get();
}

}  // namespace keldo
