#include "platform/reading_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/reading_file.h"
#include "support/game_files.h"
#include "support/session.h"

namespace keldo {
namespace {

using testing::TempDir;

// A game directory and a private cache beside it, each a test's own.
struct StoreFixture {
  TempDir root;
  std::filesystem::path game = root.path() / "game";
  std::filesystem::path cache = root.path() / "cache";
  StoreFixture() {
    std::filesystem::create_directory(game);
    for (const char* name : {"ZELTOR.DAT", "vod.dat", "ZRMaint.Dat"}) {
      testing::WriteFile(game / name, "");
    }
  }
  DirReading::Stamp Stamp() const { return DirReading::StampOf(game).value(); }
  DirReading Listed() const {
    DirReading reading;
    EXPECT_TRUE(reading.Read(game, Stamp()));
    return reading;
  }
  // A copy that names GHOST.DAT, which is not there, and lacks vod.dat, which is: what a copy
  // the stamps could not show a change to would hold.
  DirReading Misleading() const {
    DirReading reading = Listed();
    reading.Enter("GHOST.DAT");
    reading.Drop("vod.dat");
    return reading;
  }
};

std::string Found(const DirReading& reading, std::string_view name) {
  return std::string(reading.Find(name).value_or("(none)"));
}

// A saved copy is taken back at the stamp it was saved at, and only there: a name created in
// the directory since moves the stamp, and the copy is then not used.
TEST(ReadingStoreTest, ACopyIsTakenOnlyAtTheStampItWasSavedAt) {
  StoreFixture f;
  ReadingStore store(f.cache);
  ASSERT_TRUE(store.Save(f.Listed()));
  struct stat st;
  ASSERT_EQ(::stat(f.cache.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(store.CopyPath(f.Stamp()).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  DirReading loaded;
  ASSERT_TRUE(store.Load(f.Stamp(), &loaded));
  EXPECT_EQ(Found(loaded, "zeltor.dat"), "ZELTOR.DAT");
  EXPECT_EQ(Found(loaded, "VOD.DAT"), "vod.dat");
  EXPECT_TRUE(loaded.CurrentAt(f.Stamp()));
  // Nothing but the copies in the cache, nothing new in the game directory.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.cache), {}), 1);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.game), {}), 3);

  testing::WriteFile(f.game / "OLM.7", "");
  DirReading fresh;
  EXPECT_FALSE(store.Load(f.Stamp(), &fresh));
  EXPECT_EQ(fresh.size(), 0u);
  // No copy at all, or a cache not made yet: nothing loads, nothing fails.
  ReadingStore missing(f.root.path() / "no-such-cache");
  EXPECT_FALSE(missing.Load(f.Stamp(), &fresh));
}

// A cache directory that is not private to this user is not used, neither to load from nor to
// save to: a copy planted there could hide a file, and one read there would show the names.
TEST(ReadingStoreTest, ACacheThatIsNotPrivateIsNotUsed) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path& cache, const std::filesystem::path& root)> make;
  };
  const Case cases[] = {
      {"group may write", [](const auto& cache, const auto&) { ::chmod(cache.c_str(), 0770); }},
      {"others may read", [](const auto& cache, const auto&) { ::chmod(cache.c_str(), 0704); }},
      {"a symbolic link to a private directory",
       [](const auto& cache, const auto& root) {
         std::filesystem::rename(cache, root / "real");
         std::filesystem::create_directory_symlink(root / "real", cache);
       }},
      {"another user's",
       [](const auto& cache, const auto&) {
         // Only the superuser can give a directory away; anyone else tries a directory that is
         // the superuser's and private, where there is one.
         if (::geteuid() == 0) {
           ASSERT_EQ(::chown(cache.c_str(), 65534, 65534), 0);
         }
       }},
      {"a file in its place",
       [](const auto& cache, const auto&) {
         std::filesystem::remove_all(cache);
         testing::WriteFile(cache, "");
       }},
  };
  for (const Case& c : cases) {
    StoreFixture f;
    ReadingStore good(f.cache);
    ASSERT_TRUE(good.Save(f.Listed())) << c.what;
    c.make(f.cache, f.root.path());
    if (std::string(c.what) == "another user's" && ::geteuid() != 0) continue;
    ReadingStore store(f.cache);
    DirReading loaded;
    EXPECT_FALSE(store.Load(f.Stamp(), &loaded)) << c.what;
    EXPECT_EQ(loaded.size(), 0u) << c.what;
    EXPECT_FALSE(store.Save(f.Listed())) << c.what;
  }
}

// Where the cache is: the runtime directory when it is the user's, else the temporary
// directory's folder for this user; a relative path (which would be the game directory's) is
// never used.
TEST(ReadingStoreTest, TheCacheIsTheUsersRuntimeDirectoryElseTheTemporaryOne) {
  TempDir dir;
  const uid_t me = ::geteuid();
  const std::string runtime = dir.path().string();
  const std::string mine = "keldo-" + std::to_string(me);
  const std::string not_mine = me == 0 ? (dir.path() / "theirs").string() : "/";
  if (me == 0) {
    std::filesystem::create_directory(not_mine);
    ASSERT_EQ(::chown(not_mine.c_str(), 65534, 65534), 0);
  }
  const std::string a_file = (dir.path() / "file").string();
  testing::WriteFile(a_file, "");
  const struct {
    const char* xdg;
    const char* tmpdir;
    std::string cache;
  } cases[] = {
      {runtime.c_str(), "/var/tmp", runtime + "/keldo"},
      {runtime.c_str(), nullptr, runtime + "/keldo"},
      {nullptr, "/var/tmp", "/var/tmp/" + mine},
      {nullptr, nullptr, "/tmp/" + mine},
      {"", "", "/tmp/" + mine},
      {"run/user", "tmp", "/tmp/" + mine},
      {not_mine.c_str(), "/var/tmp", "/var/tmp/" + mine},
      {a_file.c_str(), nullptr, "/tmp/" + mine},
      {"/no/such/dir", nullptr, "/tmp/" + mine},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadingStore::CacheDirOf(c.xdg, c.tmpdir, me).string(), c.cache)
        << (c.xdg ? c.xdg : "(unset)") << " " << (c.tmpdir ? c.tmpdir : "(unset)");
  }
}

// Two nodes saving the same directory's copy at once, over and over, while a third loads it:
// every load finds one whole copy or the other, and no temporary file is left behind.
TEST(ReadingStoreTest, TwoSaversAtOnceLeaveOneWholeCopy) {
  StoreFixture f;
  ReadingStore first(f.cache);
  ASSERT_TRUE(first.Save(f.Listed()));
  DirReading with_extra = f.Listed();
  with_extra.Enter("EXTRA.DAT");
  const DirReading plain = f.Listed();
  std::vector<pid_t> savers;
  for (const DirReading* reading : {&plain, const_cast<const DirReading*>(&with_extra)}) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ReadingStore store(f.cache);
      bool all = true;
      for (int i = 0; i < 300; ++i) all = store.Save(*reading) && all;
      ::_exit(all ? 0 : 1);
    }
    savers.push_back(pid);
  }
  int loads = 0;
  std::vector<int> statuses;
  while (statuses.size() < savers.size()) {
    for (pid_t pid : savers) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) statuses.push_back(status);
    }
    ReadingStore store(f.cache);
    DirReading loaded;
    ASSERT_TRUE(store.Load(f.Stamp(), &loaded)) << "load " << loads;
    ASSERT_EQ(Found(loaded, "zeltor.dat"), "ZELTOR.DAT");
    ++loads;
  }
  for (int status : statuses) EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_GT(loads, 0);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(f.cache)) {
    left.push_back(entry.path().filename().string());
  }
  ASSERT_EQ(left.size(), 1u) << left.back();
  EXPECT_EQ(left[0], ReadingStore(f.cache).CopyPath(f.Stamp()).filename().string());
}

