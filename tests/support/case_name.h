#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace keldo::testing {

/// The name ctest lists a parameterised case by: its `name` field.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

}  // namespace keldo::testing

namespace keldo {

/// Cases print as their names in failure messages too, not as bytes.  Found by argument-dependent
/// lookup for every case struct with a `name` in namespace keldo.
template <typename Case>
requires requires(const Case& c) {
  c.name;
}
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

}  // namespace keldo
