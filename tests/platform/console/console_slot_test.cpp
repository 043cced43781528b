// The console the door holds, offered on a socket: one descriptor for the key wait, the viewer's
// keys after the terminal's, the screen to the viewer at every Present.
#include "platform/console/console_slot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <memory>
#include <string>

#include "platform/console/console_client.h"
#include "support/readable.h"
#include "support/session.h"

namespace keldo {
namespace {

using testing::Readable;
// A terminal of the test: keys it is given, a pipe that is readable while it has some.
class PipeConsole : public LocalConsole {
 public:
  PipeConsole() { EXPECT_EQ(::pipe(fds_), 0); }
  ~PipeConsole() override {
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  ScreenModel& screen() override { return screen_; }
  std::optional<LocalKey> PollKey() override {
    if (keys_.empty()) return std::nullopt;
    char byte;
    EXPECT_EQ(::read(fds_[0], &byte, 1), 1);
    LocalKey key = keys_.front();
    keys_.pop_front();
    return key;
  }
  int input_fd() const override { return fds_[0]; }
  void Present() override {}
  void Close() override {}
  void Press(LocalKey key) {
    keys_.push_back(key);
    EXPECT_EQ(::write(fds_[1], "k", 1), 1);
  }

 private:
  int fds_[2];
  ScreenModel screen_;
  std::deque<LocalKey> keys_;
};

TEST(ConsoleSlot, TerminalAndViewerShareOneDescriptor) {
  testing::TempDir dir;
  auto terminal = std::make_unique<PipeConsole>();
  PipeConsole* keyboard = terminal.get();
  ConsoleSlot slot(std::move(terminal));
  EXPECT_EQ(slot.input_fd(), keyboard->input_fd());  // no socket yet: the terminal's own

  std::string why;
  std::filesystem::path path = dir.path() / ConsoleSocketName(1);
  slot.Offer(ConsoleServer::Listen(path, &why));
  ASSERT_TRUE(std::filesystem::exists(path)) << why;
  EXPECT_FALSE(Readable(slot.input_fd(), 0));

  auto viewer = ConsoleClient::Connect(path, &why);
  ASSERT_TRUE(viewer) << why;
  EXPECT_TRUE(Readable(slot.input_fd(), 1000));  // the connection wakes the key wait
  EXPECT_FALSE(slot.PollKey());
  EXPECT_FALSE(Readable(slot.input_fd(), 0));

  slot.screen().Write("on both");
  slot.Present();
  ASSERT_TRUE(Readable(viewer->fd(), 1000));
  viewer->Receive();
  auto frame = viewer->Next();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->screen.RowText(1).substr(0, 7), "on both");

  ASSERT_TRUE(viewer->SendKey({0, kScanF1}));
  keyboard->Press({'a', 0});
  EXPECT_TRUE(Readable(slot.input_fd(), 1000));
  EXPECT_EQ(slot.PollKey(), (LocalKey{'a', 0}));  // the terminal's first
  EXPECT_EQ(slot.PollKey(), (LocalKey{0, kScanF1}));
  EXPECT_FALSE(slot.PollKey());
  EXPECT_FALSE(Readable(slot.input_fd(), 0));

  // Another terminal: its keys wake the same descriptor.
  auto next = std::make_unique<PipeConsole>();
  PipeConsole* second = next.get();
  slot.Replace(std::move(next));
  second->Press({'b', 0});
  EXPECT_TRUE(Readable(slot.input_fd(), 1000));
  EXPECT_EQ(slot.PollKey(), (LocalKey{'b', 0}));

  slot.Close();
  EXPECT_FALSE(std::filesystem::exists(path));
  viewer->Receive();
  Readable(viewer->fd(), 1000);
  EXPECT_FALSE(viewer->Receive());  // the node's end is closed
}

// The door sets the status at every key wait, the first one before the socket is made (it is
// made as that wait begins): a query then gets that status, not an empty one.
TEST(ConsoleSlot, AServerOfferedLaterAnswersWithTheStatusSetBefore) {
  testing::TempDir dir;
  ConsoleSlot slot(std::make_unique<PipeConsole>());
  const ConsoleStatus status{2, 5, "Rita", "menu", 30, 0, false};
  slot.SetStatus(status);
  std::string why;
  std::filesystem::path path = dir.path() / ConsoleSocketName(2);
  slot.Offer(ConsoleServer::Listen(path, &why));
  auto query = ConsoleClient::Connect(path, &why, ConsoleRequest::kStatus);
  ASSERT_TRUE(query) << why;
  for (int polls = 0; polls < 100 && !Readable(query->fd(), 10); ++polls) slot.PollKey();
  std::optional<ConsoleMessage> answer;
  for (int reads = 0; reads < 20 && !answer; ++reads) {
    query->Receive();
    answer = query->Next();
  }
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->kind, kStatusMessage);
  EXPECT_EQ(answer->status, status);
}

}  // namespace
}  // namespace keldo
