#include "platform/reading_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/game_files.h"
#include "support/session.h"

namespace keldo {
namespace {

using testing::TempDir;

const char* const kNames[] = {"ZELTOR.DAT", "zeltor.dat", "ZRMaint.Dat", "OLM.12", "INALLEY.0"};

// A reading of a directory holding kNames, with a name entered and one dropped since, as a
// node's reading is when it is saved.
DirReading SampleReading(const TempDir& dir) {
  for (const char* name : kNames) testing::WriteFile(dir.path() / name, "");
  DirReading reading;
  std::optional<DirReading::Stamp> stamp = DirReading::StampOf(dir.path());
  EXPECT_TRUE(stamp && reading.Read(dir.path(), *stamp));
  reading.Enter("VOD.DAX");
  reading.Drop("OLM.12");
  return reading;
}

// What each name of a table finds in `reading`, one line per name.
std::string Lookups(const DirReading& reading) {
  std::string found;
  for (const char* name : {"ZELTOR.DAT", "zeltor.dat", "Zeltor.Dat", "zrmaint.dat", "olm.12",
                           "vod.dax", "INALLEY.0", "inalley.1"}) {
    found += std::string(name) + " -> " + std::string(reading.Find(name).value_or("(none)")) + "\n";
  }
  return found;
}

// The encoded copy with its checksum made right again after an edit, so that the edit reaches
// the checks behind the checksum's.
std::string Resealed(std::string bytes) {
  if (bytes.size() >= ReadingFile::kHeaderSize) {
    const uint64_t checksum = ReadingFile::ChecksumOf(bytes);
    std::memcpy(bytes.data() + ReadingFile::kChecksumOffset, &checksum, sizeof(checksum));
  }
  return bytes;
}

template <typename T>
void Poke(std::string* bytes, size_t offset, T value) {
  std::memcpy(bytes->data() + offset, &value, sizeof(T));
}

// A copy loads back into the reading it was made of: every lookup finds what it found, the
// stamp is the same, the dropped name stays dropped.
TEST(ReadingFileTest, ACopyLoadsBackAsTheReadingItWasMadeOf) {
  TempDir dir;
  DirReading original = SampleReading(dir);
  const std::string bytes = ReadingFile::Encode(original);
  ASSERT_FALSE(bytes.empty());
  DirReading loaded;
  ASSERT_TRUE(ReadingFile::Decode(bytes, &loaded));
  EXPECT_EQ(Lookups(loaded), Lookups(original));
  EXPECT_EQ(loaded.size(), original.size());
  std::optional<DirReading::Stamp> stamp = DirReading::StampOf(dir.path());
  ASSERT_TRUE(stamp);
  EXPECT_TRUE(loaded.CurrentAt(*stamp));
  DirReading::Stamp saved;
  ASSERT_TRUE(ReadingFile::StampIn(bytes, &saved));
  EXPECT_EQ(saved, *stamp);
  EXPECT_EQ(ReadingFile::DeclaredSize(bytes), bytes.size());
  // Loaded, it goes on as a listed one does.
  loaded.Enter("ZPA.DAX");
  loaded.Drop("zeltor.dat");
  EXPECT_EQ(std::string(loaded.Find("zpa.dax").value_or("")), "ZPA.DAX");
  EXPECT_EQ(std::string(loaded.Find("zeltor.dat").value_or("")), "ZELTOR.DAT");
  // An empty directory's reading is a copy too.
  TempDir empty;
  DirReading none;
  ASSERT_TRUE(none.Read(empty.path(), *DirReading::StampOf(empty.path())));
  DirReading loaded_none;
  ASSERT_TRUE(ReadingFile::Decode(ReadingFile::Encode(none), &loaded_none));
  EXPECT_EQ(loaded_none.size(), 0u);
}

// A reading that cannot be saved makes no copy: one never listed has no stamp to be current at,
// and no Linux name is longer than 255 bytes.
TEST(ReadingFileTest, NoCopyOfAReadingWithoutAStampOrWithANameTooLong) {
  DirReading never;
  EXPECT_TRUE(ReadingFile::Encode(never).empty());
  TempDir dir;
  DirReading reading = SampleReading(dir);
  reading.Enter(std::string(256, 'A'));
  EXPECT_TRUE(ReadingFile::Encode(reading).empty());
}

// A copy cut short at any length is refused, and the reading it was to replace is left as it
// was.
TEST(ReadingFileTest, EveryTruncatedCopyIsRefused) {
  TempDir dir;
  const std::string bytes = ReadingFile::Encode(SampleReading(dir));
  TempDir other;
  testing::WriteFile(other.path() / "KEPT.DAT", "");
  DirReading reading;
  ASSERT_TRUE(reading.Read(other.path(), *DirReading::StampOf(other.path())));
  for (size_t length = 0; length < bytes.size(); ++length) {
    ASSERT_FALSE(ReadingFile::Decode(bytes.substr(0, length), &reading)) << length;
    ASSERT_FALSE(ReadingFile::Decode(Resealed(bytes.substr(0, length)), &reading)) << length;
  }
  EXPECT_EQ(reading.size(), 1u);
  EXPECT_TRUE(reading.Find("kept.dat").has_value());
}

// A copy damaged or made to mislead is refused whatever it claims: each edit below is resealed
// (its checksum made right) so that the check behind the checksum's must catch it; one more
// is a single byte changed and not resealed.
TEST(ReadingFileTest, DamagedAndHostileCopiesAreRefused) {
  TempDir dir;
  const std::string good = ReadingFile::Encode(SampleReading(dir));
  ASSERT_FALSE(good.empty());
  uint32_t count;
  std::memcpy(&count, good.data() + 12, sizeof(count));
  ASSERT_EQ(count, 5u);  // ZELTOR.DAT, zeltor.dat, ZRMaint.Dat, INALLEY.0, VOD.DAX
  const size_t hashes = ReadingFile::kHeaderSize;
  const size_t lengths = hashes + 8 * count;
  struct Case {
    const char* what;
    std::function<void(std::string*)> edit;
  };
  const Case cases[] = {
      {"another magic", [](std::string* b) { (*b)[0] = 'K'; }},
      {"another version", [](std::string* b) { Poke<uint32_t>(b, 8, 2); }},
      {"a count one too many", [&](std::string* b) { Poke<uint32_t>(b, 12, count + 1); }},
      {"a count one too few", [&](std::string* b) { Poke<uint32_t>(b, 12, count - 1); }},
      {"a count beyond any size", [](std::string* b) { Poke<uint32_t>(b, 12, 0xFFFFFFFFu); }},
      {"the names a byte longer than they are",
       [](std::string* b) {
         uint64_t names;
         std::memcpy(&names, b->data() + 64, sizeof(names));
         Poke<uint64_t>(b, 64, names + 1);
       }},
      {"names beyond any size", [](std::string* b) { Poke<uint64_t>(b, 64, uint64_t{1} << 63); }},
      {"a name of no length", [&](std::string* b) { (*b)[lengths] = 0; }},
      {"a name longer than the names",
       [&](std::string* b) { (*b)[lengths + count - 1] = static_cast<char>(255); }},
      {"the hashes out of order", [&](std::string* b) { Poke<uint64_t>(b, hashes, ~uint64_t{0}); }},
      {"a byte more at the end", [](std::string* b) { b->push_back('x'); }},
      {"the copy twice over", [](std::string* b) { b->append(*b); }},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    c.edit(&bytes);
    DirReading reading;
    EXPECT_FALSE(ReadingFile::Decode(Resealed(bytes), &reading)) << c.what;
    EXPECT_EQ(reading.size(), 0u) << c.what;
  }
  // Any one byte changed, anywhere, and not resealed: the checksum tells.
  for (size_t at = 0; at < good.size(); ++at) {
    std::string bytes = good;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
    DirReading reading;
    ASSERT_FALSE(ReadingFile::Decode(bytes, &reading)) << at;
  }
}

// A copy of a directory of thousands of names loads back whole, every name found.
TEST(ReadingFileTest, ACopyOfThousandsOfNamesLoadsWhole) {
  TempDir dir;
  for (int n = 0; n < 3000; ++n) testing::WriteFile(dir.path() / ("OLM." + std::to_string(n)), "");
  DirReading reading;
  ASSERT_TRUE(reading.Read(dir.path(), *DirReading::StampOf(dir.path())));
  const std::string bytes = ReadingFile::Encode(reading);
  DirReading loaded;
  ASSERT_TRUE(ReadingFile::Decode(bytes, &loaded));
  ASSERT_EQ(loaded.size(), 3000u);
  for (int n = 0; n < 3000; ++n) {
    const std::string name = "olm." + std::to_string(n);
    ASSERT_EQ(std::string(loaded.Find(name).value_or("")), "OLM." + std::to_string(n));
  }
  EXPECT_FALSE(loaded.Find("OLM.3000").has_value());
}

}  // namespace
}  // namespace keldo
