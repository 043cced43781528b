#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/fault_plan.h"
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

// A file the module makes anew (a temporary copy, a marker) never writes where a planted link
// points nor into a stale file's inode: what stood under the name is removed, and the file is
// created exclusively.  Something that cannot be removed makes the open fail.
TEST(FileTest, AFreshFileReplacesWhatStoodWithoutWritingIntoIt) {
  TempDir dir;
  DataDir data(dir.path());
  const std::filesystem::path elsewhere = dir.path() / "elsewhere";
  std::filesystem::create_directory(elsewhere);
  const struct {
    const char* what;
    std::function<void()> plant;
    bool opens;
  } cases[] = {
      {"nothing there", [] {}, true},
      {"a link to a file elsewhere",
       [&] { std::filesystem::create_symlink(elsewhere / "victim", dir.path() / "TempM.1"); },
       true},
      {"a link in another spelling",
       [&] { std::filesystem::create_symlink(elsewhere / "victim", dir.path() / "tempm.1"); },
       true},
      {"a link to nothing yet",
       [&] { std::filesystem::create_symlink(elsewhere / "new", dir.path() / "TempM.1"); }, true},
      {"a stale file with a second name",
       [&] { std::filesystem::create_hard_link(elsewhere / "victim", dir.path() / "TempM.1"); },
       true},
      {"a directory", [&] { std::filesystem::create_directory(dir.path() / "TempM.1"); }, false},
  };
  for (const auto& c : cases) {
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      if (entry.path() != elsewhere) std::filesystem::remove_all(entry.path());
    }
    std::filesystem::remove(elsewhere / "new");
    testing::WriteFile(elsewhere / "victim", "keep me");
    c.plant();
    std::optional<File> file = File::Open(data, "TempM.1", OpenMode::kFresh);
    EXPECT_EQ(file.has_value(), c.opens) << c.what;
    if (file) {
      EXPECT_TRUE(file->Write("copy")) << c.what;
      file->Close();
      std::filesystem::path made = *data.Resolve("TempM.1");
      EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(made)))
          << c.what;
      EXPECT_EQ(testing::ReadFile(made), "copy") << c.what;
    }
    EXPECT_EQ(testing::ReadFile(elsewhere / "victim"), "keep me") << c.what;
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "new")) << c.what;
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
  EXPECT_EQ(file->ReadAll(100), "abc");
  EXPECT_TRUE(file->Write("d"));
  file->Close();
  EXPECT_EQ(testing::ReadFile(dir.path() / "shared.dat"), "dbc") << "written in blocking mode";
}

// An append reaches a file that stands, through a link too, and creates a missing one; it never
// creates a file where a link to nothing points (a message appended to a name someone planted
// would otherwise make that file, an ssh key file say, as the node's user).
TEST(FileTest, AnAppendCreatesNothingThroughALink) {
  TempDir dir;
  DataDir data(dir.path());
  const std::filesystem::path elsewhere = dir.path() / "elsewhere";
  std::filesystem::create_directory(elsewhere);
  testing::WriteFile(elsewhere / "news", "old ");
  std::filesystem::create_symlink(elsewhere / "news", dir.path() / "Tnews.dat");
  std::filesystem::create_symlink(elsewhere / "new", dir.path() / "OLM.3");
  const struct {
    const char* name;
    bool opens;
  } cases[] = {{"Tnews.dat", true}, {"OLM.3", false}, {"OLM.4", true}};
  for (const auto& c : cases) {
    std::optional<File> file = File::Open(data, c.name, OpenMode::kAppend);
    EXPECT_EQ(file.has_value(), c.opens) << c.name;
    if (file) {
      EXPECT_TRUE(file->Write("line")) << c.name;
    }
  }
  EXPECT_EQ(testing::ReadFile(elsewhere / "news"), "old line");
  EXPECT_FALSE(std::filesystem::exists(elsewhere / "new"));
  EXPECT_EQ(testing::ReadFile(dir.path() / "OLM.4"), "line");
}

// A file is read whole whatever its size within the limit, and what was appended after it was
// opened (another node's message, say) is read as well.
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
    EXPECT_EQ(file->ReadAll(size_t{1} << 20), bytes + "+more") << size << " bytes";
  }
}

