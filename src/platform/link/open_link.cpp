/*
 * Opens the caller's line by the kind in the settings, then adds what every kind shares: the
 * hang-up signals, then the optional filters. A failed step returns nullptr, and a link already
 * opened is destroyed on the way out.
 */
#include "platform/link/open_link.h"

#include "platform/link/fd_link.h"
#include "platform/link/socket_link.h"
#include "platform/link/stdio_link.h"
#include "platform/link/telnet_filter.h"
#include "platform/link/tty_link.h"
#include "platform/link/utf8_filter.h"

namespace keldo {

bool OnStdio(LinkKind kind) {
  return kind == LinkKind::kFossil || kind == LinkKind::kFossilReady;
}

std::unique_ptr<Link> OpenCallerLink(const LinkSettings& settings,
                                     std::shared_ptr<HangupSignals> signals) {
  std::unique_ptr<FdLink> link;
  switch (settings.kind) {
    case LinkKind::kUart:
    case LinkKind::kDigi: {
      std::string device =
          settings.com_device.empty() ? SerialDevice(settings.com_port) : settings.com_device;
      link = OpenTtyLink(device, settings.lock_baud);
      break;
    }
    case LinkKind::kFossil:
      link = OpenStdioLink(settings.lock_baud);
      break;
    case LinkKind::kFossilReady:
      link = OpenStdioLink(0);  // the speed as the BBS set it
      break;
    case LinkKind::kSocket:
      link = OpenSocketLink(settings.com_port);
      break;
  }
  if (!link) return nullptr;
  link->WatchHangupSignals(std::move(signals));
  if (settings.telnet) {
    auto telnet = std::make_unique<TelnetFilter>();
    // Tested before AddFilter, which queues the filter's opening bytes for the caller.
    if (!telnet->Ready()) return nullptr;
    link->AddFilter(std::move(telnet));
  }
  // Added after telnet because filters stack from the wire up: received bytes pass telnet first,
  // and sent bytes pass it last.
  if (settings.utf8) link->AddFilter(std::make_unique<Utf8Filter>());
  return link;
}

}  // namespace keldo
