#include "platform/reading_file.h"

#include <cstring>
#include <vector>

namespace keldo {
namespace {

constexpr char kMagic[8] = {'k', 'e', 'l', 'd', 'o', 'D', 'R', '\n'};
constexpr uint32_t kVersion = 1;
constexpr size_t kMaxName = 255;  // NAME_MAX: no Linux directory holds a longer name
constexpr size_t kHashWidth = 8;
constexpr size_t kLengthWidth = 1;

template <typename T>
void Put(std::string* out, T value) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  out->append(bytes, sizeof(T));
}

template <typename T>
T Get(std::string_view bytes, size_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

uint64_t RotateLeft(uint64_t value, int bits) {
  return (value << bits) | (value >> (64 - bits));
}

}  // namespace

uint64_t ReadingFile::ChecksumOf(std::string_view bytes) {
  // Four lanes of multiply-rotate over the 8-byte words (word i into lane i % 4), kept in
  // registers so the multiplications overlap: a copy of 5,000 names (about 100 KB) is checked in
  // a few microseconds.  Not a defence against anyone (the cache is this user's own), only
  // against a copy damaged or written by another version of the program.
  constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87u;
  constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Fu;
  auto mix = [](uint64_t lane, uint64_t word) { return RotateLeft(lane ^ word, 31) * kPrime1; };
  uint64_t lanes[4] = {kPrime1, kPrime2, ~kPrime1, ~kPrime2};
  const size_t words = bytes.size() / 8;
  constexpr size_t kChecksumWord = kChecksumOffset / 8;
  size_t i = 0;
  // The header's words one by one, its checksum field taken as 0.
  for (; i < words && i < kHeaderSize / 8; ++i) {
    lanes[i & 3] = mix(lanes[i & 3], i == kChecksumWord ? 0 : Get<uint64_t>(bytes, i * 8));
  }
  uint64_t a = lanes[0], b = lanes[1], c = lanes[2], d = lanes[3];
  static_assert(kHeaderSize % 32 != 0 && (kHeaderSize / 8) % 4 == 2);
  // From word 10 on, lane i % 4 is c, d, a, b in turn.
  for (; i + 4 <= words; i += 4) {
    c = mix(c, Get<uint64_t>(bytes, i * 8));
    d = mix(d, Get<uint64_t>(bytes, i * 8 + 8));
    a = mix(a, Get<uint64_t>(bytes, i * 8 + 16));
    b = mix(b, Get<uint64_t>(bytes, i * 8 + 24));
  }
  lanes[0] = a;
  lanes[1] = b;
  lanes[2] = c;
  lanes[3] = d;
  for (; i < words; ++i) lanes[i & 3] = mix(lanes[i & 3], Get<uint64_t>(bytes, i * 8));
  uint64_t tail = 0;
  std::memcpy(&tail, bytes.data() + words * 8, bytes.size() - words * 8);
  uint64_t hash = static_cast<uint64_t>(bytes.size()) * kPrime2;
  for (uint64_t lane : lanes) hash = RotateLeft(hash ^ lane, 27) * kPrime1 + kPrime2;
  hash = RotateLeft(hash ^ tail, 27) * kPrime1;
  hash ^= hash >> 33;
  hash *= kPrime2;
  hash ^= hash >> 29;
  return hash;
}

std::string ReadingFile::Encode(const DirReading& reading) {
  if (!reading.stamp_) return {};
  const DirReading::Stamp& stamp = *reading.stamp_;
  size_t names_size = 0;
  for (const DirReading::Entry& entry : reading.index_) {
    if (entry.length == 0 || entry.length > kMaxName) return {};
    names_size += entry.length;
  }
  const size_t count = reading.index_.size();
  const size_t total = kHeaderSize + count * (kHashWidth + kLengthWidth) + names_size;
  if (total > kLimit) return {};
  std::string out;
  out.reserve(total);
  out.append(kMagic, sizeof(kMagic));
  Put<uint32_t>(&out, kVersion);
  Put<uint32_t>(&out, static_cast<uint32_t>(count));
  Put<uint64_t>(&out, static_cast<uint64_t>(stamp.device));
  Put<uint64_t>(&out, static_cast<uint64_t>(stamp.inode));
  Put<int64_t>(&out, stamp.modified_seconds);
  Put<int64_t>(&out, stamp.modified_nanoseconds);
  Put<int64_t>(&out, stamp.changed_seconds);
  Put<int64_t>(&out, stamp.changed_nanoseconds);
  Put<uint64_t>(&out, static_cast<uint64_t>(names_size));
  Put<uint64_t>(&out, 0);  // the checksum, filled in last
  for (const DirReading::Entry& entry : reading.index_) Put<uint64_t>(&out, entry.hash);
  for (const DirReading::Entry& entry : reading.index_) {
    out.push_back(static_cast<char>(static_cast<uint8_t>(entry.length)));
  }
  // The names packed in the index's order (dropped ones left out), so that the places need not
  // be saved: each name follows the one before it.
  for (const DirReading::Entry& entry : reading.index_) out.append(reading.NameOf(entry));
  const uint64_t checksum = ChecksumOf(out);
  std::memcpy(out.data() + kChecksumOffset, &checksum, sizeof(checksum));
  return out;
}

bool ReadingFile::StampIn(std::string_view bytes, DirReading::Stamp* stamp) {
  if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) != 0 ||
      Get<uint32_t>(bytes, 8) != kVersion) {
    return false;
  }
  stamp->device = static_cast<dev_t>(Get<uint64_t>(bytes, 16));
  stamp->inode = static_cast<ino_t>(Get<uint64_t>(bytes, 24));
  stamp->modified_seconds = Get<int64_t>(bytes, 32);
  stamp->modified_nanoseconds = Get<int64_t>(bytes, 40);
  stamp->changed_seconds = Get<int64_t>(bytes, 48);
  stamp->changed_nanoseconds = Get<int64_t>(bytes, 56);
  return true;
}