// A copy is trusted for the start-up only: at the first wait the directory is listed and the
// listing both replaces the loaded reading and is saved, so a copy that missed a change (two
// within one tick of a coarse clock) misleads one node's start-up at most.
TEST(ReadingStoreTest, TheFirstWaitReplacesALoadedCopyByAListingAndSavesIt) {
  StoreFixture f;
  ReadingStore planted(f.cache);
  ASSERT_TRUE(planted.Save(f.Misleading()));
  ReadingStore store(f.cache);
  DirReading reading;
  ASSERT_TRUE(store.LoadAtStart(f.Stamp(), &reading));
  EXPECT_EQ(Found(reading, "ghost.dat"), "GHOST.DAT");
  EXPECT_EQ(Found(reading, "vod.dat"), "(none)");
  EXPECT_FALSE(store.LoadAtStart(f.Stamp(), &reading)) << "once per run";
  store.SettleAtFirstWait(f.game, &reading);
  EXPECT_EQ(Found(reading, "ghost.dat"), "(none)");
  EXPECT_EQ(Found(reading, "VOD.DAT"), "vod.dat");
  DirReading next;
  ASSERT_TRUE(ReadingStore(f.cache).Load(f.Stamp(), &next));
  EXPECT_EQ(Found(next, "ghost.dat"), "(none)");
  EXPECT_EQ(Found(next, "VOD.DAT"), "vod.dat");
}

