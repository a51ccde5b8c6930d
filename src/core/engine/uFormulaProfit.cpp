// Total profit, net profit and profit distribution.
#include "uFormula.h"

namespace ravo {

namespace {

const TParamKey kNames[] = {
    // total profit
    "销售收入"_p,
    "应税补贴收入"_p,
    "销售税金附加"_p,
    "总成本费用"_p,
    "利润总额"_p,
    // net profit and reserves
    "所得税"_p,
    "净利润"_p,
    "法定盈余公积金比例"_p,
    "任意盈余公积金比例"_p,
    "提取法定盈余公积金"_p,
    "提取任意盈余公积金"_p,
    "累计盈余公积金"_p,
    "利息支出"_p,
    "所得税率"_p,
    "税后净营业利润"_p,
    // distribution
    "应付利润比例"_p,
    "资本金累计"_p,
    "期初未分配的利润"_p,
    "可供分配的利润"_p,
    "可供投资者分配的利润"_p,
    "应付利润"_p,
    "未分配利润"_p,
};

}  // namespace

// Every parameter the routines of this file read or write.
const std::span<const TParamKey> kProfitParamNames{kNames};

// Tax-exempt subsidies stay out of the total profit; only the taxable
// subsidy income counts.
void TFormulaManager::CalTotalProfit() {
  const int n = CalcYears();
  TParameter& out = P("利润总额"_p);
  const TParameter& sales = P("销售收入"_p);
  const TParameter& subsidy = P("应税补贴收入"_p);
  const TParameter& surcharges = P("销售税金附加"_p);
  const TParameter& cost = P("总成本费用"_p);
  for (int i = 0; i < n; ++i)
    SetY(out, i,
         sales.GetParamValues(i) + subsidy.GetParamValues(i) - surcharges.GetParamValues(i) - cost.GetParamValues(i));
}

// Reserves are drawn on a positive net profit only; a loss year draws none.
// The cumulative reserve is summed in double precision.
void TFormulaManager::CalNetProfit() {
  const int n = CalcYears();
  TParameter& net = P("净利润"_p);
  TParameter& statutory = P("提取法定盈余公积金"_p);
  TParameter& discretionary = P("提取任意盈余公积金"_p);
  TParameter& reserves = P("累计盈余公积金"_p);
  TParameter& nopat = P("税后净营业利润"_p);
  const TParameter& profit = P("利润总额"_p);
  const TParameter& tax = P("所得税"_p);
  const TParameter& interest = P("利息支出"_p);
  const TParameter& taxRate = P("所得税率"_p);
  const Extended a = V("法定盈余公积金比例"_p);
  const Extended b = V("任意盈余公积金比例"_p);
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    const Extended np = profit.GetParamValues(i) - tax.GetParamValues(i);
    SetY(net, i, np);
    const Extended q = np > 0 ? np : 0;
    SetY(statutory, i, a * q);
    SetY(discretionary, i, b * q);
    sum = static_cast<double>(sum + statutory.GetParamValues(i) + discretionary.GetParamValues(i));
    SetY(reserves, i, sum);
    SetY(nopat, i, np + interest.GetParamValues(i) * (1 - taxRate.GetParamValues(i)));
  }
}

// Year by year: what was left undistributed last year plus this year's net
// profit, less the statutory reserve, is available to the investors; they
// are paid at most k times the equity paid in so far, and the discretionary
// reserve is taken after them.  A loss is carried forward as negative
// undistributed profit.
void TFormulaManager::CalProfitDistribution() {
  const int n = CalcYears();
  TParameter& opening = P("期初未分配的利润"_p);
  TParameter& distributable = P("可供分配的利润"_p);
  TParameter& toInvestors = P("可供投资者分配的利润"_p);
  TParameter& payable = P("应付利润"_p);
  TParameter& undistributed = P("未分配利润"_p);
  const TParameter& net = P("净利润"_p);
  const TParameter& statutory = P("提取法定盈余公积金"_p);
  const TParameter& discretionary = P("提取任意盈余公积金"_p);
  const TParameter& equity = P("资本金累计"_p);
  const Extended k = V("应付利润比例"_p);
  for (int i = 0; i < n; ++i) {
    const Extended start = undistributed.GetParamValues(i - 1);  // 0 in year 0
    SetY(opening, i, start);
    const Extended available = start + net.GetParamValues(i);
    SetY(distributable, i, available);
    const Extended forInvestors = available - statutory.GetParamValues(i);
    SetY(toInvestors, i, forInvestors);
    const Extended cap = k * equity.GetParamValues(i);
    Extended pay = forInvestors < cap ? forInvestors : cap;
    if (pay <= 0) pay = 0;
    SetY(payable, i, pay);
    SetY(undistributed, i, forInvestors - discretionary.GetParamValues(i) - pay);
  }
}

}  // namespace ravo