// A file larger than the limit is refused without being read into memory, also when another
// node's append after the open took it past the limit; one of exactly the limit is read whole.
// Size answers from the open's own look at the file until something is written through it:
// then it is the file's size now, whatever was written, cut or appended.  A descriptor opened
// without blocking writes and appends as any other to a regular file.
TEST(FileTest, SizeFollowsWhatIsWrittenThroughTheFile) {
  TempDir dir;
  DataDir data(dir.path());
  const struct {
    const char* what;
    OpenMode mode;
    std::function<bool(const File&)> change;
    int64_t size;
  } cases[] = {
      {"nothing written", OpenMode::kReadWrite, [](const File&) { return true; }, 5},
      {"a record past the end", OpenMode::kReadWrite,
       [](const File& f) {
         const uint8_t bytes[4] = {1, 2, 3, 4};
         return f.WriteAt(8, bytes);
       },
       12},
      {"cut short", OpenMode::kReadWrite, [](const File& f) { return f.Truncate(2); }, 2},
      {"appended to", OpenMode::kAppend, [](const File& f) { return f.Write("678"); }, 8},
      {"made afresh", OpenMode::kCreate, [](const File& f) { return f.Write("ab"); }, 2},
  };
  for (const auto& c : cases) {
    testing::WriteFile(dir.path() / "DATA.1", "12345");
    std::optional<File> file = File::Open(data, "DATA.1", c.mode);
    ASSERT_TRUE(file.has_value()) << c.what;
    EXPECT_EQ(file->Size(), c.mode == OpenMode::kCreate ? 0 : 5) << c.what;
    ASSERT_TRUE(c.change(*file)) << c.what;
    EXPECT_EQ(file->Size(), c.size) << c.what;
    file->Close();
    EXPECT_EQ(std::filesystem::file_size(dir.path() / "DATA.1"), static_cast<uintmax_t>(c.size))
        << c.what;
  }
}

TEST(FileTest, ReadAllRefusesAFileOverItsLimit) {
  TempDir dir;
  DataDir data(dir.path());
  const struct {
    const char* what;
    int64_t size;     // the file when opened (sparse: no disk used)
    size_t appended;  // bytes another node appends after it was opened
    size_t limit;
    bool read;
  } cases[] = {
      {"exactly the limit", 8192, 0, 8192, true},
      {"one byte over", 8193, 0, 8192, false},
      {"empty when opened, appended past it", 0, 9000, 8192, false},
      {"appended up to it", 8000, 192, 8192, true},
      {"appended one byte past it", 8000, 193, 8192, false},
      {"100 GiB against 16 MiB", int64_t{100} << 30, 0, size_t{16} << 20, false},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(dir.path() / "OLM.1");
    std::optional<File> writer = File::Open(data, "OLM.1", OpenMode::kAppend);
    ASSERT_TRUE(writer.has_value());
    ASSERT_TRUE(writer->Truncate(c.size)) << c.what;
    std::optional<File> file = File::Open(data, "OLM.1", OpenMode::kRead);
    ASSERT_TRUE(file.has_value());
    if (c.appended > 0) {
      ASSERT_TRUE(writer->Write(std::string(c.appended, 'm'))) << c.what;
    }
    errno = 0;
    std::optional<std::string> bytes = file->ReadAll(c.limit);
    EXPECT_EQ(bytes.has_value(), c.read) << c.what;
    if (bytes) {
      EXPECT_EQ(bytes->size(), c.size + c.appended) << c.what;
    } else {
      EXPECT_EQ(errno, EFBIG) << c.what;
    }
  }
}

