#include "platform/real_platform.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/terminal_console.h"

namespace keldo {

RealPlatform::RealPlatform() : data_dir_(".") {
  if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) {
    console_ = OpenTerminalConsole(STDIN_FILENO, STDOUT_FILENO);
  }
  if (!console_) console_ = std::make_unique<HeadlessConsole>();
}

RealPlatform::~RealPlatform() = default;

std::optional<std::string> RealPlatform::GetEnv(const char* name) const {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::unique_ptr<Link> RealPlatform::OpenLink(const LinkSettings& /*settings*/) {
  // The caller's links (tty, stdio, socket, telnet) are not built yet: every port fails to
  // open, which ends the door the way a driver that does not answer does.
  return nullptr;
}

}  // namespace keldo
