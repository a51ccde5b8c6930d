// Loan schedules, the short-term loan iteration and the financial expenses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace ravo::test {
namespace {

const char* const kMsgRepayTooLong = "预定还款期超过运营期，请将预定还款期调整为不超过运营期的年数后重新计算！";
const char* const kMsgRepayTooShort = "有长期借款时预定还款期至少为1年，请调整预定还款期后重新计算！";
const char* const kMsgShortRateFull = "计算出错，短期借款年利率不能为100%！";
const char* const kMsgShortOutOfRange = "计算短期借款数值越界，请调整参数后重新计算！";

// Relative comparison at 1e-12 (absolute near 0).
void ExpectClose(Extended actual, Extended expected, const std::string& where) {
  const double tol = 1e-12 * std::max(1.0, std::fabs(static_cast<double>(expected)));
  EXPECT_NEAR(static_cast<double>(actual), static_cast<double>(expected), tol) << where;
}

void ExpectYears(const TEngineProject& e, const char* name, const std::vector<Extended>& expected) {
  ASSERT_EQ(e.P(name).ValueCount(), static_cast<int>(expected.size())) << name;
  for (size_t i = 0; i < expected.size(); ++i)
    ExpectClose(e.Y(name, static_cast<int>(i)), expected[i], std::string(name) + "[" + std::to_string(i) + "]");
}

const char* const kLongTerm[] = {"长期借款期初借款余额", "长期借款本年还本", "长期借款本年付息", "长期借款当期还本付息",
                                 "长期借款期末借款余额"};

// 2 construction + 8 operation years (N = 10); 1000 drawn during
// construction.  The 77 drawn in an operation year is not part of the loan.
// Every output starts at 777 so that the test sees which years are written.
struct TLongTermScene {
  TEngineProject e;
  TLongTermScene(Extended method, Extended rate, Extended repayYears) {
    e.SetPeriods(2, 8);
    e.SetYears("长期借款", {600, 400, 0, 77});
    e.Set("长期借款利率", rate);
    e.Set("预定还款期", repayYears);
    e.Set("借款还本付息方式", method);
    for (const char* name : kLongTerm) e.SetYears(name, {}, 777);
  }
};

// ---------------------------------------------------------------------------
// Long-term loan

class LoanLongTermEqualPrincipal : public testing::TestWithParam<double> {};

TEST_P(LoanLongTermEqualPrincipal, RepaysOneFifthAYearWithInterestOnTheBalance) {
  // P = 1000, n = 5, r = 0.05: principal 200 a year; interest on the falling
  // balance 50, 40, 30, 20, 10; nothing before the first operation year
  // (index 2) or after the fifth repayment year (index 6).
  TLongTermScene s(GetParam(), 0.05, 5);
  s.e.FM->CalLongTermLoan();
  EXPECT_TRUE(s.e.Sink.Messages.empty());
  ExpectYears(s.e, "长期借款期初借款余额", {0, 0, 1000, 800, 600, 400, 200, 0, 0, 0});
  ExpectYears(s.e, "长期借款本年还本", {0, 0, 200, 200, 200, 200, 200, 0, 0, 0});
  ExpectYears(s.e, "长期借款本年付息", {0, 0, 50, 40, 30, 20, 10, 0, 0, 0});
  ExpectYears(s.e, "长期借款当期还本付息", {0, 0, 250, 240, 230, 220, 210, 0, 0, 0});
  ExpectYears(s.e, "长期借款期末借款余额", {0, 0, 800, 600, 400, 200, 0, 0, 0, 0});
}

// Method 1, and any value that names no method (0 equal instalments, 2 as
// much as the funds allow, 3 the user's plan), repays equal principal.
INSTANTIATE_TEST_SUITE_P(Methods, LoanLongTermEqualPrincipal, testing::Values(1.0, 4.0, -1.0));

TEST(LoanLongTerm, EqualInstalmentsPayTheAnnuity) {
  // Q = 1000 · 0.05 · 1.05^5 / (1.05^5 − 1) = 230.97479812826815…; each
  // year's interest is 5 % of the opening balance and the rest of Q repays
  // principal (figures worked out to 40 digits).
  TLongTermScene s(0, 0.05, 5);
  s.e.FM->CalLongTermLoan();
  EXPECT_TRUE(s.e.Sink.Messages.empty());
  const Extended q = 230.9747981282681503583866549183860215066;
  ExpectYears(s.e, "长期借款当期还本付息", {0, 0, q, q, q, q, q, 0, 0, 0});
  ExpectYears(s.e, "长期借款本年付息",
              {0, 0, 50, 40.95126009358659248208066725408069892467, 31.45008319185251458826536787086543279558,
               21.47384744503173279975930351848940336002, 10.99879991086991192182793594849457245270, 0, 0, 0});
  ExpectYears(s.e, "长期借款本年还本",
              {0, 0, 180.9747981282681503583866549183860215066, 190.0235380346815578763059876643053225819,
               199.5247149364156357701212870475205887110, 209.5009506832364175586273513998966181466,
               219.9759982173982384365587189698914490539, 0, 0, 0});
  ExpectYears(s.e, "长期借款期初借款余额",
              {0, 0, 1000, 819.0252018717318496416133450816139784934, 629.0016638370502917653073574173086559115,
               429.4769489006346559951860703697880672005, 219.9759982173982384365587189698914490539, 0, 0, 0});
  // The last end balance is 0 only up to the rounding of the annuity.
  EXPECT_NEAR(static_cast<double>(s.e.Y("长期借款期末借款余额", 6)), 0.0, 1e-9);
  ExpectClose(s.e.Y("长期借款期末借款余额", 2), 819.0252018717318496416133450816139784934, "end[2]");
  for (int i : {0, 1, 7, 8, 9}) EXPECT_EQ(s.e.Y("长期借款期末借款余额", i), 0) << i;
}

TEST(LoanLongTerm, EqualInstalmentsAtRateZeroRepayEqualParts) {
  // The annuity at rate 0 is its limit P / n: 200 a year, no interest.
  TLongTermScene s(0, 0, 5);
  s.e.FM->CalLongTermLoan();
  EXPECT_TRUE(s.e.Sink.Messages.empty());
  ExpectYears(s.e, "长期借款当期还本付息", {0, 0, 200, 200, 200, 200, 200, 0, 0, 0});
  ExpectYears(s.e, "长期借款本年还本", {0, 0, 200, 200, 200, 200, 200, 0, 0, 0});
  ExpectYears(s.e, "长期借款本年付息", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  ExpectYears(s.e, "长期借款期末借款余额", {0, 0, 800, 600, 400, 200, 0, 0, 0, 0});
}

TEST(LoanLongTerm, RepaymentPeriodIsRoundedHalfToEven) {
  // The period is rounded like the other year counts: 4.5 → 4, 5.5 → 6,
  // 8.5 → 8 (the whole operation period, which is allowed).
  struct TCase {
    Extended input;
    int years;
  };
  for (const TCase c : {TCase{4.5, 4}, TCase{5.5, 6}, TCase{8, 8}, TCase{8.5, 8}}) {
    SCOPED_TRACE(static_cast<double>(c.input));
    TLongTermScene s(1, 0.05, c.input);
    s.e.FM->CalLongTermLoan();
    EXPECT_TRUE(s.e.Sink.Messages.empty());
    for (int i = 0; i < 10; ++i) {
      const bool repaying = i >= 2 && i < 2 + c.years;
      ExpectClose(s.e.Y("长期借款本年还本", i), repaying ? Extended(1000) / c.years : 0, std::to_string(i));
    }
    EXPECT_NEAR(static_cast<double>(s.e.Y("长期借款期末借款余额", 1 + c.years)), 0.0, 1e-9);
  }
}

TEST(LoanLongTerm, UnsoundRepaymentPeriodStopsWithoutWriting) {
  // A schedule longer than the 8 operation years would run past the
  // calculation period; a loan with no repayment year would never be repaid.
  struct TCase {
    Extended repayYears;
    const char* message;
  };
  for (const TCase c : {TCase{9, kMsgRepayTooLong}, TCase{8.6, kMsgRepayTooLong}, TCase{0, kMsgRepayTooShort},
                        TCase{0.4, kMsgRepayTooShort}, TCase{-3, kMsgRepayTooShort}}) {
    SCOPED_TRACE(static_cast<double>(c.repayYears));
    TLongTermScene s(1, 0.05, c.repayYears);
    s.e.FM->CalLongTermLoan();
    EXPECT_EQ(s.e.Sink.Messages, std::vector<std::string>{c.message});
    EXPECT_TRUE(s.e.P("长期借款期初借款余额").IsStopCalc());
    EXPECT_TRUE(s.e.FM->StopRequested());
    for (const char* name : kLongTerm) ExpectYears(s.e, name, std::vector<Extended>(10, 777));
  }
}

TEST(LoanLongTerm, NoLoanNeedsNoRepaymentPeriod) {
  TLongTermScene s(0, 0.05, 0);
  s.e.SetYears("长期借款", {});
  s.e.FM->CalLongTermLoan();
  EXPECT_TRUE(s.e.Sink.Messages.empty());
  EXPECT_FALSE(s.e.FM->StopRequested());
  for (const char* name : kLongTerm) ExpectYears(s.e, name, std::vector<Extended>(10, 0));
}

// ---------------------------------------------------------------------------
// Working-capital loan and short-term loan schedule

TEST(LoanLiquidity, BorrowingsAccumulateAndAreRepaidInTheLastYear) {
  // 100 borrowed in years 2 and 3 of 10 at 5 %: the balance includes the
  // year's own borrowing (100, then 200), interest 5 % of it, and the 200
  // are repaid in one sum in year 9.
  TEngineProject e;
  e.SetPeriods(2, 8);
  e.SetYears("流动资金借款", {0, 0, 100, 100});
  e.Set("流动资金借款年利率", 0.05);
  for (const char* name :
       {"流动资金期初借款余额", "流动资金本年还本", "流动资金本年付息", "流动资金当期还本付息", "流动资金期末借款余额"})
    e.SetYears(name, {}, 777);
  e.FM->CalLiquidityLoan();
  ExpectYears(e, "流动资金期初借款余额", {0, 0, 100, 200, 200, 200, 200, 200, 200, 200});
  ExpectYears(e, "流动资金本年还本", {0, 0, 0, 0, 0, 0, 0, 0, 0, 200});
  ExpectYears(e, "流动资金本年付息", {0, 0, 5, 10, 10, 10, 10, 10, 10, 10});
  ExpectYears(e, "流动资金当期还本付息", {0, 0, 5, 10, 10, 10, 10, 10, 10, 210});
  ExpectYears(e, "流动资金期末借款余额", {0, 0, 100, 200, 200, 200, 200, 200, 200, 0});
}

TEST(LoanShortSchedule, EachLoanIsRepaidWithInterestTheYearAfter) {
  // At 6 %: 10 borrowed in year 0 is repaid as 10 + 0.6 in year 1; 50 in
  // year 4 ends the year at 53 and is repaid as 50 + 3 in year 5, where 20
  // more are borrowed (end balance 21.2, repaid 20 + 1.2 in year 6).
  TEngineProject e;
  e.SetPeriods(2, 8);
  e.SetYears("短期借款", {10, 0, 0, 0, 50, 20});
  e.Set("短期借款年利率", 0.06);
  for (const char* name :
       {"短期借款期初借款余额", "短期借款本年还本", "短期借款本年付息", "短期借款当期还本付息", "短期借款期末借款余额"})
    e.SetYears(name, {}, 777);
  e.FM->CalShortLoan();
  ExpectYears(e, "短期借款期初借款余额", {10, 0, 0, 0, 50, 20, 0, 0, 0, 0});
  ExpectYears(e, "短期借款本年还本", {0, 10, 0, 0, 0, 50, 20, 0, 0, 0});
  ExpectYears(e, "短期借款本年付息", {0, 0.6, 0, 0, 0, 3, 1.2, 0, 0, 0});
  ExpectYears(e, "短期借款当期还本付息", {0, 10.6, 0, 0, 0, 53, 21.2, 0, 0, 0});
  ExpectYears(e, "短期借款期末借款余额", {10.6, 0, 0, 0, 53, 21.2, 0, 0, 0, 0});
}

// ---------------------------------------------------------------------------
// Totals

TEST(LoanTotals, PrincipalRepaymentAndFinancialExpensesAddTheirParts) {
  // Each part carries its own weight (1, 2, 4, …) times (year + 1), so a
  // missing, doubled or shifted term shows in the sum.
  TEngineProject e;
  const int n = 22;
  auto set = [&](const char* name, Extended weight) {
    for (int i = 0; i < n; ++i) e.P(name).SetParamValues(i, weight * (i + 1));
  };
  set("长期借款本年还本", 1);
  set("流动资金本年还本", 10);
  set("短期借款本年还本", 100);
  set("长期借款本年付息", 1);
  set("流动资金本年付息", 2);
  set("短期借款本年付息", 4);
  set("建设期利息（财务费用）", 8);
  set("汇兑净损失", 16);
  set("借款相关手续费", 32);
  set("筹资发生的其他费用", 64);
  e.FM->CalLoanPrincipalRepayment();
  e.FM->CalFinanceFee();
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(e.Y("借款本金偿还", i), 111 * (i + 1)) << i;
    EXPECT_EQ(e.Y("利息支出", i), 15 * (i + 1)) << i;
    EXPECT_EQ(e.Y("财务费用", i), 127 * (i + 1)) << i;
  }
}

// ---------------------------------------------------------------------------
// Short-term loan iteration
//
// The scene is the default project (N = 22) with every per-year value set to
// 0: no investment, revenue, costs or other financing.  The financial plan
// then holds only "筹资活动其他流入/流出" and the short-term loans, each
// repaid with its interest (a loss, so no income tax and no payable profit)
// the year after:
//   surplus[i] = surplus[i−1] + in[i] − out[i] + L[i] − (1 + r) · L[i−1].
// "累计盈余资金" starts as that plan shows it with the loans the scene sets,
// as a previous calculation would have left it.  Whether or not the cost,
// profit and cash-flow routines that the iteration re-runs are in the build,
// the first pass of the iteration therefore sees these figures.

struct TShortLoanScene {
  TEngineProject e;
  bool ChainLive = false;

