#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dir_reading.h"

namespace keldo {

/// A directory's reading as a saved copy holds it (platform/reading_store.h): the stamp the
/// reading was current at, and its names with their index, in the order the reading keeps them,
/// so that loading is a copy and a check, not a sort or a hash of every name.
///
/// Layout, in the machine's own byte order (the copy never leaves the machine that wrote it; a
/// copy of another order or version fails the check of its first 16 bytes):
///
///   offset  width        field
///   0       8            magic "keldoDR\n"
///   8       4            version (1)
///   12      4            count: the number of names
///   16      8            the directory's device
///   24      8            its inode
///   32      8, 8         its modification time: seconds, nanoseconds
///   48      8, 8         its change time: seconds, nanoseconds
///   64      8            the bytes of all names together
///   72      8            checksum of every byte of the file but these eight
///   80      8 x count    each name's hash (DirReading's, of the name folded to upper case),
///                        in the index's order: never decreasing
///   ...     1 x count    each name's length, 1..255, in the same order
///   ...                  the names one after another, in the same order
///
/// Nothing else follows.  Loading checks every size and count against the bytes there are, the
/// order of the hashes and the checksum, so a copy cut short, grown, damaged or written by
/// something else is refused; it is never trusted for the memory it makes the reading use.
class ReadingFile {
 public:
  static constexpr size_t kHeaderSize = 80;
  static constexpr size_t kChecksumOffset = 72;
  /// No copy larger than this is written or read: a directory of a million names fits.
  static constexpr size_t kLimit = size_t{64} << 20;

  /// The reading's bytes; empty when it cannot be saved (a name longer than 255 bytes, none of
  /// which a Linux directory holds, or a copy beyond the limit).
  static std::string Encode(const DirReading& reading);
  /// The stamp `bytes` were saved at, read from the header alone; false when the header is not
  /// one of this version's.
  static bool StampIn(std::string_view bytes, DirReading::Stamp* stamp);
  /// The size of the whole copy whose header (kHeaderSize bytes at least) is `header`, as the
  /// header says it; 0 when no copy within the limit is so large.
  static size_t DeclaredSize(std::string_view header);
  /// Replaces `reading` with the one `bytes` hold; false (and `reading` untouched) when they are
  /// not a sound copy.
  static bool Decode(std::string_view bytes, DirReading* reading);
  /// The checksum of `bytes` as the header's field holds it (its own eight bytes left out).
  static uint64_t ChecksumOf(std::string_view bytes);
};

}  // namespace keldo
