/*
 * Keeps a visit's parameters and hands them out numbered from 1, with an empty string outside the
 * range.
 */
#include "startup/visit.h"

namespace keldo {

Visit::Visit(Door& d, std::vector<std::string> params) : door(d), params_(std::move(params)) {}

const std::string& Visit::Param(int n) const {
  static const std::string kEmpty;
  if (n < 1 || static_cast<size_t>(n) > params_.size()) return kEmpty;
  return params_[static_cast<size_t>(n - 1)];
}

}  // namespace keldo
