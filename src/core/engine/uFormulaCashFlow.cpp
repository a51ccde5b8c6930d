// Cash-flow statements and net present values: the financial-plan cash flow
// (operating, investing and financing activities, with the cumulative
// surplus funds that drive the short-term loans), the project-investment
// cash flow before and after income tax, the equity cash flow, and the
// values reclaimed in the last year.
#include <algorithm>
#include <cmath>
#include <vector>

#include "store/uProject.h"
#include "uFormula.h"

namespace ravo {

namespace {

const TParamKey kNames[] = {
    // inputs
    "销售收入"_p, "增值税销项税额"_p, "补贴收入"_p, "年上网电量"_p, "总成本费用进项税额"_p, "销售税金附加"_p, "应纳增值税额"_p,
    "所得税"_p, "所得税率"_p, "固定资产增值税抵扣"_p, "经营成本"_p, "折旧费"_p, "摊销费"_p, "固定资产净值"_p, "建设投资"_p, "流动资金"_p,
    "流动资金累计"_p, "项目资本金"_p, "长期借款本金"_p, "流动资金借款"_p, "短期借款"_p, "借款本金偿还"_p, "利息支出"_p, "财务费用"_p,
    "利润总额"_p, "应付利润"_p, "经营活动其他流入"_p, "经营活动其他流出"_p, "投资活动其他流出"_p, "筹资活动其他流入"_p,
    "筹资活动其他流出"_p, "债券"_p, "补贴收入（元/kWh）"_p, "所得税前项目投资基准收益率"_p, "所得税后项目投资基准收益率"_p,
    "项目资本金基准收益率"_p, "盈利分析所得税类型"_p, "储能建设投资"_p, "维持运营投资"_p,
    // financial plan
    "经营活动现金流入"_p, "经营活动现金流出"_p, "经营活动净现金流量"_p, "补贴收入（收购）"_p, "投资活动现金流入"_p,
    "投资活动现金流出"_p, "投资活动净现金流量"_p, "筹资活动现金流入"_p, "筹资活动现金流出"_p, "筹资活动净现金流量"_p,
    "净现金流量"_p, "累计盈余资金"_p,
    // reclaimed in the last year
    "回收固定资产余值"_p, "回收流动资金"_p,
    // project investment
    "投资现金流入"_p, "投资现金流出"_p, "所得税前净现金流量"_p, "累计所得税前净现金流量"_p, "所得税前项目投资财务净现值"_p,
    "所得税前项目投资财务净现值Last"_p, "息税前利润"_p, "调整所得税"_p, "息税折旧摊销前利润"_p, "息税前利润累计"_p, "调整所得税计算方式"_p,
    "所得税后净现金流量"_p, "累计所得税后净现金流量"_p, "所得税后项目投资财务净现值"_p, "所得税后项目投资财务净现值Last"_p,
    // equity
    "资本金现金流出"_p, "资本金净现金流量"_p, "资本金财务净现值"_p, "资本金财务净现值Last"_p,
};

// Running discounted sum at `rate`: every year's flow is an end-of-year flow
// discounted to the start of year 0, NPV[i] = NPV[i-1] + CF[i]·(1+rate)^-(i+1).
// `last` receives NPV[N-1] (0 without any year).
void WriteCumulativeNpv(const TParameter& flow, TParameter& npv, TParameter& last, Extended rate, int n) {
  for (int i = 0; i < n; ++i) {
    const Extended discounted = flow.GetParamValues(i) * std::pow(1.0 + rate, static_cast<Extended>(-(i + 1)));
    TFormulaManager::SetY(npv, i, npv.GetParamValues(i - 1) + discounted);
  }
  last.SetValue(npv.GetParamValues(n - 1));
}

// The running sum of `flow`, year by year, into `sum`.
void WriteRunningSum(const TParameter& flow, TParameter& sum, int n) {
  for (int i = 0; i < n; ++i) TFormulaManager::SetY(sum, i, sum.GetParamValues(i - 1) + flow.GetParamValues(i));
}

// Every year 0 except the last, which takes `source` of the last year.
void WriteLastYearOnly(const TParameter& source, TParameter& target, int n) {
  for (int i = 0; i < n; ++i) TFormulaManager::SetY(target, i, i == n - 1 ? source.GetParamValues(i) : 0);
}

}  // namespace

// Every parameter the routines of this file read or write.
const std::span<const TParamKey> kCashFlowParamNames{kNames};

// ---- reclaimed in the last year of the calculation period ---------------

void TFormulaManager::CalResidueValueFixedAsset() {
  WriteLastYearOnly(P("固定资产净值"_p), P("回收固定资产余值"_p), CalcYears());
}

void TFormulaManager::CalRecyclingWorkingCapital() {
  WriteLastYearOnly(P("流动资金累计"_p), P("回收流动资金"_p), CalcYears());
}

// ---- financial-plan cash flow -----------------------------------------

void TFormulaManager::CalManageNetCashFlow() {
  const int n = CalcYears();
  const TParameter& outputVat = P("增值税销项税额"_p);
  const TParameter& sales = P("销售收入"_p);
  const TParameter& subsidy = P("补贴收入"_p);
  const TParameter& otherIn = P("经营活动其他流入"_p);
  const TParameter& costInputVat = P("总成本费用进项税额"_p);
  const TParameter& operatingCost = P("经营成本"_p);
  const TParameter& surcharges = P("销售税金附加"_p);
  const TParameter& vatPayable = P("应纳增值税额"_p);
  const TParameter& incomeTax = P("所得税"_p);
  const TParameter& otherOut = P("经营活动其他流出"_p);
  TParameter& inflow = P("经营活动现金流入"_p);
  TParameter& outflow = P("经营活动现金流出"_p);
  TParameter& net = P("经营活动净现金流量"_p);
  for (int i = 0; i < n; ++i) {
    const Extended in = outputVat.GetParamValues(i) + sales.GetParamValues(i) + subsidy.GetParamValues(i) +
                        otherIn.GetParamValues(i);
    // The VAT actually paid: the input VAT of the operating costs to the
    // suppliers (the investment's input VAT is paid inside "建设投资") and
    // the whole VAT payable to the state (the half refund comes back as a
    // taxable subsidy inside "补贴收入").
    const Extended out = costInputVat.GetParamValues(i) + operatingCost.GetParamValues(i) +
                         surcharges.GetParamValues(i) + vatPayable.GetParamValues(i) + incomeTax.GetParamValues(i) +
                         otherOut.GetParamValues(i);
    SetY(inflow, i, in);
    SetY(outflow, i, out);
    SetY(net, i, in - out);
  }
}

void TFormulaManager::CalInvestNetCashFlow() {
  const int n = CalcYears();
  const TProject* project = FParamManager->Project();
  const bool acquisition = project && project->ProjectSort() == psPurchase;
  const TParameter& output = P("年上网电量"_p);
  const TParameter& subsidyRate = P("补贴收入（元/kWh）"_p);
  const TParameter& workingCapital = P("流动资金"_p);
  const TParameter& investment = P("建设投资"_p);
  const TParameter& otherOut = P("投资活动其他流出"_p);
  const TParameter& storage = P("储能建设投资"_p);
  const TParameter& replacement = P("维持运营投资"_p);
  TParameter& subsidy = P("补贴收入（收购）"_p);
  TParameter& inflow = P("投资活动现金流入"_p);
  TParameter& outflow = P("投资活动现金流出"_p);
  TParameter& net = P("投资活动净现金流量"_p);
  for (int i = 0; i < n; ++i) {
    // "补贴收入（万元）" already enters the operating inflow through "补贴收入";
    // the investing inflow is only an acquired plant's per-kWh subsidy (0 for
    // the other kinds of project, which have none).
    const Extended in = acquisition ? output.GetParamValues(i) * subsidyRate.GetParamValues(i) / 10000 : 0;
    const Extended out = workingCapital.GetParamValues(i) + investment.GetParamValues(i) +
                         otherOut.GetParamValues(i) + storage.GetParamValues(i) + replacement.GetParamValues(i);
    SetY(subsidy, i, in);
    SetY(inflow, i, in);
    SetY(outflow, i, out);
    SetY(net, i, in - out);
  }
}

void TFormulaManager::CalFinancingNetCashFlow() {
  const int n = CalcYears();
  const TParameter& longTermPrincipal = P("长期借款本金"_p);
  const TParameter& equity = P("项目资本金"_p);
  const TParameter& workingCapitalLoan = P("流动资金借款"_p);
  const TParameter& bonds = P("债券"_p);
  const TParameter& shortTermLoan = P("短期借款"_p);
  const TParameter& otherIn = P("筹资活动其他流入"_p);
  const TParameter& principalRepaid = P("借款本金偿还"_p);
  const TParameter& financeFee = P("财务费用"_p);
  const TParameter& profitPayable = P("应付利润"_p);
  const TParameter& otherOut = P("筹资活动其他流出"_p);
  TParameter& inflow = P("筹资活动现金流入"_p);
  TParameter& outflow = P("筹资活动现金流出"_p);
  TParameter& net = P("筹资活动净现金流量"_p);
  for (int i = 0; i < n; ++i) {
    const Extended in = longTermPrincipal.GetParamValues(i) + equity.GetParamValues(i) +
                        workingCapitalLoan.GetParamValues(i) + bonds.GetParamValues(i) +
                        shortTermLoan.GetParamValues(i) + otherIn.GetParamValues(i);
    // The whole financial expense is paid: interest, exchange losses, loan
    // fees and other financing costs.
    const Extended out = principalRepaid.GetParamValues(i) + financeFee.GetParamValues(i) +
                         profitPayable.GetParamValues(i) + otherOut.GetParamValues(i);
    SetY(inflow, i, in);
    SetY(outflow, i, out);
    SetY(net, i, in - out);
  }
}

void TFormulaManager::CalNetCashFlow() {
  const int n = CalcYears();
  const TParameter& operating = P("经营活动净现金流量"_p);
  const TParameter& investing = P("投资活动净现金流量"_p);
  const TParameter& financing = P("筹资活动净现金流量"_p);
  TParameter& net = P("净现金流量"_p);
  for (int i = 0; i < n; ++i)
    SetY(net, i, operating.GetParamValues(i) + investing.GetParamValues(i) + financing.GetParamValues(i));
  WriteRunningSum(net, P("累计盈余资金"_p), n);
}

// ---- project-investment cash flow ---------------------------------------

void TFormulaManager::CalCashInflowInvestment() {
  const int n = CalcYears();
  const TParameter& sales = P("销售收入"_p);
  const TParameter& subsidy = P("补贴收入"_p);
  const TParameter& fixedAssetVat = P("固定资产增值税抵扣"_p);
  const TParameter& residue = P("回收固定资产余值"_p);
  const TParameter& workingCapitalBack = P("回收流动资金"_p);
  TParameter& inflow = P("投资现金流入"_p);
  for (int i = 0; i < n; ++i)
    SetY(inflow, i,
         sales.GetParamValues(i) + subsidy.GetParamValues(i) + fixedAssetVat.GetParamValues(i) +
             residue.GetParamValues(i) + workingCapitalBack.GetParamValues(i));
}

void TFormulaManager::CalCashOutflowInvestment() {
  const int n = CalcYears();
  const TParameter& investment = P("建设投资"_p);
  const TParameter& workingCapital = P("流动资金"_p);
  const TParameter& operatingCost = P("经营成本"_p);
  const TParameter& surcharges = P("销售税金附加"_p);
  const TParameter& storage = P("储能建设投资"_p);
  const TParameter& replacement = P("维持运营投资"_p);
  TParameter& outflow = P("投资现金流出"_p);
  for (int i = 0; i < n; ++i)
    SetY(outflow, i,
         investment.GetParamValues(i) + workingCapital.GetParamValues(i) + operatingCost.GetParamValues(i) +
             surcharges.GetParamValues(i) + storage.GetParamValues(i) + replacement.GetParamValues(i));
}

void TFormulaManager::CalNetCashFlowBeforeIncomeTax() {
  const int n = CalcYears();
  const TParameter& inflow = P("投资现金流入"_p);
  const TParameter& outflow = P("投资现金流出"_p);
  TParameter& net = P("所得税前净现金流量"_p);
  for (int i = 0; i < n; ++i) SetY(net, i, inflow.GetParamValues(i) - outflow.GetParamValues(i));
  WriteRunningSum(net, P("累计所得税前净现金流量"_p), n);
  WriteCumulativeNpv(net, P("所得税前项目投资财务净现值"_p), P("所得税前项目投资财务净现值Last"_p),
                     V("所得税前项目投资基准收益率"_p), n);
}

void TFormulaManager::CalIncomeTaxAdjusted() {
  const int n = CalcYears();
  const int b = BuildYears();
  const TParameter& totalProfit = P("利润总额"_p);
  const TParameter& interest = P("利息支出"_p);
  const TParameter& taxRate = P("所得税率"_p);
  const TParameter& depreciation = P("折旧费"_p);
  const TParameter& amortization = P("摊销费"_p);
  TParameter& ebit = P("息税前利润"_p);
  TParameter& adjustedTax = P("调整所得税"_p);
  TParameter& ebitda = P("息税折旧摊销前利润"_p);
  TParameter& ebitSum = P("息税前利润累计"_p);
  // Either a negative EBIT gives a negative adjusted tax (a saving the
  // project is credited with), or, like the income tax, a loss pays no tax
  // and is offset against the EBIT of the following five years.
  const bool carryLosses = V("调整所得税计算方式"_p) == 1;
  std::vector<Extended> lossOffset(std::max(n, 0), 0);
  if (carryLosses && n > 0) {
    std::vector<Extended> ebits(n);
    for (int i = 0; i < n; ++i) ebits[i] = totalProfit.GetParamValues(i) + interest.GetParamValues(i);
    lossOffset = CalLossOffset(ebits);
  }
  for (int i = 0; i < n; ++i) {
    const Extended e = totalProfit.GetParamValues(i) + interest.GetParamValues(i);
    SetY(ebit, i, e);
    const Extended base = carryLosses ? std::max<Extended>(e - lossOffset[i], 0) : e;
    SetY(adjustedTax, i, taxRate.GetParamValues(i) * base);
    SetY(ebitda, i, depreciation.GetParamValues(i) + e + amortization.GetParamValues(i));
    // Summed over the operation years only; the construction years hold 0.
    SetY(ebitSum, i, i < b ? 0 : ebitSum.GetParamValues(i - 1) + e);
  }
}

void TFormulaManager::CalNetCashFlowAfterIncomeTax() {
  const int n = CalcYears();
  const TParameter& tax = V("盈利分析所得税类型"_p) != 0 ? P("调整所得税"_p) : P("所得税"_p);
  const TParameter& beforeTax = P("所得税前净现金流量"_p);
  TParameter& net = P("所得税后净现金流量"_p);
  for (int i = 0; i < n; ++i) SetY(net, i, beforeTax.GetParamValues(i) - tax.GetParamValues(i));
  WriteRunningSum(net, P("累计所得税后净现金流量"_p), n);
  WriteCumulativeNpv(net, P("所得税后项目投资财务净现值"_p), P("所得税后项目投资财务净现值Last"_p),
                     V("所得税后项目投资基准收益率"_p), n);
}

// ---- equity cash flow ---------------------------------------------------

void TFormulaManager::CalCashOutflowCapital() {
  const int n = CalcYears();
  const TParameter& equity = P("项目资本金"_p);
  const TParameter& principalRepaid = P("借款本金偿还"_p);
  const TParameter& interest = P("利息支出"_p);
  const TParameter& operatingCost = P("经营成本"_p);
  const TParameter& surcharges = P("销售税金附加"_p);
  // Always the income tax actually paid, whatever the profitability basis.
  const TParameter& incomeTax = P("所得税"_p);
  // Replacement investment is paid from the plant's own cash (the storage
  // built with the plant is funded through equity and loan like the rest).
  const TParameter& replacement = P("维持运营投资"_p);
  TParameter& outflow = P("资本金现金流出"_p);
  for (int i = 0; i < n; ++i)
    SetY(outflow, i,
         equity.GetParamValues(i) + principalRepaid.GetParamValues(i) + interest.GetParamValues(i) +
             operatingCost.GetParamValues(i) + surcharges.GetParamValues(i) + incomeTax.GetParamValues(i) +
             replacement.GetParamValues(i));
}

void TFormulaManager::CalNetCashFlowCapital() {
  const int n = CalcYears();
  const TParameter& inflow = P("投资现金流入"_p);
  const TParameter& outflow = P("资本金现金流出"_p);
  TParameter& net = P("资本金净现金流量"_p);
  for (int i = 0; i < n; ++i) SetY(net, i, inflow.GetParamValues(i) - outflow.GetParamValues(i));
  WriteCumulativeNpv(net, P("资本金财务净现值"_p), P("资本金财务净现值Last"_p), V("项目资本金基准收益率"_p), n);
}

}  // namespace ravo
