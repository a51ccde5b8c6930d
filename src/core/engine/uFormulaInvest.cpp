// Construction schedule, investment and financing plan: the calculation
// period, the installed capacity by year, the production rate and its
// complement (the partition coefficient), the construction-period interest
// with the split of each year's construction funds into equity and
// long-term loan, working capital, total investment and the plan of funds,
// and the deductible VAT contained in the construction investment.
#include <array>
#include <cmath>

#include "uFormula.h"

namespace ravo {

namespace {

const TParamKey kNames[] = {
    "运营期"_p, "建设期"_p, "计算期"_p,
    "一月装机"_p, "二月装机"_p, "三月装机"_p, "四月装机"_p, "五月装机"_p, "六月装机"_p,
    "七月装机"_p, "八月装机"_p, "九月装机"_p, "十月装机"_p, "十一月装机"_p, "十二月装机"_p,
    "本年装机合计"_p, "装机累计"_p, "并网发电方式"_p, "装机容量"_p,
    "投产率"_p, "投产率（本月装机次月并网）"_p, "分割系数"_p,
    "长期借款利率"_p, "建设起始月"_p, "建设末年施工月数"_p, "长期借款年计息次数"_p, "建设期借款提款方式"_p, "长期借款有效年利率"_p,
    "资本金投入方式"_p, "资本金投入比例"_p, "资本金比例计算基数"_p, "投入资本金（金额）"_p, "建设投资"_p, "储能建设投资"_p,
    "资本金"_p, "长期借款本金"_p, "建设期利息"_p, "建设期利息（财务费用）"_p, "长期借款"_p,
    "流动资金率"_p, "流动资本金比例"_p, "流动资金"_p, "流动资金资本金"_p, "流动资金借款"_p, "流动资金累计"_p,
    "项目总投资"_p, "项目总投资累计"_p, "项目资本金"_p, "资本金累计"_p,
    "其他借款"_p, "借款"_p, "资金筹措"_p,
    "可抵扣的设备购置费"_p, "增值税率"_p, "建设投资中可抵扣增值税"_p,
};

}  // namespace

// Every parameter the routines of this file read or write.
const std::span<const TParamKey> kInvestParamNames{kNames};

namespace {

/// The twelve monthly installation schedules; M(k, i) is the capacity (kW)
/// installed in month k (1..12) of year i, 0 outside the list.
class TMonthSchedule {
public:
  explicit TMonthSchedule(const TFormulaManager& fm)
      : FMonths{&fm.P("一月装机"_p), &fm.P("二月装机"_p), &fm.P("三月装机"_p),  &fm.P("四月装机"_p),
                &fm.P("五月装机"_p), &fm.P("六月装机"_p), &fm.P("七月装机"_p),  &fm.P("八月装机"_p),
                &fm.P("九月装机"_p), &fm.P("十月装机"_p), &fm.P("十一月装机"_p), &fm.P("十二月装机"_p)} {}