size_t ReadingFile::DeclaredSize(std::string_view header) {
  const uint64_t count = Get<uint32_t>(header, 12);
  const uint64_t names_size = Get<uint64_t>(header, 64);
  if (names_size > kLimit) return 0;
  const uint64_t size = kHeaderSize + count * (kHashWidth + kLengthWidth) + names_size;
  return size > kLimit ? 0 : static_cast<size_t>(size);
}

bool ReadingFile::Decode(std::string_view bytes, DirReading* reading) {
  DirReading::Stamp stamp;
  if (bytes.size() > kLimit || !StampIn(bytes, &stamp)) return false;
  const uint64_t count = Get<uint32_t>(bytes, 12);
  const uint64_t names_size = Get<uint64_t>(bytes, 64);
  // Each bound is checked before it is used in a sum, so nothing here can wrap.
  const uint64_t room = bytes.size() - kHeaderSize;
  if (names_size > room || count > (room - names_size) / (kHashWidth + kLengthWidth) ||
      count * (kHashWidth + kLengthWidth) + names_size != room) {
    return false;
  }
  if (Get<uint64_t>(bytes, kChecksumOffset) != ChecksumOf(bytes)) return false;
  const size_t hashes = kHeaderSize;
  const size_t lengths = hashes + count * kHashWidth;
  const size_t names = lengths + count * kLengthWidth;
  // Room for the names a node enters as it starts (its lock files and markers), so the first
  // of them does not move the whole index and every name to a larger place.
  constexpr size_t kRoom = 64;
  std::vector<DirReading::Entry> index;
  index.reserve(count + kRoom);
  index.resize(count);
  const char* hash_at = bytes.data() + hashes;
  const auto* length_at = reinterpret_cast<const unsigned char*>(bytes.data() + lengths);
  uint64_t offset = 0;
  uint64_t previous = 0;
  for (DirReading::Entry& entry : index) {
    uint64_t hash;
    std::memcpy(&hash, hash_at, sizeof(hash));
    hash_at += kHashWidth;
    const uint32_t length = *length_at++;
    // The index must be in the order DirReading searches it: by hash, and by place among the
    // names of one hash (which the packing gives).  A name of the wrong hash can only be missed
    // by a lookup, never mistaken for another (the lookup compares the names themselves).
    if (length == 0 || hash < previous) return false;
    entry = DirReading::Entry{hash, static_cast<uint32_t>(offset), length};
    previous = hash;
    offset += length;
  }
  if (offset != names_size) return false;
  reading->stamp_ = stamp;
  reading->names_.reserve(names_size + kRoom * 16);
  reading->names_.assign(bytes.substr(names, names_size));
  reading->dropped_ = 0;
  reading->index_ = std::move(index);
  reading->made_ = true;
  return true;
}

}  // namespace keldo
