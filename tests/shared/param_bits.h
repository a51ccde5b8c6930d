// Every parameter's values as they stand in memory, for the checks that an
// analysis leaves the project's inputs bit for bit as they were.
#pragma once

#include <cstring>
#include <vector>

#include "store/uProjectInfo.h"

namespace ravo::test {

/// Every parameter's scalar and years, in the manager's order.
inline std::vector<double> AllValues(const TParamManager& pm) {
  std::vector<double> v;
  for (const TParameter* p : pm.Params()) {
    v.push_back(static_cast<double>(p->Value()));
    for (const TParamValue& y : p->ValueList()) v.push_back(static_cast<double>(y.Value()));
  }
  return v;
}

/// The same values bit for bit (a NaN equals itself, −0 differs from 0).
inline bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

}  // namespace ravo::test
