// The real links on real descriptors: socket pairs and pseudo-terminals in the test's process.
#include "platform/link/fd_link.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/hangup_signals.h"
#include "platform/link/socket_link.h"
#include "platform/link/telnet_filter.h"
#include "platform/link/tty_link.h"
#include "platform/link/utf8_filter.h"
#include "support/game_files.h"
#include "support/session.h"

namespace keldo {
namespace {

std::string Drain(Link& link) {
  std::string got;
  while (link.ByteAvailable()) got.push_back(static_cast<char>(link.Receive()));
  return got;
}

// What arrives at `fd` within `ms` (the far end of the line).
std::string ReadFar(int fd, int ms = 200) {
  std::string got;
  char buffer[4096];
  pollfd p{fd, POLLIN, 0};
  while (::poll(&p, 1, ms) > 0) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<size_t>(n));
    ms = 50;
  }
  return got;
}

void WriteFar(int fd, std::string_view bytes) {
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// What the telnet filter starts with: WILL ECHO, WILL SUPPRESS-GO-AHEAD, WILL BINARY, DO BINARY.
const std::string kTelnetOffers("\xFF\xFB\x01\xFF\xFB\x03\xFF\xFB\x00\xFF\xFD\x00", 12);

bool Blocked(int signal) {
  sigset_t mask;
  ::pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  return sigismember(&mask, signal) == 1;
}

// A socket pair: the link on one end, the caller on the other.
struct SocketLine : ::testing::Test {
  void SetUp() override {
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    far = fds[0];
    link = OpenSocketLink(fds[1]);
    ASSERT_NE(link, nullptr);
    near = fds[1];
  }
  void TearDown() override {
    if (far >= 0) ::close(far);
  }
  void HangUp() {
    ::close(far);
    far = -1;
  }

  int far = -1;
  int near = -1;
  std::unique_ptr<FdLink> link;
};

TEST_F(SocketLine, BytesGoBothWaysAndNothingWaitingAnswersAtOnce) {
  link->Send("\x1b[2J\xC9 hello");
  link->Flush();
  EXPECT_EQ(ReadFar(far), "\x1b[2J\xC9 hello");
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(link->ByteAvailable());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
  WriteFar(far, "q\r\x80");
  EXPECT_EQ(Drain(*link), "q\r\x80");
  EXPECT_TRUE(link->Carrier());
  EXPECT_EQ(link->input_fd(), near);
}

// Output is gathered and goes out in one piece when the program is about to wait, or once the
// buffer is full: a screen is one write, not a packet per colour change.
TEST_F(SocketLine, OutputIsGatheredUntilFlushedOrTheBufferIsFull) {
  link->Send("\x1b[1;36m");
  link->Send("A");
  link->Send("\x1b[0m");
  char byte;
  EXPECT_EQ(::recv(far, &byte, 1, MSG_DONTWAIT), -1) << "nothing left yet";
  link->Flush();
  EXPECT_EQ(ReadFar(far), "\x1b[1;36mA\x1b[0m");
  link->Send(std::string(FdLink::kOutputBuffer, 'x'));
  EXPECT_EQ(ReadFar(far).size(), FdLink::kOutputBuffer) << "a full buffer goes at once";
  link->Send("last");
  link->Drain();
  EXPECT_EQ(ReadFar(far), "last") << "draining sends what is gathered";
}

TEST_F(SocketLine, CarrierLostWhenTheCallerHangsUp) {
  HangUp();
  EXPECT_FALSE(link->Carrier());
  link->Send("nobody there");  // no SIGPIPE, no error
  EXPECT_FALSE(link->ByteAvailable());
  EXPECT_FALSE(link->Carrier());
}

// The line is looked at once per batch of output; a hang-up in the middle of one is seen as soon
// as the batch has gone (or failed to go), before anything further is gathered.
TEST_F(SocketLine, AHangUpWhileABatchIsGatheredIsSeenWhenItGoes) {
  ASSERT_TRUE(link->Carrier());
  link->Send("first piece");
  HangUp();
  link->Send("second piece");
  link->Flush();
  EXPECT_FALSE(link->Carrier());
}

TEST_F(SocketLine, KeysSentBeforeAHalfCloseArriveThenTheCarrierIsLost) {
  WriteFar(far, "ab");
  ASSERT_EQ(::shutdown(far, SHUT_WR), 0);
  EXPECT_TRUE(link->Carrier());
  EXPECT_EQ(Drain(*link), "ab");
  EXPECT_FALSE(link->ByteAvailable());  // end of file
  EXPECT_FALSE(link->Carrier());
}

TEST_F(SocketLine, PurgeDropsWhatIsWaiting) {
  WriteFar(far, "typed ahead");
  ASSERT_TRUE(link->ByteAvailable());
  link->Purge();
  EXPECT_FALSE(link->ByteAvailable());
  WriteFar(far, "x");
  EXPECT_EQ(Drain(*link), "x");
}

// A line whose purge drops what is on its way to the caller, as a terminal's flush does, but
// every time: the caller's end is read empty then.
class FlushingLine : public FdLink {
 public:
  FlushingLine(int near, int far) : FdLink(Ends{near, near, true, true, false, false}), far_(far) {}
  std::string dropped;

 protected:
  void LinePurge() override { dropped += ReadFar(far_, 20); }

 private:
  int far_;
};

TEST_F(SocketLine, APurgeComesBeforeTheTelnetOffersAndWhatWasSentGoesOutAfterIt) {
  FlushingLine line(near, far);
  auto telnet = std::make_unique<TelnetFilter>();
  ASSERT_TRUE(telnet->Ready());
  line.AddFilter(std::move(telnet));
  line.Send("before");
  line.Purge();
  line.Send("after");
  line.Flush();
  EXPECT_EQ(line.dropped, "") << "nothing of the link's is on the line when it is purged";
  EXPECT_EQ(ReadFar(far), kTelnetOffers + "beforeafter");
}

TEST_F(SocketLine, AFloodIsReadInPiecesWithoutLoss) {
  std::string flood;
  for (int i = 0; i < 100000; ++i) flood.push_back(static_cast<char>(i * 7));
  ASSERT_EQ(::fcntl(far, F_SETFL, O_NONBLOCK), 0);
  size_t sent = 0;
  std::string got;
  while (got.size() < flood.size()) {
    if (sent < flood.size()) {
      ssize_t n = ::write(far, flood.data() + sent, flood.size() - sent);
      if (n > 0) sent += static_cast<size_t>(n);
    }
    got += Drain(*link);
    ASSERT_TRUE(link->Carrier());
  }
  EXPECT_EQ(got, flood);
}

TEST_F(SocketLine, CloseClosesTheDescriptorOnce) {
  link->Close();
  EXPECT_EQ(::fcntl(near, F_GETFD), -1);
  EXPECT_FALSE(link->Carrier());
  EXPECT_EQ(link->input_fd(), -1);
  link->Send("after close");
  link->Close();
  link.reset();
}

TEST_F(SocketLine, TelnetAndUtf8WorkTogether) {
  auto telnet = std::make_unique<TelnetFilter>();
  ASSERT_TRUE(telnet->Ready());
  link->AddFilter(std::move(telnet));
  link->AddFilter(std::make_unique<Utf8Filter>());
  link->Flush();  // the offers go out with the first output
  EXPECT_EQ(ReadFar(far), kTelnetOffers);
  link->Send("\xC9\r\n");
  link->Flush();
  EXPECT_EQ(ReadFar(far), "\u2554\r\n");
  // A key, a refused option, a box character typed back.
  WriteFar(far, "q\r\n\xFF\xFD\x18\u2554");
  EXPECT_EQ(Drain(*link), "q\r\xC9");
  link->Flush();  // the refusal goes out behind whatever was sent before it
  EXPECT_EQ(ReadFar(far), "\xFF\xFC\x18");
}

// A filter that makes much out of little, as a decompressing peer could.
class Inflater : public LinkFilter {
 public:
  std::string Encode(std::string_view bytes) override { return std::string(bytes); }
  void Decode(std::string_view wire, std::string& data, std::string&) override {
    data.append(wire.size() * 1000, 'z');
  }
};

TEST_F(SocketLine, WaitingInputIsBounded) {
  link->AddFilter(std::make_unique<Inflater>());
  WriteFar(far, std::string(100, 'a'));
  EXPECT_EQ(Drain(*link).size(), FdLink::kInputLimit);
}

// --- Hang-up signals -----------------------------------------------------------------------

TEST(HangupSignalsTest, SignalsAreCollectedWhileWatchedAndGivenBackAfterwards) {
  ASSERT_FALSE(Blocked(SIGHUP));
  ASSERT_FALSE(Blocked(SIGTERM));
  {
    std::unique_ptr<HangupSignals> signals = HangupSignals::Watch();
    ASSERT_NE(signals, nullptr);
    EXPECT_TRUE(Blocked(SIGHUP));
    EXPECT_FALSE(signals->Raised());
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_TRUE(signals->Raised());
    EXPECT_TRUE(signals->Raised()) << "stays raised";
    ASSERT_EQ(::raise(SIGHUP), 0);  // arrives after the last look: dropped at the end
  }
  EXPECT_FALSE(Blocked(SIGHUP));
  EXPECT_FALSE(Blocked(SIGTERM));
}

TEST(HangupSignalsTest, KeptSignalsStayBlockedAfterTheWatchAndNeverEndTheProcess) {
  ASSERT_FALSE(Blocked(SIGPIPE));
  sigset_t kept;
  sigemptyset(&kept);
  sigaddset(&kept, SIGPIPE);
  sigaddset(&kept, SIGQUIT);
  {
    std::unique_ptr<HangupSignals> signals = HangupSignals::Watch(&kept);
    ASSERT_NE(signals, nullptr);
    EXPECT_TRUE(Blocked(SIGHUP));
    EXPECT_TRUE(Blocked(SIGPIPE));
    EXPECT_TRUE(Blocked(SIGQUIT));
    // Pending, not delivered: no default action ends the test, and the signalfd of the
    // hang-ups does not take them for a lost carrier.
    ASSERT_EQ(::raise(SIGPIPE), 0);
    ASSERT_EQ(::raise(SIGQUIT), 0);
    EXPECT_FALSE(signals->Raised());
  }
  // Given back, the hang-ups; the kept ones still blocked, so the pending two are not
  // delivered as the watch ends (as at a visit's end, after the menu took them).
  EXPECT_FALSE(Blocked(SIGHUP));
  EXPECT_FALSE(Blocked(SIGTERM));
  EXPECT_TRUE(Blocked(SIGPIPE));
  EXPECT_TRUE(Blocked(SIGQUIT));
  // The test process gets its own mask back, the pending signals taken first.
  const struct timespec now {};
  const int first = ::sigtimedwait(&kept, nullptr, &now);
  const int second = ::sigtimedwait(&kept, nullptr, &now);
  EXPECT_EQ(first + second, SIGPIPE + SIGQUIT) << first << ", " << second;
  EXPECT_NE(first, second);
  ASSERT_EQ(::pthread_sigmask(SIG_UNBLOCK, &kept, nullptr), 0);
}

TEST_F(SocketLine, SighupIsALostCarrier) {
  std::unique_ptr<HangupSignals> signals = HangupSignals::Watch();
  ASSERT_NE(signals, nullptr);
  link->WatchHangupSignals(std::move(signals));
  EXPECT_TRUE(link->Carrier());
  ASSERT_EQ(::raise(SIGHUP), 0);
  EXPECT_FALSE(link->Carrier());
  link.reset();
  EXPECT_FALSE(Blocked(SIGHUP));
}

TEST_F(SocketLine, ACallerWhoStopsReadingIsGivenUpOnSigterm) {
  std::unique_ptr<HangupSignals> signals = HangupSignals::Watch();
  ASSERT_NE(signals, nullptr);
  link->WatchHangupSignals(std::move(signals));
  // Made after the signals are blocked, the thread blocks them too: the signal stays pending
  // for the process, where the link's signalfd sees it.
  std::thread bbs([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::kill(::getpid(), SIGTERM);
  });
  auto start = std::chrono::steady_clock::now();
  link->Send(std::string(size_t{16} << 20, 'x'));  // far more than the socket holds
  bbs.join();
  EXPECT_FALSE(link->Carrier());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// --- Devices --------------------------------------------------------------------------------

TEST(OpenLinkTest, WhatIsNoLineDoesNotOpen) {
  testing::TempDir dir;
  std::string file = (dir.path() / "plain").string();
  testing::WriteFile(dir.path() / "plain", "x");
  EXPECT_EQ(OpenTtyLink((dir.path() / "missing").string(), 0), nullptr);
  EXPECT_EQ(OpenTtyLink(file, 0), nullptr);
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  EXPECT_EQ(OpenSocketLink(pipe_fds[0]), nullptr);
  EXPECT_EQ(OpenSocketLink(-1), nullptr);
  EXPECT_EQ(OpenSocketLink(1000), nullptr);
  ::close(pipe_fds[0]);
  ::close(pipe_fds[1]);
  EXPECT_EQ(SerialDevice(1), "/dev/ttyS0");
  EXPECT_EQ(SerialDevice(4), "/dev/ttyS3");
}

// A pseudo-terminal: the link on the slave named by its path, the caller on the master.
struct PtyLine : ::testing::Test {
  void SetUp() override {
    char name[128];
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    path = name;
  }
  void TearDown() override {
    link.reset();
    if (master >= 0) ::close(master);
    ::close(slave);
  }
  termios SlaveMode() {
    termios mode{};
    ::tcgetattr(slave, &mode);
    return mode;
  }

  int master = -1;
  int slave = -1;
  std::string path;
  std::unique_ptr<FdLink> link;
};

TEST_F(PtyLine, RawModeAtTheLockedSpeedCarrierUntilHangUp) {
  link = OpenTtyLink(path, 19200);
  ASSERT_NE(link, nullptr);
  termios mode = SlaveMode();
  EXPECT_EQ(mode.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(mode.c_oflag & OPOST, 0u);
  EXPECT_EQ(mode.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(mode.c_cflag & (PARENB | CSTOPB | CLOCAL), 0u);
  EXPECT_NE(mode.c_cflag & CRTSCTS, 0u);
  EXPECT_NE(mode.c_cflag & HUPCL, 0u);
  EXPECT_EQ(::cfgetospeed(&mode), static_cast<speed_t>(B19200));

  link->Send("menu\r\n");
  link->Flush();
  EXPECT_EQ(ReadFar(master), "menu\r\n");  // no translation on the way out
  WriteFar(master, "q\r");
  EXPECT_EQ(Drain(*link), "q\r");  // none on the way in
  EXPECT_TRUE(link->Carrier()) << "a pty has no modem lines: carrier while it is open";
  ::close(master);
  master = -1;
  EXPECT_FALSE(link->Carrier());
  link->Send("gone");
  EXPECT_FALSE(link->ByteAvailable());
}

TEST_F(PtyLine, WithoutLockBaudOrWithAnUnknownSpeedTheLineKeepsItsSpeed) {
  termios mode = SlaveMode();
  ::cfsetospeed(&mode, B2400);
  ::cfsetispeed(&mode, B2400);
  ASSERT_EQ(::tcsetattr(slave, TCSANOW, &mode), 0);
  for (int32_t speed : {0, 12345}) {
    link = OpenTtyLink(path, speed);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(::cfgetospeed(&mode), static_cast<speed_t>(B2400)) << speed;
    termios now = SlaveMode();
    EXPECT_EQ(::cfgetospeed(&now), static_cast<speed_t>(B2400)) << speed;
    link->Close();
  }
}

// The door purges the line as it takes it.  On a terminal that flushes the line's queues (the
// keys the caller typed ahead, and what is still queued of the BBS's output, as far as the
// kernel has not passed it on), but never drops what the link was given itself: without the
// telnet offers the caller's telnet stays in line mode, echoing keys locally and sending them
// only with Enter.
TEST_F(PtyLine, APurgeDropsTheLinesQueuesButNotTheTelnetOffersNorWhatWasSent) {
  link = OpenTtyLink(path, 0);
  ASSERT_NE(link, nullptr);
  WriteFar(master, "typed ahead");
  auto telnet = std::make_unique<TelnetFilter>();
  ASSERT_TRUE(telnet->Ready());
  link->AddFilter(std::move(telnet));
  link->Send("before");
  link->Purge();
  EXPECT_FALSE(link->ByteAvailable());
  link->Send("after");
  link->Flush();
  EXPECT_EQ(ReadFar(master), kTelnetOffers + "beforeafter");
  WriteFar(master, "q");
  EXPECT_EQ(Drain(*link), "q");
}

TEST_F(PtyLine, AHangUpInTheMiddleOfInputEndsTheCarrier) {
  link = OpenTtyLink(path, 0);
  ASSERT_NE(link, nullptr);
  WriteFar(master, "\xFF\x80 noise \x1b[");
  std::string got = Drain(*link);
  EXPECT_EQ(got, "\xFF\x80 noise \x1b[");
  ::close(master);
  master = -1;
  EXPECT_FALSE(link->ByteAvailable());
  EXPECT_FALSE(link->Carrier());
  link->Drain();  // returns at once on a dead line
  link->Close();
}

}  // namespace
}  // namespace keldo
