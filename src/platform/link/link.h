#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace keldo {

/// How the door reaches the caller, as the door configuration file chooses it.
enum class LinkKind {
  kUart,         // a tty device: COMDEVICE, else /dev/ttyS<port - 1>
  kFossil,       // the caller on standard input/output
  kFossilReady,  // the same, left as found (XFOSSIL)
  kDigi,         // like kUart on the COMDEVICE device
  kSocket,       // an inherited socket descriptor numbered by the port
};

struct LinkSettings {
  LinkKind kind = LinkKind::kUart;
  int com_port = 0;           // 1 = COM1
  int32_t lock_baud = 0;      // 0: keep the present speed
  std::string com_device;     // COMDEVICE, empty when not given
  bool telnet = false;        // TELNET ON
  bool utf8 = false;          // UTF8 ON
  bool local_screen = false;  // LOCALSCREEN ON: a terminal of the process shows the sysop's screen
};

/// The caller's line.  Bytes are code page 437.
class Link {
 public:
  virtual ~Link() = default;

  /// False once the caller is gone (hang-up, end of file, reset).
  virtual bool Carrier() = 0;
  virtual void Send(std::string_view bytes) = 0;
  virtual bool ByteAvailable() = 0;
  /// The next received byte; only after ByteAvailable answered true.
  virtual uint8_t Receive() = 0;
  /// Drops whatever is waiting on the line in both directions (keys typed ahead, output still
  /// queued on it); what the program has sent through the link still goes out.
  virtual void Purge() = 0;
  /// Sends what Send has kept back.  A link may gather output and send it in one piece when the
  /// program is about to wait (for a key, in a sleep) or its buffer is full; the bytes and their
  /// order are the same either way.
  virtual void Flush() {}
  /// Waits until everything sent has left.
  virtual void Drain() = 0;
  virtual void Close() = 0;
  /// A descriptor that becomes readable when a byte may be waiting, or -1.
  virtual int input_fd() const = 0;
};

}  // namespace keldo
