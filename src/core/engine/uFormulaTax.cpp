// Value-added tax, surcharges and income tax.
#include <cmath>
#include <vector>

#include "uFormula.h"

namespace ravo {

// Every parameter the routines of this file read or write.
const TParamKey kNames[] = {
    // input VAT
    "材料费进项税额"_p, "修理费进项税额"_p, "总成本费用进项税额"_p, "建设投资中可抵扣增值税"_p, "增值税可抵扣税额"_p,
    // VAT and surcharges
    "增值税销项税额"_p, "增值税进项税额"_p, "应纳增值税额"_p, "应交增值税"_p, "固定资产增值税抵扣"_p, "城市维护建设税率"_p,
    "教育费附加费率"_p, "城市维护建设税"_p, "教育费附加"_p, "销售税金附加"_p, "销售税金附加累计"_p, "增值税即征即退50%"_p,
    "建设起始年"_p, "增值税即征即退"_p, "增值税"_p,
    // income tax
    "所得税率输入方式"_p, "所得税率各年相同"_p, "所得税率各年不同"_p, "所得税优惠政策"_p, "所得税免除年限"_p,
    "所得税减半年限"_p, "销售收入"_p, "所得税率"_p, "利润总额"_p, "弥补以前年度亏损"_p, "应纳所得税额"_p, "所得税"_p,
};
const std::span<const TParamKey> kTaxParamNames{kNames};

namespace {

/// A number of policy years: the entry rounded (halves to even) and kept
/// within 0..maxYears, so that year indexes built from it stay in range.
int PolicyYears(Extended v, int maxYears) {
  if (!(v > 0)) return 0;  // negative, zero or not a number: no such years
  if (v >= maxYears) return maxYears;
  return static_cast<int>(std::nearbyint(static_cast<double>(v)));
}

// The half refund of VAT applies from the calendar year 2015 on.
constexpr Extended kVatRefundFirstYear = 2015;
// A loss may be offset against the profits of the five following years.
constexpr int kLossCarryYears = 5;

}  // namespace

void TFormulaManager::CalDeductibleVAT() {
  const int n = CalcYears();
  TParameter& costInput = P("总成本费用进项税额"_p);
  TParameter& deductible = P("增值税可抵扣税额"_p);
  for (int i = 0; i < n; ++i) {
    const Extended cost = Y("材料费进项税额"_p, i) + Y("修理费进项税额"_p, i);
    SetY(costInput, i, cost);
    SetY(deductible, i, Y("建设投资中可抵扣增值税"_p, i) + cost);
  }
}

// Input VAT not deducted in a year (the VAT of the equipment, mostly) is
// carried forward and deducted from the output VAT of the following years.
void TFormulaManager::CalVAT() {
  const int n = CalcYears();
  const Extended cityRate = V("城市维护建设税率"_p);
  const Extended educationRate = V("教育费附加费率"_p);
  const bool halfRefund = V("增值税即征即退50%"_p) == 1;
  const Extended startYear = V("建设起始年"_p);
  TParameter& deducted = P("增值税进项税额"_p);
  TParameter& balance = P("应交增值税"_p);
  TParameter& fixedAssetVat = P("固定资产增值税抵扣"_p);
  TParameter& payable = P("应纳增值税额"_p);
  TParameter& cityTax = P("城市维护建设税"_p);
  TParameter& education = P("教育费附加"_p);
  TParameter& surcharges = P("销售税金附加"_p);
  TParameter& surchargesCum = P("销售税金附加累计"_p);
  TParameter& refund = P("增值税即征即退"_p);
  TParameter& vat = P("增值税"_p);
  double carried = 0;  // input VAT carried forward (kept in double precision)
  for (int i = 0; i < n; ++i) {
    const Extended s = Y("增值税销项税额"_p, i);
    const Extended available = Y("增值税可抵扣税额"_p, i) + carried;
    Extended input;
    Extended v;
    if (s > available) {
      input = available;
      v = s - available;
      carried = 0;
    } else {
      input = s;
      v = 0;
      carried = static_cast<double>(available - s);
    }
    SetY(deducted, i, input);
    SetY(balance, i, carried > 0 ? -static_cast<Extended>(carried) : 0);
    // The input VAT of the investment deducted in the year: what was
    // deducted beyond the input VAT of the year's operating costs.  The
    // investment is paid including this VAT, so the project cash flow
    // recovers it here.
    const Extended investmentVat = input - Y("总成本费用进项税额"_p, i);
    SetY(fixedAssetVat, i, investmentVat > 0 ? investmentVat : 0);

    SetY(payable, i, v);
    const Extended city = cityRate * v;
    const Extended edu = educationRate * v;
    const Extended sum = city + edu;
    SetY(cityTax, i, city);
    SetY(education, i, edu);
    SetY(surcharges, i, sum);
    SetY(surchargesCum, i, Y("销售税金附加累计"_p, i - 1) + sum);

    // Surcharges are levied on the full VAT payable; half of it is refunded.
    const Extended borne = halfRefund && startYear + i >= kVatRefundFirstYear ? 0.5 * v : v;
    SetY(refund, i, v - borne);
    SetY(vat, i, borne);
  }
}

// Income-tax holiday: counted from the first year with revenue, that year
// and the following (exempt years − 1) years pay nothing, the half-rate
// years after them half the base rate.  Years without revenue pay nothing.
void TFormulaManager::CalIncomeTaxRate() {
  const int n = CalcYears();
  const bool perYear = V("所得税率输入方式"_p) != 0;
  const Extended sameRate = V("所得税率各年相同"_p);
  const bool policy = V("所得税优惠政策"_p) != 0;
  const int exempt = PolicyYears(V("所得税免除年限"_p), n);
  const int half = PolicyYears(V("所得税减半年限"_p), n);
  int first = n;  // first year with revenue
  for (int i = 0; i < n; ++i)
    if (Y("销售收入"_p, i) > 0) {
      first = i;
      break;
    }
  TParameter& rate = P("所得税率"_p);
  for (int i = 0; i < n; ++i) {
    const Extended base = perYear ? Y("所得税率各年不同"_p, i) : sameRate;
    Extended r = base;
    if (Y("销售收入"_p, i) <= 0)
      r = 0;
    else if (policy && i < first + exempt)
      r = 0;
    else if (policy && i < first + exempt + half)
      r = base / 2;
    SetY(rate, i, r);
  }
}

// Taxable income is the total profit less the losses of the five preceding
// years not offset yet, the oldest loss first.
std::vector<Extended> TFormulaManager::CalLossOffset(const std::vector<Extended>& totalProfit) {
  const int n = static_cast<int>(totalProfit.size());
  std::vector<Extended> profit(n), loss(n), offset(n, 0);
  for (int j = 0; j < n; ++j) {
    const Extended p = totalProfit[j];
    profit[j] = p > 0 ? p : 0;
    loss[j] = p > 0 ? 0 : std::fabs(p);
  }
  for (int i = 0; i < n; ++i) {
    if (profit[i] == 0) continue;
    for (int j = i - kLossCarryYears; j < i; ++j) {
      if (j < 0) continue;
      if (profit[i] <= loss[j]) {
        loss[j] -= profit[i];
        offset[i] += profit[i];
        profit[i] = 0;
      } else {
        offset[i] += loss[j];
        profit[i] -= loss[j];
        loss[j] = 0;
      }
    }
  }
  return offset;
}

void TFormulaManager::CalIncomeTax() {
  const int n = CalcYears();
  if (n <= 0) return;
  std::vector<Extended> totalProfit(n);
  for (int j = 0; j < n; ++j) totalProfit[j] = Y("利润总额"_p, j);
  const std::vector<Extended> offset = CalLossOffset(totalProfit);
  TParameter& offsetOut = P("弥补以前年度亏损"_p);
  TParameter& taxable = P("应纳所得税额"_p);
  TParameter& tax = P("所得税"_p);
  for (int i = 0; i < n; ++i) {
    const Extended base = Y("利润总额"_p, i) - offset[i];
    const Extended t = base > 0 ? base : 0;
    SetY(offsetOut, i, offset[i]);
    SetY(taxable, i, t);
    SetY(tax, i, Y("所得税率"_p, i) * t);
  }
}

}  // namespace ravo