// At the end a reading current from this run's listing is saved as it stands (what the node
// entered itself included); one another program's change left behind is listed first.
TEST(ReadingStoreTest, TheEndSavesTheReadingTheDirectoryShows) {
  StoreFixture f;
  {
    ReadingStore store(f.cache);
    DirReading reading = f.Listed();
    store.SettleAtFirstWait(f.game, &reading);  // a listing of this run's: saved, not listed
    testing::WriteFile(f.game / "INALLEY.0", "");
    reading.Enter("INALLEY.0");
    reading.Adopt(f.Stamp());
    reading.Enter("ONLY.KEPT");  // not on the disk: shows the reading was saved unlisted
    store.SaveAtEnd(f.game, &reading);
    DirReading next;
    ASSERT_TRUE(ReadingStore(f.cache).Load(f.Stamp(), &next));
    EXPECT_EQ(Found(next, "inalley.0"), "INALLEY.0");
    EXPECT_EQ(Found(next, "only.kept"), "ONLY.KEPT");
  }
  {
    ReadingStore store(f.cache);
    DirReading reading = f.Listed();
    testing::WriteFile(f.game / "OLM.3", "");  // another program's, not in the reading
    store.SaveAtEnd(f.game, &reading);
    DirReading next;
    ASSERT_TRUE(ReadingStore(f.cache).Load(f.Stamp(), &next));
    EXPECT_EQ(Found(next, "olm.3"), "OLM.3");
  }
  {
    // A copy loaded and never checked (the caller left before the first wait) is listed
    // before it is saved again.
    ASSERT_TRUE(ReadingStore(f.cache).Save(f.Misleading()));
    ReadingStore store(f.cache);
    DirReading reading;
    ASSERT_TRUE(store.LoadAtStart(f.Stamp(), &reading));
    store.SaveAtEnd(f.game, &reading);
    DirReading next;
    ASSERT_TRUE(ReadingStore(f.cache).Load(f.Stamp(), &next));
    EXPECT_EQ(Found(next, "ghost.dat"), "(none)");
    EXPECT_EQ(Found(next, "vod.dat"), "vod.dat");
  }
}

// The game directory with a store: its first lookup takes the saved copy instead of a listing
// (the misleading copy's names show it was used), and a name the copy holds that is gone is
// found gone by the call made on it, then looked up in a listing as any vanished entry is.
TEST(ReadingStoreTest, TheDataDirectoryStartsFromTheSavedCopy) {
  StoreFixture f;
  DirReading copy = f.Listed();
  copy.Drop("ZELTOR.DAT");
  copy.Enter("Zeltor.Dat");  // the sysop renamed it since, within one tick of the clock
  ASSERT_TRUE(ReadingStore(f.cache).Save(copy));
  DataDir dir(f.game);
  dir.KeepReadingIn(std::make_shared<ReadingStore>(f.cache));
  EXPECT_EQ(dir.Resolve("ZELTOR.DAT")->filename(), "Zeltor.Dat");
  // A name missing from the copy, with the directory's stamp unchanged, is taken as missing in
  // other spellings; a create in its own spelling is made as spelt.
  FileId id;
  EXPECT_EQ(dir.CreateExclusive("VOD.DAX", &id), DataDir::CreateResult::kCreated);
  EXPECT_TRUE(dir.Exists("zeltor.dat"));  // Zeltor.Dat is gone: a listing finds ZELTOR.DAT
  EXPECT_EQ(dir.Resolve("zeltor.dat")->filename(), "ZELTOR.DAT");
  // Without a store nothing is loaded or saved.
  DataDir plain(f.game);
  plain.SettleReading();
  plain.SaveReading();
  EXPECT_EQ(plain.Resolve("zeltor.dat")->filename(), "ZELTOR.DAT");
}

}  // namespace
}  // namespace keldo
