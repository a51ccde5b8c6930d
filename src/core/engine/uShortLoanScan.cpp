#include "uShortLoanScan.h"

#include <cmath>

#include "store/uPubFunc.h"

namespace ravo {

namespace {

// The cumulative surplus funds the scan accepts; beyond these the inputs
// are unsound and the iteration gives up.
constexpr Extended kSurplusHigh = 1e13;
constexpr Extended kSurplusLow = -1e9;

}  // namespace

TShortLoanScan ScanShortTermLoans(TFormulaManager& fm, int n, Extended rate) {
  TParameter& loans = fm.P("短期借款"_p);
  const TParameter& surplus = fm.P("累计盈余资金"_p);
  for (int i = 0; i < n; ++i) {
    const Extended v = surplus.GetParamValues(i);
    if (!(v >= kSurplusLow && v <= kSurplusHigh)) {
      fm.Stop(loans, "计算短期借款数值越界，请调整参数后重新计算！");
      return TShortLoanScan::scStopped;
    }
    if (RoundTo(v, -4) < 0) {
      if (1 - rate == 0) {
        TFormulaManager::SetY(loans, i, 0);
        fm.Stop(loans, "计算出错，短期借款年利率不能为100%！");
        return TShortLoanScan::scStopped;
      }
      TFormulaManager::SetY(loans, i, std::fabs(v) / (1 - rate));
      return TShortLoanScan::scLoanTaken;
    }
  }
  return TShortLoanScan::scClear;
}

}  // namespace ravo
