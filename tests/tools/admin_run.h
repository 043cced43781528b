/*
 * Runs one keldo-admin command line inside the calling process, with string streams standing in
 * for its output and error streams, and returns the exit code together with both texts.
 */
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "admin_command.h"

namespace keldo::testing {

/// What one keldo-admin command line gave.
struct AdminResult {
  int code = 0;
  std::string out;
  std::string err;
};

inline AdminResult RunAdminLine(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  admin::CommandIo io{out, err};
  int code = admin::RunAdmin(args, io);
  return {code, out.str(), err.str()};
}

}  // namespace keldo::testing
