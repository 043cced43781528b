#pragma once

#include <cstdint>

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
  int code = 0;
  bool run_time_error = false;
  ErrorLocation where;
};

/// Ends the module with `code` (0 for every normal end, 11 for a file that cannot be opened).
[[noreturn]] void EndModule(int code);

/// Ends the module with run-time error `code` (201 value out of range, 100 read past end of
/// file, 101 write error, 103 file not open).
/// The failing place is taken from the call site.
[[noreturn]] void RunTimeError(int code, const char* file = __builtin_FILE(),
                               int line = __builtin_LINE());

/// The location pair for a place in the source.
ErrorLocation LocationOf(const char* file, int line);

}  // namespace keldo