// The fault plan counts the operations of one kind on one name (in any spelling) and fails the
// nth with the errno the system call would have set; other kinds, other names and the
// operations after it go through.
TEST(FaultPlanTest, TheNthOperationOfItsKindOnItsNameFails) {
  using Step = std::function<bool(const DataDir&, const std::string& name)>;
  const struct {
    const char* what;
    FileOp op;
    Step step;
  } cases[] = {
      {"exclusive create", FileOp::kCreate,
       [](const DataDir& data, const std::string& name) {
         data.Remove(name);
         return data.CreateExclusive(name, nullptr) == DataDir::CreateResult::kCreated;
       }},
      {"open for appending", FileOp::kCreate,
       [](const DataDir& data, const std::string& name) {
         return File::Open(data, name, OpenMode::kAppend).has_value();
       }},
      {"write", FileOp::kWrite,
       [](const DataDir& data, const std::string& name) {
         std::optional<File> file = File::Open(data, name, OpenMode::kAppend);
         return file && file->Write("x");
       }},
      {"write at", FileOp::kWrite,
       [](const DataDir& data, const std::string& name) {
         std::optional<File> file = File::Open(data, name, OpenMode::kAppend);
         const uint8_t byte = 'x';
         return file && file->WriteAt(0, {&byte, 1});
       }},
      {"rename onto it", FileOp::kRename,
       [](const DataDir& data, const std::string& name) {
         testing::WriteFile(data.path() / "new.tmp", "");
         return data.Rename("new.tmp", name);
       }},
      {"remove", FileOp::kRemove,
       [](const DataDir& data, const std::string& name) {
         testing::WriteFile(data.path() / name, "");
         return data.Remove(name) && !data.Exists(name);
       }},
  };
  for (const auto& c : cases) {
    TempDir dir;
    FaultPlan plan;
    DataDir data(dir.path(), &plan);
    plan.Fail(c.op, "olm.5", ENOSPC, 2);
    std::vector<bool> done;
    int error = 0;
    for (const char* name : {"OLM.5", "OLM.6", "OLM.5", "OLM.5"}) {
      errno = 0;
      done.push_back(c.step(data, name));
      if (!done.back()) error = errno;
    }
    EXPECT_EQ(done, (std::vector<bool>{true, true, false, true})) << c.what;
    EXPECT_EQ(error, ENOSPC) << c.what;
    EXPECT_TRUE(plan.AllDue()) << c.what;
  }
}

TEST(FaultPlanTest, AFailingWriteLetsItsFirstBytesThroughAndAHookPlaysAnotherNode) {
  TempDir dir;
  FaultPlan plan;
  DataDir data(dir.path(), &plan);
  FaultPlan::Fault torn;
  torn.op = FileOp::kWrite;
  torn.error = ENOSPC;
  torn.bytes_first = 3;
  plan.Add(torn);
  std::optional<File> file = File::Open(data, "OLM.1", OpenMode::kCreate);
  ASSERT_TRUE(file.has_value());
  EXPECT_FALSE(file->Write("abcdef"));
  file->Close();
  EXPECT_EQ(testing::ReadFile(dir.path() / "OLM.1"), "abc");

  // Another node creates the file just before this one does: the real call meets it.
  FaultPlan::Fault race;
  race.op = FileOp::kCreate;
  race.error = 0;
  race.name = "VOD.DAT";
  race.before = [&] { testing::WriteFile(dir.path() / "VOD.DAT", "theirs"); };
  plan.Add(race);
  EXPECT_FALSE(File::Open(data, "VOD.DAT", OpenMode::kCreateNew).has_value());
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(testing::ReadFile(dir.path() / "VOD.DAT"), "theirs");

  // An injected EEXIST reads as the existing file it stands for.
  plan.Fail(FileOp::kCreate, "ZELTOR.DAX", EEXIST);
  EXPECT_EQ(data.CreateExclusive("ZELTOR.DAX", nullptr), DataDir::CreateResult::kExists);
  EXPECT_EQ(plan.Count(FileOp::kCreate), 3);
  EXPECT_EQ(plan.Count(FileOp::kWrite), 1);
}

}  // namespace
}  // namespace keldo

