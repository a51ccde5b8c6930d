// The internal rate of return and the financial-indicator routines.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/irr.h"
#include "engine/uNotDefined.h"
#include "engine_fixture.h"

namespace ravo::test {
namespace {

/// Relative 1e-9 (exact 0 when 0 is expected).
void ExpectRel(Extended actual, double expected, const std::string& what = "") {
  EXPECT_NEAR(static_cast<double>(actual), static_cast<double>(expected), 1e-9 * std::fabs(static_cast<double>(expected)))
      << what;
}

/// Present value of `flows` at `rate` and the present value of their
/// magnitudes (the scale the first must be small against).
std::pair<double, double> PresentValue(const std::vector<double>& flows, double rate) {
  double pv = 0, scale = 0;
  for (size_t i = 0; i < flows.size(); ++i) {
    const double d = std::pow(1 + rate, -static_cast<double>(i));
    pv += flows[i] * d;
    scale += std::fabs(flows[i]) * d;
  }
  return {pv, scale};
}

// ---- the rate itself ---------------------------------------------------------

struct TRootCase {
  const char* What;
  double Guess;
  std::vector<double> Flows;
  double Rate;
};

TEST(IrrSolve, FindsTheKnownRoot) {
  const TRootCase cases[] = {
      // 100 (1+r)^2 = 60 (1+r) + 60  ->  1+r = (60 + sqrt(27600)) / 200, r = (sqrt(69) - 7) / 10 = 0.13066...
      {"investment then two returns", 0.07, {-100, 60, 60}, (std::sqrt(69.0) - 7) / 10},
      // The start is r = 0 here (the flows before the last negative one stay
      // negative in sum): the guess is not used, even one that is invalid.
      {"guess unused when the flows start negative", -3, {-100, 60, 60}, (std::sqrt(69.0) - 7) / 10},
      // 100 (1+r)^2 = 50 (1+r) + 40  ->  r = (sqrt(18500) - 150) / 200 = -0.0699...
      {"negative rate", 0.08, {-100, 50, 40}, (std::sqrt(18500.0) - 150) / 200},
      // 121 / 100 = 1.1^2 and 1331 / 1000 = 1.1^3
      {"zeros between", 0.08, {-100, 0, 121}, 0.1},
      {"zeros between, three years", 0.08, {-1000, 0, 0, 1331}, 0.1},
      // A bond bought at par with an 8 % coupon yields 8 %.
      {"bond at par", 0.07, {-1000, 80, 80, 80, 1080}, 0.08},
      {"very large rate", 0.07, {-1, 1000}, 999},
      // Borrowing: receive 100, repay 110 a year later: 10 %.  The first
      // flow is positive, so the start is the guess.
      {"positive first", 0.07, {100, -110}, 0.1},
      // 100 - 230 x + 132 x^2 = 0 with x = 1/(1+r) has the roots 10 % and
      // 20 %: the guess decides which one is found.
      {"two roots, guess near the lower", 0.07, {100, -230, 132}, 0.1},
      {"two roots, guess near the upper", 0.25, {100, -230, 132}, 0.2},
  };
  for (const auto& c : cases) {
    const TIrrResult r = SolveIrr(c.Guess, c.Flows);
    ASSERT_TRUE(r.Ok()) << c.What << ": " << IrrFailureText(r.Failure);
    ExpectRel(r.Rate, c.Rate, c.What);
    EXPECT_GE(r.Steps, 1) << c.What;
    EXPECT_LE(r.Steps, 15) << c.What;
  }
}

TEST(IrrSolve, PresentValueAtTheRateIsZero) {
  // A 50 MW wind farm in 万元: two construction years, twenty operation
  // years with a rising then falling yield and the residual value in the
  // last year.
  std::vector<double> flows = {-19876.5, -21345.25};
  for (int y = 0; y < 20; ++y) flows.push_back(4100.0 + 37.5 * y - (y > 14 ? 310.0 * (y - 14) : 0.0));
  flows.back() += 2150.75;
  const TIrrResult r = SolveIrr(0.08, flows);
  ASSERT_TRUE(r.Ok()) << IrrFailureText(r.Failure);
  EXPECT_GT(r.Rate, 0.05);
  EXPECT_LT(r.Rate, 0.12);
  const auto [pv, scale] = PresentValue(flows, r.Rate);
  EXPECT_LT(std::fabs(static_cast<double>(pv)), 1e-12 * static_cast<double>(scale));
  // A genuine sign change of the present value around the rate.
  EXPECT_GT(PresentValue(flows, r.Rate - 1e-6).first, 0);
  EXPECT_LT(PresentValue(flows, r.Rate + 1e-6).first, 0);
}

TEST(IrrSolve, FlowsOfOneSignHaveNoRate) {
  const std::vector<double> cases[] = {
      {-100, 0, 0, 0},  // invested, nothing back
      {-100, -5},
      {0, 0, -1},
      {0, 50, 60},  // only returns
      {5},
  };
  for (const auto& flows : cases) {
    const TIrrResult r = SolveIrr(0.08, flows);
    EXPECT_FALSE(r.Ok()) << flows.size() << " flows";
    EXPECT_EQ(r.Failure, ifOneSigned) << flows.size() << " flows: " << IrrFailureText(r.Failure);
    EXPECT_EQ(r.Steps, 0);
  }
}

TEST(IrrSolve, FailuresSayWhatFailed) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct TCase {
    const char* What;
    double Guess;
    std::vector<double> Flows;
    TIrrFailure Failure;
  };
  const TCase cases[] = {
      {"all flows zero", 0.07, {0, 0, 0}, ifAllZero},
      {"no flows", 0.07, {}, ifAllZero},
      // The first flow is positive, so the start needs the guess.
      {"guess of -1", -1, {100, -110}, ifGuessOutOfRange},
      {"guess below -1", -2.5, {100, -110}, ifGuessOutOfRange},
      {"guess not a number", nan, {100, -110}, ifGuessOutOfRange},
      // Up to the last negative flow the running sum touches 0 (-100 + 100)
      // without rising above it: that is enough for the start to be the guess.
      {"running sum touching 0", -2, {-100, 100, -50, 80}, ifGuessOutOfRange},
      // The start is taken before the signs are looked at.
      {"bad guess before one-signed flows", -2, {10, 20}, ifGuessOutOfRange},
      {"flow not a number", 0.07, {-100, nan, 60}, ifNonFiniteFlow},
      {"infinite flow", 0.07, {-100, inf}, ifNonFiniteFlow},
      // 1 - 2x + 2x^2 > 0 for every x: sign changes but no root; Newton
      // fails and the bracketed search finds no sign change either.
      {"no root", 0.07, {1, -2, 2}, ifNoRoot},
      // -1 + 2.2 x - 1.2101 x^2 comes within 8.3e-5 of 0 at x = 1 / 1.1 but
      // never reaches it (discriminant 4.84 - 4 * 1.2101 < 0): a near miss
      // is no double root.
      {"near miss of a double root", 0.07, {-1, 2.2, -1.2101}, ifNoRoot},
  };
  for (const auto& c : cases) {
    const TIrrResult r = SolveIrr(c.Guess, c.Flows);
    EXPECT_FALSE(r.Ok()) << c.What << " gave " << static_cast<double>(r.Rate);
    EXPECT_EQ(r.Failure, c.Failure) << c.What << ": " << IrrFailureText(r.Failure);
  }
}

TEST(IrrSolve, NewtonFailingFallsBackToTheBracketedSearch) {
  // From the guess 8 % (the flows turn positive in year 1, so the guess is
  // the start) Newton does not converge in fifteen steps; the present value
  // changes sign once, near r = 462 %, and the search brackets it.
  const std::vector<double> flows = {-41, 267, -219, 77};
  const TIrrResult r = SolveIrr(0.08, flows);
  ASSERT_TRUE(r.Ok()) << IrrFailureText(r.Failure);
  EXPECT_TRUE(r.Bracketed);
  EXPECT_FALSE(r.NotUnique);
  EXPECT_NEAR(static_cast<double>(r.Rate), 4.622, 0.001);
  const auto [pv, scale] = PresentValue(flows, r.Rate);
  EXPECT_LT(std::fabs(static_cast<double>(pv)), 1e-10 * static_cast<double>(scale));
  // The ordinary case does not need it.
  EXPECT_FALSE(SolveIrr(0.07, std::vector<double>{-100, 60, 60}).Bracketed);
}

TEST(IrrSolve, MoreThanOneRootIsNotUnique) {
  struct TCase {
    const char* What;
    double Guess;
    std::vector<double> Flows;
    double Rate;  // the root the start rule leads to
    bool NotUnique;
  };
  const TCase cases[] = {
      // 100 - 230 x + 132 x^2 has the roots 10 % and 20 %.
      {"two roots, the lower found", 0.07, {100, -230, 132}, 0.1, true},
      {"two roots, the upper found", 0.25, {100, -230, 132}, 0.2, true},
      // -100 + 250 x - 10 x^2: x = 0.4065 (r = 146 %) and x = 24.59 (r = -95.9 %).
      {"roots far apart", 0.07, {-100, 250, -10}, 1.0 / ((250 - std::sqrt(58500.0)) / 20) - 1, true},
      // One sign change: one root, no scan needed.
      {"investment then returns", 0.07, {-100, 60, 60}, (std::sqrt(69.0) - 7) / 10, false},
  };
  for (const auto& c : cases) {
    const TIrrResult r = SolveIrr(c.Guess, c.Flows);
    ASSERT_TRUE(r.Ok()) << c.What << ": " << IrrFailureText(r.Failure);
    ExpectRel(r.Rate, c.Rate, c.What);
    EXPECT_EQ(r.NotUnique, c.NotUnique) << c.What;
  }
}

TEST(IrrSolve, ADoubleRootIsFound) {
  // The present value touches 0 without changing sign: Newton only halves
  // the distance each step and no grid interval brackets the root, yet it
  // is the rate.  With x = 1 / (1 + r):
  struct TCase {
    const char* What;
    std::vector<double> Flows;
    double Rate;
  };
  const TCase cases[] = {
      // (1 - x)^2 = 1 - 2x + x^2: 0 at x = 1, r = 0.
      {"(1 - x)^2", {1, -2, 1}, 0.0},
      // -(1 - 1.1x)^2 = -1 + 2.2x - 1.21x^2: 0 at x = 1/1.1, r = 10 %;
      // check: -1 + 2.2/1.1 - 1.21/1.21 = -1 + 2 - 1 = 0.
      {"-(1 - 1.1x)^2", {-1, 2.2, -1.21}, 0.1},
      // -(1 - 1.1x)^2 (1 + x) = -1 + 1.2x + 0.99x^2 - 1.21x^3, four years;
      // check: -1 + 1.0909… + 0.8181… - 0.9090… = 0.
      {"-(1 - 1.1x)^2 (1 + x)", {-1, 1.2, 0.99, -1.21}, 0.1},
  };
  for (const auto& c : cases)
    for (double guess : {0.07, 0.5, -0.3}) {
      const TIrrResult r = SolveIrr(guess, c.Flows);
      ASSERT_TRUE(r.Ok()) << c.What << " from " << guess << ": " << IrrFailureText(r.Failure);
      EXPECT_NEAR(static_cast<double>(r.Rate), static_cast<double>(c.Rate), 1e-7) << c.What << " from " << guess;
      EXPECT_FALSE(r.NotUnique) << c.What << " from " << guess;
    }
}

TEST(IrrSolve, StartOnADoubleRootIsTheRoot) {
  // (1 - x)^2: at r = 0 the present value is 0 and so is its slope; the
  // start is a root and is the result, not a division 0 / 0.
  const TIrrResult r = SolveIrr(0.0, std::vector<double>{1, -2, 1});
  ASSERT_TRUE(r.Ok()) << IrrFailureText(r.Failure);
  EXPECT_EQ(r.Rate, 0);
}

// ---- the routines --------------------------------------------------------------

using TRoutine = void (TFormulaManager::*)();

struct TIrrRoutine {
  TRoutine Routine;
  const char* Flow;
  const char* Result;
  const char* Message;
};

const TIrrRoutine kIrrRoutines[] = {
    {&TFormulaManager::CalIRRBeforeIncomeTax, "所得税前净现金流量", "所得税前项目投资财务内部收益率",
     "该现金流量不能计算项目投资财务内部收益率（所得税前）！"},
    {&TFormulaManager::CalIRRAfterIncomeTax, "所得税后净现金流量", "所得税后项目投资财务内部收益率",
     "该现金流量不能计算项目投资财务内部收益率（所得税后）！"},
    {&TFormulaManager::CalIRRCapital, "资本金净现金流量", "项目资本金财务内部收益率",
     "该现金流量不能计算项目资本金财务内部收益率！"},
};

TEST(IndicatorIrr, EachRoutineRatesItsOwnFlow) {
  TEngineProject e;
  e.SetPeriods(1, 2);  // N = 3
  // Three different flows, so that a routine reading another's flow or
  // writing another's result shows.
  e.SetYears("所得税前净现金流量", {-100, 60, 60});
  e.SetYears("所得税后净现金流量", {-100, 50, 40});
  e.SetYears("资本金净现金流量", {-100, 0, 121});
  for (const auto& r : kIrrRoutines) (e.FM->*r.Routine)();
  ExpectRel(e.V("所得税前项目投资财务内部收益率"), (std::sqrt(69.0) - 7) / 10);
  ExpectRel(e.V("所得税后项目投资财务内部收益率"), (std::sqrt(18500.0) - 150) / 200);
  ExpectRel(e.V("项目资本金财务内部收益率"), 0.1);
  EXPECT_TRUE(e.Sink.Messages.empty());
  EXPECT_FALSE(e.FM->StopRequested());
}

TEST(IndicatorIrr, DefaultPeriodUsesEveryYear) {
  // N = 22: the return of the last year decides the rate; a routine that
  // stopped short of it would see flows of one sign and store -1.
  TEngineProject e;
  ASSERT_EQ(e.FM->CalcYears(), 22);
  e.SetYears("所得税前净现金流量", {-1000}, 0);
  e.P("所得税前净现金流量").SetParamValues(21, 1000 * std::pow(1.05, 21));
  e.FM->CalIRRBeforeIncomeTax();
  ExpectRel(e.V("所得税前项目投资财务内部收益率"), 0.05);
}

TEST(IndicatorIrr, ARateThatDoesNotExistIsAResultWithItsReason) {
  // No stop and no message box: the rate is 0 with its flag set, the reason
  // is a warning of the run, and a later rate clears the flag again.
  struct TCase {
    const char* What;
    std::initializer_list<Extended> Flow;
    const char* Reason;  // after the flow's name
  };
  const TCase cases[] = {
      {"always negative", {-100, -5, 0}, "始终为负，内部收益率不存在"},
      {"never negative", {0, 50, 60}, "始终不为负，内部收益率不存在"},
      {"all zero", {0, 0, 0}, "各年均为0，内部收益率不存在"},
      {"no root", {1, -2, 2}, "在任何折现率下净现值都不为0，内部收益率不存在"},
  };
  for (const auto& r : kIrrRoutines) {
    for (const auto& c : cases) {
      TEngineProject e;
      e.SetPeriods(1, 2);  // N = 3
      e.Set(r.Result, 0.0625);
      e.SetYears(r.Flow, c.Flow);
      (e.FM->*r.Routine)();
      const std::string what = std::string(r.Result) + " / " + c.What;
      EXPECT_EQ(e.V(r.Result), 0) << what;
      EXPECT_TRUE(IsNotDefined(*e.PM, r.Result)) << what;
      EXPECT_FALSE(e.P(r.Result).IsStopCalc()) << what;
      EXPECT_FALSE(e.FM->StopRequested()) << what;
      EXPECT_TRUE(e.Sink.Messages.empty()) << what;
      ASSERT_EQ(e.FM->Warnings().size(), 1u) << what;
      EXPECT_EQ(e.FM->Warnings()[0], std::string(r.Flow) + c.Reason) << what;

      e.SetYears(r.Flow, {-100, 0, 121});
      (e.FM->*r.Routine)();
      ExpectRel(e.V(r.Result), 0.1, what);
      EXPECT_FALSE(IsNotDefined(*e.PM, r.Result)) << what;
    }
  }
}

TEST(IndicatorIrr, ANonUniqueRateIsKeptAndWarnedAbout) {
  TEngineProject e;
  e.SetPeriods(1, 2);  // N = 3
  e.SetYears("所得税后净现金流量", {100, -230, 132});
  e.FM->CalIRRAfterIncomeTax();
  ExpectRel(e.V("所得税后项目投资财务内部收益率"), 0.1);
  EXPECT_FALSE(IsNotDefined(*e.PM, "所得税后项目投资财务内部收益率"));
  ASSERT_EQ(e.FM->Warnings().size(), 1u);
  EXPECT_EQ(e.FM->Warnings()[0],
            "所得税后净现金流量的正负号多次变化，内部收益率不唯一（按起算规则求得10.00%），请以财务净现值为准");
}

TEST(IndicatorIrr, FlowsThatAreNoNumbersStop) {
  for (const auto& r : kIrrRoutines) {
    TEngineProject e;
    e.Set(r.Result, 0.0625);
    e.SetYears(r.Flow, {-100, std::numeric_limits<Extended>::quiet_NaN()}, 50);
    (e.FM->*r.Routine)();
    ASSERT_EQ(e.Sink.Messages.size(), 1u) << r.Result;
    EXPECT_EQ(e.Sink.Messages[0], r.Message);
    EXPECT_EQ(e.V(r.Result), 0.0625) << r.Result;
    EXPECT_TRUE(e.P(r.Result).IsStopCalc()) << r.Result;
    EXPECT_TRUE(e.FM->StopRequested()) << r.Result;
  }
}

TEST(IndicatorPayback, FirstYearTheCumulativeFlowIsNotNegative) {
  struct TCase {
    const char* What;
    std::vector<Extended> Flow;
    std::vector<Extended> Cumulative;  // empty: the running sum of Flow
    double Payback;
  };
  const TCase cases[] = {
      {"paid back within year 2", {-100, 60, 60}, {}, 2 + 40.0 / 60},
      {"two years of investment", {-60, -40, 150}, {}, 2 + 100.0 / 150},
      {"exactly 0 at the end of year 1", {-100, 100, 5}, {}, 1 + 100.0 / 100},
      {"never paid back: not defined", {-100, 0, 0}, {}, -1},
      {"not negative in year 0", {10, -5, 5}, {}, 1},
      {"the first time counts, not the last", {-100, 150, -80}, {}, 1 + 100.0 / 150},
      // An inconsistent cumulative row (it turns 0 in a year without flow):
      // that year counts whole rather than dividing by 0.
      {"no flow in the year it turns", {-100, 0, 0}, {-100, 0, 0}, 2},
  };
  TEngineProject e;
  e.SetPeriods(1, 2);  // N = 3
  struct TSide {
    TRoutine Routine;
    const char* Flow;
    const char* Cumulative;
    const char* Result;
  };
  const TSide sides[] = {
      {&TFormulaManager::CalPaybackPeriodBeforeIncomeTax, "所得税前净现金流量", "累计所得税前净现金流量",
       "所得税前项目投资回收期"},
      {&TFormulaManager::CalPaybackPeriodAfterIncomeTax, "所得税后净现金流量", "累计所得税后净现金流量",
       "所得税后项目投资回收期"},
  };
  for (const auto& c : cases) {
    std::vector<Extended> cumulative = c.Cumulative;
    if (cumulative.empty()) {
      Extended s = 0;
      for (Extended f : c.Flow) cumulative.push_back(s += f);
    }
    for (int which = 0; which < 2; ++which) {
      // The case on one side, a flow that never pays back on the other.
      const TSide& side = sides[which];
      const TSide& other = sides[1 - which];
      for (int i = 0; i < 3; ++i) {
        e.P(side.Flow).SetParamValues(i, c.Flow[i]);
        e.P(side.Cumulative).SetParamValues(i, cumulative[i]);
      }
      e.SetYears(other.Flow, {-1}, 0);
      e.SetYears(other.Cumulative, {-1}, -1);
      (e.FM->*side.Routine)();
      (e.FM->*other.Routine)();
      if (c.Payback < 0) {
        EXPECT_EQ(e.V(side.Result), 0) << c.What << " / " << side.Result;
        EXPECT_TRUE(IsNotDefined(*e.PM, side.Result)) << c.What << " / " << side.Result;
      } else {
        ExpectRel(e.V(side.Result), c.Payback, std::string(c.What) + " / " + side.Result);
        EXPECT_FALSE(IsNotDefined(*e.PM, side.Result)) << c.What << " / " << side.Result;
      }
      EXPECT_EQ(e.V(other.Result), 0) << c.What << " / " << other.Result;
      EXPECT_TRUE(IsNotDefined(*e.PM, other.Result)) << c.What << " / " << other.Result;
    }
  }
}

TEST(IndicatorCoverage, RatiosOnlyInTheRepaymentYears) {
  TEngineProject e;
  e.SetPeriods(2, 5);  // N = 7, operation years 2..6
  e.SetYears("利润总额", {-5, -3, 100, 80, 90, 95, 97});
  e.SetYears("利息支出", {0, 4, 20, 0, 10, 5, 0});
  e.SetYears("折旧费", {0, 0, 30, 30, 30, 30, 30});
  e.SetYears("摊销费", {0, 0, 2, 2, 2, 2, 2});
  e.SetYears("借款本金偿还", {0, 0, 50, 60, 40, 0, 0});
  // EBIT = profit + interest; EBITDA = EBIT + depreciation + amortisation.
  const double ebit[] = {-5, 1, 120, 80, 100, 100, 97};
  const double ebitda[] = {-5, 1, 152, 112, 132, 132, 129};
  // Were every year a repayment year: EBIT / interest and EBITDA /
  // (principal + interest).  Year 3 owes no interest (interest cover 0),
  // year 5 only interest, year 6 nothing at all (both 0).
  const double icr[] = {0, 0, 120.0 / 20, 0, 100.0 / 10, 100.0 / 5, 0};
  const double dscr[] = {0, 0, 152.0 / 70, 112.0 / 60, 132.0 / 50, 132.0 / 5, 0};
  struct TCase {
    double Repay;  // "预定还款期"
    int LastRepaymentYear;
  };
  const TCase cases[] = {
      {2, 3},
      {2.5, 3},   // halves to even: 2
      {3.5, 5},   // 4
      {1, 2},
      {5, 6},     // to the last year
      {10, 6},    // beyond the period: up to the last year
      {0, 1},     // none
      {-2, 1},
  };
  for (const auto& c : cases) {
    e.Set("预定还款期", c.Repay);
    for (const char* out : {"息税前利润", "息税折旧摊销前利润", "利息备付率", "偿债备付率"}) e.SetYears(out, {}, 99);
    e.FM->CalInterestRate();
    for (int i = 0; i < 7; ++i) {
      const std::string at = "repay " + std::to_string(c.Repay) + ", year " + std::to_string(i);
      ExpectRel(e.Y("息税前利润", i), ebit[i], at);
      ExpectRel(e.Y("息税折旧摊销前利润", i), ebitda[i], at);
      const bool repaying = i >= 2 && i <= c.LastRepaymentYear;
      ExpectRel(e.Y("利息备付率", i), repaying ? icr[i] : 0, at);
      ExpectRel(e.Y("偿债备付率", i), repaying ? dscr[i] : 0, at);
      // A ratio exists only where it was computed: a repayment year with
      // something due (year 3 owes no interest, year 6 nothing at all).
      EXPECT_EQ(IsYearNotDefined(*e.PM, "利息备付率", i), !(repaying && i != 3 && i != 6)) << at;
      EXPECT_EQ(IsYearNotDefined(*e.PM, "偿债备付率", i), !(repaying && i != 6)) << at;
    }
  }
}

// A loan of 300 repaid 100 a year over three years with 30 / 20 / 10
// interest, and EBITDA 150 / 132 / 121 (no depreciation): the yearly
// coverage is 150/130, 132/120 = 1.1 and 121/110 = 1.1, so the minimum is
// 1.1 and the mean (15/13 + 2.2)/3.  The loan life cover at 10 % is
// (150/1.1 + 132/1.1² + 121/1.1³)/300 = (3700/11)/300 = 37/33; at 0 % the
// plain sum 403/300.
TEST(IndicatorCoverage, MinimumAverageAndLoanLifeCoverWorkedByHand) {
  struct TCase {
    const char* What;
    double Rate, Periods;  // 长期借款利率, 长期借款年计息次数
    double Llcr;
  };
  const TCase cases[] = {
      {"10 % once a year", 0.10, 1, 37.0 / 33},
      {"rate 0", 0, 1, 403.0 / 300},
      // Discounted at the effective rate: 4 % nominal compounded quarterly
      // is 1.01^4 − 1 = 4.060401 %.
      {"4 % quarterly", 0.04, 4, (150 / 1.04060401 + 132 / std::pow(1.04060401, 2) + 121 / std::pow(1.04060401, 3)) / 300},
  };
  for (const auto& c : cases) {
    TEngineProject e;
    e.SetPeriods(1, 3);  // N = 4, repayment years 1..3
    e.Set("预定还款期", 3);
    e.Set("长期借款利率", c.Rate);
    e.Set("长期借款年计息次数", c.Periods);
    e.SetYears("长期借款期初借款余额", {0, 300, 200, 100});
    e.SetYears("利润总额", {0, 120, 112, 111});
    e.SetYears("利息支出", {0, 30, 20, 10});
    e.SetYears("折旧费", {0, 0, 0, 0});
    e.SetYears("摊销费", {0, 0, 0, 0});
    e.SetYears("借款本金偿还", {0, 100, 100, 100});
    e.FM->CalInterestRate();
    ExpectRel(e.V("偿债备付率最小值"), 1.1, c.What);
    ExpectRel(e.V("偿债备付率平均值"), (15.0 / 13 + 2.2) / 3, c.What);
    ExpectRel(e.V("贷款期偿债覆盖率（LLCR）"), c.Llcr, c.What);
    for (const char* name : {"偿债备付率最小值", "偿债备付率平均值", "贷款期偿债覆盖率（LLCR）"})
      EXPECT_FALSE(IsNotDefined(*e.PM, name)) << c.What << " / " << name;
  }
}

// Years with a shortfall set the minimum below 1; the years outside the
// repayment period (construction, after it) stay out of the minimum, the
// mean and the loan life, whatever their EBITDA; an interest-only year
// counts.
TEST(IndicatorCoverage, OnlyYearsWithDebtServiceCount) {
  TEngineProject e;
  e.SetPeriods(1, 4);  // N = 5
  e.Set("预定还款期", 3);  // repayment years 1..3; year 4 is after it
  e.Set("长期借款利率", 0.05);
  e.SetYears("长期借款期初借款余额", {0, 200, 200, 100, 0});
  e.SetYears("利润总额", {-10, 40, 60, 70, 500});
  e.SetYears("利息支出", {0, 10, 10, 5, 0});
  e.SetYears("折旧费", {0, 0, 0, 0, 0});
  e.SetYears("摊销费", {0, 0, 0, 0, 0});
  e.SetYears("借款本金偿还", {0, 0, 100, 100, 0});
  e.FM->CalInterestRate();
  // 50/10 = 5, 70/110, 75/105: minimum 70/110 (< 1), mean of the three.
  ExpectRel(e.V("偿债备付率最小值"), 70.0 / 110);
  ExpectRel(e.V("偿债备付率平均值"), (5 + 70.0 / 110 + 75.0 / 105) / 3);
  // The loan is outstanding in years 1..3: (50/1.05 + 70/1.05² + 75/1.05³)/200.
  ExpectRel(e.V("贷款期偿债覆盖率（LLCR）"), (50 / 1.05 + 70 / std::pow(1.05, 2) + 75 / std::pow(1.05, 3)) / 200);
  EXPECT_EQ((std::vector<std::string>{"第3年偿债备付率为0.64，低于1.0（应还本付息110.00万元）",
                                      "第4年偿债备付率为0.71，低于1.0（应还本付息105.00万元）"}),
            e.FM->Warnings());
}

// A project without debt has no coverage: the figures do not exist (shown
// as "—") and the run says nothing about it; a loan taken later defines them.
TEST(IndicatorCoverage, NoDebtServiceIsNotDefinedWithoutAWarning) {
  TEngineProject e;
  e.SetPeriods(1, 3);
  e.Set("预定还款期", 3);
  e.SetYears("长期借款期初借款余额", {0, 0, 0, 0});
  e.SetYears("利润总额", {0, 120, 112, 111});
  e.SetYears("利息支出", {0, 0, 0, 0});
  e.SetYears("借款本金偿还", {0, 0, 0, 0});
  e.Set("偿债备付率最小值", 7);
  e.Set("贷款期偿债覆盖率（LLCR）", 7);
  e.FM->CalInterestRate();
  for (const char* name : {"偿债备付率最小值", "偿债备付率平均值", "贷款期偿债覆盖率（LLCR）"}) {
    EXPECT_EQ(0, e.V(name)) << name;
    EXPECT_TRUE(IsNotDefined(*e.PM, name)) << name;
  }
  EXPECT_TRUE(e.FM->Warnings().empty());
  e.SetYears("长期借款期初借款余额", {0, 300, 200, 100});
  e.SetYears("利息支出", {0, 30, 20, 10});
  e.SetYears("借款本金偿还", {0, 100, 100, 100});
  e.FM->CalInterestRate();
  for (const char* name : {"偿债备付率最小值", "偿债备付率平均值", "贷款期偿债覆盖率（LLCR）"})
    EXPECT_FALSE(IsNotDefined(*e.PM, name)) << name;
  ExpectRel(e.V("偿债备付率最小值"), 1.1);
}

TEST(IndicatorEva, AveragesCostOfCapitalAndChange) {
  TEngineProject e;
  e.SetPeriods(1, 3);  // N = 4
  e.Set("资本成本率", 0.05);
  e.SetYears("所有者权益", {100, 120, 150, 170});
  e.SetYears("负债", {200, 300, 280, 250});
  e.SetYears("在建工程", {300, 0, 0, 0});
  e.SetYears("税后净营业利润", {0, 40, 50, 55});
  // Averages with the year before (0 before year 0):
  //   equity {50, 110, 135, 160}, debt {100, 250, 290, 265}, in progress {150, 150, 0, 0};
  // capital cost = (debt + equity - in progress) * 5 % = {0, 10.5, 21.25, 21.25};
  // EVA = NOPAT - capital cost = {0, 29.5, 28.75, 33.75}; change {0, 29.5, -0.75, 5}.
  const double avgEquity[] = {50, 110, 135, 160};
  const double avgDebt[] = {100, 250, 290, 265};
  const double avgCip[] = {150, 150, 0, 0};
  const double cost[] = {0, 10.5, 21.25, 21.25};
  const double eva[] = {0, 29.5, 28.75, 33.75};
  const double change[] = {0, 29.5, -0.75, 5};
  for (const char* out : {"平均所有者权益", "平均负债", "平均在建工程", "资本成本", "EVA", "EVA差"}) e.SetYears(out, {}, 99);
  for (int run = 0; run < 2; ++run) {  // a second call gives the same: nothing carried over
    e.FM->CalEVA();
    for (int i = 0; i < 4; ++i) {
      const std::string at = "run " + std::to_string(run) + ", year " + std::to_string(i);
      ExpectRel(e.Y("平均所有者权益", i), avgEquity[i], at);
      ExpectRel(e.Y("平均负债", i), avgDebt[i], at);
      ExpectRel(e.Y("平均在建工程", i), avgCip[i], at);
      EXPECT_NEAR(static_cast<double>(e.Y("资本成本", i)), static_cast<double>(cost[i]), 1e-12) << at;
      EXPECT_NEAR(static_cast<double>(e.Y("EVA", i)), static_cast<double>(eva[i]), 1e-12) << at;
      EXPECT_NEAR(static_cast<double>(e.Y("EVA差", i)), static_cast<double>(change[i]), 1e-12) << at;
    }
  }
}

TEST(IndicatorReturns, RoiRoeAndProfitTaxRatio) {
  TEngineProject e;
  e.SetPeriods(2, 3);  // N = 5, B = 2, "运营期" 3
  // Only the last year of a cumulative row counts; the construction years
  // do not count in the sums over operation years.
  e.SetYears("息税前利润累计", {0, 0, 100, 230, 360});
  e.SetYears("项目总投资累计", {600, 980, 1000, 1000, 1000});
  e.SetYears("净利润", {-7, -9, 50, 60, 70});
  e.SetYears("资本金累计", {180, 300, 300, 300, 300});
  e.SetYears("利润总额", {-7, -9, 80, 90, 100});
  e.SetYears("销售税金附加", {1, 1, 4, 5, 6});
  e.SetYears("项目总投资", {600, 380, 20, 0, 0});
  e.FM->CalROI();
  e.FM->CalROE();
  e.FM->CalInvestmentTaxRatio();
  // ROI = 360 / (1000 * 3)
  ExpectRel(e.V("总投资收益率（ROI）"), 0.12);
  // ROE = (50 + 60 + 70) / (3 * 300)
  ExpectRel(e.V("资本金净利润率（ROE）"), 0.2);
  // (80 + 90 + 100 + 4 + 5 + 6) / (3 * (600 + 380 + 20))
  ExpectRel(e.V("投资利税率"), 0.095);
}

TEST(IndicatorReturns, NothingToDivideByIsNotDefined) {
  struct TCase {
    const char* Input;
    TRoutine Routine;
    const char* Result;
    const char* Reason;
  };
  const TCase cases[] = {
      {"项目总投资累计", &TFormulaManager::CalROI, "总投资收益率（ROI）", "项目总投资或运营期为0，总投资收益率（ROI）不存在"},
      {"资本金累计", &TFormulaManager::CalROE, "资本金净利润率（ROE）", "项目资本金或运营期为0，资本金净利润率（ROE）不存在"},
      {"项目总投资", &TFormulaManager::CalInvestmentTaxRatio, "投资利税率", "项目总投资或运营期为0，投资利税率不存在"},
  };
  TEngineProject e;
  e.SetPeriods(1, 2);
  e.SetYears("息税前利润累计", {0, 50, 100});
  e.SetYears("净利润", {0, 40, 40});
  e.SetYears("利润总额", {0, 50, 50});
  for (const auto& c : cases) {
    e.FM->ClearWarnings();
    e.SetYears(c.Input, {}, 0);
    e.Set(c.Result, 7);
    (e.FM->*c.Routine)();
    EXPECT_EQ(e.V(c.Result), 0) << c.Result;
    EXPECT_TRUE(IsNotDefined(*e.PM, c.Result)) << c.Result;
    EXPECT_EQ(e.FM->Warnings(), std::vector<std::string>{c.Reason});
  }
  EXPECT_TRUE(e.Sink.Messages.empty());
  EXPECT_FALSE(e.FM->StopRequested());
}

TEST(IndicatorBep, UtilisationAndOutput) {
  TEngineProject e;
  e.SetPeriods(1, 2);  // N = 3; only year 2 of the cumulative rows counts
  e.Set("年上网电量2", 1.2e8);
  e.SetYears("固定成本累计", {1, 2, 300});
  e.SetYears("销售收入累计", {1, 500, 1000});
  e.SetYears("可变成本累计", {1, 100, 150});
  e.SetYears("销售税金附加累计", {1, 30, 50});
  e.FM->CalBep();
  // 300 / (1000 - 150 - 50) = 0.375 of the capacity, 0.375 * 1.2e8 kWh
  ExpectRel(e.V("盈亏平衡点（生产能力利用率）"), 0.375);
  ExpectRel(e.V("盈亏平衡点（产量）"), 4.5e7);

  EXPECT_FALSE(IsNotDefined(*e.PM, "盈亏平衡点（产量）"));

  // No contribution margin: not defined, 0 (not infinity) with its flag.
  e.SetYears("销售收入累计", {0, 0, 200});
  e.FM->CalBep();
  for (const char* name : {"盈亏平衡点（生产能力利用率）", "盈亏平衡点（产量）"}) {
    EXPECT_EQ(e.V(name), 0) << name;
    EXPECT_TRUE(IsNotDefined(*e.PM, name)) << name;
  }
  EXPECT_EQ(e.FM->Warnings(), std::vector<std::string>{"销售收入扣除可变成本和销售税金附加后为0，盈亏平衡点不存在"});
}

// ---- discounted payback -------------------------------------------------------

TEST(IndicatorDynamicPayback, DiscountedFlowsAtEachSidesBenchmarkRate) {
  // Flows are end-of-year flows discounted to the start of year 0, as in the
  // net present values: factor 1.1^-(i+1) at 10 %.
  struct TCase {
    const char* What;
    std::vector<Extended> Flow;
    double Rate;
    double Payback;  // < 0: never paid back
  };
  const TCase cases[] = {
      // -100/1.1 + 60/1.21 = -50/1.21 still open after year 1; year 2 brings
      // 60/1.331: 2 + (50/1.21)/(60/1.331) = 2 + 55/60
      {"paid back in year 2 at 10 %", {-100, 60, 60}, 0.10, 2 + 55.0 / 60},
      // at 0 % it is the static payback
      {"rate 0 is the static payback", {-100, 60, 60}, 0.0, 2 + 40.0 / 60},
      // -100/1.1 + 50/1.21 + 50/1.331 < 0: the NPV at the rate stays negative
      {"never within the period", {-100, 50, 50}, 0.10, -1},
      // (-100 + 121/1.1)/1.1 = 0 exactly at the end of year 1: 1 + 1
      {"exactly 0 at the end of year 1", {-100, 110, 5}, 0.10, 2},
  };
  struct TSide {
    TRoutine Routine;
    const char* Flow;
    const char* Cumulative;
    const char* Rate;
    const char* Result;
    const char* Name;  // in the warning
  };
  const TSide sides[] = {
      {&TFormulaManager::CalPaybackPeriodBeforeIncomeTax, "所得税前净现金流量", "累计所得税前净现金流量",
       "所得税前项目投资基准收益率", "所得税前动态投资回收期", "所得税前"},
      {&TFormulaManager::CalPaybackPeriodAfterIncomeTax, "所得税后净现金流量", "累计所得税后净现金流量",
       "所得税后项目投资基准收益率", "所得税后动态投资回收期", "所得税后"},
  };
  for (const auto& c : cases) {
    for (int which = 0; which < 2; ++which) {
      const TSide& side = sides[which];
      const TSide& other = sides[1 - which];
      const std::string what = std::string(c.What) + " / " + side.Result;
      TEngineProject e;
      e.SetPeriods(1, 2);  // N = 3
      e.SetYears(side.Flow, {c.Flow[0], c.Flow[1], c.Flow[2]});
      Extended s = 0;
      e.SetYears(side.Cumulative, {s += c.Flow[0], s += c.Flow[1], s += c.Flow[2]});
      e.Set(side.Rate, c.Rate);
      // The other side's rate would make every case here never pay back: a
      // routine reading the wrong rate shows.
      e.Set(other.Rate, 0.9);
      (e.FM->*side.Routine)();
      if (c.Payback < 0) {
        EXPECT_EQ(e.V(side.Result), 0) << what;
        EXPECT_TRUE(IsNotDefined(*e.PM, side.Result)) << what;
        EXPECT_EQ(e.FM->Warnings(), std::vector<std::string>{"计算期内按基准收益率（10.00%）折现的" +
                                                              std::string(side.Name) + "累计净现金流量始终为负，" +
                                                              side.Name + "动态投资回收期不存在"})
            << what;
      } else {
        ExpectRel(e.V(side.Result), c.Payback, what);
        EXPECT_FALSE(IsNotDefined(*e.PM, side.Result)) << what;
        EXPECT_TRUE(e.FM->Warnings().empty()) << what;
      }
    }
  }
}

// ---- levelised cost of electricity --------------------------------------------

// One construction year and two operation years at 10 %.  Every year's
// discount factor 1.1^-(i+1) shares the denominator 1.331 with the output's
// present value (5e6·1.1 + 5e6 = 10.5e6 kWh over 1.331), so each part is its
// costs compounded to the end of year 2, in 元, over 10.5e6 kWh:
//   investment (1000 + 10)·1.21 − 50·1.1 − (30 + 400 + 10) = 727.1 万元
//   O&M        20·1.1 + 20 = 42 万元
//   taxes      (2 + 5)·1.1 + (3 + 6) = 16.7 万元 (income tax paid)
//              (2 + 7)·1.1 + (3 + 8) = 20.9 万元 (adjusted income tax)
void FillLcoeCase(TEngineProject& e) {
  e.SetPeriods(1, 2);
  e.Set("所得税后项目投资基准收益率", 0.10);
  e.Set("所得税前项目投资基准收益率", 0.5);  // not the LCOE's rate
  e.Set("增值税率", 0.13);
  e.SetYears("年上网电量", {0, 5e6, 5e6});
  e.SetYears("建设投资", {1000, 0, 0});
  e.SetYears("流动资金", {10, 0, 0});
  e.SetYears("固定资产增值税抵扣", {0, 50, 30});
  e.SetYears("回收固定资产余值", {0, 0, 400});
  e.SetYears("回收流动资金", {0, 0, 10});
  e.SetYears("经营成本", {0, 20, 20});
  e.SetYears("销售税金附加", {0, 2, 3});
  e.SetYears("所得税", {0, 5, 6});
  e.SetYears("调整所得税", {0, 7, 8});
}

TEST(IndicatorLcoe, PresentCostsOverPresentOutputWorkedByHand) {
  struct TCase {
    const char* What;
    double TaxBasis;  // 盈利分析所得税类型
    double Taxes;     // 万元 compounded to the end of year 2
  };
  const TCase cases[] = {{"income tax paid", 0, 16.7}, {"adjusted income tax", 1, 20.9}};
  for (const auto& c : cases) {
    TEngineProject e;
    FillLcoeCase(e);
    e.Set("盈利分析所得税类型", c.TaxBasis);
    e.FM->CalLcoe();
    ExpectRel(e.V("平准化度电成本（投资）"), 727.1 * 10000 / 10.5e6, c.What);
    ExpectRel(e.V("平准化度电成本（运维）"), 42.0 * 10000 / 10.5e6, c.What);
    ExpectRel(e.V("平准化度电成本（税费）"), c.Taxes * 10000 / 10.5e6, c.What);
    const double lcoe = (727.1 + 42 + c.Taxes) * 10000 / 10.5e6;  // 0.74838… with the tax paid
    ExpectRel(e.V("平准化度电成本（不含增值税）"), lcoe, c.What);
    ExpectRel(e.V("平准化度电成本（含增值税）"), 1.13 * lcoe, c.What);
    for (const char* name : {"平准化度电成本（不含增值税）", "平准化度电成本（含增值税）", "平准化度电成本（投资）"})
      EXPECT_FALSE(IsNotDefined(*e.PM, name)) << c.What << " / " << name;
    EXPECT_TRUE(e.FM->Warnings().empty()) << c.What;
  }
}

TEST(IndicatorLcoe, NoOutputIsNotDefinedAndALaterOutputDefinesItAgain) {
  TEngineProject e;
  FillLcoeCase(e);
  e.SetYears("年上网电量", {0, 0, 0});
  e.FM->CalLcoe();
  const char* parts[] = {"平准化度电成本（不含增值税）", "平准化度电成本（含增值税）", "平准化度电成本（投资）",
                         "平准化度电成本（运维）", "平准化度电成本（税费）"};
  for (const char* name : parts) {
    EXPECT_EQ(e.V(name), 0) << name;
    EXPECT_TRUE(IsNotDefined(*e.PM, name)) << name;
  }
  EXPECT_EQ(e.FM->Warnings(), std::vector<std::string>{"计算期内上网电量为0，平准化度电成本不存在"});
  e.SetYears("年上网电量", {0, 5e6, 5e6});
  e.FM->CalLcoe();
  for (const char* name : parts) EXPECT_FALSE(IsNotDefined(*e.PM, name)) << name;
  ExpectRel(e.V("平准化度电成本（运维）"), 0.04);
}

// On whole projects: the costs the LCOE counts are exactly what separates
// the after-tax project NPV from the present value of sales and subsidies,
//   LCOE · PV(output) / 10 000 = PV(销售收入 + 补贴收入) − NPV(after tax),
// so it is the flat tariff without VAT at which a project without subsidies
// has an after-tax NPV of 0.  The discounted paybacks lie where the running
// NPVs of the cash-flow statement turn non-negative.
TEST(IndicatorLcoe, ReconcilesWithTheAfterTaxNpvOfWholeProjects) {
  struct TCase {
    const char* What;
    TProjectType Type;
    double TaxBasis;
  };
  const TCase cases[] = {{"wind", ptWindPower, 0}, {"pv", ptPv, 0}, {"wind, adjusted income tax", ptWindPower, 1}};
  for (const auto& c : cases) {
    TEngineProject e(psSole, c.Type);
    e.Set("盈利分析所得税类型", c.TaxBasis);
    ASSERT_TRUE(e.Project->CalcManager()->CalcAll(false)) << c.What;
    const int n = e.FM->CalcYears();
    const double rate = static_cast<double>(e.V("所得税后项目投资基准收益率"));
    double output = 0, income = 0;
    for (int i = 0; i < n; ++i) {
      const double d = std::pow(1 + rate, -(i + 1.0));
      output += static_cast<double>(e.Y("年上网电量", i)) * d;
      income += static_cast<double>(e.Y("销售收入", i) + e.Y("补贴收入", i)) * d;
    }
    const double costs = income - static_cast<double>(e.V("所得税后项目投资财务净现值Last"));
    ExpectRel(e.V("平准化度电成本（不含增值税）"), costs * 10000 / output, c.What);
    ExpectRel(e.V("平准化度电成本（投资）") + e.V("平准化度电成本（运维）") + e.V("平准化度电成本（税费）"),
              static_cast<double>(e.V("平准化度电成本（不含增值税）")), c.What);
    EXPECT_GT(e.V("平准化度电成本（投资）"), 0) << c.What;
    EXPECT_GT(e.V("平准化度电成本（运维）"), 0) << c.What;

    for (const auto& [payback, npv] : {std::pair{"所得税前动态投资回收期", "所得税前项目投资财务净现值"},
                                       std::pair{"所得税后动态投资回收期", "所得税后项目投资财务净现值"}}) {
      const double years = static_cast<double>(e.V(payback));
      ASSERT_FALSE(IsNotDefined(*e.PM, payback)) << c.What << " / " << payback;
      const int whole = static_cast<int>(std::floor(years));  // the year index it ends in
      EXPECT_LT(e.Y(npv, whole - 1), 0) << c.What << " / " << payback;
      EXPECT_GE(e.Y(npv, whole), 0) << c.What << " / " << payback;
      // Discounted flows come later than plain ones.
      EXPECT_GT(years, static_cast<double>(e.V(payback == std::string("所得税前动态投资回收期")
                                                     ? "所得税前项目投资回收期"
                                                     : "所得税后项目投资回收期")))
          << c.What;
    }
  }
}

}  // namespace
}  // namespace ravo::test
