// Whether a marker's process still runs: the test's own process does, one that has ended, one
// whose pid stands for a later process and garbage do not.
#include "platform/process_identity.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

namespace keldo {
namespace {

struct Parts {
  std::string pid, start, boot, host;
};

Parts PartsOf(const std::string& identity) {
  std::istringstream in(identity);
  Parts parts;
  in >> parts.pid >> parts.start >> parts.boot >> parts.host;
  return parts;
}

std::string Join(const Parts& p) {
  return p.pid + " " + p.start + " " + p.boot + " " + p.host;
}

TEST(ProcessIdentity, OwnProcessRuns) {
  std::string own = OwnProcessIdentity();
  Parts parts = PartsOf(own);
  EXPECT_EQ(parts.pid, std::to_string(::getpid()));
  EXPECT_NE(parts.start, "0");
  EXPECT_EQ(Join(parts), own);
  EXPECT_TRUE(ProcessStillRuns(own));
}

TEST(ProcessIdentity, AnEndedProcessDoesNotRun) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  if (child == 0) {
    std::string identity = OwnProcessIdentity();
    (void)!::write(ready[1], identity.data(), identity.size());
    ::_exit(0);
  }
  ::close(ready[1]);
  char buffer[512];
  ssize_t n = ::read(ready[0], buffer, sizeof buffer);
  ::close(ready[0]);
  ASSERT_GT(n, 0);
  std::string identity(buffer, static_cast<size_t>(n));
  // Not yet waited for, it is a zombie: gone all the same.
  ::usleep(100000);
  EXPECT_FALSE(ProcessStillRuns(identity)) << identity;
  ::waitpid(child, nullptr, 0);
  EXPECT_FALSE(ProcessStillRuns(identity)) << identity;
}

TEST(ProcessIdentity, WhatDoesNotNameThisProcessExactly) {
  Parts own = PartsOf(OwnProcessIdentity());
  Parts later = own;
  later.start = std::to_string(std::stoull(own.start) + 1);  // the pid taken by a later process
  Parts rebooted = own;
  rebooted.boot = "00000000-0000-0000-0000-000000000000";
  Parts elsewhere = rebooted;
  elsewhere.host = own.host + "-other";
  EXPECT_FALSE(ProcessStillRuns(Join(later)));
  EXPECT_FALSE(ProcessStillRuns(Join(rebooted)));
  EXPECT_TRUE(ProcessStillRuns(Join(elsewhere))) << "another host's node cannot be looked at";
  for (const char* garbage : {"", "12", "x 1 b h", "-5 1 b h", "0 1 b h"}) {
    EXPECT_FALSE(ProcessStillRuns(garbage)) << garbage;
  }
  EXPECT_FALSE(ProcessStillRuns(Join(own) + " extra"));
  // Cut short or run together, as a node killed while writing its marker leaves it: not this
  // process, and never read as a shorter number.
  Parts cut = own;
  cut.start = own.start + "x";
  Parts joined = own;
  joined.pid = own.pid + "." + own.start;
  for (const Parts& parts : {cut, joined}) {
    EXPECT_FALSE(ProcessStillRuns(Join(parts))) << Join(parts);
  }
  // Blanks of any kind separate the fields, at either end too.
  EXPECT_TRUE(ProcessStillRuns("\t" + own.pid + "  " + own.start + "\t" + own.boot + " " +
                               own.host + "\n"));
}

// A marker's process as the sysop's tools show it: this one, by its pid, from the first field.
TEST(ProcessIdentity, AViewNamesTheProcessOfItsFirstField) {
  Parts own = PartsOf(OwnProcessIdentity());
  const std::filesystem::path here = std::filesystem::current_path();
  ProcessView view = ViewProcess(Join(own), here);
  EXPECT_EQ(std::to_string(view.pid), own.pid);
  EXPECT_FALSE(view.command.empty());
  EXPECT_EQ(view.works_in, std::optional<bool>(true));
  for (const char* garbage : {"", "x 1 b h", "-"}) {
    EXPECT_EQ(ViewProcess(garbage, here).pid, 0) << garbage;
  }
}

}  // namespace
}  // namespace keldo
