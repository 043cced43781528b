#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hangup_signals.h"
#include "platform/link/link.h"
#include "platform/link/link_filter.h"
#include "platform/unique_fd.h"

namespace keldo {

/// The caller's line on descriptors: what every real link shares.  Input is read only when
/// asked for and only what is there (never blocking); output waits for room with `poll`.  The
/// carrier is lost for good on end of file, a reset, a broken pipe, a hang-up reported by `poll`,
/// SIGHUP or SIGTERM, or when the line's own test (`LineCarrier`) says so.
class FdLink : public Link {
 public:
  /// Where the caller is.  A socket end is read and written with per-call non-blocking flags
  /// (a descriptor shared with the BBS keeps its own); other ends are polled before each read,
  /// and a blocking output end is written in small pieces once polled writable.
  struct Ends {
    int in_fd = -1;
    int out_fd = -1;
    bool in_socket = false;
    bool out_socket = false;
    // The link opened the descriptor (not blocking) and closes it at the end.
    bool in_owned = false;
    bool out_owned = false;
  };

  explicit FdLink(const Ends& ends);
  ~FdLink() override;
  FdLink(const FdLink&) = delete;
  FdLink& operator=(const FdLink&) = delete;

  /// Adds a filter above those already there (the first one added is nearest the wire) and
  /// sends what it starts with, ahead of everything sent after (at the next flush or purge).
  void AddFilter(std::unique_ptr<LinkFilter> filter);
  /// The signals that count as a lost carrier; they may be shared with others who watch them.
  void WatchHangupSignals(std::shared_ptr<HangupSignals> signals);

  bool Carrier() override;
  void Send(std::string_view bytes) override;
  bool ByteAvailable() override;
  uint8_t Receive() override;
  void Purge() override;
  void Flush() override;
  void Drain() override;
  void Close() override;
  int input_fd() const override { return closed_ ? -1 : ends_.in_fd; }

  /// Bytes received beyond this wait are dropped (a flood, line noise).
  static constexpr size_t kInputLimit = 16384;
  /// Output that makes no progress for this long counts as a lost caller.
  static constexpr int kStallMs = 60000;
  /// Output is gathered up to this many bytes (or until Flush), so that a screen goes out in
  /// one write instead of a packet per colour change.
  static constexpr size_t kOutputBuffer = 4096;

 protected:
  /// The line's own carrier test (the modem's DCD); true when it has none.
  virtual bool LineCarrier() { return true; }
  /// Drops what the line's driver holds (a terminal's queues).
  virtual void LinePurge() {}
  /// Gives the line back as it was found; called once, by Close.  (A link destroyed without
  /// Close gives it back through its members' destructors.)
  virtual void Release() {}
  void Lose() { lost_ = true; }

 private:
  bool Watch(short events, int timeout_ms);
  bool ReadSome();
  void Write(std::string_view wire);
  void Queue(std::string_view wire);
  void Decode(std::string_view wire, size_t from_filter);
  std::string EncodeBelow(std::string bytes, size_t filter);
  size_t Queued() const;
  void CloseEnds();

  Ends ends_;
  UniqueFd owned_in_;  // the ends the link closes at the end (one, when both are one)
  UniqueFd owned_out_;
  bool out_blocking_;
  bool lost_ = false;
  bool closed_ = false;
  std::string input_;
  std::string output_;  // gathered for the wire, filters applied
  size_t next_ = 0;     // the next byte of input_ to deliver
  std::vector<std::unique_ptr<LinkFilter>> filters_;
  std::shared_ptr<HangupSignals> signals_;
};

}  // namespace keldo
