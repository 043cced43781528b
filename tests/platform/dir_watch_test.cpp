#include "platform/dir_watch.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dir_reading.h"
#include "support/game_files.h"
#include "support/session.h"

namespace keldo {
namespace {

using testing::TempDir;
using Drained = DirWatch::Drained;

constexpr int kWd = 1;

// One raw event as read(2) gives it: the header, then the name padded with NULs to `padded`
// bytes (at least the name and its NUL, a whole header's multiple as the kernel pads it).
std::string RawEvent(int wd, uint32_t mask, const std::string& name = "", size_t padded = 0) {
  if (!name.empty() && padded == 0) padded = (name.size() + 1 + 15) / 16 * 16;
  struct inotify_event header {};
  header.wd = wd;
  header.mask = mask;
  header.len = static_cast<uint32_t>(padded);
  std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
  std::string tail = name;
  tail.resize(padded, '\0');
  return bytes + tail;
}

std::string Found(const DirReading& reading, std::string_view name) {
  return std::string(reading.Find(name).value_or("(none)"));
}

// What a buffer of raw events does to a reading that holds ZELTOR.DAT and OLM.1: each name event
// sets its name present or absent (the last one of a name wins), an overflow says the reading
// must be listed anew, the directory's own end says the watch is gone, and events of another
// watch or without a name change nothing.
TEST(DirWatchTest, RawEventsEnterTheirNamesOrSayTheReadingIsLost) {
  const struct {
    const char* what;
    std::string events;
    Drained result;
    std::vector<std::pair<std::string, std::string>> finds;  // name, entry it finds
  } cases[] = {
      {"nothing", "", Drained::kNothing, {{"ZELTOR.DAT", "ZELTOR.DAT"}}},
      {"a name created",
       RawEvent(kWd, IN_CREATE, "zpa.dat"),
       Drained::kApplied,
       {{"ZPA.DAT", "zpa.dat"}}},
      {"a directory created",
       RawEvent(kWd, IN_CREATE | IN_ISDIR, "Sub"),
       Drained::kApplied,
       {{"SUB", "Sub"}}},
      {"a name removed",
       RawEvent(kWd, IN_DELETE, "ZELTOR.DAT"),
       Drained::kApplied,
       {{"zeltor.dat", "(none)"}}},
      {"a name removed in another spelling than the reading's stays",
       RawEvent(kWd, IN_DELETE, "zeltor.dat"),
       Drained::kApplied,
       {{"zeltor.dat", "ZELTOR.DAT"}}},
      {"a rename to another spelling",
       RawEvent(kWd, IN_MOVED_FROM, "ZELTOR.DAT") + RawEvent(kWd, IN_MOVED_TO, "Zeltor.Dat"),
       Drained::kApplied,
       {{"ZELTOR.DAT", "Zeltor.Dat"}}},
      {"created and removed again: the last wins",
       RawEvent(kWd, IN_CREATE, "OLM.X") + RawEvent(kWd, IN_DELETE, "OLM.X"),
       Drained::kApplied,
       {{"OLM.X", "(none)"}}},
      {"removed and created again: the last wins",
       RawEvent(kWd, IN_DELETE, "OLM.1") + RawEvent(kWd, IN_CREATE, "OLM.1"),
       Drained::kApplied,
       {{"OLM.1", "OLM.1"}}},
      {"a created name the reading holds already",
       RawEvent(kWd, IN_CREATE, "OLM.1"),
       Drained::kApplied,
       {{"OLM.1", "OLM.1"}}},
      {"a name of the longest length",
       RawEvent(kWd, IN_CREATE, std::string(255, 'N'), 256),
       Drained::kApplied,
       {{std::string(255, 'n'), std::string(255, 'N')}}},
      {"an event of another watch",
       RawEvent(kWd + 1, IN_DELETE, "ZELTOR.DAT"),
       Drained::kNothing,
       {{"ZELTOR.DAT", "ZELTOR.DAT"}}},
      {"an event without a name", RawEvent(kWd, IN_CREATE), Drained::kNothing, {}},
      {"an overflow", RawEvent(-1, IN_Q_OVERFLOW), Drained::kLost, {}},
      {"events, then an overflow",
       RawEvent(kWd, IN_CREATE, "zpa.dat") + RawEvent(-1, IN_Q_OVERFLOW),
       Drained::kLost,
       {{"ZPA.DAT", "zpa.dat"}}},
      {"the directory removed",
       RawEvent(kWd, IN_DELETE_SELF) + RawEvent(kWd, IN_IGNORED) + RawEvent(-1, IN_Q_OVERFLOW),
       Drained::kGone,
       {}},
      {"the directory moved", RawEvent(kWd, IN_MOVE_SELF), Drained::kGone, {}},
      {"the file system unmounted", RawEvent(kWd, IN_UNMOUNT), Drained::kGone, {}},
      {"the watch taken away", RawEvent(kWd, IN_IGNORED), Drained::kGone, {}},
      {"an event cut short is not read",
       RawEvent(kWd, IN_CREATE, "zpa.dat").substr(0, sizeof(struct inotify_event) + 2),
       Drained::kNothing,
       {{"ZPA.DAT", "(none)"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DirReading reading;
    reading.Enter("ZELTOR.DAT");
    reading.Enter("OLM.1");
    EXPECT_EQ(DirWatch::Apply(c.events, kWd, reading), c.result);
    for (const auto& [name, entry] : c.finds) {
      EXPECT_EQ(Found(reading, name), entry) << name;
    }
  }
}

// Only a file system whose every change this kernel makes itself is watched: not another
// machine's, nor one served by a program (FUSE: GlusterFS, sshfs).
TEST(DirWatchTest, OnlyALocalFileSystemIsWatched) {
  const struct {
    const char* what;
    int64_t type;
    bool local;
  } cases[] = {
      {"ext4", 0xEF53, true},      {"xfs", 0x58465342, true},       {"btrfs", 0x9123683E, true},
      {"tmpfs", 0x01021994, true}, {"overlayfs", 0x794C7630, true}, {"NFS", 0x6969, false},
      {"CIFS", 0xFF534D42, false}, {"SMB2", 0xFE534D42, false},     {"SMB", 0x517B, false},
      {"FUSE", 0x65735546, false}, {"Ceph", 0x00C36400, false},     {"9p", 0x01021997, false},
      {"AFS", 0x5346414F, false},  {"Coda", 0x73757245, false},     {"Lustre", 0x0BD00BD0, false},
      {"GFS2", 0x01161970, false}, {"OCFS2", 0x7461636F, false},
  };
  for (const auto& c : cases) EXPECT_EQ(DirWatch::Local(c.type), c.local) << c.what;
}

// A watch on a real directory: what other programs change is entered at the next drain, a
// drain with nothing queued says so, and a stopped watch can be taken up again.  One the
// kernel refuses stays down until it is stopped; one it cannot give at all is never tried again.
TEST(DirWatchTest, AWatchEntersWhatOthersChangeUntilItIsStopped) {
  TempDir dir;
  testing::WriteFile(dir.path() / "ZELTOR.DAT", "");
  DirReading reading;
  std::optional<DirReading::Stamp> stamp = DirReading::StampOf(dir.path());
  ASSERT_TRUE(stamp.has_value());
  DirWatch watch;
  ASSERT_TRUE(watch.Start(dir.path()));
  ASSERT_TRUE(reading.Read(dir.path(), *stamp));
  EXPECT_EQ(watch.Drain(reading), Drained::kNothing);

  testing::WriteFile(dir.path() / "olm.5", "");
  std::filesystem::rename(dir.path() / "ZELTOR.DAT", dir.path() / "zeltor.dat");
  EXPECT_EQ(watch.Drain(reading), Drained::kApplied);
  EXPECT_EQ(Found(reading, "OLM.5"), "olm.5");
  EXPECT_EQ(Found(reading, "ZELTOR.DAT"), "zeltor.dat");
  EXPECT_EQ(reading.size(), 2u);
  // More events than one read takes.
  for (int i = 0; i < 100; ++i) testing::WriteFile(dir.path() / ("SATM." + std::to_string(i)), "");
  EXPECT_EQ(watch.Drain(reading), Drained::kApplied);
  EXPECT_EQ(reading.size(), 102u);
  EXPECT_EQ(watch.Drain(reading), Drained::kNothing);

  watch.Stop();
  EXPECT_FALSE(watch.up());
  testing::WriteFile(dir.path() / "zpa.dat", "");
  EXPECT_EQ(watch.Drain(reading), Drained::kGone);  // nothing watched in between
  EXPECT_EQ(Found(reading, "ZPA.DAT"), "(none)");
  ASSERT_TRUE(watch.Start(dir.path()));
  std::filesystem::remove(dir.path() / "zpa.dat");
  EXPECT_EQ(watch.Drain(reading), Drained::kApplied);
  watch.Stop();

  DirWatch refused;
  EXPECT_FALSE(refused.Start(dir.path(), EMFILE));
  EXPECT_FALSE(refused.Start(dir.path()));  // not again before it is stopped
  refused.Stop();
  EXPECT_TRUE(refused.Start(dir.path()));
  DirWatch never;
  EXPECT_FALSE(never.Start(dir.path(), ENOSYS));
  never.Stop();
  EXPECT_FALSE(never.Start(dir.path()));
  EXPECT_FALSE(DirWatch().Start(dir.path() / "missing"));

  // The directory itself removed: the watch is gone.
  DirWatch gone;
  const std::filesystem::path sub = dir.path() / "sub";
  std::filesystem::create_directory(sub);
  ASSERT_TRUE(gone.Start(sub));
  std::filesystem::remove(sub);
  EXPECT_EQ(gone.Drain(reading), Drained::kGone);
  EXPECT_FALSE(gone.up());
}

}  // namespace
}  // namespace keldo
