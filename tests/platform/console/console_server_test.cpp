// The node's console socket and its viewer, both ends in the test's process.
#include "platform/console/console_server.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "platform/console/console_client.h"
#include "support/foreign_listener.h"
#include "support/game_files.h"
#include "support/readable.h"
#include "support/session.h"

namespace keldo {
namespace {

using testing::Readable;
using namespace std::chrono_literals;

// The next message the viewer gets within a second.
std::optional<ConsoleMessage> NextMessage(ConsoleClient& client) {
  for (int i = 0; i < 20; ++i) {
    if (auto message = client.Next()) return message;
    Readable(client.fd(), 50);
    client.Receive();
  }
  return client.Next();
}

// Takes connections and keys until `done` holds or a second has passed.
template <typename Done>
std::optional<LocalKey> PollUntil(ConsoleServer& server, Done done) {
  for (int i = 0; i < 20; ++i) {
    std::optional<LocalKey> key = server.PollKey();
    if (key || done()) return key;
    Readable(server.input_fd(), 50);
  }
  return std::nullopt;
}

ScreenModel ScreenWith(std::string_view text) {
  ScreenModel screen;
  screen.Write(text);
  return screen;
}

// A socket file with nobody listening on it: what a node killed outright leaves behind.
void LeaveStaleSocket(const std::filesystem::path& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
}

class ConsoleServerTest : public ::testing::Test {
 protected:
  std::unique_ptr<ConsoleServer> Listen() {
    std::string why;
    auto server = ConsoleServer::Listen(path_, &why, 100ms);
    EXPECT_TRUE(server) << why;
    return server;
  }
  std::unique_ptr<ConsoleClient> Connect() {
    std::string why;
    auto client = ConsoleClient::Connect(path_, &why);
    EXPECT_TRUE(client) << why;
    return client;
  }
  // A viewer the server has taken on.
  std::unique_ptr<ConsoleClient> Attach(ConsoleServer& server) {
    auto client = Connect();
    PollUntil(server, [&] { return server.has_viewer(); });
    EXPECT_TRUE(server.has_viewer());
    return client;
  }