  TShortLoanScene(Extended rate, const std::map<int, Extended>& outflow, const std::map<int, Extended>& inflow = {},
                  const std::map<int, Extended>& loans = {}) {
    ChainLive = ProbeChain();
    for (TParameter* p : e.PM->Params())
      for (int i = 0; i < p->ValueCount(); ++i) p->SetParamValues(i, 0);
    e.Set("短期借款年利率", rate);
    Extended surplus = 0;
    for (int i = 0; i < 22; ++i) {
      const Extended in = inflow.contains(i) ? inflow.at(i) : 0;
      const Extended out = outflow.contains(i) ? outflow.at(i) : 0;
      const Extended loan = loans.contains(i) ? loans.at(i) : 0;
      const Extended before = loans.contains(i - 1) ? loans.at(i - 1) : 0;
      e.P("筹资活动其他流入").SetParamValues(i, in);
      e.P("筹资活动其他流出").SetParamValues(i, out);
      e.P("短期借款").SetParamValues(i, loan);
      surplus += in - out + loan - (1 + rate) * before;
      e.P("累计盈余资金").SetParamValues(i, surplus);
    }
  }

  // Whether the routines the iteration re-runs compute anything yet: each
  // must overwrite year 0 of its output.
  bool ProbeChain() {
    struct TProbe {
      void (TFormulaManager::*Routine)();
      const char* Output;
    };
    const TProbe probes[] = {
        {&TFormulaManager::CalTotalCost, "总成本费用"},
        {&TFormulaManager::CalIncomeTaxRate, "所得税率"},
        {&TFormulaManager::CalTotalProfit, "利润总额"},
        {&TFormulaManager::CalIncomeTax, "所得税"},
        {&TFormulaManager::CalNetProfit, "净利润"},
        {&TFormulaManager::CalProfitDistribution, "可供分配的利润"},
        {&TFormulaManager::CalManageNetCashFlow, "经营活动净现金流量"},
        {&TFormulaManager::CalInvestNetCashFlow, "投资活动净现金流量"},
        {&TFormulaManager::CalFinancingNetCashFlow, "筹资活动净现金流量"},
        {&TFormulaManager::CalNetCashFlow, "累计盈余资金"},
    };
    for (const TProbe& p : probes) {
      e.P(p.Output).SetParamValues(0, 1234.5);
      (e.FM->*p.Routine)();
      if (e.Y(p.Output, 0) == 1234.5) return false;
    }
    return true;
  }

