// A saved copy of a directory's reading: any bytes never crash the loader nor make the reading
// it fills reach outside its names, and a copy it takes is the very copy the reading saves again.
// Each input is tried as it is and with its checksum made right, so the checks behind the
// checksum's are reached too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/dir_reading.h"
#include "platform/reading_file.h"

namespace {

void Try(const std::string& bytes) {
  keldo::DirReading reading;
  if (!keldo::ReadingFile::Decode(bytes, &reading)) {
    if (reading.size() != 0) std::abort();  // a refused copy leaves the reading as it was
    return;
  }
  if (keldo::ReadingFile::Encode(reading) != bytes) std::abort();
  // Lookups, and the changes a node makes, on what was loaded.
  for (std::string_view name : {"ZELTOR.DAT", "zeltor.dat", "VOD.DAX", "a", ""}) {
    if (std::optional<std::string_view> found = reading.Find(name)) {
      if (found->size() != name.size()) std::abort();
    }
  }
  reading.Enter("VOD.DAX");
  reading.Drop("zeltor.dat");
  if (!reading.Find("vod.dax")) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  Try(bytes);
  if (bytes.size() >= keldo::ReadingFile::kHeaderSize) {
    const uint64_t checksum = keldo::ReadingFile::ChecksumOf(bytes);
    std::memcpy(bytes.data() + keldo::ReadingFile::kChecksumOffset, &checksum, sizeof(checksum));
    Try(bytes);
  }
  return 0;
}
