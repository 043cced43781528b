#pragma once

#include <string>

namespace keldo {

class Visit;

/// The sabotage's search for a cop by part of his name: the records whose alias, without its
/// colour codes and in capitals, holds the typed text in capitals, in file order.  The player's
/// own record (the first record with his exact alias) is passed over once.
class NameSearch {
 public:
  NameSearch(Visit& visit, const std::string& typed);

  /// The index of the next matching record after `after` (-1 to start), or -1 when there is no
  /// further one.  The player's record, written when the search starts, is read back after
  /// every scan.
  int FindNext(int after);

  /// The alias of the record FindNext found last (colour codes kept, cut to 30 characters).
  const std::string& found_alias() const { return found_alias_; }

 private:
  Visit& visit_;
  std::string wanted_;
  std::string own_alias_;
  bool skip_self_ = true;
  std::string found_alias_;
};

}  // namespace keldo
