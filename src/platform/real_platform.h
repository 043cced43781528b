#pragma once

#include <memory>

#include "platform/platform.h"
#include "platform/real_clock.h"

namespace keldo {

/// The machine the module runs on: the system clock, the terminal it was started in (or no
/// screen at all), the current directory as the data directory, the real links.
class RealPlatform : public Platform {
 public:
  RealPlatform();
  ~RealPlatform() override;

  Clock& clock() override { return clock_; }
  LocalConsole& console() override { return *console_; }
  const std::filesystem::path& data_dir() const override { return data_dir_; }
  std::optional<std::string> GetEnv(const char* name) const override;
  std::unique_ptr<Link> OpenLink(const LinkSettings& settings) override;

 private:
  RealClock clock_;
  std::unique_ptr<LocalConsole> console_;
  std::filesystem::path data_dir_;
};

}  // namespace keldo
