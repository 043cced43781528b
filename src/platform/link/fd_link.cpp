#include "platform/link/fd_link.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace keldo {
namespace {

// A blocking descriptor polled writable takes this much without blocking (a terminal reports
// room below 256 queued bytes, a pipe a free page).
constexpr size_t kPieceBytes = 256;
constexpr int kDrainStallMs = 3000;
constexpr int kDrainLimitMs = 60000;
constexpr int kPurgeReads = 16;

int64_t NowMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

bool WouldBlock(int error) {
  return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

}  // namespace

FdLink::FdLink(const Ends& ends)
    : ends_(ends),
      owned_in_(ends.in_owned ? ends.in_fd : -1),
      owned_out_(ends.out_owned && !(ends.in_owned && ends.out_fd == ends.in_fd) ? ends.out_fd
                                                                                 : -1),
      // A descriptor of the link's own was opened not blocking; one shared with the BBS is
      // asked.
      out_blocking_(!ends.out_socket && !ends.out_owned &&
                    (::fcntl(ends.out_fd, F_GETFL) & O_NONBLOCK) == 0) {}

FdLink::~FdLink() {
  if (!closed_) {
    Flush();
    CloseEnds();
  }
}

void FdLink::CloseEnds() {
  owned_in_.Close();
  owned_out_.Close();
}

void FdLink::AddFilter(std::unique_ptr<LinkFilter> filter) {
  filters_.push_back(std::move(filter));
  size_t index = filters_.size() - 1;
  std::string start = filters_[index]->Start();
  // Gathered like any output, so a purge of the line (below) cannot drop it.
  if (!start.empty()) Queue(EncodeBelow(std::move(start), index));
}

void FdLink::WatchHangupSignals(std::shared_ptr<HangupSignals> signals) {
  signals_ = std::move(signals);
}

// Polls the ends for `events` (POLLIN on the input, POLLOUT on the output) and the hang-up
// signals for up to `timeout_ms`; notes a hang-up or an error as a lost carrier.  True when the
// asked-for event is there.
bool FdLink::Watch(short events, int timeout_ms) {
  pollfd fds[3];
  nfds_t count = 0;
  fds[count++] = {ends_.in_fd, static_cast<short>(events & POLLIN), 0};
  nfds_t out = 0;
  if (ends_.out_fd == ends_.in_fd) {
    fds[0].events = static_cast<short>(fds[0].events | (events & POLLOUT));
  } else {
    out = count;
    fds[count++] = {ends_.out_fd, static_cast<short>(events & POLLOUT), 0};
  }
  nfds_t signal_index = count;
  if (signals_) fds[count++] = {signals_->fd(), POLLIN, 0};
  if (::poll(fds, count, timeout_ms) <= 0) return false;
  if (signals_ && fds[signal_index].revents != 0 && signals_->Raised()) lost_ = true;
  bool ready = false;
  for (nfds_t i = 0; i <= out; ++i) {
    if (fds[i].revents & (POLLHUP | POLLERR | POLLNVAL)) lost_ = true;
    if (fds[i].revents & fds[i].events) ready = true;
  }
  return ready && !lost_;
}

bool FdLink::Carrier() {
  if (closed_ || lost_) return false;
  // Nothing of a batch being gathered has reached the caller yet, so one look at the line per
  // batch is enough: the first piece of it looks, the rest ride on that look (a screen is built
  // from a hundred pieces).  A hang-up meanwhile is seen by the flush, or the look after it.
  if (!output_.empty()) return true;
  Watch(0, 0);
  if (!lost_ && !LineCarrier()) lost_ = true;
  return !lost_;
}

bool FdLink::ReadSome() {
  char buffer[4096];
  ssize_t n;
  if (ends_.in_socket) {
    n = ::recv(ends_.in_fd, buffer, sizeof buffer, MSG_DONTWAIT);
  } else {
    if (!Watch(POLLIN, 0)) return false;
    n = ::read(ends_.in_fd, buffer, sizeof buffer);
  }
  if (n == 0 || (n < 0 && !WouldBlock(errno))) {
    // End of file, a reset, a hung-up terminal (EIO): the caller is gone.
    lost_ = true;
    return false;
  }
  if (n < 0) return false;
  Decode(std::string_view(buffer, static_cast<size_t>(n)), 0);
  return true;
}

void FdLink::Decode(std::string_view wire, size_t from_filter) {
  std::string bytes(wire);
  for (size_t i = from_filter; i < filters_.size(); ++i) {
    std::string data;
    std::string reply;
    filters_[i]->Decode(bytes, data, reply);
    // Behind the output gathered so far, so every byte leaves in the order it was made.
    if (!reply.empty()) Queue(EncodeBelow(std::move(reply), i));
    bytes = std::move(data);
  }
  size_t waiting = input_.size() - next_;
  size_t room = kInputLimit - std::min(kInputLimit, waiting);
  input_.append(bytes, 0, std::min(room, bytes.size()));
}

std::string FdLink::EncodeBelow(std::string bytes, size_t filter) {
  for (size_t i = filter; i-- > 0;) bytes = filters_[i]->Encode(bytes);
  return bytes;
}

bool FdLink::ByteAvailable() {
  if (next_ < input_.size()) return true;
  input_.clear();
  next_ = 0;
  if (closed_ || lost_) return false;
  ReadSome();
  return next_ < input_.size();
}

uint8_t FdLink::Receive() {
  if (next_ >= input_.size()) return 0;
  return static_cast<uint8_t>(input_[next_++]);
}

void FdLink::Send(std::string_view bytes) {
  if (closed_ || lost_ || bytes.empty()) return;
  Queue(EncodeBelow(std::string(bytes), filters_.size()));
}

void FdLink::Queue(std::string_view wire) {
  output_ += wire;
  if (output_.size() >= kOutputBuffer) Flush();
}

void FdLink::Flush() {
  if (output_.empty()) return;
  std::string wire = std::move(output_);
  output_.clear();
  if (!closed_ && !lost_) Write(wire);
}

void FdLink::Write(std::string_view wire) {
  size_t done = 0;
  int64_t progress_at = NowMs();
  while (done < wire.size() && !lost_ && !closed_) {
    const char* from = wire.data() + done;
    size_t left = wire.size() - done;
    ssize_t n = -1;
    int error = EAGAIN;
    if (ends_.out_socket) {
      n = ::send(ends_.out_fd, from, left, MSG_DONTWAIT | MSG_NOSIGNAL);
      error = errno;
    } else if (!out_blocking_) {
      n = ::write(ends_.out_fd, from, left);
      error = errno;
    } else if (Watch(POLLOUT, 0)) {
      n = ::write(ends_.out_fd, from, std::min(left, kPieceBytes));
      error = errno;
    }
    if (lost_) return;
    if (n > 0) {
      done += static_cast<size_t>(n);
      progress_at = NowMs();
      continue;
    }
    // EPIPE, ECONNRESET, EIO: the caller is gone.
    if (n < 0 && !WouldBlock(error)) {
      lost_ = true;
      return;
    }
    if (NowMs() - progress_at > kStallMs) {
      lost_ = true;
      return;
    }
    Watch(POLLOUT, 1000);
  }
}

void FdLink::Purge() {
  // The line's queues are dropped first (keys typed ahead, output of the BBS's still on a
  // terminal's queue), then what this link was given goes out: the filters' opening offers and
  // anything sent before the purge.  Written before it, a terminal's flush would discard them,
  // and a telnet client that never gets the offers stays in line mode with local echo.
  input_.clear();
  next_ = 0;
  if (closed_ || lost_) return;
  LinePurge();
  // What a socket or pipe holds is read and dropped (through the filters, which must keep
  // their place in the stream; their answers queue behind what was sent).
  for (int i = 0; i < kPurgeReads && ReadSome(); ++i) {
  }
  input_.clear();
  next_ = 0;
  Flush();
}

size_t FdLink::Queued() const {
  int queued = 0;
  if (::ioctl(ends_.out_fd, TIOCOUTQ, &queued) != 0 || queued < 0) return 0;
  return static_cast<size_t>(queued);
}

void FdLink::Drain() {
  Flush();
  if (closed_ || lost_) return;
  int64_t start = NowMs();
  int64_t progress_at = start;
  size_t queued = Queued();
  while (queued > 0) {
    Watch(0, 10);
    if (lost_) return;
    size_t now_queued = Queued();
    int64_t now = NowMs();
    if (now_queued < queued) progress_at = now;
    if (now - progress_at > kDrainStallMs || now - start > kDrainLimitMs) return;
    queued = now_queued;
  }
}

void FdLink::Close() {
  if (closed_) return;
  Flush();
  Release();
  CloseEnds();
  closed_ = true;
}

}  // namespace keldo
