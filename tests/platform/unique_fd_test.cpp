/*
 * Checks that a file descriptor's owner closes it or hands it on, by asking the kernel about the
 * raw number after the owner is destroyed, closed, moved from or released.
 */
#include "platform/unique_fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <utility>

namespace keldo {
namespace {

bool IsOpen(int fd) {
  // F_GETFD changes nothing and fails on a closed number; the answer misleads once a later open
  // reuses that number.
  return ::fcntl(fd, F_GETFD) != -1;
}

// A pipe's read end: a descriptor of the test's own to watch.
int NewDescriptor() {
  int ends[2];
  EXPECT_EQ(::pipe(ends), 0);
  ::close(ends[1]);
  return ends[0];
}

TEST(UniqueFdTest, ClosesWhenDestroyed) {
  int fd = NewDescriptor();
  {
    UniqueFd owner(fd);
    EXPECT_TRUE(owner.valid());
    EXPECT_EQ(owner.get(), fd);
  }
  EXPECT_FALSE(IsOpen(fd));
}

TEST(UniqueFdTest, NoneByDefaultAndAfterClose) {
  UniqueFd none;
  EXPECT_FALSE(none.valid());
  EXPECT_EQ(none.get(), -1);
  EXPECT_TRUE(none.Close());

  int fd = NewDescriptor();
  UniqueFd owner(fd);
  EXPECT_TRUE(owner.Close());
  EXPECT_FALSE(owner.valid());
  EXPECT_FALSE(IsOpen(fd));
  EXPECT_TRUE(owner.Close());  // once only
}

TEST(UniqueFdTest, MoveHandsItOn) {
  int fd = NewDescriptor();
  UniqueFd first(fd);
  UniqueFd second(std::move(first));
  EXPECT_FALSE(first.valid());  // NOLINT(bugprone-use-after-move): what is left is the point
  EXPECT_EQ(second.get(), fd);
  EXPECT_TRUE(IsOpen(fd));
}

TEST(UniqueFdTest, MoveAssignmentClosesWhatWasHeld) {
  int old_fd = NewDescriptor();
  // Opened while old_fd is still open, so the numbers differ; a reused number would make
  // IsOpen(old_fd) true below.
  int new_fd = NewDescriptor();
  UniqueFd owner(old_fd);
  owner = UniqueFd(new_fd);
  EXPECT_FALSE(IsOpen(old_fd));
  EXPECT_EQ(owner.get(), new_fd);
  EXPECT_TRUE(IsOpen(new_fd));
}

TEST(UniqueFdTest, ReleaseGivesItUpOpen) {
  int fd = NewDescriptor();
  {
    UniqueFd owner(fd);
    EXPECT_EQ(owner.Release(), fd);
    EXPECT_FALSE(owner.valid());
  }
  // The owner's destructor has already run, so closing is left to the test.
  EXPECT_TRUE(IsOpen(fd));
  ::close(fd);
}

}  // namespace
}  // namespace keldo