namespace keldo {
namespace {

// What another program does to the data directory while this node has it in its kept reading:
// every lookup must see the directory as it is, a name in any spelling, without this node
// listing the directory for every name.  `before` runs once this node has looked (the reading
// is made), `outside` is the other program's change, `look` the node's next step and what it
// must find.
TEST(DataDirLookupTest, TheKeptReadingFollowsWhatOtherProgramsChange) {
  using Step = std::function<void(const std::filesystem::path& dir)>;
  using Look = std::function<void(const DataDir& data, const std::filesystem::path& dir)>;
  const struct {
    const char* what;
    Step before;
    Step outside;
    Look look;
  } cases[] = {
      {"a name created meanwhile in another spelling is found", [](auto&) {},
       [](auto& dir) { testing::WriteFile(dir / "zeltor.dat", "z"); },
       [](const DataDir& data, auto&) {
         EXPECT_TRUE(data.Exists("ZELTOR.DAT"));
         EXPECT_EQ(data.Resolve("ZELTOR.DAT")->filename(), "zeltor.dat");
       }},
      {"a name created meanwhile in its own spelling is found", [](auto&) {},
       [](auto& dir) { testing::WriteFile(dir / "OLM.5", "m"); },
       [](const DataDir& data, auto&) {
         std::optional<File> file = File::Open(data, "OLM.5", OpenMode::kRead);
         ASSERT_TRUE(file.has_value());
         EXPECT_EQ(file->ReadAll(10), "m");
       }},
      {"a lock file taken meanwhile in another spelling is not taken twice", [](auto&) {},
       [](auto& dir) { testing::WriteFile(dir / "olm.x", ""); },
       [](const DataDir& data, auto& dir) {
         EXPECT_EQ(data.CreateExclusive("OLM.X", nullptr), DataDir::CreateResult::kExists);
         EXPECT_FALSE(std::filesystem::exists(dir / "OLM.X"));
       }},
      {"an append goes to the file made meanwhile in another spelling", [](auto&) {},
       [](auto& dir) { testing::WriteFile(dir / "olm.5", "a"); },
       [](const DataDir& data, auto& dir) {
         std::optional<File> file = File::Open(data, "OLM.5", OpenMode::kAppend);
         ASSERT_TRUE(file && file->Write("b") && file->Close());
         EXPECT_EQ(testing::ReadFile(dir / "olm.5"), "ab");
         EXPECT_FALSE(std::filesystem::exists(dir / "OLM.5"));
       }},
      {"a file renamed to another spelling is found under its new name",
       [](auto& dir) { testing::WriteFile(dir / "ZELTOR.DAT", "z"); },
       [](auto& dir) { std::filesystem::rename(dir / "ZELTOR.DAT", dir / "Zeltor.Dat"); },
       [](const DataDir& data, auto&) {
         std::optional<File> file = File::Open(data, "ZELTOR.DAT", OpenMode::kReadWrite);
         ASSERT_TRUE(file.has_value());
         EXPECT_EQ(file->ReadAll(10), "z");
         EXPECT_TRUE(data.Identity("zeltor.dat").has_value());
       }},
      {"a file removed meanwhile is gone",
       [](auto& dir) { testing::WriteFile(dir / "zpa.dat", "q"); },
       [](auto& dir) { std::filesystem::remove(dir / "zpa.dat"); },
       [](const DataDir& data, auto&) {
         EXPECT_FALSE(data.Exists("ZPA.DAT"));
         EXPECT_FALSE(data.Identity("zpa.dat").has_value());
         EXPECT_FALSE(File::Open(data, "Zpa.Dat", OpenMode::kRead).has_value());
       }},
      {"a name created meanwhile and removed again is gone", [](auto&) {},
       [](auto& dir) {
         testing::WriteFile(dir / "satm.3", "");
         std::filesystem::remove(dir / "satm.3");
       },
       [](const DataDir& data, auto& dir) {
         EXPECT_FALSE(data.Exists("SATM.3"));
         std::optional<File> marker = File::Open(data, "SATM.3", OpenMode::kCreateNew);
         EXPECT_TRUE(marker.has_value());
         EXPECT_TRUE(std::filesystem::exists(dir / "SATM.3"));
       }},
  };
  for (bool watched : {true, false}) {
    for (const auto& c : cases) {
      TempDir dir;
      c.before(dir.path());
      FaultPlan plan;
      if (!watched) plan.Fail(FileOp::kWatch, "", EMFILE);
      DataDir data(dir.path(), &plan);
      EXPECT_FALSE(data.Exists("NOTHERE.DAT")) << c.what;  // the reading is made
      // A clock tick after the node's look: a directory clock that steps by ticks shows no
      // change made within the tick of the last look (HACKING, "Finding a file").
      if (!watched) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      c.outside(dir.path());
      SCOPED_TRACE(std::string(c.what) + (watched ? ", watched" : ", by the stamps"));
      c.look(data, dir.path());
      // The watch's events tell the node what changed without a listing; the stamps only that
      // something did.
      if (watched) {
        EXPECT_EQ(plan.Count(FileOp::kList), 1);
      } else {
        EXPECT_GT(plan.Count(FileOp::kList), 1);
      }
    }
  }
}

// What this node creates, renames and removes itself is in its reading at once, and a name it
// removed is gone for it too: the reading never answers from before its own change.
void OwnChangesAreFoundAtOnce(bool watched) {
  TempDir dir;
  FaultPlan plan;
  if (!watched) plan.Fail(FileOp::kWatch, "", ENOSYS);
  DataDir data(dir.path(), &plan);
  EXPECT_FALSE(data.Exists("VOD.DAX"));
  FileId id;
  ASSERT_EQ(data.CreateExclusive("VOD.DAX", &id), DataDir::CreateResult::kCreated);
  EXPECT_TRUE(data.Stands("vod.dax", id));
  EXPECT_EQ(data.CreateExclusive("Vod.Dax", nullptr), DataDir::CreateResult::kExists);
  EXPECT_TRUE(data.Remove("vod.dax"));
  EXPECT_FALSE(data.Exists("VOD.DAX"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "VOD.DAX"));
  EXPECT_EQ(data.CreateExclusive("VOD.DAX", nullptr), DataDir::CreateResult::kCreated);

  std::optional<File> temp = File::Open(data, "TempM.5", OpenMode::kFresh);
  ASSERT_TRUE(temp && temp->Write("rest") && temp->Close());
  ASSERT_TRUE(data.Rename("TEMPM.5", "OLM.5"));
  EXPECT_FALSE(data.Exists("TempM.5"));
  std::optional<File> messages = File::Open(data, "olm.5", OpenMode::kRead);
  ASSERT_TRUE(messages.has_value());
  EXPECT_EQ(messages->ReadAll(10), "rest");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"OLM.5", "VOD.DAX"}));

  // A name made by other means (the console's socket) is entered as the directory's own, and a
  // copy of the directory (the door's, of the platform's) finds it in the reading they share,
  // without reading the directory again: here the name is entered though nothing was made.
  DataDir copy = data;
  EXPECT_TRUE(data.MakeEntry("keldo-1.sock", [] { return true; }));
  EXPECT_EQ(copy.Resolve("KELDO-1.SOCK")->filename(), "keldo-1.sock");
  EXPECT_FALSE(data.MakeEntry("keldo-2.sock", [] { return false; }));
  EXPECT_FALSE(copy.Exists("keldo-2.sock"));
  // Its own changes never make it list the directory again, by the watch or by the stamps.
  EXPECT_EQ(plan.Count(FileOp::kList), 1);
}

