// Financial indicators: the internal rates of return of the project
// investment and of the equity, the payback periods (static and discounted),
// the levelised cost of electricity, the returns on total
// investment and on equity, the break-even point, the interest and
// debt-service coverage ratios, the ratio of profit and taxes to investment,
// and economic value added.  They run last, on the final cash flows.
//
// An indicator that does not exist (an IRR of flows without a root, a
// payback that never comes, a ratio whose divisor is 0: no operation years,
// no investment, no equity, no contribution margin) is a result, not a
// failure: it is stored as 0 with its "not defined" flag (uNotDefined.h) and
// the reason goes to the run's warnings.  A coverage ratio of a year with
// nothing due, or outside the repayment years, holds 0 and is shown as "—"
// (IsYearNotDefined decides it from the stored results).
// No infinity or NaN ever reaches a parameter.
#include <algorithm>
#include <cmath>
#include <vector>

#include "irr.h"
#include "store/uPubFunc.h"
#include "uFormula.h"
#include "uNotDefined.h"

namespace ravo {

// Every parameter the routines of this file read or write.
const TParamKey kNames[] = {
    // cash flows (read)
    "所得税前净现金流量"_p,
    "累计所得税前净现金流量"_p,
    "所得税后净现金流量"_p,
    "累计所得税后净现金流量"_p,
    "资本金净现金流量"_p,
    // profit, cost, revenue, tax, loans, investment, balance sheet (read)
    "息税前利润累计"_p,
    "项目总投资累计"_p,
    "项目总投资"_p,
    "资本金累计"_p,
    "运营期"_p,
    "净利润"_p,
    "利润总额"_p,
    "税后净营业利润"_p,
    "固定成本累计"_p,
    "可变成本累计"_p,
    "折旧费"_p,
    "摊销费"_p,
    "销售收入累计"_p,
    "年上网电量2"_p,
    "销售税金附加累计"_p,
    "销售税金附加"_p,
    "借款本金偿还"_p,
    "利息支出"_p,
    "预定还款期"_p,
    "所有者权益"_p,
    "负债"_p,
    "在建工程"_p,
    "资本成本率"_p,
    "所得税前项目投资基准收益率"_p,
    "所得税后项目投资基准收益率"_p,
    // levelised cost (read)
    "建设投资"_p,
    "储能建设投资"_p,
    "维持运营投资"_p,
    "流动资金"_p,
    "固定资产增值税抵扣"_p,
    "回收固定资产余值"_p,
    "回收流动资金"_p,
    "经营成本"_p,
    "所得税"_p,
    "调整所得税"_p,
    "盈利分析所得税类型"_p,
    "年上网电量"_p,
    "增值税率"_p,
    // scalar results
    "所得税前项目投资财务内部收益率"_p,
    "所得税后项目投资财务内部收益率"_p,
    "项目资本金财务内部收益率"_p,
    "所得税前项目投资回收期"_p,
    "所得税后项目投资回收期"_p,
    "所得税前动态投资回收期"_p,
    "所得税后动态投资回收期"_p,
    "平准化度电成本（不含增值税）"_p,
    "平准化度电成本（含增值税）"_p,
    "平准化度电成本（投资）"_p,
    "平准化度电成本（运维）"_p,
    "平准化度电成本（税费）"_p,
    "总投资收益率（ROI）"_p,
    "资本金净利润率（ROE）"_p,
    "盈亏平衡点（生产能力利用率）"_p,
    "盈亏平衡点（产量）"_p,
    "投资利税率"_p,
    // per-year results
    "利息备付率"_p,
    "偿债备付率"_p,
    "偿债备付率最小值"_p,
    "偿债备付率平均值"_p,
    "贷款期偿债覆盖率（LLCR）"_p,
    "长期借款期初借款余额"_p,
    "息税前利润"_p,
    "息税折旧摊销前利润"_p,
    "平均所有者权益"_p,
    "平均负债"_p,
    "平均在建工程"_p,
    "资本成本"_p,
    "EVA"_p,
    "EVA差"_p,
};
const std::span<const TParamKey> kIndicatorParamNames{kNames};

namespace {

/// The payback period in years, counted from the start of year 0: the first
/// year whose cumulative flow is >= 0, less the share of that year's flow
/// not needed to cover what was still outstanding.  -1 when it never pays
/// back.
Extended PaybackPeriod(const std::vector<Extended>& flow, const std::vector<Extended>& cumulative) {
  const int n = static_cast<int>(cumulative.size());
  for (int i = 0; i < n; ++i) {
    if (cumulative[i] < 0) continue;
    if (i == 0) return 1;
    // With a consistent cumulative row this year's flow is what lifted it
    // to >= 0, so it is positive; should it not be, the year counts whole.
    if (flow[i] <= 0) return i + 1;
    return i + std::fabs(cumulative[i - 1]) / flow[i];
  }
  return -1;
}

/// The flows of `flow` discounted at `rate` to the start of year 0, each an
/// end-of-year flow as in the net present values (factor (1+rate)^-(i+1)),
/// and their running sum.
void DiscountFlow(const std::vector<Extended>& flow, Extended rate, std::vector<Extended>& discounted,
                  std::vector<Extended>& cumulative) {
  const size_t n = flow.size();
  discounted.assign(n, 0);
  cumulative.assign(n, 0);
  Extended sum = 0;
  for (size_t i = 0; i < n; ++i) {
    discounted[i] = flow[i] * std::pow(1.0 + rate, -static_cast<Extended>(i + 1));
    cumulative[i] = sum += discounted[i];
  }
}

/// A rate as the warnings show it: "12.34%".
std::string Percent(Extended rate) { return FormatFixed(rate * 100, 2) + "%"; }

}  // namespace

// ---- coverage ratios -------------------------------------------------------

void TFormulaManager::CalInterestRate() {
  const int n = CalcYears();
  TParameter& ebit = P("息税前利润"_p);
  TParameter& ebitda = P("息税折旧摊销前利润"_p);
  TParameter& interestCover = P("利息备付率"_p);
  TParameter& debtCover = P("偿债备付率"_p);
  for (int i = 0; i < n; ++i) {
    const Extended interest = Y("利息支出"_p, i);
    const Extended e = Y("利润总额"_p, i) + interest;
    const Extended ed = e + Y("折旧费"_p, i) + Y("摊销费"_p, i);
    SetY(ebit, i, e);
    SetY(ebitda, i, ed);
    // A ratio exists only in a repayment year with something due
    // (IsYearNotDefined); every other year holds 0, shown as "—".
    Extended icr = 0;
    Extended dscr = 0;
    if (!IsYearNotDefined(*FParamManager, interestCover.Name(), i)) icr = e / interest;
    if (!IsYearNotDefined(*FParamManager, debtCover.Name(), i)) {
      const Extended service = Y("借款本金偿还"_p, i) + interest;
      dscr = ed / service;
      if (dscr < 1)
        Warn("第" + std::to_string(i + 1) + "年偿债备付率为" + FormatFixed(dscr, 2) + "，低于1.0（应还本付息" +
             FormatFixed(service, 2) + "万元）");
    }
    SetY(interestCover, i, icr);
    SetY(debtCover, i, dscr);
  }
  WarnUnpaidAtRepaymentEnd();
  StoreDebtServiceSummary();
}

// The lenders' summary of the yearly ratios.  The minimum and the average
// (arithmetic mean) of the debt-service coverage ratio run over the years
// that have one: the repayment years with something due.  The loan life
// coverage ratio is the present value, at the long-term loan's effective
// rate, of what the yearly ratio counts as available for debt service
// (息税折旧摊销前利润) over the years the long-term loan is outstanding,
// each an end-of-year amount discounted to the start of the first repayment
// year, over the loan outstanding then.  A project without debt service has
// neither: the figures are flagged as not existing, without a warning, as a
// project financed by equity alone is nothing odd.
void TFormulaManager::StoreDebtServiceSummary() {
  const int n = std::max(CalcYears(), 0);
  const int b = std::max(BuildYears(), 0);
  TParameter& minimum = P("偿债备付率最小值"_p);
  TParameter& average = P("偿债备付率平均值"_p);
  TParameter& llcr = P("贷款期偿债覆盖率（LLCR）"_p);
  const auto notDefined = [this](TParameter& indicator) {
    indicator.SetValue(0);
    ravo::SetNotDefined(*FParamManager, indicator.Name(), true);
  };

  int years = 0;
  Extended lowest = 0, sum = 0;
  for (int i = 0; i < n; ++i) {
    if (IsYearNotDefined(*FParamManager, "偿债备付率", i)) continue;
    const Extended dscr = Y("偿债备付率"_p, i);
    lowest = years == 0 ? dscr : std::min(lowest, dscr);
    sum += dscr;
    ++years;
  }
  if (years > 0) {
    SetIndicator(minimum, lowest);
    SetIndicator(average, sum / years);
  } else {
    notDefined(minimum);
    notDefined(average);
  }

  const Extended loan = b < n ? Y("长期借款期初借款余额"_p, b) : 0;
  if (!(loan > 0)) {
    notDefined(llcr);
    return;
  }
  const Extended rate = LongTermLoanRate();
  Extended available = 0;
  for (int j = b; j < n && Y("长期借款期初借款余额"_p, j) > 0; ++j)
    available += Y("息税折旧摊销前利润"_p, j) * std::pow(1.0 + rate, -static_cast<Extended>(j - b + 1));
  SetIndicator(llcr, available / loan);
}

// ---- economic value added ----------------------------------------------------

void TFormulaManager::CalEVA() {
  const int n = CalcYears();
  const Extended costRate = V("资本成本率"_p);
  TParameter& avgEquity = P("平均所有者权益"_p);
  TParameter& avgDebt = P("平均负债"_p);
  TParameter& avgCip = P("平均在建工程"_p);
  TParameter& capitalCost = P("资本成本"_p);
  TParameter& eva = P("EVA"_p);
  TParameter& evaChange = P("EVA差"_p);
  Extended previousEva = 0;  // EVA of the year before year 0
  for (int i = 0; i < n; ++i) {
    const Extended equity = (Y("所有者权益"_p, i - 1) + Y("所有者权益"_p, i)) / 2;
    const Extended debt = (Y("负债"_p, i - 1) + Y("负债"_p, i)) / 2;
    const Extended cip = (Y("在建工程"_p, i - 1) + Y("在建工程"_p, i)) / 2;
    const Extended cost = (debt + equity - cip) * costRate;
    const Extended value = Y("税后净营业利润"_p, i) - cost;
    SetY(avgEquity, i, equity);
    SetY(avgDebt, i, debt);
    SetY(avgCip, i, cip);
    SetY(capitalCost, i, cost);
    SetY(eva, i, value);
    SetY(evaChange, i, value - previousEva);
    previousEva = value;
  }
}

// ---- internal rates of return ----------------------------------------------

void TFormulaManager::StoreIrr(TParameter& result, const std::vector<Extended>& flow, double guess,
                               const std::string& flowName, const std::string& stopMessage) {
  const TIrrResult irr = SolveIrr(guess, flow);
  switch (irr.Failure) {
    case ifNone:
      SetIndicator(result, irr.Rate);
      if (irr.NotUnique)
        Warn(flowName + "的正负号多次变化，内部收益率不唯一（按起算规则求得" + Percent(irr.Rate) +
             "），请以财务净现值为准");
      return;
    case ifOneSigned: {
      const bool anyPositive = std::any_of(flow.begin(), flow.end(), [](Extended f) { return f > 0; });
      SetNotDefined(result, flowName + (anyPositive ? "始终不为负" : "始终为负") + "，内部收益率不存在");
      return;
    }
    case ifAllZero: SetNotDefined(result, flowName + "各年均为0，内部收益率不存在"); return;
    case ifNoRoot: SetNotDefined(result, flowName + "在任何折现率下净现值都不为0，内部收益率不存在"); return;
    case ifGuessOutOfRange:
    case ifNonFiniteFlow: break;
  }
  // Flows that are not numbers (or a start that cannot be): no result of
  // this run can be trusted.
  Stop(result, stopMessage);
}

void TFormulaManager::CalIRRBeforeIncomeTax() {
  std::vector<Extended> flow(std::max(CalcYears(), 0));
  for (int i = 0; i < static_cast<int>(flow.size()); ++i) flow[i] = Y("所得税前净现金流量"_p, i);
  StoreIrr(P("所得税前项目投资财务内部收益率"_p), flow, 0.07, "所得税前净现金流量",
           "该现金流量不能计算项目投资财务内部收益率（所得税前）！");
}

void TFormulaManager::CalIRRAfterIncomeTax() {
  std::vector<Extended> flow(std::max(CalcYears(), 0));
  for (int i = 0; i < static_cast<int>(flow.size()); ++i) flow[i] = Y("所得税后净现金流量"_p, i);
  StoreIrr(P("所得税后项目投资财务内部收益率"_p), flow, 0.08, "所得税后净现金流量",
           "该现金流量不能计算项目投资财务内部收益率（所得税后）！");
}

void TFormulaManager::CalIRRCapital() {
  std::vector<Extended> flow(std::max(CalcYears(), 0));
  for (int i = 0; i < static_cast<int>(flow.size()); ++i) flow[i] = Y("资本金净现金流量"_p, i);
  StoreIrr(P("项目资本金财务内部收益率"_p), flow, 0.08, "资本金净现金流量", "该现金流量不能计算项目资本金财务内部收益率！");
}

// ---- payback periods ---------------------------------------------------------

void TFormulaManager::CalPaybackPeriodBeforeIncomeTax() {
  const int n = std::max(CalcYears(), 0);
  std::vector<Extended> flow(n), cumulative(n);
  for (int i = 0; i < n; ++i) {
    flow[i] = Y("所得税前净现金流量"_p, i);
    cumulative[i] = Y("累计所得税前净现金流量"_p, i);
  }
  TParameter& result = P("所得税前项目投资回收期"_p);
  if (const Extended years = PaybackPeriod(flow, cumulative); years >= 0)
    SetIndicator(result, years);
  else
    SetNotDefined(result, "计算期内所得税前累计净现金流量始终为负，所得税前项目投资回收期不存在");
  StoreDynamicPayback(P("所得税前动态投资回收期"_p), flow, V("所得税前项目投资基准收益率"_p), "所得税前");
}

void TFormulaManager::CalPaybackPeriodAfterIncomeTax() {
  const int n = std::max(CalcYears(), 0);
  std::vector<Extended> flow(n), cumulative(n);
  for (int i = 0; i < n; ++i) {
    flow[i] = Y("所得税后净现金流量"_p, i);
    cumulative[i] = Y("累计所得税后净现金流量"_p, i);
  }
  TParameter& result = P("所得税后项目投资回收期"_p);
  if (const Extended years = PaybackPeriod(flow, cumulative); years >= 0)
    SetIndicator(result, years);
  else
    SetNotDefined(result, "计算期内所得税后累计净现金流量始终为负，所得税后项目投资回收期不存在");
  StoreDynamicPayback(P("所得税后动态投资回收期"_p), flow, V("所得税后项目投资基准收益率"_p), "所得税后");
}

// The discounted (dynamic) payback: the payback of the flows discounted at
// the benchmark rate, counted like the static one from the start of year 0.
// It never comes when the project's net present value at that rate stays
// below 0.
void TFormulaManager::StoreDynamicPayback(TParameter& result, const std::vector<Extended>& flow, Extended rate,
                                          const std::string& side) {
  std::vector<Extended> discounted, cumulative;
  DiscountFlow(flow, rate, discounted, cumulative);
  if (const Extended years = PaybackPeriod(discounted, cumulative); years >= 0)
    SetIndicator(result, years);
  else
    SetNotDefined(result, "计算期内按基准收益率（" + Percent(rate) + "）折现的" + side +
                              "累计净现金流量始终为负，" + side + "动态投资回收期不存在");
}

// ---- returns and break-even ----------------------------------------------------

void TFormulaManager::CalROI() {
  const int last = CalcYears() - 1;
  const Extended base = Y("项目总投资累计"_p, last) * V("运营期"_p);
  TParameter& result = P("总投资收益率（ROI）"_p);
  if (base != 0)
    SetIndicator(result, Y("息税前利润累计"_p, last) / base);
  else
    SetNotDefined(result, "项目总投资或运营期为0，总投资收益率（ROI）不存在");
}

void TFormulaManager::CalROE() {
  const int n = CalcYears();
  const int b = std::max(BuildYears(), 0);
  Extended netProfit = 0;
  for (int i = b; i < n; ++i) netProfit += Y("净利润"_p, i);
  const Extended base = static_cast<Extended>(n - b) * Y("资本金累计"_p, n - 1);
  TParameter& result = P("资本金净利润率（ROE）"_p);
  if (n > b && base != 0)
    SetIndicator(result, netProfit / base);
  else
    SetNotDefined(result, "项目资本金或运营期为0，资本金净利润率（ROE）不存在");
}

void TFormulaManager::CalBep() {
  const int last = CalcYears() - 1;
  const Extended margin = Y("销售收入累计"_p, last) - Y("可变成本累计"_p, last) - Y("销售税金附加累计"_p, last);
  TParameter& ratio = P("盈亏平衡点（生产能力利用率）"_p);
  TParameter& output = P("盈亏平衡点（产量）"_p);
  if (margin != 0) {
    const Extended r = Y("固定成本累计"_p, last) / margin;
    SetIndicator(ratio, r);
    SetIndicator(output, V("年上网电量2"_p) * r);
  } else {
    // No contribution margin (nothing sold): no output covers the fixed costs.
    const char* reason = "销售收入扣除可变成本和销售税金附加后为0，盈亏平衡点不存在";
    SetNotDefined(ratio, reason);
    SetNotDefined(output, reason);
  }
}

void TFormulaManager::CalInvestmentTaxRatio() {
  const int n = CalcYears();
  const int b = std::max(BuildYears(), 0);
  Extended profitAndTax = 0;
  for (int i = b; i < n; ++i) profitAndTax += Y("利润总额"_p, i) + Y("销售税金附加"_p, i);
  Extended investment = 0;
  for (int i = 0; i < n; ++i) investment += Y("项目总投资"_p, i);
  const Extended base = static_cast<Extended>(n - b) * investment;
  TParameter& result = P("投资利税率"_p);
  if (n > b && base != 0)
    SetIndicator(result, profitAndTax / base);
  else
    SetNotDefined(result, "项目总投资或运营期为0，投资利税率不存在");
}

// ---- levelised cost of electricity -----------------------------------------

// LCOE = Σ C_t·d_t / Σ E_t·d_t with d_t = (1+ic)^-(t+1), ic the after-tax
// project benchmark rate, E_t the output sold (kWh) and C_t (万元, ×10 000
// for 元) the costs of year t in three parts:
//   investment  建设投资 + 流动资金 − 固定资产增值税抵扣 − 回收固定资产余值
//               − 回收流动资金 (the input VAT recovered and what is left at
//               the end reduce it; investment in a later year is replacement)
//   O&M         经营成本
//   taxes       销售税金附加 + the income tax of the after-tax project cash
//               flow (所得税, or 调整所得税 with that basis chosen)
// VAT on the power sold is not a cost: the figure is a tariff without VAT;
// the one with VAT is it × (1 + 增值税率), as the average tariff.  Financing
// costs are in the benchmark rate, not in the costs (no construction
// interest, no loan interest).  Subsidies are income, not a reduction of
// cost.  So, taxes held as they are, the LCOE is the flat tariff without VAT
// at which the after-tax project NPV of a project without subsidies is 0.
void TFormulaManager::CalLcoe() {
  const int n = std::max(CalcYears(), 0);
  const Extended rate = V("所得税后项目投资基准收益率"_p);
  const TParamKey incomeTax = V("盈利分析所得税类型"_p) != 0 ? "调整所得税"_p : "所得税"_p;
  Extended output = 0, investment = 0, operating = 0, taxes = 0;
  for (int i = 0; i < n; ++i) {
    const Extended d = std::pow(1.0 + rate, -static_cast<Extended>(i + 1));
    output += Y("年上网电量"_p, i) * d;
    // The storage built with the plant and the replacement investment of
    // the operation years are investment like the construction investment.
    investment += (Y("建设投资"_p, i) + Y("储能建设投资"_p, i) + Y("维持运营投资"_p, i) + Y("流动资金"_p, i) -
                   Y("固定资产增值税抵扣"_p, i) - Y("回收固定资产余值"_p, i) - Y("回收流动资金"_p, i)) *
                  d;
    operating += Y("经营成本"_p, i) * d;
    taxes += (Y("销售税金附加"_p, i) + Y(incomeTax, i)) * d;
  }
  TParameter& lcoe = P("平准化度电成本（不含增值税）"_p);
  TParameter& withVat = P("平准化度电成本（含增值税）"_p);
  TParameter& investmentPart = P("平准化度电成本（投资）"_p);
  TParameter& operatingPart = P("平准化度电成本（运维）"_p);
  TParameter& taxPart = P("平准化度电成本（税费）"_p);
  if (!(output > 0)) {
    const char* reason = "计算期内上网电量为0，平准化度电成本不存在";
    for (TParameter* p : {&lcoe, &withVat, &investmentPart, &operatingPart, &taxPart}) SetNotDefined(*p, reason);
    return;
  }
  const Extended perKwh = 10000 / output;  // 万元 per discounted kWh -> 元/kWh
  SetIndicator(investmentPart, investment * perKwh);
  SetIndicator(operatingPart, operating * perKwh);
  SetIndicator(taxPart, taxes * perKwh);
  const Extended total = (investment + operating + taxes) * perKwh;
  SetIndicator(lcoe, total);
  SetIndicator(withVat, (1 + V("增值税率"_p)) * total);
}

}  // namespace ravo
