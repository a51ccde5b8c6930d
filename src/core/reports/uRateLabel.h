// The discount rate in the labels of the net present values, shared by the
// reports and the input frames.
#pragma once

#include <string>

#include "store/uTypes.h"

namespace ravo::reports {

/// The discount rate as the labels of the net present values print it:
/// "(ic=8%)", "(ic=6.5%)" (a percent with at most two decimals).
std::string DiscountRateLabel(Extended rate);

}  // namespace ravo::reports
