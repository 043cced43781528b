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

/// A case that prints as its name.
template <typename Case>
concept NamedCase = requires(const Case& c, std::ostream& out) {
  out << c.name;
};

}  // namespace keldo::testing

namespace testing::internal {

/// Cases print as their names (in ctest's list and in failure messages), not as bytes.  A
/// `PrintTo` of our own would be found only by argument-dependent lookup, and so never for the
/// case structs of a test file's unnamed namespace; gtest picks its printer for a type from this
/// class template, so a specialisation for every struct with a printable `name` reaches them all.
template <typename Case>
requires keldo::testing::NamedCase<Case>
class UniversalPrinter<Case> {
 public:
  static void Print(const Case& c, std::ostream* out) { *out << c.name; }
};

}  // namespace testing::internal
