#pragma once

#include <cstddef>
#include <cstdint>

namespace keldo {

/// Writes all of `size` bytes to `fd`, at `offset` or (negative) at the descriptor's position,
/// going on after interruptions and short writes; false on an error or a write that takes
/// nothing.
bool WriteFully(int fd, const void* data, size_t size, int64_t offset = -1);

}  // namespace keldo
