#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace keldo {

/// Where a run-time error happened: two 16-bit numbers shown as segment and offset in the error
/// log.  The segment identifies the source file, the offset is the line.
struct ErrorLocation {
  uint16_t segment = 0;
  uint16_t offset = 0;
};

/// The one way out of a visit.  `EndModule` and `RunTimeError` throw it; `RunModule` catches it
/// and runs the exit chain.  Nothing else in the program throws.
struct ModuleEnd {
  ModuleEnd() = default;
  // Not an aggregate, so that ends made without a cause ({code, error, where}) need not name it.
  ModuleEnd(int end_code, bool is_run_time_error, ErrorLocation location, std::string why = {})
      : code(end_code), run_time_error(is_run_time_error), where(location), cause(std::move(why)) {}

  int code = 0;
  bool run_time_error = false;
  ErrorLocation where;
  /// What ended the visit, in words for the sysop ("time limit", "ZELTOR.DAT: Permission
  /// denied", "parameter 6 (minutes) 40000 out of range -32768..32767"), given where the end is
  /// raised; empty when the place says nothing.  It goes to the sysop's log and, for an error, to
  /// the local screen; never to the caller or into KELDO.ERR.
  std::string cause;
};

/// Ends the module with `code` (0 for every normal end, 11 for a file that cannot be opened),
/// `cause` saying why.
[[noreturn]] void EndModule(int code, std::string cause = {});

/// Ends the module with run-time error `code` (201 value out of range, 100 read past end of
/// file, 101 write error, 103 file not open), `cause` saying what failed.
/// The failing place is taken from the call site.
[[noreturn]] void RunTimeError(int code, std::string cause = {},
                               const char* file = __builtin_FILE(), int line = __builtin_LINE());

/// The location pair for a place in the source.
ErrorLocation LocationOf(const char* file, int line);

}  // namespace keldo