  testing::TempDir dir_;
  std::filesystem::path path_ = dir_.path() / ConsoleSocketName(1);
};

// A default ACL of the directory gives a new file its modes: one that leaves the owner nothing
// would make a socket nobody but root may connect to; it is made 0600 before the server listens.
TEST_F(ConsoleServerTest, SocketIsTheOwnersOnlyUnderADefaultAcl) {
  // user::--- group::rwx other::rwx as the kernel's xattr holds a default ACL.
  struct Entry {
    uint16_t tag, perm;
    uint32_t id;
  };
  struct {
    uint32_t version = 2;
    Entry entries[3] = {{0x01, 0, ~0u}, {0x04, 7, ~0u}, {0x20, 7, ~0u}};
  } acl;
  if (::setxattr(dir_.path().c_str(), "system.posix_acl_default", &acl, sizeof acl, 0) != 0) {
    GTEST_SKIP() << "no POSIX ACLs here: " << std::strerror(errno);
  }
  auto server = Listen();
  struct stat info {};
  ASSERT_EQ(::lstat(path_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(ConsoleServerTest, SocketIsTheOwnersOnlyAndGoesWithTheServer) {
  EXPECT_EQ(ConsoleSocketName(12), "keldo-12.sock");
  auto server = Listen();
  struct stat info {};
  ASSERT_EQ(::lstat(path_.c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  server.reset();
  EXPECT_FALSE(std::filesystem::exists(path_));
}

TEST_F(ConsoleServerTest, ViewerGetsTheScreenWhenItChangesAndSendsKeys) {
  auto server = Listen();
  auto client = Attach(*server);
  server->Publish(ScreenWith("first"));
  auto message = NextMessage(*client);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->screen.RowText(1).substr(0, 5), "first");

  server->Publish(ScreenWith("first"));  // unchanged: nothing sent
  server->Publish(ScreenWith("second"));
  message = NextMessage(*client);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->screen.RowText(1).substr(0, 6), "second");
  EXPECT_FALSE(NextMessage(*client));

  ASSERT_TRUE(client->SendKey({0, kScanF10}));
  ASSERT_TRUE(client->SendKey({'y', 0}));
  EXPECT_EQ(PollUntil(*server, [] { return false; }), (LocalKey{0, 68}));
  EXPECT_EQ(server->PollKey(), (LocalKey{'y', 0}));
  // Everything taken: the descriptor the key wait polls is quiet again, so it blocks.
  EXPECT_FALSE(server->PollKey());
  EXPECT_FALSE(Readable(server->input_fd(), 0));
}

TEST_F(ConsoleServerTest, SecondViewerIsRefusedAndTheFirstKeepsTheConsole) {
  auto server = Listen();
  auto first = Attach(*server);
  auto second = Connect();
  PollUntil(*server, [&] { return Readable(second->fd(), 0); });
  auto refusal = NextMessage(*second);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->kind, kNoticeMessage);
  EXPECT_EQ(refusal->text, "This node already has a viewer attached.");
  Readable(second->fd(), 200);
  EXPECT_FALSE(second->Receive());  // and closed

  server->Publish(ScreenWith("still yours"));
  auto message = NextMessage(*first);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->screen.RowText(1).substr(0, 11), "still yours");
}

TEST_F(ConsoleServerTest, ViewerThatHangsUpIsDroppedAndTheNextIsTaken) {
  auto server = Listen();
  auto client = Attach(*server);
  client.reset();
  PollUntil(*server, [&] { return !server->has_viewer(); });
  EXPECT_FALSE(server->has_viewer());
  EXPECT_FALSE(Readable(server->input_fd(), 0));
  auto next = Attach(*server);
  server->Publish(ScreenWith("again"));
  EXPECT_TRUE(NextMessage(*next));
}

TEST_F(ConsoleServerTest, ViewerThatStopsReadingIsDroppedWithoutEverWaiting) {
  auto server = Listen();
  auto client = Attach(*server);  // never reads
  auto slowest = std::chrono::steady_clock::duration::zero();
  auto give_up = std::chrono::steady_clock::now() + 20s;
  for (int n = 0; server->has_viewer() && std::chrono::steady_clock::now() < give_up; ++n) {
    auto start = std::chrono::steady_clock::now();
    server->Publish(ScreenWith("frame " + std::to_string(n)));
    slowest = std::max(slowest, std::chrono::steady_clock::now() - start);
    if (n % 64 == 0) std::this_thread::sleep_for(5ms);
  }
  EXPECT_FALSE(server->has_viewer());
  EXPECT_LT(slowest, 500ms);
}

TEST_F(ConsoleServerTest, StaleSocketIsReplaced) {
  LeaveStaleSocket(path_);
  auto server = Listen();
  ASSERT_TRUE(server);
  auto client = Attach(*server);
  EXPECT_TRUE(server->has_viewer());
}

TEST_F(ConsoleServerTest, WhatIsNotOursIsLeftAlone) {
  // A live node's socket: the second server refuses, the first keeps its file.
  auto live = Listen();
  std::string why;
  EXPECT_FALSE(ConsoleServer::Listen(path_, &why));
  EXPECT_NE(why.find("another node offers its console there"), std::string::npos) << why;
  auto client = Attach(*live);

  // A plain file of that name.
  std::filesystem::path plain = dir_.path() / ConsoleSocketName(2);
  testing::WriteFile(plain, "notes");
  EXPECT_FALSE(ConsoleServer::Listen(plain, &why));
  EXPECT_NE(why.find("is not a socket"), std::string::npos) << why;
  EXPECT_EQ(testing::ReadFile(plain), "notes");

  // A name another node took over after deciding this one was gone: not removed by it.
  std::filesystem::path taken = dir_.path() / ConsoleSocketName(3);
  auto server = ConsoleServer::Listen(taken, &why);
  ASSERT_TRUE(server) << why;
  std::filesystem::remove(taken);
  LeaveStaleSocket(taken);
  server.reset();
  EXPECT_TRUE(std::filesystem::exists(taken));

  // A name too long for a socket address.
  EXPECT_FALSE(ConsoleServer::Listen(dir_.path() / std::string(120, 'n'), &why));
  EXPECT_NE(why.find("too long"), std::string::npos) << why;
}

// Another user's process bound the console's name before the node started (any member of a
// shared game directory's group can): the node takes the name back, says so, and a viewer of
// its own user reaches the node, not the impostor.
TEST_F(ConsoleServerTest, AnotherUsersListenerLosesTheNameToTheNode) {
  if (!testing::ForeignListener::CanRun()) GTEST_SKIP() << "a listener of another user needs root";
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0777), 0);
  testing::ForeignListener impostor(path_);
  ASSERT_TRUE(impostor.listening());