TEST(DataDirLookupTest, ItsOwnChangesAreFoundAtOnce) {
  for (bool watched : {true, false}) {
    SCOPED_TRACE(watched ? "watched" : "by the stamps");
    OwnChangesAreFoundAtOnce(watched);
  }
}

// The watches this process holds (inotify instances).
int WatchesHeld() {
  int held = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path(), error).string() == "anon_inode:inotify") {
      ++held;
    }
  }
  return held;
}

// At rest (the node about to wait for its caller) the watch is put down, and the reading keeps
// the directory's stamp: the next lookup takes the watch up again and lists the directory only
// when it changed meanwhile.
TEST(DataDirLookupTest, AtRestTheWatchIsDownAndTheStampTellsWhatChangedMeanwhile) {
  using Step = std::function<void(const std::filesystem::path& dir)>;
  using Look = std::function<void(const DataDir& data)>;
  const struct {
    const char* what;
    Step meanwhile;
    Look look;
    int listings;  // after the first
  } cases[] = {
      {"nothing changed", [](auto&) {},
       [](const DataDir& data) {
         EXPECT_FALSE(data.Exists("ZELTOR.DAT"));
         EXPECT_TRUE(data.Exists("olm.1"));
       },
       0},
      {"its own lock file made and removed at rest", [](auto&) {},
       [](const DataDir& data) {
         ASSERT_EQ(data.CreateExclusive("VOD.DAX", nullptr), DataDir::CreateResult::kCreated);
         EXPECT_TRUE(data.Remove("VOD.DAX"));
         EXPECT_FALSE(data.Exists("vod.dax"));
       },
       0},
      {"a name created in another spelling",
       [](auto& dir) { testing::WriteFile(dir / "zeltor.dat", ""); },
       [](const DataDir& data) { EXPECT_TRUE(data.Exists("ZELTOR.DAT")); }, 1},
      {"a name removed", [](auto& dir) { std::filesystem::remove(dir / "OLM.1"); },
       [](const DataDir& data) { EXPECT_FALSE(data.Exists("olm.1")); }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    testing::WriteFile(dir.path() / "OLM.1", "");
    FaultPlan plan;
    DataDir data(dir.path(), &plan);
    const int held = WatchesHeld();
    EXPECT_FALSE(data.Exists("NOTHERE.DAT"));
    EXPECT_EQ(WatchesHeld(), held + 1);
    data.Rest();
    EXPECT_EQ(WatchesHeld(), held);
    c.meanwhile(dir.path());
    c.look(data);
    EXPECT_EQ(plan.Count(FileOp::kList), 1 + c.listings);
    // Up again, the watch follows what others change without a listing.
    EXPECT_EQ(WatchesHeld(), held + 1);
    testing::WriteFile(dir.path() / "satm.2", "");
    EXPECT_TRUE(data.Exists("SATM.2"));
    EXPECT_EQ(plan.Count(FileOp::kList), 1 + c.listings);
    data.Rest();
    data.Rest();  // at rest already
    EXPECT_EQ(WatchesHeld(), held);
  }
}

// When the kernel's queue of events overflows, the reading lacks what was lost: it is listed
// anew, and the watch goes on.
TEST(DataDirLookupTest, AnOverflowOfTheWatchListsTheDirectoryAnew) {
  int queued = 0;
  std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> queued;
  if (queued <= 0 || queued > 100000) GTEST_SKIP() << "queue of " << queued << " events";
  TempDir dir;
  FaultPlan plan;
  DataDir data(dir.path(), &plan);
  EXPECT_FALSE(data.Exists("NOTHERE.DAT"));
  for (int i = 0; i <= queued / 2; ++i) {
    testing::WriteFile(dir.path() / "olm.9", "");
    std::filesystem::remove(dir.path() / "olm.9");
  }
  testing::WriteFile(dir.path() / "zeltor.dat", "");
  EXPECT_TRUE(data.Exists("ZELTOR.DAT"));
  EXPECT_FALSE(data.Exists("OLM.9"));
  EXPECT_EQ(plan.Count(FileOp::kList), 2);
  testing::WriteFile(dir.path() / "Zpa.Dat", "");
  EXPECT_TRUE(data.Exists("ZPA.DAT"));
  EXPECT_EQ(plan.Count(FileOp::kList), 2);
}

// The directory itself moved away and another put in its place: the watch on the old one is
// gone, the new one is found by its stamp and listed, and watched from then on.
TEST(DataDirLookupTest, ADirectoryReplacedIsListedAndWatchedAnew) {
  TempDir top;
  const std::filesystem::path game = top.path() / "game";
  std::filesystem::create_directory(game);
  testing::WriteFile(game / "ZELTOR.DAT", "old");
  FaultPlan plan;
  DataDir data(game, &plan);
  EXPECT_FALSE(data.Exists("NOTHERE.DAT"));
  std::filesystem::rename(game, top.path() / "old");
  std::filesystem::create_directory(game);
  testing::WriteFile(game / "zeltor.dat", "new");
  EXPECT_FALSE(data.Exists("NOTHERE.DAT"));
  std::optional<File> file = File::Open(data, "ZELTOR.DAT", OpenMode::kRead);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->ReadAll(10), "new");
  EXPECT_EQ(plan.Count(FileOp::kList), 2);
  testing::WriteFile(game / "olm.3", "");
  EXPECT_TRUE(data.Exists("OLM.3"));
  EXPECT_EQ(plan.Count(FileOp::kList), 2);
}

}  // namespace
}  // namespace keldo
