/*
 * Builds the "(ic=…%)" discount-rate text, finds the benchmark rate parameter for three net
 * present value names, and places that text before a closing "（万元）" unit.
 */
#include "uRateLabel.h"

#include "uProjectInfo.h"
#include "uPubFunc.h"

namespace ravo {

std::string DiscountRateLabel(Extended rate) {
  // Two decimals, then trailing zeros and a bare point are trimmed: 0.065 gives "6.50" then "6.5";
  // 0.08 gives "8.00", "8." then "8".
  std::string percent = FormatFixed(rate * 100, 2);
  while (!percent.empty() && percent.back() == '0') percent.pop_back();
  if (!percent.empty() && percent.back() == '.') percent.pop_back();
  // A tiny negative rate that trims to "-0" shows as "0".
  if (percent == "-0") percent = "0";
  return "(ic=" + percent + "%)";
}

std::string NpvRateLabel(const TParamManager& pm, std::string_view npvName) {
  const char* rate = npvName == "所得税前项目投资财务净现值Last"   ? "所得税前项目投资基准收益率"
                     : npvName == "所得税后项目投资财务净现值Last" ? "所得税后项目投资基准收益率"
                     : npvName == "资本金财务净现值Last"           ? "项目资本金基准收益率"
                                                                   : nullptr;
  if (!rate) return {};
  const TParameter* p = pm.GetParamByName(rate);
  return p ? DiscountRateLabel(p->Value()) : std::string();
}

std::string WithRateLabel(const std::string& label, const std::string& rateLabel) {
  static const std::string unit = "（万元）";
  if (rateLabel.empty()) return label;
  // The size check keeps the subtraction from wrapping for labels shorter than the unit.
  if (label.size() >= unit.size() && label.compare(label.size() - unit.size(), unit.size(), unit) == 0)
    return label.substr(0, label.size() - unit.size()) + rateLabel + unit;
  return label + rateLabel;
}

}  // namespace ravo
