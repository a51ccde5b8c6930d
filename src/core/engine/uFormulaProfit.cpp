// Total profit, net profit and profit distribution.
#include "uFormula.h"

namespace ravo {

namespace {

const char* const kNames[] = {
    // total profit
    "销售收入",
    "应税补贴收入",
    "销售税金附加",
    "总成本费用",
    "利润总额",
    // net profit and reserves
    "所得税",
    "净利润",
    "法定盈余公积金比例",
    "任意盈余公积金比例",
    "提取法定盈余公积金",
    "提取任意盈余公积金",
    "累计盈余公积金",
    "利息支出",
    "所得税率",
    "税后净营业利润",
    // distribution
    "应付利润比例",
    "资本金累计",
    "期初未分配的利润",
    "可供分配的利润",
    "可供投资者分配的利润",
    "应付利润",
    "未分配利润",
};

}  // namespace

// Every parameter the routines of this file read or write.
const std::span<const char* const> kProfitParamNames{kNames};

// Tax-exempt subsidies stay out of the total profit; only the taxable
// subsidy income counts.
void TFormulaManager::CalTotalProfit() {
  const int n = CalcYears();
  TParameter& out = P("利润总额");
  const TParameter& sales = P("销售收入");
  const TParameter& subsidy = P("应税补贴收入");
  const TParameter& surcharges = P("销售税金附加");
  const TParameter& cost = P("总成本费用");
  for (int i = 0; i < n; ++i)
    SetY(out, i,
         sales.GetParamValues(i) + subsidy.GetParamValues(i) - surcharges.GetParamValues(i) - cost.GetParamValues(i));
}

// Reserves are drawn on a positive net profit only; a loss year draws none.
// The cumulative reserve is summed in double precision.
void TFormulaManager::CalNetProfit() {
  const int n = CalcYears();
  TParameter& net = P("净利润");
  TParameter& statutory = P("提取法定盈余公积金");
  TParameter& discretionary = P("提取任意盈余公积金");
  TParameter& reserves = P("累计盈余公积金");
  TParameter& nopat = P("税后净营业利润");
  const TParameter& profit = P("利润总额");
  const TParameter& tax = P("所得税");
  const TParameter& interest = P("利息支出");
  const TParameter& taxRate = P("所得税率");
  const Extended a = V("法定盈余公积金比例");
  const Extended b = V("任意盈余公积金比例");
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
  TParameter& opening = P("期初未分配的利润");
  TParameter& distributable = P("可供分配的利润");
  TParameter& toInvestors = P("可供投资者分配的利润");
  TParameter& payable = P("应付利润");
  TParameter& undistributed = P("未分配利润");
  const TParameter& net = P("净利润");
  const TParameter& statutory = P("提取法定盈余公积金");
  const TParameter& discretionary = P("提取任意盈余公积金");
  const TParameter& equity = P("资本金累计");
  const Extended k = V("应付利润比例");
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
