// Cash-flow statements and net present values: the financial-plan cash flow
// (operating, investing and financing activities, with the cumulative
// surplus funds that drive the short-term loans), the project-investment
// cash flow before and after income tax, the equity cash flow, and the
// values reclaimed in the last year.
#include <cmath>

#include "store/uProject.h"
#include "uFormula.h"

namespace ravo {

namespace {

const char* const kNames[] = {
    // inputs
    "销售收入", "增值税销项税额", "补贴收入", "年上网电量", "总成本费用进项税额", "销售税金附加", "应纳增值税额",
    "所得税", "所得税率", "固定资产增值税抵扣", "经营成本", "折旧费", "摊销费", "固定资产净值", "建设投资", "流动资金",
    "流动资金累计", "项目资本金", "长期借款本金", "流动资金借款", "短期借款", "借款本金偿还", "利息支出", "财务费用",
    "利润总额", "应付利润", "经营活动其他流入", "经营活动其他流出", "投资活动其他流出", "筹资活动其他流入",
    "筹资活动其他流出", "债券", "补贴收入（元/kWh）", "所得税前项目投资基准收益率", "所得税后项目投资基准收益率",
    "项目资本金基准收益率", "盈利分析所得税类型",
    // financial plan
    "经营活动现金流入", "经营活动现金流出", "经营活动净现金流量", "补贴收入（收购）", "投资活动现金流入",
    "投资活动现金流出", "投资活动净现金流量", "筹资活动现金流入", "筹资活动现金流出", "筹资活动净现金流量",
    "净现金流量", "累计盈余资金",
    // reclaimed in the last year
    "回收固定资产余值", "回收流动资金",
    // project investment
    "投资现金流入", "投资现金流出", "所得税前净现金流量", "累计所得税前净现金流量", "所得税前项目投资财务净现值",
    "所得税前项目投资财务净现值Last", "息税前利润", "调整所得税", "息税折旧摊销前利润", "息税前利润累计",
    "所得税后净现金流量", "累计所得税后净现金流量", "所得税后项目投资财务净现值", "所得税后项目投资财务净现值Last",
    // equity
    "资本金现金流出", "资本金净现金流量", "资本金财务净现值", "资本金财务净现值Last",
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
const std::span<const char* const> kCashFlowParamNames{kNames};

// ---- reclaimed in the last year of the calculation period ---------------

void TFormulaManager::CalResidueValueFixedAsset() {
  WriteLastYearOnly(P("固定资产净值"), P("回收固定资产余值"), CalcYears());
}

void TFormulaManager::CalRecyclingWorkingCapital() {
  WriteLastYearOnly(P("流动资金累计"), P("回收流动资金"), CalcYears());
}

// ---- financial-plan cash flow -----------------------------------------

void TFormulaManager::CalManageNetCashFlow() {
  const int n = CalcYears();
  const TParameter& outputVat = P("增值税销项税额");
  const TParameter& sales = P("销售收入");
  const TParameter& subsidy = P("补贴收入");
  const TParameter& otherIn = P("经营活动其他流入");
  const TParameter& costInputVat = P("总成本费用进项税额");
  const TParameter& operatingCost = P("经营成本");
  const TParameter& surcharges = P("销售税金附加");
  const TParameter& vatPayable = P("应纳增值税额");
  const TParameter& incomeTax = P("所得税");
  const TParameter& otherOut = P("经营活动其他流出");
  TParameter& inflow = P("经营活动现金流入");
  TParameter& outflow = P("经营活动现金流出");
  TParameter& net = P("经营活动净现金流量");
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
  const TParameter& output = P("年上网电量");
  const TParameter& subsidyRate = P("补贴收入（元/kWh）");
  const TParameter& workingCapital = P("流动资金");
  const TParameter& investment = P("建设投资");
  const TParameter& otherOut = P("投资活动其他流出");
  TParameter& subsidy = P("补贴收入（收购）");
  TParameter& inflow = P("投资活动现金流入");
  TParameter& outflow = P("投资活动现金流出");
  TParameter& net = P("投资活动净现金流量");
  for (int i = 0; i < n; ++i) {
    // "补贴收入（万元）" already enters the operating inflow through "补贴收入";
    // the investing inflow is only an acquired plant's per-kWh subsidy (0 for
    // the other kinds of project, which have none).
    const Extended in = acquisition ? output.GetParamValues(i) * subsidyRate.GetParamValues(i) / 10000 : 0;
    const Extended out =
        workingCapital.GetParamValues(i) + investment.GetParamValues(i) + otherOut.GetParamValues(i);
    SetY(subsidy, i, in);
    SetY(inflow, i, in);
    SetY(outflow, i, out);
    SetY(net, i, in - out);
  }
}

void TFormulaManager::CalFinancingNetCashFlow() {
  const int n = CalcYears();
  const TParameter& longTermPrincipal = P("长期借款本金");
  const TParameter& equity = P("项目资本金");
  const TParameter& workingCapitalLoan = P("流动资金借款");
  const TParameter& bonds = P("债券");
  const TParameter& shortTermLoan = P("短期借款");
  const TParameter& otherIn = P("筹资活动其他流入");
  const TParameter& principalRepaid = P("借款本金偿还");
  const TParameter& financeFee = P("财务费用");
  const TParameter& profitPayable = P("应付利润");
  const TParameter& otherOut = P("筹资活动其他流出");
  TParameter& inflow = P("筹资活动现金流入");
  TParameter& outflow = P("筹资活动现金流出");
  TParameter& net = P("筹资活动净现金流量");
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
  const TParameter& operating = P("经营活动净现金流量");
  const TParameter& investing = P("投资活动净现金流量");
  const TParameter& financing = P("筹资活动净现金流量");
  TParameter& net = P("净现金流量");
  for (int i = 0; i < n; ++i)
    SetY(net, i, operating.GetParamValues(i) + investing.GetParamValues(i) + financing.GetParamValues(i));
  WriteRunningSum(net, P("累计盈余资金"), n);
}

// ---- project-investment cash flow ---------------------------------------

void TFormulaManager::CalCashInflowInvestment() {
  const int n = CalcYears();
  const TParameter& sales = P("销售收入");
  const TParameter& subsidy = P("补贴收入");
  const TParameter& fixedAssetVat = P("固定资产增值税抵扣");
  const TParameter& residue = P("回收固定资产余值");
  const TParameter& workingCapitalBack = P("回收流动资金");
  TParameter& inflow = P("投资现金流入");
  for (int i = 0; i < n; ++i)
    SetY(inflow, i,
         sales.GetParamValues(i) + subsidy.GetParamValues(i) + fixedAssetVat.GetParamValues(i) +
             residue.GetParamValues(i) + workingCapitalBack.GetParamValues(i));
}

void TFormulaManager::CalCashOutflowInvestment() {
  const int n = CalcYears();
  const TParameter& investment = P("建设投资");
  const TParameter& workingCapital = P("流动资金");
  const TParameter& operatingCost = P("经营成本");
  const TParameter& surcharges = P("销售税金附加");
  TParameter& outflow = P("投资现金流出");
  for (int i = 0; i < n; ++i)
    SetY(outflow, i,
         investment.GetParamValues(i) + workingCapital.GetParamValues(i) + operatingCost.GetParamValues(i) +
             surcharges.GetParamValues(i));
}

void TFormulaManager::CalNetCashFlowBeforeInComeTax() {
  const int n = CalcYears();
  const TParameter& inflow = P("投资现金流入");
  const TParameter& outflow = P("投资现金流出");
  TParameter& net = P("所得税前净现金流量");
  for (int i = 0; i < n; ++i) SetY(net, i, inflow.GetParamValues(i) - outflow.GetParamValues(i));
  WriteRunningSum(net, P("累计所得税前净现金流量"), n);
  WriteCumulativeNpv(net, P("所得税前项目投资财务净现值"), P("所得税前项目投资财务净现值Last"),
                     V("所得税前项目投资基准收益率"), n);
}

void TFormulaManager::CalIncomeTaxAdjusted() {
  const int n = CalcYears();
  const int b = BuildYears();
  const TParameter& totalProfit = P("利润总额");
  const TParameter& interest = P("利息支出");
  const TParameter& taxRate = P("所得税率");
  const TParameter& depreciation = P("折旧费");
  const TParameter& amortization = P("摊销费");
  TParameter& ebit = P("息税前利润");
  TParameter& adjustedTax = P("调整所得税");
  TParameter& ebitda = P("息税折旧摊销前利润");
  TParameter& ebitSum = P("息税前利润累计");
  for (int i = 0; i < n; ++i) {
    const Extended e = totalProfit.GetParamValues(i) + interest.GetParamValues(i);
    SetY(ebit, i, e);
    // A negative EBIT gives a negative adjusted tax (a tax saving).
    SetY(adjustedTax, i, taxRate.GetParamValues(i) * e);
    SetY(ebitda, i, depreciation.GetParamValues(i) + e + amortization.GetParamValues(i));
    // Summed over the operation years only; the construction years hold 0.
    SetY(ebitSum, i, i < b ? 0 : ebitSum.GetParamValues(i - 1) + e);
  }
}

void TFormulaManager::CalNetCashFlowAfterInComeTax() {
  const int n = CalcYears();
  const TParameter& tax = V("盈利分析所得税类型") != 0 ? P("调整所得税") : P("所得税");
  const TParameter& beforeTax = P("所得税前净现金流量");
  TParameter& net = P("所得税后净现金流量");
  for (int i = 0; i < n; ++i) SetY(net, i, beforeTax.GetParamValues(i) - tax.GetParamValues(i));
  WriteRunningSum(net, P("累计所得税后净现金流量"), n);
  WriteCumulativeNpv(net, P("所得税后项目投资财务净现值"), P("所得税后项目投资财务净现值Last"),
                     V("所得税后项目投资基准收益率"), n);
}

// ---- equity cash flow ---------------------------------------------------

void TFormulaManager::CalCashOutflowCapital() {
  const int n = CalcYears();
  const TParameter& equity = P("项目资本金");
  const TParameter& principalRepaid = P("借款本金偿还");
  const TParameter& interest = P("利息支出");
  const TParameter& operatingCost = P("经营成本");
  const TParameter& surcharges = P("销售税金附加");
  // Always the income tax actually paid, whatever the profitability basis.
  const TParameter& incomeTax = P("所得税");
  TParameter& outflow = P("资本金现金流出");
  for (int i = 0; i < n; ++i)
    SetY(outflow, i,
         equity.GetParamValues(i) + principalRepaid.GetParamValues(i) + interest.GetParamValues(i) +
             operatingCost.GetParamValues(i) + surcharges.GetParamValues(i) + incomeTax.GetParamValues(i));
}

void TFormulaManager::CalNetCashFlowCapital() {
  const int n = CalcYears();
  const TParameter& inflow = P("投资现金流入");
  const TParameter& outflow = P("资本金现金流出");
  TParameter& net = P("资本金净现金流量");
  for (int i = 0; i < n; ++i) SetY(net, i, inflow.GetParamValues(i) - outflow.GetParamValues(i));
  WriteCumulativeNpv(net, P("资本金财务净现值"), P("资本金财务净现值Last"), V("项目资本金基准收益率"), n);
}

}  // namespace ravo
