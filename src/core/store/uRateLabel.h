// The discount rate in the labels of the net present values, shared by the
// reports, the sensitivity tables and the input frames.
#pragma once

#include <string>
#include <string_view>

#include "uTypes.h"

namespace ravo {

class TParamManager;

/// The discount rate as the labels of the net present values print it:
/// "(ic=8%)", "(ic=6.5%)" (a percent with at most two decimals).
std::string DiscountRateLabel(Extended rate);

/// The rate a net present value result is discounted at, as its label
/// prints it: "所得税前项目投资财务净现值Last" at the before-tax project
/// benchmark rate, "所得税后项目投资财务净现值Last" at the after-tax one,
/// "资本金财务净现值Last" at the equity benchmark rate.  Empty for any other
/// name, and when the project has no such rate.
std::string NpvRateLabel(const TParamManager& pm, std::string_view npvName);

/// `label` with `rateLabel` before its closing unit "（万元）"
/// ("资本金财务净现值（万元）" → "资本金财务净现值(ic=8%)（万元）"), or at its
/// end when it has no such unit.
std::string WithRateLabel(const std::string& label, const std::string& rateLabel);

}  // namespace ravo
