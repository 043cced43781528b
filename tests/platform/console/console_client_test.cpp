// The viewer's end: whom `keldo-admin attach` trusts with the sysop's screen and keys.
#include "platform/console/console_client.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/console/console_server.h"
#include "support/case_name.h"
#include "support/foreign_listener.h"
#include "support/session.h"

namespace keldo {

// In namespace keldo, so that its cases print as their names (support/case_name.h).
struct ListenerCase {
  std::string name;
  bool own_user;  // the listener runs as the attaching user, else as nobody (65534)
  bool accepted;
};

namespace {

class ConsoleClientListener : public ::testing::TestWithParam<ListenerCase> {};

// A socket put where node 1's console belongs, by a process of another user (what a member of
// a shared game directory's group can do before the node starts), or of the sysop's own.
TEST_P(ConsoleClientListener, OnlyAListenerOfTheOwnUserIsTrusted) {
  if (!testing::ForeignListener::CanRun()) GTEST_SKIP() << "a listener of another user needs root";
  testing::TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777),
            0);  // open to the other user, as 2775 is to the group
  std::filesystem::path path = dir.path() / ConsoleSocketName(1);
  testing::ForeignListener listener(
      path, GetParam().own_user ? ::geteuid() : testing::ForeignListener::kUid);
  ASSERT_TRUE(listener.listening());

  std::string why;
  std::unique_ptr<ConsoleClient> client = ConsoleClient::Connect(path, &why);
  if (GetParam().accepted) {
    ASSERT_TRUE(client) << why;
    ASSERT_TRUE(client->SendKey({'k', 0}));
    client.reset();
    // What the connection is for comes first, then the key.
    EXPECT_EQ(listener.Stop(), EncodeRequest(ConsoleRequest::kViewer) + EncodeKey({'k', 0}));
    return;
  }
  EXPECT_FALSE(client);
  EXPECT_EQ(why, path.string() + " is offered by a process of uid 65534 (pid " +
                     std::to_string(listener.pid()) + "), not by your user (uid " +
                     std::to_string(::geteuid()) +
                     "); not attaching: it is not a node of yours, and it would see every key "
                     "you type");
  // Refused before anything was sent: the impostor learns nothing.
  EXPECT_EQ(listener.Stop(), "");
}

INSTANTIATE_TEST_SUITE_P(Users, ConsoleClientListener,
                         ::testing::Values(ListenerCase{"AnotherUser", false, false},
                                           ListenerCase{"OwnUser", true, true}),
                         testing::CaseName<ListenerCase>);

}  // namespace
}  // namespace keldo
