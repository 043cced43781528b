// keldo-admin check: the file system a game directory is on, found in the mount table.
#include "check_mount.h"

#include <gtest/gtest.h>

#include <string>

#include "support/case_name.h"

namespace keldo {
namespace {

// A machine's mount table: the root on ext4, a GlusterFS volume and an sshfs mount side by
// side, a path with a blank in it, and a second mount over the first at /srv/zeltor.
constexpr std::string_view kTable =
    "22 1 254:1 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
    "73 22 0:50 / /srv/glu rw,relatime shared:40 - fuse.glusterfs 10.0.0.1:/keldo "
    "rw,user_id=0,group_id=0,default_permissions,allow_other,max_read=131072\n"
    "74 22 0:51 / /srv/ssh rw,nosuid,nodev,relatime - fuse.sshfs bbs@host:/srv/zeltor "
    "rw,user_id=0,group_id=0\n"
    "75 22 0:52 / /srv/my\\040game rw - fuse.sshfs bbs@host:/g rw\n"
    "76 22 0:53 / /srv/nfs rw - nfs4 server:/export rw,vers=4.2,actimeo=0\n"
    "77 22 0:54 / /srv/zeltor rw - ext4 /dev/vdb rw\n"
    "78 77 0:55 / /srv/zeltor rw - fuse.glusterfs 10.0.0.2:/other rw\n";

struct MountCase {
  std::string name;
  std::string device, path;
  std::string point, type, source;  // the entry found; an empty type: none
};

class MountHoldingTest : public ::testing::TestWithParam<MountCase> {};

TEST_P(MountHoldingTest, FindsTheFileSystemThatHoldsThePath) {
  const MountCase& c = GetParam();
  std::optional<admin::MountEntry> entry = admin::MountHolding(kTable, c.device, c.path);
  if (c.type.empty()) {
    EXPECT_FALSE(entry.has_value());
    return;
  }
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->point, c.point);
  EXPECT_EQ(entry->type, c.type);
  EXPECT_EQ(entry->source, c.source);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MountHoldingTest,
    ::testing::Values(MountCase{"TheRoot", "254:1", "/var/zeltor", "/", "ext4", "/dev/vda"},
                      MountCase{"AGlusterVolume", "0:50", "/srv/glu/game", "/srv/glu",
                                "fuse.glusterfs", "10.0.0.1:/keldo"},
                      MountCase{"TheMountPointItself", "0:51", "/srv/ssh", "/srv/ssh", "fuse.sshfs",
                                "bbs@host:/srv/zeltor"},
                      MountCase{"ABlankInThePath", "0:52", "/srv/my game/zeltor", "/srv/my game",
                                "fuse.sshfs", "bbs@host:/g"},
                      // /srv/glusterfs is not under /srv/glu, whatever the device says.
                      MountCase{"APrefixOfANameIsNotAParent", "0:50", "/srv/glusterfs", "", "", ""},
                      MountCase{"TheLaterMountOverTheSamePoint", "0:55", "/srv/zeltor",
                                "/srv/zeltor", "fuse.glusterfs", "10.0.0.2:/other"},
                      MountCase{"ADeviceNotInTheTable", "9:9", "/srv/glu", "", "", ""}),
    testing::CaseName<MountCase>);

struct VerdictCase {
  std::string name;
  admin::MountEntry mount;
  std::string problem;  // a part of the one problem's line; empty: none
  std::string note;     // a part of the one note; empty: none
};

class CheckMountTest : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(CheckMountTest, SaysWhatTheFileSystemNeeds) {
  const VerdictCase& c = GetParam();
  admin::CheckFindings findings;
  admin::CheckMount(c.mount, "/srv/zeltor", findings);
  ASSERT_EQ(findings.problems.size(), c.problem.empty() ? 0u : 1u);
  if (!c.problem.empty()) {
    EXPECT_NE(findings.problems[0].find(c.problem), std::string::npos) << findings.problems[0];
  }
  ASSERT_EQ(findings.notes.size(), c.note.empty() ? 0u : 1u);
  if (!c.note.empty()) {
    EXPECT_NE(findings.notes[0].find(c.note), std::string::npos) << findings.notes[0];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CheckMountTest,
    ::testing::Values(
        VerdictCase{"SshfsIsRefused",
                    {"/srv", "fuse.sshfs", "bbs@host:/g"},
                    "sshfs is not safe for a game directory",
                    ""},
        VerdictCase{"GlusterNamesTheClientsOptions",
                    {"/srv", "fuse.glusterfs", "10.0.0.1:/keldo"},
                    "",
                    "-o entry-timeout=0,attribute-timeout=0,negative-timeout=0,"
                    "direct-io-mode=enable"},
        VerdictCase{"GlusterSaysTheOptionsAreNotVisible",
                    {"/srv", "fuse.glusterfs", "10.0.0.1:/keldo"},
                    "",
                    "the client's options do not show in /proc/self/mountinfo"},
        VerdictCase{"GlusterNamesTheVolumesCaches",
                    {"/srv", "fuse.glusterfs", "10.0.0.1:/keldo"},
                    "",
                    "performance.stat-prefetch, open-behind, write-behind, quick-read, "
                    "io-cache, read-ahead, readdir-ahead and nl-cache off"},
        VerdictCase{
            "NfsIsNotMeasured", {"/srv", "nfs4", "server:/export"}, "", "has not been measured"},
        VerdictCase{"ALocalFileSystemSaysNothing", {"/", "ext4", "/dev/vda"}, "", ""},
        // A FUSE file system of another kind is not taken for a network one on a guess.
        VerdictCase{"AnotherFuseFileSystemSaysNothing", {"/srv", "fuse.bindfs", "/x"}, "", ""}),
    testing::CaseName<VerdictCase>);

}  // namespace
}  // namespace keldo