  std::string why, taken_over;
  auto server = ConsoleServer::Listen(path_, &why, 100ms, &taken_over);
  ASSERT_TRUE(server) << why;
  EXPECT_EQ(taken_over, path_.string() + ": was held by a process of uid 65534 (pid " +
                            std::to_string(impostor.pid()) +
                            "), not this node's user; removed it and offers the console there");
  struct stat info {};
  ASSERT_EQ(::lstat(path_.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, ::geteuid());
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  auto client = Attach(*server);
  ASSERT_TRUE(client->SendKey({'k', 0}));
  EXPECT_EQ(PollUntil(*server, [] { return false; }), (LocalKey{'k', 0}));
  EXPECT_EQ(impostor.Stop(), "");
}

// The same in a directory with the sticky bit, where the node's user may not remove another
// user's file: no console, and the node says why.
void ListenAsAnotherNode(int out_fd, const std::filesystem::path& path) {
  std::string why, taken_over;
  auto server = ConsoleServer::Listen(path, &why, ConsoleServer::kStuckLimit, &taken_over);
  std::string report = std::string(server ? "offered" : "none") + "\n" + taken_over;
  (void)::write(out_fd, report.data(), report.size());
}

TEST_F(ConsoleServerTest, ANameThatCannotBeTakenBackLeavesTheNodeWithoutAndSaysSo) {
  if (!testing::ForeignListener::CanRun()) GTEST_SKIP() << "a listener of another user needs root";
  ASSERT_EQ(::chmod(dir_.path().c_str(), 01777), 0);
  testing::ForeignListener impostor(path_);
  ASSERT_TRUE(impostor.listening());

  constexpr uid_t kNodeUser = 65533;
  std::string report = testing::RunAsUser(kNodeUser, ListenAsAnotherNode, path_);
  EXPECT_EQ(report, "none\n" + path_.string() + ": held by a process of uid 65534 (pid " +
                        std::to_string(impostor.pid()) +
                        "), not this node's user, and it cannot be removed (Operation not "
                        "permitted); this node offers no console");
  struct stat info {};
  ASSERT_EQ(::lstat(path_.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, testing::ForeignListener::kUid);  // left as it was
}

// The one status message a query gets, and whether the node then closed the connection.
struct StatusAnswer {
  std::optional<ConsoleMessage> message;
  bool closed = false;
};

StatusAnswer AskStatus(ConsoleServer& server, const std::filesystem::path& path) {
  std::string why;
  auto query = ConsoleClient::Connect(path, &why, ConsoleRequest::kStatus);
  EXPECT_TRUE(query) << why;
  if (!query) return {};
  PollUntil(server, [&] { return Readable(query->fd(), 0); });
  StatusAnswer answer;
  answer.message = NextMessage(*query);
  answer.closed = !query->Receive();
  return answer;
}

TEST_F(ConsoleServerTest, StatusQueryIsAnsweredAndClosedWithoutTakingTheViewersPlace) {
  auto server = Listen();
  server->SetStatus({3, 7, "Sarge", "ATM", 42, 2, false});
  StatusAnswer alone = AskStatus(*server, path_);
  ASSERT_TRUE(alone.message);
  EXPECT_EQ(alone.message->kind, kStatusMessage);
  EXPECT_EQ(alone.message->status, (ConsoleStatus{3, 7, "Sarge", "ATM", 42, 2, false}));
  EXPECT_TRUE(alone.closed);
  EXPECT_FALSE(server->has_viewer());

  auto viewer = Attach(*server);
  StatusAnswer watched = AskStatus(*server, path_);
  ASSERT_TRUE(watched.message);
  EXPECT_TRUE(watched.message->status.viewer);
  EXPECT_TRUE(server->has_viewer());
  // The viewer still gets the screen and sends keys.
  server->Publish(ScreenWith("still here"));
  auto frame = NextMessage(*viewer);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->screen.RowText(1).substr(0, 10), "still here");
}

TEST_F(ConsoleServerTest, EjectRequestComesFromAConnectionOfItsOwnOrFromTheViewer) {
  for (bool from_viewer : {false, true}) {
    auto server = Listen();
    EXPECT_FALSE(server->eject_requested());
    std::string why;
    std::unique_ptr<ConsoleClient> client;
    if (from_viewer) {
      client = Attach(*server);
      ASSERT_TRUE(client->SendRequest(ConsoleRequest::kEject));
    } else {
      client = ConsoleClient::Connect(path_, &why, ConsoleRequest::kEject);
      ASSERT_TRUE(client) << why;
    }
    PollUntil(*server, [&] { return server->eject_requested(); });
    EXPECT_TRUE(server->eject_requested()) << from_viewer;
    EXPECT_EQ(server->has_viewer(), from_viewer);
    if (!from_viewer) {
      auto notice = NextMessage(*client);
      ASSERT_TRUE(notice);
      EXPECT_EQ(notice->kind, kNoticeMessage);
      EXPECT_EQ(notice->text, "The caller is ejected.");
    }
  }
}

TEST_F(ConsoleServerTest, ConnectionThatNeverSaysWhatItIsIsClosedAndTakesNoPlace) {
  auto server = Listen();  // 100 ms for a newcomer to speak
  int silent = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path_.c_str());
  ASSERT_EQ(::connect(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  server->PollKey();
  EXPECT_FALSE(server->has_viewer());
  auto viewer = Attach(*server);  // not refused: the silent one holds no place
  std::this_thread::sleep_for(200ms);
  server->PollKey();
  char byte;
  EXPECT_EQ(::recv(silent, &byte, 1, MSG_DONTWAIT), 0);  // closed by the node
  ::close(silent);
  EXPECT_TRUE(server->has_viewer());
}

TEST(ConsoleClient, NoNodeThereSaysSo) {
  testing::TempDir dir;
  std::string why;
  EXPECT_FALSE(ConsoleClient::Connect(dir.path() / ConsoleSocketName(4), &why));
  EXPECT_NE(why.find("no running node offers its console"), std::string::npos) << why;
}

}  // namespace
}  // namespace keldo
