#pragma once

#include <cerrno>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace keldo {

/// The file operations a FaultPlan can make fail.
enum class FileOp {
  kCreate,  // DataDir::CreateExclusive, and File::Open in a mode that creates (kCreate,
            // kCreateNew, kAppend, kFresh)
  kWrite,   // File::Write, File::WriteAt
  kRename,  // DataDir::Rename, seen under the source's and the target's name
  kRemove,  // DataDir::Remove, and kFresh's removal of a file that stands
  kCheck,   // DataDir::Stands: a lock's look, before a step commits, at whether its lock file
            // is still the one it created; a fault with an errno makes the file seem replaced
  kWatch,   // a DataDir taking up its directory's watch (no name): a fault with an errno makes
            // the kernel seem to refuse it so (EMFILE, ENOSPC, ENOSYS)
  kList,    // a DataDir listing its directory (no name): a fault with an errno makes the listing
            // fail, and the reading is then current at no stamp
};

class FaultPlan;

/// A file opened through a directory with a fault plan: the plan and the file's name, for the
/// faults of its writes.
struct PlannedFile {
  FaultPlan* plan;
  std::string name;
};

/// Failures to stage in the file operations of one data directory, for tests: the nth create,
/// write, rename or remove (of any file, or of one file) fails as its system call would, with
/// an errno, so the code under test takes the path it takes on a real disk.  A `DataDir` made
/// with a plan hands it on to every `File` opened through it; the real program's has none and
/// pays one null test per operation.
///
/// The plan lives as long as the directory and every file opened through it.
class FaultPlan {
 public:
  struct Fault {
    FileOp op = FileOp::kWrite;
    /// The operation that fails: 1 for the next one of kind `op` (on `name`, when given),
    /// counted from when the fault is added.
    int nth = 1;
    /// The errno the failing call sets; 0 lets the call go ahead after `before` (to play
    /// another node at the moment of that call).
    int error = EIO;
    /// Empty: any file.  Else only operations on this name count, without regard to case.
    std::string name;
    /// A failing write first writes this many of its bytes, as a disk that fills up part way.
    size_t bytes_first = 0;
    /// Runs just before the nth operation is made (or fails): what another node does then.
    std::function<void()> before;
  };

  /// Adds a fault; several may be pending at once, each counting on its own.
  void Add(Fault fault);
  /// Adds the fault that makes the `nth` operation of kind `op` on `name` (any file when
  /// empty) fail with `error`.
  void Fail(FileOp op, std::string name, int error, int nth = 1);
  /// True once every fault added has come due.
  bool AllDue() const { return pending_.empty(); }
  /// How many operations of kind `op` the directory has made.
  int Count(FileOp op) const { return counts_[static_cast<size_t>(op)]; }
  /// Runs at every operation the directory makes, with its kind and name, before the faults
  /// are looked at: what a test watches (the stress tool times how long each lock stands).
  std::function<void(FileOp op, std::string_view name)> watch;

  /// What the plan decides for one operation.
  struct Decision {
    int error = 0;  // 0: make the real call
    size_t bytes_first = 0;
  };
  /// Counts an operation of kind `op` on `name` (and `other`, the target of a rename) and
  /// decides it: the first pending fault that comes due with it fails it.
  Decision Next(FileOp op, std::string_view name, std::string_view other = {});

  /// What a File opened through this plan's directory keeps; one per name, kept as long as
  /// the plan.
  const PlannedFile* Track(std::string_view name);

 private:
  struct Pending {
    Fault fault;
    int seen = 0;
  };
  std::vector<Pending> pending_;
  int counts_[7] = {};
  std::map<std::string, std::unique_ptr<PlannedFile>> opened_;
};

}  // namespace keldo
