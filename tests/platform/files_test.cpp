#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/game_files.h"
#include "support/session.h"

namespace keldo {
namespace {

using testing::TempDir;

// A FIFO, a device or a directory where a data file belongs is refused at once in every mode:
// blocking in open() would hold the node, and the file's lock, for good.  (Should the open block
// again, this test hangs until ctest's time-out.)
TEST(FileTest, OnlyARegularFileOpensAndNothingElseBlocks) {
  TempDir dir;
  DataDir data(dir.path());
  ASSERT_EQ(::mkfifo((dir.path() / "VOD.DAT").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.path() / "ZR.1");
  std::filesystem::create_symlink("/dev/null", dir.path() / "ALLEY.Ans");
  std::filesystem::create_symlink("VOD.DAT", dir.path() / "OLM.3");  // a link to the FIFO
  for (const char* name : {"VOD.DAT", "ZR.1", "ALLEY.Ans", "OLM.3"}) {
    for (OpenMode mode :
         {OpenMode::kRead, OpenMode::kReadWrite, OpenMode::kCreate, OpenMode::kAppend}) {
      EXPECT_FALSE(File::Open(data, name, mode).has_value())
          << name << " in mode " << static_cast<int>(mode);
    }
  }
}

// Sysops link shared files into a node's directory: a link to a regular file is that file.
TEST(FileTest, ALinkToARegularFileIsFollowed) {
  TempDir dir;
  DataDir data(dir.path());
  testing::WriteFile(dir.path() / "shared.dat", "abc");
  std::filesystem::create_symlink("shared.dat", dir.path() / "ZELTOR.DAT");
  std::optional<File> file = File::Open(data, "zeltor.dat", OpenMode::kReadWrite);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->ReadAll(), "abc");
  EXPECT_TRUE(file->Write("d"));
  file->Close();
  EXPECT_EQ(testing::ReadFile(dir.path() / "shared.dat"), "dbc") << "written in blocking mode";
}

// A file is read whole whatever its size, and what was appended after it was opened (another
// node's message, say) is read as well.
TEST(FileTest, ReadAllReadsEveryByteUpToTheEnd) {
  TempDir dir;
  DataDir data(dir.path());
  for (size_t size :
       {size_t{0}, size_t{1}, size_t{8191}, size_t{8192}, size_t{8193}, size_t{70001}}) {
    std::string bytes;
    for (size_t i = 0; i < size; ++i) bytes += static_cast<char>('a' + i % 26);
    testing::WriteFile(dir.path() / "OLM.1", bytes);
    std::optional<File> file = File::Open(data, "OLM.1", OpenMode::kRead);
    ASSERT_TRUE(file.has_value());
    std::optional<File> writer = File::Open(data, "OLM.1", OpenMode::kAppend);
    ASSERT_TRUE(writer.has_value());
    ASSERT_TRUE(writer->Write("+more"));
    EXPECT_EQ(file->ReadAll(), bytes + "+more") << size << " bytes";
  }
}

}  // namespace
}  // namespace keldo
