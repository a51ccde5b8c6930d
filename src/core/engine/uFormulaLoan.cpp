// Loans, short-term loans and financial expenses: the repayment schedules of
// the long-term loan (equal instalments, equal principal, as much as the
// year's funds allow, or the user's plan of principal per year), of the
// working-capital loan (repaid in one sum in the last year) and of the
// short-term loans (each repaid with its interest the year after), the
// iteration that takes out a short-term loan wherever the cumulative surplus
// funds of the financial plan turn negative, and the financial expenses.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "store/uInputRules.h"
#include "store/uPubFunc.h"
#include "uFormula.h"
#include "uShortLoanScan.h"

namespace ravo {

// Every parameter the routines of this file read or write.
const TParamKey kNames[] = {
    // inputs
    "长期借款利率"_p, "预定还款期"_p, "借款还本付息方式"_p, "流动资金借款年利率"_p, "短期借款年利率"_p, "汇兑净损失"_p,
    "借款相关手续费"_p, "筹资发生的其他费用"_p, "长期借款"_p, "流动资金借款"_p, "建设期利息（财务费用）"_p, "累计盈余资金"_p,
    "长期借款年计息次数"_p, "宽限期"_p, "长期借款还本计划"_p,
    // repaying as much as the funds allow
    "可用于还款的资金"_p, "最大偿还能力未还本金"_p, "净利润"_p, "折旧费"_p, "摊销费"_p, "应付利润"_p,
    // long-term loan schedule
    "长期借款期初借款余额"_p, "长期借款本年还本"_p, "长期借款本年付息"_p, "长期借款当期还本付息"_p, "长期借款期末借款余额"_p,
    // working-capital loan schedule
    "流动资金期初借款余额"_p, "流动资金本年还本"_p, "流动资金本年付息"_p, "流动资金当期还本付息"_p, "流动资金期末借款余额"_p,
    // short-term loans and their schedule
    "短期借款"_p, "短期借款期初借款余额"_p, "短期借款本年还本"_p, "短期借款本年付息"_p, "短期借款当期还本付息"_p,
    "短期借款期末借款余额"_p,
    // totals
    "借款本金偿还"_p, "利息支出"_p, "财务费用"_p};

const std::span<const TParamKey> kLoanParamNames{kNames};

namespace {

const char* const kMsgShortOutOfRange = "计算短期借款数值越界，请调整参数后重新计算！";
const char* const kMsgRepayTooLong = "预定还款期超过运营期，请将预定还款期调整为不超过运营期的年数后重新计算！";
const char* const kMsgRepayTooShort = "有长期借款时预定还款期至少为1年，请调整预定还款期后重新计算！";
const char* const kMsgGraceTooLong = "宽限期应小于预定还款期，请调整宽限期或预定还款期后重新计算！";

/// The ways of repaying the long-term loan ("借款还本付息方式").
enum TRepaymentMethod { rmEqualInstalments = 0, rmEqualPrincipal = 1, rmCapacity = 2, rmPlan = 3 };

/// The stored method as a whole number.
int RepaymentMethodOf(Extended stored) { return static_cast<int>(std::nearbyint(static_cast<double>(stored))); }

void ZeroYear(std::initializer_list<TParameter*> schedule, int i) {
  for (TParameter* p : schedule) TFormulaManager::SetY(*p, i, 0);
}

}  // namespace

// (1 + r/m)^m − 1; with m = 1 the rate as entered, so that a project that
// compounds once a year keeps its figures to the last bit.
Extended EffectiveAnnualRate(Extended nominal, Extended periodsPerYear) {
  const Extended periods = std::nearbyint(static_cast<double>(periodsPerYear));
  if (!(periods > 1)) return nominal;
  return std::pow(1.0 + nominal / periods, periods) - 1;
}

Extended TFormulaManager::LongTermLoanRate() const {
  return EffectiveAnnualRate(V("长期借款利率"_p), V("长期借款年计息次数"_p));
}

// A grace period of g years: the first g repayment years pay only the
// interest on the whole loan; the principal is repaid over the remaining
// years of the repayment period, by the chosen method.
void TFormulaManager::CalLongTermLoan() {
  const int n = CalcYears();
  const int b = BuildYears();
  TParameter& start = P("长期借款期初借款余额"_p);
  TParameter& principal = P("长期借款本年还本"_p);
  TParameter& interest = P("长期借款本年付息"_p);
  TParameter& paid = P("长期借款当期还本付息"_p);
  TParameter& end = P("长期借款期末借款余额"_p);

  const double r = static_cast<double>(LongTermLoanRate());
  const int method = RepaymentMethodOf(V("借款还本付息方式"_p));

  // P: everything drawn during construction, capitalised interest included.
  Extended loan = 0;
  for (int i = 0; i < b && i < n; ++i) loan += Y("长期借款"_p, i);

  // The schedule runs from the first operation year; it must end inside the
  // calculation period, and a loan needs at least one repayment year.
  const Extended repayYears = std::nearbyint(V("预定还款期"_p));
  if (!(repayYears <= n - b)) {
    Stop(start, kMsgRepayTooLong);
    return;
  }
  if (repayYears < 1 && loan != 0) {
    Stop(start, kMsgRepayTooShort);
    return;
  }
  const int years = repayYears < 1 ? 0 : static_cast<int>(repayYears);
  const int grace = GraceYears(years);
  if (grace > 0 && grace >= years && loan != 0) {
    Stop(start, kMsgGraceTooLong);
    return;
  }
  // The plan must repay the loan as it stands after construction.
  if (method == rmPlan)
    if (std::string refused = RepaymentPlanRefusal(*FParamManager); !refused.empty()) {
      Stop(start, refused + "请调整还本计划后重新计算！");
      return;
    }

  for (int i = 0; i < b && i < n; ++i) ZeroYear({&start, &principal, &interest, &paid, &end}, i);

  Extended balance = loan;
  for (int j = b; j < b + grace; ++j) {
    const Extended due = r * balance;
    SetY(start, j, balance);
    SetY(principal, j, 0);
    SetY(interest, j, due);
    SetY(paid, j, due);
    SetY(end, j, balance);
  }
  const int first = b + grace;     // first year that repays principal
  const int repay = years - grace;  // years that repay principal
  if (years == 0 || repay == 0) {
    // No loan and no repayment years: the schedule is empty.
  } else if (method == rmCapacity) {
    // Interest on the whole loan until CalRepaymentCapacity, which needs the
    // year's profit, works out what each year repays.
    for (int j = first; j < b + years; ++j) {
      const Extended due = r * balance;
      SetY(start, j, balance);
      SetY(principal, j, 0);
      SetY(interest, j, due);
      SetY(paid, j, due);
      SetY(end, j, balance);
    }
  } else if (method == rmPlan) {
    // Each year repays its planned principal; the last year the plan repays
    // anything in (the last of the period when it repays nothing) takes up
    // the difference its rounding leaves (RepaymentPlanRefusal accepts at
    // most kRepaymentPlanSlack), so the loan ends when the plan ends.
    int closing = b + years - 1;
    while (closing > first && !(Y("长期借款还本计划"_p, closing) > 0)) --closing;
    for (int j = first; j < b + years; ++j) {
      const Extended due = r * balance;
      const Extended planned = std::clamp<Extended>(Y("长期借款还本计划"_p, j), 0, balance);
      const Extended repaid = j == closing ? balance : planned;
      SetY(start, j, balance);
      SetY(principal, j, repaid);
      SetY(interest, j, due);
      SetY(paid, j, repaid + due);
      balance -= repaid;
      SetY(end, j, balance);
    }
  } else if (method == rmEqualInstalments) {
    const Extended growth = std::pow(1.0 + r, repay);
    // At rate 0 (or one so small that (1 + r)^n rounds to 1) the annuity is
    // its limit: the loan in equal parts, without interest.
    const Extended instalment = growth - 1 == 0 ? loan / repay : loan * r * growth / (growth - 1);
    for (int j = first; j < b + years; ++j) {
      const Extended due = r * balance;
      SetY(start, j, balance);
      SetY(paid, j, instalment);
      SetY(interest, j, due);
      SetY(principal, j, instalment - due);
      balance -= instalment - due;
      SetY(end, j, balance);
    }
  } else {
    const Extended part = loan / repay;
    for (int j = first; j < b + years; ++j) {
      const Extended due = r * (1 - static_cast<Extended>(j - first) / repay) * loan;
      SetY(start, j, balance);
      SetY(principal, j, part);
      SetY(interest, j, due);
      SetY(paid, j, part + due);
      balance -= part;
      SetY(end, j, balance);
    }
  }
  for (int i = b + years; i < n; ++i) ZeroYear({&start, &principal, &interest, &paid, &end}, i);
}

int TFormulaManager::GraceYears(int repaymentYears) const {
  // The plan says itself which years repay nothing.
  if (RepaymentMethodOf(V("借款还本付息方式"_p)) == rmPlan) return 0;
  const Extended graceYears = std::nearbyint(static_cast<double>(V("宽限期"_p)));
  return graceYears > 0 && repaymentYears > 0 ? static_cast<int>(std::min<Extended>(graceYears, repaymentYears)) : 0;
}

// Repaying as much as the funds allow: from the first year after the grace
// years, year by year, the interest is charged on the balance at the start
// of the year, the profit follows from it, and the principal repaid is
//   net profit + depreciation + amortisation − profit payable to investors,
// never below 0 and at most the balance.  The profit paid out is what the
// company must keep for its owners; the reserves drawn stay in the company
// as cash and repay the loan too.  A year's interest depends only on the
// repayments before it, and its profit and income tax only on that year
// and the years before (losses carried forward), so one pass over the
// years settles the schedule without iteration.  Whatever is still owed
// after the last year of the repayment period is repaid in that year: the
// loan ends where the user said it ends; the deficit this leaves in the
// financial plan is covered by a short-term loan, and CalInterestRate warns.
void TFormulaManager::CalRepaymentCapacity() {
  const int n = CalcYears();
  const int b = BuildYears();
  TParameter& available = P("可用于还款的资金"_p);
  TParameter& unpaid = P("最大偿还能力未还本金"_p);
  for (int i = 0; i < n; ++i) SetY(available, i, 0);
  unpaid.SetValue(0);
  if (RepaymentMethodOf(V("借款还本付息方式"_p)) != rmCapacity) return;

  const Extended repayYears = std::nearbyint(V("预定还款期"_p));
  if (!(repayYears >= 1 && repayYears <= n - b)) return;  // CalLongTermLoan has stopped the run or there is no loan
  const int years = static_cast<int>(repayYears);
  const int grace = GraceYears(years);
  Extended balance = 0;
  for (int i = 0; i < b && i < n; ++i) balance += Y("长期借款"_p, i);
  if (balance == 0 || grace >= years) return;

  TParameter& start = P("长期借款期初借款余额"_p);
  TParameter& principal = P("长期借款本年还本"_p);
  TParameter& interest = P("长期借款本年付息"_p);
  TParameter& paid = P("长期借款当期还本付息"_p);
  TParameter& end = P("长期借款期末借款余额"_p);
  const Extended r = LongTermLoanRate();
  const int last = b + years - 1;
  for (int j = b + grace; j <= last; ++j) {
    const Extended due = r * balance;
    SetY(start, j, balance);
    SetY(interest, j, due);
    CalFinanceFee();
    CalTotalCost();
    CalTotalProfit();
    CalIncomeTax();
    CalNetProfit();
    CalProfitDistribution();
    const Extended funds = std::max<Extended>(
        0, Y("净利润"_p, j) + Y("折旧费"_p, j) + Y("摊销费"_p, j) - Y("应付利润"_p, j));
    SetY(available, j, funds);
    Extended repaid = std::min(funds, balance);
    if (j == last) {
      unpaid.SetValue(balance - repaid);
      repaid = balance;
    }
    SetY(principal, j, repaid);
    SetY(paid, j, due + repaid);
    balance -= repaid;
    SetY(end, j, balance);
  }
}

void TFormulaManager::WarnUnpaidAtRepaymentEnd() {
  const Extended left = V("最大偿还能力未还本金"_p);
  if (RepaymentMethodOf(V("借款还本付息方式"_p)) != rmCapacity || !(RoundTo(left, -2) > 0)) return;
  const int lastYear = BuildYears() + static_cast<int>(std::nearbyint(static_cast<double>(V("预定还款期"_p))));
  Warn("按最大偿还能力还款：还款期末仍有长期借款本金" + FormatFixed(left, 2) + "万元未能用可用于还款的资金偿还，已在第" +
       std::to_string(lastYear) + "年（还款期最后一年）一次还清，请延长预定还款期或改用其他还款方式");
}

void TFormulaManager::CalLiquidityLoan() {
  const int n = CalcYears();
  TParameter& start = P("流动资金期初借款余额"_p);
  TParameter& principal = P("流动资金本年还本"_p);
  TParameter& interest = P("流动资金本年付息"_p);
  TParameter& paid = P("流动资金当期还本付息"_p);
  TParameter& end = P("流动资金期末借款余额"_p);
  const Extended r = V("流动资金借款年利率"_p);

  // The balance includes the year's own borrowing; the whole loan is repaid
  // in the last year of the calculation period.
  double borrowed = 0;
  for (int i = 0; i < n; ++i) {
    borrowed += static_cast<double>(Y("流动资金借款"_p, i));
    const Extended repaid = i == n - 1 ? borrowed : 0;
    const Extended due = r * borrowed;
    SetY(start, i, borrowed);
    SetY(principal, i, repaid);
    SetY(interest, i, due);
    SetY(paid, i, due + repaid);
    SetY(end, i, borrowed - repaid);
  }
}

void TFormulaManager::CalShortTermLoan() {
  const int n = CalcYears();
  TParameter& loans = P("短期借款"_p);
  TParameter& principal = P("短期借款本年还本"_p);
  TParameter& interest = P("短期借款本年付息"_p);
  const Extended r = V("短期借款年利率"_p);

  // The surplus funds as the previous calculation (or the previous tariff
  // candidate) left them decide whether loans are needed at all.
  bool deficit = false;
  for (int i = 0; i < n && !deficit; ++i) deficit = Y("累计盈余资金"_p, i) < 0;
  if (!deficit) return;

  const long passLimit = 200L * n;
  long passes = 0;
  bool changed;
  do {
    // Each loan is repaid with its interest the following year.
    SetY(principal, 0, 0);
    SetY(interest, 0, 0);
    for (int i = 1; i < n; ++i) {
      SetY(principal, i, Y("短期借款"_p, i - 1));
      SetY(interest, i, Y("短期借款"_p, i - 1) * r);
    }

    CalFinanceFee();
    CalTotalCost();
    CalIncomeTaxRate();
    CalTotalProfit();
    CalIncomeTax();
    CalNetProfit();
    CalProfitDistribution();
    CalManageNetCashFlow();
    CalInvestNetCashFlow();
    CalLoanPrincipalRepayment();
    CalFinancingNetCashFlow();
    CalNetCashFlow();

    // Cover the first year still in deficit with a loan; later years wait
    // for the next pass, which sees the repayment.
    const TShortLoanScan scan = ScanShortTermLoans(*this, n, r);
    if (scan == TShortLoanScan::scStopped) return;
    changed = scan == TShortLoanScan::scLoanTaken;

    if (++passes > passLimit) {
      Stop(loans, kMsgShortOutOfRange);
      return;
    }
  } while (changed);
}

void TFormulaManager::CalShortLoan() {
  const int n = CalcYears();
  TParameter& start = P("短期借款期初借款余额"_p);
  TParameter& principal = P("短期借款本年还本"_p);
  TParameter& interest = P("短期借款本年付息"_p);
  TParameter& paid = P("短期借款当期还本付息"_p);
  TParameter& end = P("短期借款期末借款余额"_p);
  const Extended r = V("短期借款年利率"_p);

  for (int i = 0; i < n; ++i) {
    const Extended loan = Y("短期借款"_p, i);
    SetY(start, i, loan);
    if (i > 0) {
      const Extended previous = Y("短期借款"_p, i - 1);
      SetY(principal, i, previous);
      SetY(interest, i, r * previous);
      SetY(paid, i, Y("短期借款期末借款余额"_p, i - 1));
    } else {
      SetY(principal, i, 0);
      SetY(interest, i, 0);
      SetY(paid, i, 0);
    }
    SetY(end, i, (1 + r) * loan);
  }
}

// An acquisition project adds the acquirer's loan (loan 2), pushed down into
// the target, to the principal repaid and to the interest.
void TFormulaManager::CalLoanPrincipalRepayment() {
  const int n = CalcYears();
  TParameter& total = P("借款本金偿还"_p);
  for (int i = 0; i < n; ++i)
    SetY(total, i,
         Y("长期借款本年还本"_p, i) + Y("流动资金本年还本"_p, i) + Y("短期借款本年还本"_p, i) + AcquisitionLoanPrincipal(i));
}

void TFormulaManager::CalFinanceFee() {
  const int n = CalcYears();
  TParameter& interest = P("利息支出"_p);
  TParameter& fee = P("财务费用"_p);
  for (int i = 0; i < n; ++i) {
    const Extended due =
        Y("长期借款本年付息"_p, i) + Y("流动资金本年付息"_p, i) + Y("短期借款本年付息"_p, i) + Y("建设期利息（财务费用）"_p, i) +
        AcquisitionLoanInterest(i);
    SetY(interest, i, due);
    SetY(fee, i, Y("汇兑净损失"_p, i) + due + Y("借款相关手续费"_p, i) + Y("筹资发生的其他费用"_p, i));
  }
}

}  // namespace ravo
