/*
 * Runs the whole program through RunModule on a scripted platform over a fresh temp directory,
 * with a seed that a test may replace before Run().
 */
#include "support/session.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "startup/run_module.h"

namespace keldo::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "keldo-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error code, remove_all reports a failed removal instead of throwing out of the
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

Session::Session() : platform_(dir_.path()) {
  platform_.env["KELDO_SEED"] = "12345";
}

int Session::Run(const std::vector<std::string>& params) {
  return RunModule(params, platform_);
}

}  // namespace keldo::testing