  bool Stopped() const { return e.P("短期借款").IsStopCalc() && e.FM->StopRequested(); }
};

TEST(LoanShortTermIteration, WithoutDeficitNothingChanges) {
  // No year of the stored surplus is below 0 (a rate of 100 % does not
  // matter then): the routine returns before the first pass, leaving the
  // loans and the repayments as they were.
  for (Extended rate : {0.05, 1.0}) {
    SCOPED_TRACE(static_cast<double>(rate));
    TShortLoanScene s(rate, {});
    s.e.P("短期借款").SetParamValues(5, 7);
    s.e.P("短期借款本年还本").SetParamValues(6, 99);
    s.e.P("财务费用").SetParamValues(6, 98);
    s.e.FM->CalShortTermLoan();
    EXPECT_TRUE(s.e.Sink.Messages.empty());
    EXPECT_FALSE(s.Stopped());
    EXPECT_EQ(s.e.Y("短期借款", 5), 7);
    EXPECT_EQ(s.e.Y("短期借款本年还本", 6), 99);
    EXPECT_EQ(s.e.Y("财务费用", 6), 98);
  }
}

TEST(LoanShortTermIteration, DeficitsBelowHalfAUnitOfTheFourthDecimalTakeNoLoan) {
  // -0.00004 and -0.00005 round (half to even) to 0.0000: no loan and no
  // message after one pass.
  for (Extended gap : {0.00004, 0.00005}) {
    SCOPED_TRACE(static_cast<double>(gap));
    TShortLoanScene s(0.05, {{5, gap}});
    s.e.P("短期借款本年还本").SetParamValues(6, 99);
    s.e.FM->CalShortTermLoan();
    EXPECT_TRUE(s.e.Sink.Messages.empty());
    EXPECT_FALSE(s.Stopped());
    ExpectYears(s.e, "短期借款", std::vector<Extended>(22, 0));
    // The raw surplus is negative, so one pass ran and set the repayments.
    EXPECT_EQ(s.e.Y("短期借款本年还本", 6), 0);
  }
}

TEST(LoanShortTermIteration, FirstDeficitYearBorrowsTheGapGrossedUpForInterest) {
  // The first year whose surplus is negative at 4 decimals borrows
  // |surplus| / (1 − r) at r = 5 %; the range
  // −10^9 … 10^13 includes its bounds.  (What later passes do depends on the
  // cash-flow routines, so only this year's loan is checked.)
  struct TCase {
    const char* what;
    std::map<int, Extended> out, in;
    int year;
    Extended gap;
  };
  const TCase cases[] = {
      {"-0.000051 rounds to -0.0001", {{5, 0.000051}}, {}, 5, 0.000051},
      {"-0.00015 rounds to -0.0002", {{5, 0.00015}}, {}, 5, 0.00015},
      {"a deficit of exactly 10^9", {{2, 1e9}}, {}, 2, 1e9},
      {"a surplus of exactly 10^13 before the deficit", {{3, 1e13 + 1}}, {{1, 1e13}}, 3, 1},
      {"the first of two deficit years", {{3, 10}, {6, 40}}, {}, 3, 10},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TShortLoanScene s(0.05, c.out, c.in);
    s.e.FM->CalShortTermLoan();
    ExpectClose(s.e.Y("短期借款", c.year), c.gap / 0.95, "loan");
    for (int i = 0; i < c.year; ++i) EXPECT_EQ(s.e.Y("短期借款", i), 0) << i;
  }
}

TEST(LoanShortTermIteration, SurplusOutsideTheRangeStopsBeforeAnyLoan) {
  // The scan meets the out-of-range year before the deficit it would cover.
  struct TCase {
    const char* what;
    std::map<int, Extended> out, in;
  };
  const TCase cases[] = {
      {"a deficit beyond 10^9", {{2, 1e9 + 1}}, {}},
      {"a surplus beyond 10^13", {{3, 1e13 + 2}}, {{1, 1e13 + 1}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TShortLoanScene s(0.05, c.out, c.in);
    s.e.FM->CalShortTermLoan();
    EXPECT_EQ(s.e.Sink.Messages, std::vector<std::string>{kMsgShortOutOfRange});
    EXPECT_TRUE(s.Stopped());
    ExpectYears(s.e, "短期借款", std::vector<Extended>(22, 0));
  }
}

TEST(LoanShortTermIteration, RateOfOneHundredPercentStopsAtTheFirstDeficit) {
  // Year 3 holds a stale loan of 5 that covers half its outflow of 10: the
  // loan is set to 0, the loan of year 8 stays, the run stops.
  TShortLoanScene s(1, {{3, 10}}, {}, {{3, 5}, {8, 4}});
  s.e.FM->CalShortTermLoan();
  EXPECT_EQ(s.e.Sink.Messages, std::vector<std::string>{kMsgShortRateFull});
  EXPECT_TRUE(s.Stopped());
  EXPECT_EQ(s.e.Y("短期借款", 3), 0);
  EXPECT_EQ(s.e.Y("短期借款", 8), 4);
}

TEST(LoanShortTermIteration, LoansThatNeverSettleStopAtThePassLimit) {
  // At a rate of −50 % a loan is only two thirds of the gap it is meant to
  // fill, and at 250 % it is negative: year 3 stays in deficit pass after
  // pass, and the iteration gives up (after at most 200 · N passes) instead
  // of looping for ever.
  for (Extended rate : {-0.5, 2.5}) {
    SCOPED_TRACE(static_cast<double>(rate));
    TShortLoanScene s(rate, {{3, 100}});
    s.e.FM->CalShortTermLoan();
    EXPECT_EQ(s.e.Sink.Messages, std::vector<std::string>{kMsgShortOutOfRange});
    EXPECT_TRUE(s.Stopped());
  }
}

// The loans the iteration settles on, worked out year by year on the plan of
// the scene: each year that is still in deficit at 4 decimals borrows
// |surplus| / (1 − r).
std::vector<Extended> SettledLoans(Extended r, const std::map<int, Extended>& outflow,
                                   const std::map<int, Extended>& inflow) {
  std::vector<Extended> loans(22, 0);
  Extended surplus = 0;
  for (int i = 0; i < 22; ++i) {
    surplus += (inflow.contains(i) ? inflow.at(i) : 0) - (outflow.contains(i) ? outflow.at(i) : 0) -
               (i > 0 ? (1 + r) * loans[i - 1] : 0);
    if (std::nearbyint(static_cast<double>(surplus) * 1e4) < 0) {
      loans[i] = -surplus / (1 - r);
      surplus += loans[i];  // the gap is filled and r · L is left over
    }
  }
  return loans;
}

TEST(LoanShortTermIteration, SettlesOnTheLoansThatKeepTheSurplusNonNegative) {
  struct TCase {
    const char* what;
    Extended rate;
    std::map<int, Extended> out, in;
    bool rollsOn;
  };
  const TCase cases[] = {
      {"one outflow at 5 %", 0.05, {{3, 100}}, {}, true},
      {"one outflow at 0 %", 0, {{3, 100}}, {}, true},
      {"two outflows, an inflow in between", 0.0435, {{3, 100}, {12, 300}}, {{8, 150}}, false},
      {"an inflow that repays everything", 0.05, {{3, 100}}, {{6, 1000}}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TShortLoanScene s(c.rate, c.out, c.in);
    if (!s.ChainLive) GTEST_SKIP() << "the cost, profit and cash-flow routines are not in this build yet";
    s.e.FM->CalShortTermLoan();
    EXPECT_TRUE(s.e.Sink.Messages.empty());
    EXPECT_FALSE(s.Stopped());
    const std::vector<Extended> loans = SettledLoans(c.rate, c.out, c.in);
    ExpectYears(s.e, "短期借款", loans);
    for (int i = 0; i < 22; ++i) {
      const Extended before = i > 0 ? loans[i - 1] : 0;
      ExpectClose(s.e.Y("短期借款本年还本", i), before, "principal " + std::to_string(i));
      ExpectClose(s.e.Y("借款本金偿还", i), before, "repayment " + std::to_string(i));
      ExpectClose(s.e.Y("利息支出", i), c.rate * before, "interest " + std::to_string(i));
      EXPECT_GE(std::nearbyint(static_cast<double>(s.e.Y("累计盈余资金", i)) * 1e4), 0) << i;
    }
    // With a single outflow the deficit rolls on from year to year, each
    // loan repaying the last: L[j] = 100 / (1 − r)^(j − 2) for j = 3 … 21
    // (265.16… in year 21 at 5 %).
    if (c.rollsOn)
      for (int j = 3; j < 22; ++j)
        ExpectClose(s.e.Y("短期借款", j), 100 / std::pow(1 - c.rate, j - 2), "closed form " + std::to_string(j));
  }
}


// The textbook annuity: 3 182.70 万元 at 6 % over 5 years is repaid with
// 755.56 a year; the first year's interest is 190.96.
TEST(LoanLongTerm, TextbookEqualInstalments) {
  TEngineProject e;
  e.SetPeriods(1, 8);
  e.SetYears("长期借款", {3182.70});
  e.Set("长期借款利率", 0.06);
  e.Set("预定还款期", 5);
  e.Set("借款还本付息方式", 0);
  e.FM->CalLongTermLoan();
  for (int j = 1; j <= 5; ++j) EXPECT_EQ(755.56, std::round(e.Y("长期借款当期还本付息", j) * 100) / 100) << j;
  EXPECT_EQ(190.96, std::round(e.Y("长期借款本年付息", 1) * 100) / 100);
  EXPECT_EQ(564.60, std::round(e.Y("长期借款本年还本", 1) * 100) / 100);
  EXPECT_NEAR(static_cast<double>(e.Y("长期借款期末借款余额", 5)), 0, 1e-9) << "repaid";
}

// A grace period of 2 within 5 repayment years: 1000 at 10 % pays 100 of
// interest in each of the first two operation years, then the principal in
// three years: an annuity of 1000·0.1·1.1³/(1.1³ − 1) = 402.1148…, or 333.33
// a year with interest 100, 66.67, 33.33.
TEST(LoanLongTerm, GracePeriodPaysInterestOnlyThenRepaysOverTheRest) {
  const Extended annuity = 1000 * 0.1 * 1.331 / 0.331;
  struct TCase {
    const char* What;
    Extended Method;
    std::vector<Extended> Principal, Interest;
  };
  // Equal instalments: the interest on what is left after each instalment.
  const Extended left1 = 1000 - (annuity - 100), i1 = 0.1 * left1;
  const Extended left2 = left1 - (annuity - i1), i2 = 0.1 * left2;
  const TCase cases[] = {
      {"equal instalments", 0,
       {0, 0, 0, 0, annuity - 100, annuity - i1, annuity - i2, 0},
       {0, 0, 100, 100, 100, i1, i2, 0}},
      {"equal principal", 1,
       {0, 0, 0, 0, 1000.0 / 3, 1000.0 / 3, 1000.0 / 3, 0},
       {0, 0, 100, 100, 100, 100 * 2.0 / 3, 100.0 / 3, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TLongTermScene s(c.Method, 0.1, 5);
    s.e.Set("宽限期", 2);
    s.e.FM->CalLongTermLoan();
    ASSERT_FALSE(s.e.FM->StopRequested()) << s.e.Sink.Last();
    for (size_t i = 0; i < c.Principal.size(); ++i) {
      ExpectClose(s.e.Y("长期借款本年还本", static_cast<int>(i)), c.Principal[i], "principal " + std::to_string(i));
      ExpectClose(s.e.Y("长期借款本年付息", static_cast<int>(i)), c.Interest[i], "interest " + std::to_string(i));
    }
    // Grace years keep the balance; the loan is repaid at the end of year 7.
    ExpectClose(s.e.Y("长期借款期末借款余额", 3), 1000, "balance after the grace");
    EXPECT_NEAR(static_cast<double>(s.e.Y("长期借款期末借款余额", 6)), 0, 1e-9) << "repaid";
    for (int i = 7; i < 10; ++i) ExpectClose(s.e.Y("长期借款当期还本付息", i), 0, "after the period");
  }
}

TEST(LoanLongTerm, GraceAsLongAsTheRepaymentPeriodStops) {
  TLongTermScene s(0, 0.1, 3);
  s.e.Set("宽限期", 3);
  s.e.FM->CalLongTermLoan();
  EXPECT_TRUE(s.e.FM->StopRequested());
  ASSERT_EQ(1u, s.e.Sink.Messages.size());
  EXPECT_EQ("宽限期应小于预定还款期，请调整宽限期或预定还款期后重新计算！", s.e.Sink.Messages[0]);
}

// The schedule runs at the effective rate: 12 % compounded monthly is
// 1.01¹² − 1 = 12.6825 % a year.
TEST(LoanLongTerm, MonthlyCompoundingChargesTheEffectiveRate) {
  TLongTermScene s(1, 0.12, 5);
  s.e.Set("长期借款年计息次数", 12);
  s.e.FM->CalLongTermLoan();
  const Extended effective = std::pow(1.01, 12) - 1;
  EXPECT_EQ(0.126825, std::round(effective * 1e6) / 1e6);
  ExpectClose(s.e.Y("长期借款本年付息", 2), 1000 * effective, "first year");
  ExpectClose(s.e.Y("长期借款本年付息", 3), 800 * effective, "second year");
}

// ---------------------------------------------------------------------------
// Repaying by the user's plan of principal (method 3)

// 1000 drawn during construction at 10 %, repaid over 5 years by the plan
// 100, 300, 0, 400, 200: balances 1000, 900, 600, 600, 200 and interest
// 100, 90, 60, 60, 20.  The plan says itself which years repay nothing, so
// a grace period does not apply; plan values outside the repayment period
// are not used.
TEST(LoanLongTermPlan, RepaysThePlannedPrincipalWithInterestOnTheBalance) {
  for (const Extended grace : {0, 2}) {
    SCOPED_TRACE(static_cast<double>(grace));
    TLongTermScene s(3, 0.1, 5);
    s.e.Set("宽限期", grace);
    s.e.SetYears("长期借款还本计划", {50, 50, 100, 300, 0, 400, 200, 80, 0, 0});
    s.e.FM->CalLongTermLoan();
    ASSERT_FALSE(s.e.FM->StopRequested()) << s.e.Sink.Last();
    ExpectYears(s.e, "长期借款期初借款余额", {0, 0, 1000, 900, 600, 600, 200, 0, 0, 0});
    ExpectYears(s.e, "长期借款本年还本", {0, 0, 100, 300, 0, 400, 200, 0, 0, 0});
    ExpectYears(s.e, "长期借款本年付息", {0, 0, 100, 90, 60, 60, 20, 0, 0, 0});
    ExpectYears(s.e, "长期借款当期还本付息", {0, 0, 200, 390, 60, 460, 220, 0, 0, 0});
    ExpectYears(s.e, "长期借款期末借款余额", {0, 0, 900, 600, 600, 200, 0, 0, 0, 0});
  }
}

// A plan typed with two decimals may miss the loan (with its capitalised
// interest) by up to 0.01 万元: the plan's last year with principal takes
// that up, so the loan ends at exactly 0 when the plan ends.  More than that
// stops the run and says by how much the plan misses.
TEST(LoanLongTermPlan, LastPlannedYearTakesUpTheRoundingAndAMissingPlanStops) {
  struct TRounding {
    Extended Drawn;
    std::initializer_list<Extended> Plan;
    std::vector<Extended> Principal;
  };
  const TRounding rounding[] = {
      {400.004, {0, 0, 500, 300, 200}, {0, 0, 500, 300, 200.004, 0, 0, 0, 0, 0}},
      {399.996, {0, 0, 500, 500, 0}, {0, 0, 500, 499.996, 0, 0, 0, 0, 0, 0}},
  };
  for (const TRounding& c : rounding) {
    TLongTermScene s(3, 0.1, 3);
    s.e.SetYears("长期借款", {600, c.Drawn});
    s.e.SetYears("长期借款还本计划", c.Plan);
    s.e.FM->CalLongTermLoan();
    ASSERT_FALSE(s.e.FM->StopRequested()) << s.e.Sink.Last();
    ExpectYears(s.e, "长期借款本年还本", c.Principal);
    // Nothing is owed after the plan ends: no interest either.
    for (int i = 2; i < 10; ++i) {
      if (s.e.Y("长期借款期初借款余额", i) == 0) {
        EXPECT_EQ(0, s.e.Y("长期借款本年付息", i)) << i;
      }
    }
    EXPECT_EQ(0, s.e.Y("长期借款期末借款余额", 4));
  }
  struct TCase {
    std::initializer_list<Extended> Plan;
    const char* Message;
  };
  const TCase cases[] = {
      {{0, 0, 500, 300, 199},
       "按还本计划还款时，预定还款期内（运营期第1年至第3年）的计划还本额合计999.00万元，应等于还款期初的长期借款（含建设期利息）"
       "1000.00万元，相差-1.00万元！请调整还本计划后重新计算！"},
      // A year after the repayment period does not count.
      {{0, 0, 500, 300, 0, 200},
       "按还本计划还款时，预定还款期内（运营期第1年至第3年）的计划还本额合计800.00万元，应等于还款期初的长期借款（含建设期利息）"
       "1000.00万元，相差-200.00万元！请调整还本计划后重新计算！"},
      {{0, 0, 500, 300, 200.02},
       "按还本计划还款时，预定还款期内（运营期第1年至第3年）的计划还本额合计1000.02万元，应等于还款期初的长期借款（含建设期利息）"
       "1000.00万元，相差0.02万元！请调整还本计划后重新计算！"},
  };
  for (const TCase& c : cases) {
    TLongTermScene s(3, 0.1, 3);
    s.e.SetYears("长期借款还本计划", c.Plan);
    s.e.FM->CalLongTermLoan();
    EXPECT_TRUE(s.e.FM->StopRequested());
    ASSERT_EQ(1u, s.e.Sink.Messages.size());
    EXPECT_EQ(c.Message, s.e.Sink.Messages[0]);
    EXPECT_EQ(777, s.e.Y("长期借款本年还本", 2)) << "a stopped schedule writes nothing";
  }
}

// ---------------------------------------------------------------------------
// Repaying as much as the funds allow (method 2)

// One construction year and three operation years (N = 4); 1000 drawn in
// the construction year at 10 %, repaid over the three operation years.
// Every cost but depreciation (100), amortisation (20) and the interest is
// 0, income tax 25 %, the statutory reserve 10 %, and the profit payable at
// most 10 % of the equity paid in (500): 50 a year while the profit allows.
// Funds for repayment = net profit + depreciation + amortisation − profit
// payable, never below 0, at most the balance.
struct TCapacityScene {
  TEngineProject e;
  TCapacityScene(std::initializer_list<Extended> sales, Extended grace) {
    e.SetPeriods(1, 3);
    e.SetYears("长期借款", {1000});
    e.Set("长期借款利率", 0.1);
    e.Set("预定还款期", 3);
    e.Set("宽限期", grace);
    e.Set("借款还本付息方式", 2);
    for (const char* zero : {"人工费", "材料费", "修理费", "保险费", "其他费用", "合资企业租赁费", "储能运维费",
                             "维持运营投资（费用化）", "应税补贴收入", "销售税金附加", "流动资金本年付息",
                             "短期借款本年付息", "建设期利息（财务费用）", "汇兑净损失", "借款相关手续费",
                             "筹资发生的其他费用"})
      e.SetYears(zero, {});
    e.SetYears("销售收入", sales);
    e.SetYears("折旧费", {0}, 100);
    e.SetYears("摊销费", {0}, 20);
    e.SetYears("所得税率", {}, 0.25);
    e.SetYears("资本金累计", {}, 500);
    e.Set("法定盈余公积金比例", 0.1);
    e.Set("任意盈余公积金比例", 0);
    e.Set("应付利润比例", 0.1);
    for (const char* name : kLongTerm) e.SetYears(name, {}, 777);
    e.FM->CalLongTermLoan();
    e.FM->CalRepaymentCapacity();
  }
};

TEST(LoanLongTermCapacity, RepaysWhatTheYearsFundsAllow) {
  struct TCase {
    const char* What;
    std::initializer_list<Extended> Sales;
    Extended Grace;
    std::vector<Extended> Funds, Principal, Interest;
    Extended Unpaid;
  };
  const TCase cases[] = {
      // Year 1: interest 100, profit 500 − 220 = 280, tax 70, net 210,
      // payable 50: funds 210 + 120 − 50 = 280.  Year 2: interest 72, profit
      // 308, tax 77, net 231: funds 301.  Year 3: interest 41.9, profit
      // 338.1, tax 84.525, net 253.575: funds 323.575 of the 419 still owed;
      // the last year repays all 419 and 95.425 is reported unpaid.
      {"funds short of the loan", {0, 500, 500, 500}, 0,
       {0, 280, 301, 323.575}, {0, 280, 301, 419}, {0, 100, 72, 41.9}, 95.425},
      // Year 1 funds 585 + 120 − 50 = 655; year 2 (interest 34.5, net
      // 634.125) funds 704.125, repays only the 345 left; year 3 owes
      // nothing (its funds, net 660 + 120 − 50 = 730, are shown all the same).
      {"funds beyond the balance", {0, 1000, 1000, 1000}, 0,
       {0, 655, 704.125, 730}, {0, 655, 345, 0}, {0, 100, 34.5, 0}, 0},
      // A loss year (profit −220) repays nothing and its funds count as 0,
      // not as a negative repayment; year 2 offsets the loss (tax 25 % of
      // 780 − 220), net 640, funds 640 + 120 − 50 = 710; year 3 (interest
      // 29, profit 851, net 638.25, funds 708.25) repays the 290 left.
      {"a loss year", {0, 0, 1000, 1000}, 0,
       {0, 0, 710, 708.25}, {0, 0, 710, 290}, {0, 100, 100, 29}, 0},
      // A grace year pays interest only; the funds then repay from year 2.
      {"one grace year", {0, 500, 500, 500}, 1,
       {0, 0, 280, 301}, {0, 0, 280, 720}, {0, 100, 100, 72}, 419},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TCapacityScene s(c.Sales, c.Grace);
    ASSERT_FALSE(s.e.FM->StopRequested()) << s.e.Sink.Last();
    ExpectYears(s.e, "可用于还款的资金", c.Funds);
    ExpectYears(s.e, "长期借款本年还本", c.Principal);
    ExpectYears(s.e, "长期借款本年付息", c.Interest);
    ExpectClose(s.e.V("最大偿还能力未还本金"), c.Unpaid, "unpaid");
    for (int i = 1; i < 4; ++i) {
      ExpectClose(s.e.Y("长期借款当期还本付息", i), c.Principal[i] + c.Interest[i], "paid");
      ExpectClose(s.e.Y("长期借款期末借款余额", i), s.e.Y("长期借款期初借款余额", i) - c.Principal[i], "end");
    }
    EXPECT_NEAR(static_cast<double>(s.e.Y("长期借款期末借款余额", 3)), 0, 1e-9) << "the loan ends with its period";
  }
}

// Another method leaves the schedule to CalLongTermLoan and the funds at 0.
TEST(LoanLongTermCapacity, OtherMethodsKeepTheirSchedule) {
  TCapacityScene s({0, 500, 500, 500}, 0);
  s.e.Set("借款还本付息方式", 1);
  s.e.FM->CalLongTermLoan();
  s.e.FM->CalRepaymentCapacity();
  ExpectYears(s.e, "长期借款本年还本", {0, 1000.0 / 3, 1000.0 / 3, 1000.0 / 3});
  ExpectYears(s.e, "可用于还款的资金", {0, 0, 0, 0});
  EXPECT_EQ(0, s.e.V("最大偿还能力未还本金"));
}

}  // namespace
}  // namespace ravo::test
