// The system log's socket: a line handed over as syslog(3) hands it, and a clear answer (never
// a hang) when no daemon takes it.
#include "platform/system_log_socket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <regex>
#include <string>

#include "support/case_name.h"
#include "support/fake_syslog.h"
#include "support/game_files.h"
#include "support/session.h"

namespace keldo {

struct DaemonCase {
  std::string name;
  testing::FakeSyslog::Kind kind;
};

namespace {

using testing::FakeSyslog;
using testing::TempDir;

class SystemLogSocketTest : public ::testing::TestWithParam<DaemonCase> {};

TEST_P(SystemLogSocketTest, TheDaemonGetsTheLineAsSyslogSendsIt) {
  TempDir dir;
  FakeSyslog daemon(dir.path() / "log", GetParam().kind);
  EXPECT_EQ(SystemLogAnswers(daemon.path()), "");
  EXPECT_EQ(SendToSystemLog(daemon.path(), LOG_USER | LOG_WARNING, "keldo", "node=1 exit=11"), "");
  EXPECT_EQ(SendToSystemLog(daemon.path(), LOG_USER | LOG_INFO, "keldo", "node=2 exit=0"), "");
  // Facility LOG_USER (8) plus the level: 12 a warning, 14 info; the ident with the pid is what
  // journalctl -t and the daemons' files go by.
  std::string pid = std::to_string(::getpid());
  std::regex warning("<12>[A-Z][a-z]{2} [ 123][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} keldo\\[" + pid +
                     "\\]: node=1 exit=11");
  std::regex info("<14>[A-Z][a-z]{2} [ 123][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} keldo\\[" + pid +
                  "\\]: node=2 exit=0");
  std::optional<std::string> first = daemon.Receive();
  std::optional<std::string> second = daemon.Receive();
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(std::regex_match(*first, warning)) << *first;
  EXPECT_TRUE(std::regex_match(*second, info)) << *second;
}

INSTANTIATE_TEST_SUITE_P(Kinds, SystemLogSocketTest,
                         ::testing::Values(DaemonCase{"Datagram", FakeSyslog::Kind::kDatagram},
                                           DaemonCase{"Stream", FakeSyslog::Kind::kStream}),
                         testing::CaseName<DaemonCase>);

TEST(SystemLogSocket, WithoutADaemonTheAnswerSaysWhy) {
  TempDir dir;
  // A socket file whose daemon has gone, as a stopped syslogd leaves /dev/log.
  { FakeSyslog gone(dir.path() / "gone", FakeSyslog::Kind::kDatagram); }
  testing::WriteFile(dir.path() / "plain", "");
  struct Case {
    const char* name;
    const char* why;
  };
  for (const Case& c : {Case{"missing", "No such file or directory"},
                        Case{"gone", "Connection refused"}, Case{"plain", "Connection refused"}}) {
    EXPECT_EQ(SendToSystemLog(dir.path() / c.name, LOG_USER | LOG_INFO, "keldo", "x"), c.why)
        << c.name;
    EXPECT_EQ(SystemLogAnswers(dir.path() / c.name), c.why) << c.name;
  }
}

// A daemon that has stopped reading: syslog(3) would block the node in send() for as long as it
// stays so; the line is given up after a second.
TEST(SystemLogSocket, ADaemonThatTakesNothingHoldsTheNodeASecondAtMost) {
  TempDir dir;
  FakeSyslog daemon(dir.path() / "log", FakeSyslog::Kind::kDatagram);
  struct sockaddr_un address {};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, daemon.path().c_str());
  int filler = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  ASSERT_EQ(::connect(filler, reinterpret_cast<const struct sockaddr*>(&address), sizeof address),
            0);
  while (::send(filler, "fill", 4, 0) == 4) {
  }
  ASSERT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK) << std::strerror(errno);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(SendToSystemLog(daemon.path(), LOG_USER | LOG_INFO, "keldo", "x"),
            "it took nothing for a second");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  ::close(filler);
}

}  // namespace
}  // namespace keldo
