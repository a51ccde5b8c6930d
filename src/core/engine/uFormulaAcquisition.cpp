// Acquisition of an operating plant.
//
// The target is modelled from its own construction with the ordinary
// inputs.  The deal closes at the start of year P ("收购发生于"); the book and
// valuation date is the end of year P − 1.  Years 1 … P − 1 are the target's
// history (reports 16 and 17); years P … N are forecast twice: stand-alone,
// as if the target were not acquired (report 18, "目标企业价值"), and after
// the acquisition, which is the engine's own run (the statements, and
// "收购后企业价值").
//
// Index notation: a = P − 1 is the index of the acquisition year, b = P − 2
// the index of the book date.  The target's wages and maintenance (side 1)
// apply through year P, the acquirer's (side 2) from year P + 1, as the
// frames split them.  The acquirer's loan ("收购方借款") is pushed down into
// the target as long-term loan 2, drawn at the start of year P: its interest
// is a financial expense, its principal a financing outflow, its balance a
// liability, and the push-down itself is booked against owners' equity (the
// price it pays goes to the seller, not into the enterprise).
#include <algorithm>
#include <cmath>
#include <string>

#include "uFormula.h"

namespace ravo {

namespace {

/// The parameter names of the wage frame of one side.
struct TWageNames {
  TParamKey Count;
  TParamKey Method;
  TParamKey Persons[5];
  TParamKey Wages[5];
  TParamKey Welfare[5];
  TParamKey Amounts[5];
};

const TWageNames kTargetWages = {
    "目标劳动岗位类别（类）"_p,
    "目标人工工资及福利计算方式"_p,
    {"人员数量"_p, "人员数量2"_p, "人员数量3"_p, "人员数量4"_p, "人员数量5"_p},
    {"人工年平均工资"_p, "人工年平均工资2"_p, "人工年平均工资3"_p, "人工年平均工资4"_p, "人工年平均工资5"_p},
    {"福利费及其他"_p, "福利费及其他2"_p, "福利费及其他3"_p, "福利费及其他4"_p, "福利费及其他5"_p},
    {"目标企业人工工资及福利"_p, "目标企业人工工资及福利2"_p, "目标企业人工工资及福利3"_p, "目标企业人工工资及福利4"_p,
     "目标企业人工工资及福利5"_p},
};

const TWageNames kAcquirerWages = {
    "收购后劳动岗位类别（类）"_p,
    "收购后人工工资及福利计算方式"_p,
    {"M人员数量"_p, "M人员数量2"_p, "M人员数量3"_p, "M人员数量4"_p, "M人员数量5"_p},
    {"M人工年平均工资"_p, "M人工年平均工资2"_p, "M人工年平均工资3"_p, "M人工年平均工资4"_p, "M人工年平均工资5"_p},
    {"M福利费及其他"_p, "M福利费及其他2"_p, "M福利费及其他3"_p, "M福利费及其他4"_p, "M福利费及其他5"_p},
    {"收购后企业人工工资及福利"_p, "M企业人工工资及福利2"_p, "M企业人工工资及福利3"_p, "M企业人工工资及福利4"_p,
     "M企业人工工资及福利5"_p},
};

const TParamKey kNames[] = {
    // the deal
    "收购发生于"_p, "收购交易价格"_p, "收购方借款"_p, "预定还款期2"_p, "还本付息方式2"_p, "净资产评估增值"_p,
    // wages of both sides
    "目标劳动岗位类别（类）"_p, "目标人工工资及福利计算方式"_p, "人员数量"_p, "人员数量2"_p, "人员数量3"_p, "人员数量4"_p,
    "人员数量5"_p, "人工年平均工资"_p, "人工年平均工资2"_p, "人工年平均工资3"_p, "人工年平均工资4"_p, "人工年平均工资5"_p,
    "福利费及其他"_p, "福利费及其他2"_p, "福利费及其他3"_p, "福利费及其他4"_p, "福利费及其他5"_p, "目标企业人工工资及福利"_p,
    "目标企业人工工资及福利2"_p, "目标企业人工工资及福利3"_p, "目标企业人工工资及福利4"_p, "目标企业人工工资及福利5"_p,
    "收购后劳动岗位类别（类）"_p, "收购后人工工资及福利计算方式"_p, "M人员数量"_p, "M人员数量2"_p, "M人员数量3"_p,
    "M人员数量4"_p, "M人员数量5"_p, "M人工年平均工资"_p, "M人工年平均工资2"_p, "M人工年平均工资3"_p, "M人工年平均工资4"_p,
    "M人工年平均工资5"_p, "M福利费及其他"_p, "M福利费及其他2"_p, "M福利费及其他3"_p, "M福利费及其他4"_p, "M福利费及其他5"_p,
    "收购后企业人工工资及福利"_p, "M企业人工工资及福利2"_p, "M企业人工工资及福利3"_p, "M企业人工工资及福利4"_p,
    "M企业人工工资及福利5"_p,
    // maintenance of both sides
    "维修费计算方式"_p, "维修率各年相同"_p, "维修率各年不同"_p, "M维修费计算方式"_p, "M维修率各年相同"_p, "M维修率各年不同"_p,
    // loan 2 and the loan table
    "年初借款余额（长期2）"_p, "本年还本（长期2）"_p, "本年付息（长期2）"_p, "当期还本付息（长期2）"_p, "期末借款余额（长期2）"_p,
    "年初借款余额（长期1）"_p, "当期还本付息（长期1）"_p, "本年还本（长期1）"_p, "本年付息（长期1）"_p, "期末借款余额（长期1）"_p,
    "流动资金借款累计"_p, "流动资金利息"_p, "偿还流动资金借款本金"_p, "偿还短期借款本金"_p, "短期借款利息"_p,
    // book values
    "可抵扣增值税形成资产"_p, "流动资金借款（资产表）"_p, "固定资产净值（资产表）"_p, "收购借款下推"_p,
    // performance before the acquisition
    "S净资产收益率"_p, "S总资产报酬率"_p, "S总资产周转率"_p, "S流动资产周转率"_p, "S资产负债率"_p, "S利息备付率"_p,
    "S营业增长率"_p, "S资本积累率"_p,
    // stand-alone forecast
    "S营业收入"_p, "S营业税金及附加"_p, "S总成本费用"_p, "S补贴收入（应税）"_p, "S利润总额"_p, "S弥补以前年度亏损"_p, "S所得税"_p,
    "S净利润"_p, "S折旧"_p, "S净现金流量"_p,
    // values
    "公允价值"_p, "营业外收入"_p, "利润总额2"_p, "目标企业价值"_p, "收购后企业价值"_p, "J总投资收益率"_p, "J市场增加值"_p,
    // read from the ordinary statements
    "计算期"_p, "建设期"_p, "投产率"_p, "人工费"_p, "修理费"_p, "其他费用"_p, "土地租用费"_p, "海域使用金"_p, "材料费"_p, "保险费"_p,
    "折旧费"_p, "摊销费"_p, "固定资产原值（扣除所含的建设期利息）"_p, "长期借款利率"_p, "长期借款期初借款余额"_p,
    "长期借款当期还本付息"_p, "长期借款本年还本"_p, "长期借款本年付息"_p, "长期借款期末借款余额"_p, "流动资金期初借款余额"_p,
    "流动资金本年付息"_p, "流动资金本年还本"_p, "短期借款本年还本"_p, "短期借款本年付息"_p, "应交增值税"_p,
    "流动资金期末借款余额"_p, "固定资产净值"_p, "净利润"_p, "所有者权益"_p, "利润总额"_p, "利息支出"_p, "资产"_p, "销售收入"_p,
    "流动资产总额"_p, "负债小计"_p, "销售税金附加"_p, "应税补贴收入"_p, "所得税率"_p, "所得税后项目投资基准收益率"_p,
    "累计盈余资金"_p, "流动负债总额"_p, "建设投资借款"_p, "回收固定资产余值"_p, "回收流动资金"_p, "息税前利润"_p,
};

// Every category's wage is entered in 元 per person and year ("年平均工资（元）");
// the costs are in 万元.
constexpr Extended kWageUnit = 10000;

Extended Div(Extended x, Extended y) { return y == 0 ? 0 : x / y; }

}  // namespace

const std::span<const TParamKey> kAcquisitionParamNames{kNames};

namespace {

/// P rounded; the acquisition-year index a = P − 1.
int AcquisitionIndex(const TFormulaManager& fm) {
  return static_cast<int>(std::nearbyint(static_cast<double>(fm.V("收购发生于"_p)))) - 1;
}

}  // namespace

// ---- costs -------------------------------------------------------------------

Extended TFormulaManager::CalLaborOfSide(int side, int yearIndex) const {
  const TWageNames& names = side == 1 ? kTargetWages : kAcquirerWages;
  const int a = AcquisitionIndex(*this);
  // A count outside 1 … 4 shows all five categories in the frame.
  const Extended count = std::nearbyint(static_cast<double>(V(names.Count)));
  const int k = count >= 1 && count <= 4 ? static_cast<int>(count) : 5;
  Extended sum = 0;
  if (V(names.Method) != 0) {
    // Entered amounts: the target's frame shows years 1 … P, so a later
    // year takes the last shown column.
    const int j = side == 1 ? std::min(yearIndex, a) : yearIndex;
    for (int c = 0; c < k; ++c) sum += Y(names.Amounts[c], j);
    return sum;
  }
  for (int c = 0; c < k; ++c) sum += V(names.Persons[c]) * V(names.Wages[c]) * (1 + V(names.Welfare[c])) / kWageUnit;
  return Y("投产率"_p, yearIndex) * sum;
}

Extended TFormulaManager::CalMaintRateOfSide(int side, int yearIndex) const {
  if (side == 1) {
    const int a = AcquisitionIndex(*this);
    return V("维修费计算方式"_p) == 0 ? V("维修率各年相同"_p) : Y("维修率各年不同"_p, std::min(yearIndex, a));
  }
  return V("M维修费计算方式"_p) == 0 ? V("M维修率各年相同"_p) : Y("M维修率各年不同"_p, yearIndex);
}

void TFormulaManager::CalLaborCostA() {
  const int n = CalcYears();
  const int a = AcquisitionIndex(*this);
  TParameter& out = P("人工费"_p);
  for (int i = 0; i < n; ++i) SetY(out, i, CalLaborOfSide(i <= a ? 1 : 2, i));
}

void TFormulaManager::CalMaintenanceFeeA() {
  const int n = CalcYears();
  const int a = AcquisitionIndex(*this);
  TParameter& out = P("修理费"_p);
  for (int i = 0; i < n; ++i)
    SetY(out, i,
         CalMaintRateOfSide(i <= a ? 1 : 2, i) * Y("固定资产原值（扣除所含的建设期利息）"_p, i) * Y("投产率"_p, i));
}

// The acquisition frames edit "其他费用率" and "M其他费用项" as item counts,
// so the per-kW term of the ordinary other expenses does not apply: only
// the land rent and the sea-area fee, contractual and the same for both
// sides.
void TFormulaManager::CalOtherFeeA() {
  const int n = CalcYears();
  TParameter& out = P("其他费用"_p);
  for (int i = 0; i < n; ++i) SetY(out, i, Y("土地租用费"_p, i) + Y("海域使用金"_p, i));
}

// ---- loan 2 --------------------------------------------------------------------

void TFormulaManager::CalAcquisitionLoan() {
  const int n = CalcYears();
  const int b = BuildYears();
  TParameter& start = P("年初借款余额（长期2）"_p);
  TParameter& principal = P("本年还本（长期2）"_p);
  TParameter& interest = P("本年付息（长期2）"_p);
  TParameter& paid = P("当期还本付息（长期2）"_p);
  TParameter& end = P("期末借款余额（长期2）"_p);
  for (TParameter* p : {&start, &principal, &interest, &paid, &end})
    for (int i = 0; i < n; ++i) SetY(*p, i, 0);

  const Extended acquisitionYear = std::nearbyint(static_cast<double>(V("收购发生于"_p)));
  if (!(acquisitionYear > b) || !(acquisitionYear < n)) {
    Stop(start, "收购发生于第几年应大于建设期小于计算期！");
    return;
  }
  const int a = static_cast<int>(acquisitionYear) - 1;
  const Extended loan = V("收购方借款"_p);
  if (!(loan > 0)) return;
  const Extended repayYears = std::nearbyint(static_cast<double>(V("预定还款期2"_p)));
  if (!(repayYears >= 1) || !(a + repayYears <= n)) {
    Stop(start, "收购方借款预定还款期应在1年至收购后剩余年数之间！");
    return;
  }
  const int years = static_cast<int>(repayYears);
  const double r = static_cast<double>(LongTermLoanRate());
  const bool equalPrincipal = V("还本付息方式2"_p) != 0;
  const Extended growth = std::pow(1.0 + r, years);
  // At rate 0 (or one so small that (1 + r)^n rounds to 1) the annuity is
  // the loan in equal parts.
  const Extended instalment = growth - 1 == 0 ? loan / years : loan * r * growth / (growth - 1);
  Extended balance = loan;
  for (int j = a; j < a + years; ++j) {
    const Extended due = r * balance;
    const Extended repaid = equalPrincipal ? loan / years : instalment - due;
    SetY(start, j, balance);
    SetY(interest, j, due);
    SetY(principal, j, repaid);
    SetY(paid, j, repaid + due);
    balance -= repaid;
    SetY(end, j, balance);
  }
}

Extended TFormulaManager::AcquisitionLoanInterest(int i) const {
  return IsAcquisition() ? Y("本年付息（长期2）"_p, i) : 0;
}

Extended TFormulaManager::AcquisitionLoanPrincipal(int i) const {
  return IsAcquisition() ? Y("本年还本（长期2）"_p, i) : 0;
}

Extended TFormulaManager::AcquisitionLoanBalance(int i) const {
  return IsAcquisition() ? Y("期末借款余额（长期2）"_p, i) : 0;
}

Extended TFormulaManager::AcquisitionPushDown(int i) const {
  return IsAcquisition() ? Y("收购借款下推"_p, i) : 0;
}

Extended TFormulaManager::AcquisitionVatAsset(int i) const {
  return IsAcquisition() ? Y("可抵扣增值税形成资产"_p, i) : 0;
}

// The schedules of report 4, once the short-term loans are final.
void TFormulaManager::CalAcquisitionLoanTable() {
  const int n = CalcYears();
  static const std::pair<TParamKey, TParamKey> copies[] = {
      {"年初借款余额（长期1）"_p, "长期借款期初借款余额"_p}, {"当期还本付息（长期1）"_p, "长期借款当期还本付息"_p},
      {"本年还本（长期1）"_p, "长期借款本年还本"_p},         {"本年付息（长期1）"_p, "长期借款本年付息"_p},
      {"期末借款余额（长期1）"_p, "长期借款期末借款余额"_p}, {"流动资金借款累计"_p, "流动资金期初借款余额"_p},
      {"流动资金利息"_p, "流动资金本年付息"_p},             {"偿还流动资金借款本金"_p, "流动资金本年还本"_p},
      {"偿还短期借款本金"_p, "短期借款本年还本"_p},         {"短期借款利息"_p, "短期借款本年付息"_p},
  };
  for (const auto& [target, source] : copies) {
    TParameter& out = P(target);
    const TParameter& in = P(source);
    for (int i = 0; i < n; ++i) SetY(out, i, in.GetParamValues(i));
  }
}

// ---- book values ---------------------------------------------------------------

// The deductible VAT still carried is an asset; the working-capital loan is
// carried with its balance; loan 2, pushed down into the target in the
// acquisition year, is taken from the owners' equity from then on.
void TFormulaManager::CalAcquisitionBookValue() {
  const int n = CalcYears();
  const int a = AcquisitionIndex(*this);
  TParameter& vatAsset = P("可抵扣增值税形成资产"_p);
  TParameter& workingLoan = P("流动资金借款（资产表）"_p);
  TParameter& fixedNet = P("固定资产净值（资产表）"_p);
  TParameter& pushDown = P("收购借款下推"_p);
  const Extended loan = Y("年初借款余额（长期2）"_p, a);
  for (int i = 0; i < n; ++i) {
    SetY(vatAsset, i, std::max<Extended>(0, -Y("应交增值税"_p, i)));
    SetY(workingLoan, i, Y("流动资金期末借款余额"_p, i));
    SetY(fixedNet, i, Y("固定资产净值"_p, i));
    SetY(pushDown, i, i >= a ? loan : 0);
  }
}

// ---- report 17: the target's performance before the acquisition ---------------

// The eight basic indicators of enterprise performance, with opening and
// closing averages; every year is written.
void TFormulaManager::CalAcquisitionPerformance() {
  const int n = CalcYears();
  const auto avg = [this](TParamKey name, int i) { return (Y(name, i - 1) + Y(name, i)) / 2; };
  const auto growth = [this](TParamKey name, int i) {
    const Extended before = Y(name, i - 1);
    return i == 0 || before <= 0 ? 0 : (Y(name, i) - before) / before;
  };
  TParameter& roe = P("S净资产收益率"_p);
  TParameter& roa = P("S总资产报酬率"_p);
  TParameter& assetTurnover = P("S总资产周转率"_p);
  TParameter& currentTurnover = P("S流动资产周转率"_p);
  TParameter& debtRatio = P("S资产负债率"_p);
  TParameter& interestCover = P("S利息备付率"_p);
  TParameter& salesGrowth = P("S营业增长率"_p);
  TParameter& capitalGrowth = P("S资本积累率"_p);
  for (int i = 0; i < n; ++i) {
    const Extended sales = Y("销售收入"_p, i);
    const Extended ebit = Y("利润总额"_p, i) + Y("利息支出"_p, i);
    SetY(roe, i, Div(Y("净利润"_p, i), avg("所有者权益"_p, i)));
    SetY(roa, i, Div(ebit, avg("资产"_p, i)));
    SetY(assetTurnover, i, Div(sales, avg("资产"_p, i)));
    SetY(currentTurnover, i, Div(sales, avg("流动资产总额"_p, i)));
    SetY(debtRatio, i, Div(Y("负债小计"_p, i), Y("资产"_p, i)));
    SetY(interestCover, i, Div(ebit, Y("利息支出"_p, i)));
    SetY(salesGrowth, i, growth("销售收入"_p, i));
    SetY(capitalGrowth, i, growth("所有者权益"_p, i));
  }
}

// ---- report 18: the stand-alone forecast ---------------------------------------

// Debt-free: no financial expense, taxed on the operating profit.  Side 1
// keeps the target's wages and maintenance after the acquisition year.
TFormulaManager::TUnleveredForecast TFormulaManager::CalUnleveredForecast(int side) const {
  const int n = CalcYears();
  const int a = AcquisitionIndex(*this);
  TUnleveredForecast f;
  f.Cost.resize(n);
  f.Profit.resize(n);
  f.Tax.resize(n);
  f.NetProfit.resize(n);
  f.Depreciation.resize(n);
  f.NetCashFlow.resize(n);
  for (int i = 0; i < n; ++i) {
    Extended labour = Y("人工费"_p, i);
    Extended maintenance = Y("修理费"_p, i);
    if (side == 1 && i > a) {
      labour = CalLaborOfSide(1, i);
      maintenance = CalMaintRateOfSide(1, i) * Y("固定资产原值（扣除所含的建设期利息）"_p, i) * Y("投产率"_p, i);
    }
    f.Depreciation[i] = Y("折旧费"_p, i) + Y("摊销费"_p, i);
    f.Cost[i] = Y("材料费"_p, i) + labour + maintenance + Y("保险费"_p, i) + Y("其他费用"_p, i) + f.Depreciation[i];
    f.Profit[i] = Y("销售收入"_p, i) - Y("销售税金附加"_p, i) - f.Cost[i] + Y("应税补贴收入"_p, i);
  }
  f.LossOffset = CalLossOffset(f.Profit);
  for (int i = 0; i < n; ++i) {
    f.Tax[i] = Y("所得税率"_p, i) * std::max<Extended>(0, f.Profit[i] - f.LossOffset[i]);
    f.NetProfit[i] = f.Profit[i] - f.Tax[i];
    f.NetCashFlow[i] = f.NetProfit[i] + f.Depreciation[i];
  }
  return f;
}

void TFormulaManager::CalAcquisitionForecast() {
  const int n = CalcYears();
  const TUnleveredForecast f = CalUnleveredForecast(1);
  const std::pair<TParamKey, const std::vector<Extended>*> rows[] = {
      {"S总成本费用"_p, &f.Cost},          {"S利润总额"_p, &f.Profit}, {"S弥补以前年度亏损"_p, &f.LossOffset},
      {"S所得税"_p, &f.Tax},               {"S净利润"_p, &f.NetProfit}, {"S折旧"_p, &f.Depreciation},
      {"S净现金流量"_p, &f.NetCashFlow},
  };
  for (const auto& [name, values] : rows) {
    TParameter& out = P(name);
    for (int i = 0; i < n; ++i) SetY(out, i, (*values)[i]);
  }
  TParameter& sales = P("S营业收入"_p);
  TParameter& surcharges = P("S营业税金及附加"_p);
  TParameter& subsidy = P("S补贴收入（应税）"_p);
  for (int i = 0; i < n; ++i) {
    SetY(sales, i, Y("销售收入"_p, i));
    SetY(surcharges, i, Y("销售税金附加"_p, i));
    SetY(subsidy, i, Y("应税补贴收入"_p, i));
  }
}

// ---- report 10: values -----------------------------------------------------------

// Enterprise free cash flow at the after-tax project benchmark rate, debt
// free: EV = PV(flows of years P … N) + PV(residual value and working
// capital recovered in year N) + surplus funds at the book date.  The
// target's value is an equity value, EV less the liabilities taken over,
// comparable with the price.
void TFormulaManager::CalAcquisitionValue() {
  const int n = CalcYears();
  const int a = AcquisitionIndex(*this);
  const int b = a - 1;
  const Extended r = V("所得税后项目投资基准收益率"_p);
  const Extended price = V("收购交易价格"_p);
  const Extended surplus = std::max<Extended>(0, Y("累计盈余资金"_p, b));
  const Extended debts = Y("流动负债总额"_p, b) + Y("流动资金借款（资产表）"_p, b) + Y("建设投资借款"_p, b);
  const Extended recovered = Y("回收固定资产余值"_p, n - 1) + Y("回收流动资金"_p, n - 1);
  const auto presentValue = [&](const std::vector<Extended>& flow) {
    Extended pv = 0;
    for (int i = a; i < n; ++i) pv += flow[i] * std::pow(1.0 + r, -static_cast<Extended>(i - a + 1));
    return pv + recovered * std::pow(1.0 + r, -static_cast<Extended>(n - a)) + surplus;
  };
  const Extended standAlone = presentValue(CalUnleveredForecast(1).NetCashFlow);
  const Extended after = presentValue(CalUnleveredForecast(2).NetCashFlow);

  const Extended fair = Y("所有者权益"_p, b) + V("净资产评估增值"_p);
  P("公允价值"_p).SetValue(fair);
  // A bargain purchase: the gain is non-cash and non-taxable; it enters the
  // total profit of the acquisition year only, not the income tax, the net
  // profit or the distribution.
  TParameter& gain = P("营业外收入"_p);
  TParameter& profit2 = P("利润总额2"_p);
  for (int i = 0; i < n; ++i) {
    SetY(gain, i, i == a && fair > price ? fair - price : 0);
    SetY(profit2, i, Y("利润总额"_p, i) + gain.GetParamValues(i));
  }
  P("目标企业价值"_p).SetValue(standAlone - debts);
  P("收购后企业价值"_p).SetValue(after);
  Extended ebit = 0;
  for (int i = a; i < n; ++i) ebit += Y("息税前利润"_p, i);
  P("J总投资收益率"_p).SetValue(Div(ebit / (n - a), price + debts));
  P("J市场增加值"_p).SetValue(after - (price + debts));
}

}  // namespace ravo
