// The warnings a finished calculation adds to those its routines gave: the
// years whose funding deficit short-term loans cover, negative owners'
// equity, a balance-sheet gap, an operation year whose per-year input is 0
// after a year that was not (a forgotten column), and inputs far outside
// the ranges wind farms and PV plants have.  Each is one line of Chinese
// with the year and the amount where they apply.
#pragma once

#include <string>
#include <vector>

#include "store/uTypes.h"

namespace ravo {

class TParamManager;

/// The warnings of a finished run's results and inputs, in that order.
std::vector<std::string> RunWarnings(const TParamManager& pm, TProjectType type);

}  // namespace ravo