  Extended M(int month, int year) const {
    if (month < 1 || month > 12) return 0;
    return FMonths[static_cast<std::size_t>(month - 1)]->GetParamValues(year);
  }

private:
  std::array<const TParameter*, 12> FMonths;
};

/// Nearest integer, halves to even (the default rounding mode).
double RoundHalfEven(Extended v) { return std::nearbyint(static_cast<double>(v)); }

/// Unified connection: any mode other than 0 ("本月装机次月并网").
bool IsUnifiedConnection(const TFormulaManager& fm) { return fm.V("并网发电方式"_p) != 0; }

/// The share of year i spent under construction: the months from the start
/// month in the first year, the construction months of the last year, and
/// the whole year in between.
double ConstructionShare(const TFormulaManager& fm, int i, int b) {
  if (i == b - 1) return static_cast<double>(fm.V("建设末年施工月数"_p) / 12);
  if (i == 0 && b > 1) return static_cast<double>((13 - fm.V("建设起始月"_p)) / 12);
  return 1;
}

/// The share of year i's construction months that pass before the first
/// unit feeds the grid (1: the interest of the year is wholly capitalised;
/// 0: the plant already delivers since the previous year).
double PreOperationShare(const TFormulaManager& fm, const TMonthSchedule& ms, int i, int b) {
  // Mode 1 (all units connected together once the last is installed) keeps
  // the whole year pre-operational; any other mode follows the schedule.
  if (fm.V("并网发电方式"_p) == 1) return 1;
  if (i > 0 && fm.Y("本年装机合计"_p, i - 1) > 0) return 0;
  double first = 1;   // first construction month of the year
  double last = 12;   // last construction month
  double months = 12; // number of construction months
  if (i == 0 && b >= 2) {
    first = RoundHalfEven(fm.V("建设起始月"_p));
    months = 13 - first;
  } else if (i == b - 1) {
    months = RoundHalfEven(fm.V("建设末年施工月数"_p));
    first = i == 0 ? RoundHalfEven(fm.V("建设起始月"_p)) : 1;
    last = first + months - 1;
  }
  if (last > 12) return 1;
  // The first unit installed in month k feeds the grid from month k+1;
  // a first installation in December leaves the whole year pre-operational.
  for (int k = 1; k <= 11; ++k)
    if (first <= k && k <= last && ms.M(k, i) > 0) return (k + 1 - first) / months;
  return 1;
}

}  // namespace

void TFormulaManager::CalRunningPeriod() { P("计算期"_p).SetValue(V("运营期"_p) + V("建设期"_p)); }

void TFormulaManager::CalInstalledSum() {
  const int n = CalcYears();
  const int b = BuildYears();
  const TMonthSchedule ms(*this);
  TParameter& sum = P("本年装机合计"_p);
  TParameter& cumulative = P("装机累计"_p);
  for (int i = 0; i < n; ++i) {
    Extended s = 0;
    // Installation happens in construction years only; an operation year
    // adds nothing and the cumulative capacity stays at its final value.
    if (i < b)
      for (int k = 1; k <= 12; ++k) s += ms.M(k, i);
    SetY(sum, i, s);
    SetY(cumulative, i, Y("装机累计"_p, i - 1) + s);
  }
}

Extended TFormulaManager::CalcProductRateTYBW(int yearIndex) {
  const int b = BuildYears();
  if (yearIndex < b - 1) return 0;
  if (yearIndex > b - 1) return 1;
  const TMonthSchedule ms(*this);
  for (int k = 12; k >= 1; --k)
    if (ms.M(k, b - 1) > 0) return static_cast<Extended>(12 - k) / 12;
  // Nothing installed in the last construction year: no unit is known to
  // feed the grid, so the year produces nothing (and stays under construction).
  return 0;
}

Extended TFormulaManager::CalProductionRateBYZJCYBW(int yearIndex) {
  const int b = BuildYears();
  Extended rate = 1;
  if (yearIndex < b) {
    const TMonthSchedule ms(*this);
    // A unit installed in month k delivers for the 12-k months after it;
    // capacity installed in earlier years delivers all year.
    Extended s = 0;
    for (int k = 1; k <= 11; ++k) s += (12 - k) * ms.M(k, yearIndex);
    if (yearIndex > 0) s += 12 * Y("装机累计"_p, yearIndex - 1);
    const Extended capacity = V("装机容量"_p);
    // Without capacity nothing can deliver: rate 0 rather than a division by zero.
    rate = capacity > 0 ? s / (12 * capacity) : 0;
  }
  SetY(P("投产率（本月装机次月并网）"_p), yearIndex, rate);
  return rate;
}

void TFormulaManager::CalProductionRate() {
  const int n = CalcYears();
  const int b = BuildYears();
  const bool unified = IsUnifiedConnection(*this);
  TParameter& rate = P("投产率"_p);
  for (int i = 0; i < n; ++i) {
    // The next-month rate is kept up to date in either mode.
    const Extended nextMonth = CalProductionRateBYZJCYBW(i);
    if (i >= b)
      SetY(rate, i, 1);
    else
      SetY(rate, i, unified ? CalcProductRateTYBW(i) : nextMonth);
  }
}

void TFormulaManager::CalPartitionCoefficient() {
  const int n = CalcYears();
  TParameter& coefficient = P("分割系数"_p);
  for (int i = 0; i < n; ++i) SetY(coefficient, i, 1 - Y("投产率"_p, i));
}

void TFormulaManager::CalConstructionInterest() {
  const int n = CalcYears();
  const int b = BuildYears();
  const TMonthSchedule ms(*this);
  const Extended r = LongTermLoanRate();
  P("长期借款有效年利率"_p).SetValue(r);
  // A year's drawing bears interest for half the year on average (drawn
  // through the year) or for the whole year (drawn at its start): the
  // drawing L·A is divided by 2 or by 1.
  const Extended drawDivisor = V("建设期借款提款方式"_p) == 1 ? 1 : 2;
  const bool byAmount = V("资本金投入方式"_p) != 0;
  const Extended w = V("资本金投入比例"_p);
  // The ratio applies to the investment with its capitalised interest
  // (0) or to the investment alone, the loan paying all the interest (1).
  const bool ratioOfInvestmentAlone = V("资本金比例计算基数"_p) == 1;
  TParameter& interest = P("建设期利息"_p);
  TParameter& expensed = P("建设期利息（财务费用）"_p);
  TParameter& principal = P("长期借款本金"_p);
  TParameter& equity = P("资本金"_p);
  TParameter& loan = P("长期借款"_p);

  double balance = 0;  // capitalised borrowings of the years before
  for (int i = 0; i < n && i < b; ++i) {
    const double a = ConstructionShare(*this, i, b);
    const double v = PreOperationShare(*this, ms, i, b);
    const Extended m = Y("分割系数"_p, i);
    // The storage is funded like the rest of the construction investment.
    const Extended k = Y("建设投资"_p, i) + Y("储能建设投资"_p, i);
    Extended l = 0;  // loan principal drawn this year
    Extended in = 0; // capitalised interest of the year
    Extended f = 0;  // interest charged to financial expenses
    if (byAmount) {
      const Extended e = Y("投入资本金（金额）"_p, i);
      SetY(equity, i, e);
      l = k - e > 0 ? k - e : 0;
      in = r * v * (balance + l * a / drawDivisor) + r * m * (1 - v) * l * a / drawDivisor;
      f = r * l * a / drawDivisor * (1 - v) * (1 - m);
    } else if (k <= 0) {
      SetY(equity, i, 0);
      in = balance * r * v * a;
    } else if (ratioOfInvestmentAlone) {
      // Equity is the ratio w of the investment; the loan draws the rest and
      // its interest is capitalised on top of it.
      const Extended e = w * k;
      SetY(equity, i, e);
      l = k - e;
      in = r * v * (balance + l * a / drawDivisor) + r * m * (1 - v) * l * a / drawDivisor;
      f = r * l * a / drawDivisor * (1 - v) * (1 - m);
    } else {
      // Equity is the ratio w of investment plus capitalised interest, so
      // the interest solves a linear equation.  At rate 0 the closed form
      // divides by zero; its limit, no interest, is used.
      const Extended g = (1 - w) * k * a;
      if (r != 0)
        in = (drawDivisor * balance * v + g * v + g * (1 - v) * m) / (drawDivisor / r + a * w * v + (1 - v) * a * m * w);
      const Extended e = w * (k + in);
      SetY(equity, i, e);
      l = k - e;
      f = l * a / drawDivisor * (1 - v) * (1 - m) * r;
    }
    SetY(principal, i, l);
    SetY(interest, i, in);
    SetY(expensed, i, f);
    SetY(loan, i, l + in);
    balance = static_cast<double>(balance + l + in);
  }
  // Operation years draw no construction funds.  The long-term loan drawn is
  // cleared too, so that a shorter construction period leaves no loan behind.
  for (int i = b < 0 ? 0 : b; i < n; ++i) {
    SetY(interest, i, 0);
    SetY(expensed, i, 0);
    SetY(principal, i, 0);
    SetY(equity, i, 0);
    SetY(loan, i, 0);
  }
}

void TFormulaManager::CalWorkingCapital() {
  const int n = CalcYears();
  const int b = BuildYears();
  const TMonthSchedule ms(*this);
  const Extended q = V("流动资金率"_p);
  const Extended c = V("装机容量"_p);
  const Extended w = V("流动资本金比例"_p);
  const bool unified = IsUnifiedConnection(*this);
  const Extended lastDecember = ms.M(12, b - 1);
  TParameter& capital = P("流动资金"_p);
  TParameter& equity = P("流动资金资本金"_p);
  TParameter& borrowed = P("流动资金借款"_p);
  TParameter& cumulative = P("流动资金累计"_p);
  for (int i = 0; i < n; ++i) {
    Extended wc = 0;
    if (unified) {
      // Working capital is needed once the whole plant feeds the grid: in
      // the last construction year, or the next year when the last unit
      // is installed in December.
      if (i == b - 1 && !(lastDecember > 0)) wc = q * c / 10000;
      if (i == b && lastDecember > 0) wc = q * c / 10000;
    } else if (i < b) {
      // Capacity connected to the grid in the year: installed this year
      // before December, plus last December's units, which connect in January.
      wc = q * (Y("本年装机合计"_p, i) - ms.M(12, i) + ms.M(12, i - 1)) / 10000;
    } else if (i == b) {
      wc = q * lastDecember / 10000;
    }
    SetY(capital, i, wc);
    SetY(equity, i, w * wc);
    SetY(borrowed, i, (1 - w) * wc);
    SetY(cumulative, i, Y("流动资金累计"_p, i - 1) + wc);
  }
}

void TFormulaManager::CalProjectInvestment() {
  const int n = CalcYears();
  TParameter& total = P("项目总投资"_p);
  TParameter& cumulative = P("项目总投资累计"_p);
  for (int i = 0; i < n; ++i) {
    const Extended t = Y("建设期利息"_p, i) + Y("建设投资"_p, i) + Y("储能建设投资"_p, i) + Y("流动资金"_p, i);
    SetY(total, i, t);
    SetY(cumulative, i, Y("项目总投资累计"_p, i - 1) + t);
  }
}

void TFormulaManager::CalProjectCapital() {
  const int n = CalcYears();
  TParameter& capital = P("项目资本金"_p);
  TParameter& cumulative = P("资本金累计"_p);
  double sum = 0;  // the running total is kept in double precision
  for (int i = 0; i < n; ++i) {
    const Extended c = Y("资本金"_p, i) + Y("流动资金资本金"_p, i);
    SetY(capital, i, c);
    sum = static_cast<double>(sum + c);
    SetY(cumulative, i, sum);
  }
}

void TFormulaManager::CalLoan() {
  const int n = CalcYears();
  TParameter& loan = P("借款"_p);
  for (int i = 0; i < n; ++i) SetY(loan, i, Y("长期借款"_p, i) + Y("流动资金借款"_p, i) + Y("其他借款"_p, i));
}

void TFormulaManager::CalFinancing() {
  const int n = CalcYears();
  TParameter& funds = P("资金筹措"_p);
  for (int i = 0; i < n; ++i) SetY(funds, i, Y("项目资本金"_p, i) + Y("借款"_p, i));
}

void TFormulaManager::CalBuildDeductibleTax() {
  const int n = CalcYears();
  const Extended t = V("增值税率"_p);
  TParameter& tax = P("建设投资中可抵扣增值税"_p);
  // The equipment cost includes VAT: the tax part is t/(1+t) of it.
  for (int i = 0; i < n; ++i) SetY(tax, i, Y("可抵扣的设备购置费"_p, i) * t / (1 + t));
}

}  // namespace ravo
