// Construction schedule, investment and financing plan: production rate,
// construction-period interest, working capital and the plan of funds,
// with figures worked out by hand from the formulas.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace ravo::test {
namespace {

/// Equal up to rounding: 1e-12 relative (absolute below 1).
void ExpectClose(Extended actual, Extended expected, const std::string& what) {
  const double tol = 1e-12 * std::max(1.0, std::fabs(static_cast<double>(expected)));
  EXPECT_NEAR(static_cast<double>(actual), static_cast<double>(expected), tol) << what;
}

std::string At(const char* name, int year) { return std::string(name) + "[" + std::to_string(year) + "]"; }

struct TInstall {
  int Year;
  int Month;  // 1..12
  Extended Kw;
};

/// Replaces the whole installation schedule by `installs`.
void Schedule(TEngineProject& e, const std::vector<TInstall>& installs) {
  for (const char* month : kMonthInstallNames) e.SetYears(month, {});
  for (const TInstall& s : installs) e.P(kMonthInstallNames[s.Month - 1]).SetParamValues(s.Year, s.Kw);
}

/// A wind project with `build` construction years, construction starting
/// in April and lasting 9 months in its last year, 1200 kW.
struct TSite : TEngineProject {
  explicit TSite(int build = 2, int operation = 20) {
    if (build != 2 || operation != 20) SetPeriods(build, operation);
    Set("建设起始月", 4);
    Set("建设末年施工月数", 9);
    Set("装机容量", 1200);
    Set("并网发电方式", 0);
    Set("长期借款利率", 0.05);
    Set("资本金投入方式", 1);
    SetYears("建设投资", {});
    SetYears("投入资本金（金额）", {});
    Schedule(*this, {});
  }
  int N() const { return static_cast<int>(P("投产率").ValueCount()); }
  /// The schedule routines up to the partition coefficient.
  void RunRates() {
    FM->CalInstalledSum();
    FM->CalProductionRate();
    FM->CalPartitionCoefficient();
  }
  /// Marks every year of the named results with a stale value.
  void Stale(std::initializer_list<const char*> names) {
    for (const char* n : names) SetYears(n, {}, 99);
  }
};

// ---------------------------------------------------------------- schedule

TEST(InvestSchedule, PeriodIsOperationPlusConstruction) {
  TEngineProject e;
  e.Set("建设期", 3);
  e.Set("运营期", 25);
  e.FM->CalRunningPeriod();
  EXPECT_EQ(e.V("计算期"), 28);
}

TEST(InvestSchedule, SumsMonthsOfConstructionYearsAndCarriesTheTotal) {
  TSite e;
  // A figure typed into an operation year is not part of the schedule.
  Schedule(e, {{0, 1, 100}, {0, 12, 200}, {1, 6, 300}, {1, 12, 400}, {5, 1, 50}});
  e.Stale({"本年装机合计", "装机累计"});
  e.FM->CalInstalledSum();
  for (int i = 0; i < e.N(); ++i) {
    EXPECT_EQ(e.Y("本年装机合计", i), i == 0 ? 300 : i == 1 ? 700 : 0) << i;
    EXPECT_EQ(e.Y("装机累计", i), i == 0 ? 300 : 1000) << i;
  }
}

// ---------------------------------------------------------- production rate

struct TRateCase {
  const char* Name;
  int Build;
  Extended Mode;  // "并网发电方式"
  Extended Capacity;
  std::vector<TInstall> Installs;
  std::vector<Extended> Rates;  // construction years; operation years are 1
};

TEST(InvestProductionRate, ByConnectionMode) {
  std::vector<TInstall> monthly;
  for (int k = 1; k <= 12; ++k) monthly.push_back({0, k, 100});
  const TRateCase cases[] = {
      // (11+10+…+1+0)·100 / (12·1200) = 6600/14400.
      {"next month, 100 kW each month", 1, 0, 1200, monthly, {6600.0 / 14400}},
      // December units deliver nothing that year; in the next year they
      // deliver all 12 months: (6·600 + 12·600) / 14400.
      {"next month, earlier capacity delivers all year", 2, 0, 1200, {{0, 12, 600}, {1, 6, 600}}, {0, 0.75}},
      {"next month, no capacity", 2, 0, 0, {{1, 3, 100}}, {0, 0}},
      // The last unit in October: November and December, 2/12.
      {"unified, last unit in October", 2, 1, 1200, {{0, 3, 600}, {1, 10, 600}}, {0, 2.0 / 12}},
      {"unified, last unit in December", 2, 1, 1200, {{1, 12, 1200}}, {0, 0}},
      {"unified, any mode but 0", 2, 2, 1200, {{1, 7, 1200}}, {0, 5.0 / 12}},
      {"unified, three years, last unit in January", 3, 1, 1200, {{2, 1, 1200}}, {0, 0, 11.0 / 12}},
      // Nothing installed: no unit is known to deliver, rate 0 (not 13/12).
      {"unified, nothing installed", 2, 1, 1200, {}, {0, 0}},
  };
  for (const TRateCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSite e(c.Build);
    e.Set("并网发电方式", c.Mode);
    e.Set("装机容量", c.Capacity);
    Schedule(e, c.Installs);
    e.Stale({"投产率", "分割系数", "投产率（本月装机次月并网）"});
    e.RunRates();
    for (int i = 0; i < e.N(); ++i) {
      const Extended rate = i < c.Build ? c.Rates[static_cast<size_t>(i)] : 1;
      ExpectClose(e.Y("投产率", i), rate, At("投产率", i));
      ExpectClose(e.Y("分割系数", i), 1 - rate, At("分割系数", i));
      if (c.Mode == 0) ExpectClose(e.Y("投产率（本月装机次月并网）", i), rate, At("投产率（本月装机次月并网）", i));
    }
  }
}

TEST(InvestProductionRate, NextMonthRateIsKeptUnderUnifiedConnection) {
  TSite e;
  e.Set("并网发电方式", 1);
  Schedule(e, {{0, 3, 600}, {1, 10, 600}});
  e.RunRates();
  // Year 0: 9·600/14400; year 1: (2·600 + 12·600)/14400.
  ExpectClose(e.Y("投产率（本月装机次月并网）", 0), 5400.0 / 14400, "year 0");
  ExpectClose(e.Y("投产率（本月装机次月并网）", 1), 8400.0 / 14400, "year 1");
  EXPECT_EQ(e.Y("投产率（本月装机次月并网）", 2), 1);
}

TEST(InvestProductionRate, DefaultProject) {
  TEngineProject e;  // 50 000 kW from April to September of year 1
  e.FM->CalInstalledSum();
  e.FM->CalProductionRate();
  // (8·6000 + 7·8000 + 6·10000 + 5·10000 + 4·8000 + 3·8000) / (12·50000) = 270000/600000.
  EXPECT_EQ(e.Y("投产率", 0), 0);
  ExpectClose(e.Y("投产率", 1), 0.45, "year 1");
  EXPECT_EQ(e.Y("投产率", 2), 1);
}

// ------------------------------------------------- construction interest
//
// The common site: construction from April, 9 months in the last year, so
// both years of a two-year construction have the share A = 9/12; r = 5 %.
// Investment 1000 and 2000, with 200 and 500 of equity in amount mode: loans
// 800 and 1500, half a year's draw on average: L·A/2 = 300 and 562.5.

TSite& InterestSite(TSite& e, Extended mode, std::vector<TInstall> installs) {
  e.Set("并网发电方式", mode);
  Schedule(e, installs);
  e.SetYears("建设投资", {1000, 2000});
  e.SetYears("投入资本金（金额）", {200, 500});
  e.RunRates();
  return e;
}

void ExpectYear(const TEngineProject& e, int i, Extended interest, Extended expensed, Extended principal,
                Extended equity) {
  ExpectClose(e.Y("建设期利息", i), interest, At("建设期利息", i));
  ExpectClose(e.Y("建设期利息（财务费用）", i), expensed, At("建设期利息（财务费用）", i));
  ExpectClose(e.Y("长期借款本金", i), principal, At("长期借款本金", i));
  ExpectClose(e.Y("资本金", i), equity, At("资本金", i));
  ExpectClose(e.Y("长期借款", i), principal + interest, At("长期借款", i));
}

TEST(InvestConstructionInterest, AmountModeNextMonthConnection) {
  TSite e;
  // 600 kW in March and June of year 1: rates 0 and (9+6)·600/14400 = 0.625.
  InterestSite(e, 0, {{1, 3, 600}, {1, 6, 600}});
  e.Stale({"建设期利息", "建设期利息（财务费用）", "长期借款本金", "资本金", "长期借款"});
  e.FM->CalConstructionInterest();
  e.FM->CalConstructionInterest();  // a second run gives the same figures
  // Year 0 delivers nothing (V = 1, m = 1): 0.05·300 = 15, all capitalised.
  ExpectYear(e, 0, 15, 0, 800, 200);
  // Year 1: the first unit (March) delivers from April: V = 3/9, m = 0.375.
  // Capitalised 0.05·(1/3)·(815 + 562.5) + 0.05·0.375·(2/3)·562.5;
  // expensed 0.05·562.5·(2/3)·0.625 = 11.71875.
  ExpectYear(e, 1, 68.875 / 3 + 7.03125, 11.71875, 1500, 500);
  for (int i = 2; i < e.N(); ++i) ExpectYear(e, i, 0, 0, 0, 0);
}

TEST(InvestConstructionInterest, AmountModeAfterAYearWithInstallations) {
  TSite e;
  // October of year 0 (rate 2·600/14400 = 1/12, V = (10+1-4)/9 = 7/9) and
  // March of year 1 (rate (9·600 + 12·600)/14400 = 0.875).
  InterestSite(e, 0, {{0, 10, 600}, {1, 3, 600}});
  e.FM->CalConstructionInterest();
  // Year 0: 0.05·(7/9)·300 + 0.05·(11/12)·(2/9)·300 = 132.5/9;
  // expensed 0.05·300·(2/9)·(1/12) = 5/18.
  ExpectYear(e, 0, 132.5 / 9, 5.0 / 18, 800, 200);
  // Year 1 follows a year with installations: V = 0.  The opening balance
  // bears no construction interest; 0.05·562.5 splits by m = 0.125.
  ExpectYear(e, 1, 0.05 * 0.125 * 562.5, 0.05 * 0.875 * 562.5, 1500, 500);
}

TEST(InvestConstructionInterest, AmountModeEquityAboveInvestmentDrawsNoLoan) {
  TSite e;
  InterestSite(e, 0, {{1, 3, 600}, {1, 6, 600}});
  e.SetYears("投入资本金（金额）", {200, 2500});
  e.FM->CalConstructionInterest();
  ExpectYear(e, 0, 15, 0, 800, 200);
  // Only the opening balance 815 bears interest, for V = 1/3: 40.75/3.
  ExpectYear(e, 1, 40.75 / 3, 0, 0, 2500);
}

TEST(InvestConstructionInterest, ConnectionModes) {
  struct TCase {
    const char* Name;
    Extended Mode;
    Extended Interest1, Expensed1;
  };
  const TCase cases[] = {
      // Unified: V = 1, everything capitalised: 0.05·(815 + 562.5).
      {"unified", 1, 68.875, 0},
      // Mode 2 connects everything at once (rate of year 1: June, 6/12) but
      // only mode 1 makes the year wholly pre-operational, so V = 3/9:
      // 0.05·(1/3)·1377.5 + 0.05·0.5·(2/3)·562.5, expensed 0.05·562.5·(2/3)·0.5.
      {"mode 2", 2, 68.875 / 3 + 9.375, 9.375},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSite e;
    InterestSite(e, c.Mode, {{1, 3, 600}, {1, 6, 600}});
    e.FM->CalConstructionInterest();
    ExpectYear(e, 0, 15, 0, 800, 200);
    ExpectYear(e, 1, c.Interest1, c.Expensed1, 1500, 500);
  }
}

// The construction share A and pre-operation share V of one year, seen
// through the interest of a loan of 1200 drawn in that year alone (no
// opening balance): I = r·1200·A/2·(V + m·(1-V)), F = r·1200·A/2·(1-V)·(1-m).
TEST(InvestConstructionInterest, SharesOfTheConstructionYear) {
  struct TCase {
    const char* Name;
    int Build, Year;
    Extended Start, LastMonths;
    std::vector<TInstall> Installs;
    Extended A, V;
  };
  const TCase cases[] = {
      {"single year, first unit in June", 1, 0, 4, 9, {{0, 6, 1200}}, 9.0 / 12, 3.0 / 9},
      {"single year running past December", 1, 0, 6, 9, {{0, 6, 1200}}, 9.0 / 12, 1},
      {"first unit in December", 1, 0, 4, 9, {{0, 12, 1200}}, 9.0 / 12, 1},
      {"units before the start month do not count", 1, 0, 4, 9, {{0, 3, 600}, {0, 8, 600}}, 9.0 / 12, 5.0 / 9},
      {"single year from January, 6 months", 1, 0, 1, 6, {{0, 5, 1200}}, 6.0 / 12, 5.0 / 6},
      {"first of two years", 2, 0, 4, 9, {{0, 9, 1200}}, 9.0 / 12, 6.0 / 9},
      {"middle year", 3, 1, 4, 9, {{1, 4, 1200}}, 1, 4.0 / 12},
      {"last year after a year with units", 3, 2, 4, 6, {{1, 4, 600}, {2, 3, 600}}, 6.0 / 12, 0},
      {"only the year before counts", 3, 2, 4, 6, {{0, 5, 600}, {2, 3, 600}}, 6.0 / 12, 3.0 / 6},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSite e(c.Build);
    e.Set("建设起始月", c.Start);
    e.Set("建设末年施工月数", c.LastMonths);
    Schedule(e, c.Installs);
    e.P("建设投资").SetParamValues(c.Year, 1200);
    e.RunRates();
    e.FM->CalConstructionInterest();
    const Extended m = e.Y("分割系数", c.Year);
    const Extended base = 0.05 * 1200 * c.A / 2;
    ExpectYear(e, c.Year, base * (c.V + m * (1 - c.V)), base * (1 - c.V) * (1 - m), 1200, 0);
  }
}

// Ratio mode: equity is the ratio w of investment plus capitalised interest.
// The expected interest solves I = r·V·O + r·(A/2)·(V + m(1-V))·L with
// L = (1-w)·K - w·I, rearranged here independently of the routine's form.
TEST(InvestConstructionInterest, RatioModeSolvesForEquityIncludingInterest) {
  TSite e;
  InterestSite(e, 0, {{1, 3, 600}, {1, 6, 600}});
  e.Set("资本金投入方式", 0);
  e.Set("资本金投入比例", 0.2);
  e.FM->CalConstructionInterest();
  const Extended r = 0.05, w = 0.2, a = 0.75;
  const Extended v[] = {1, 1.0 / 3}, m[] = {1, 0.375}, k[] = {1000, 2000};
  Extended opening = 0;
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const Extended s = r * a / 2 * (v[i] + m[i] * (1 - v[i]));
    const Extended interest = (r * v[i] * opening + s * (1 - w) * k[i]) / (1 + s * w);
    const Extended equity = w * (k[i] + interest);
    const Extended loan = k[i] - equity;
    ExpectYear(e, i, interest, r * loan * a / 2 * (1 - v[i]) * (1 - m[i]), loan, equity);
    opening += loan + interest;
  }
  // Year 0 in closed form: 600 / (2/0.05 + 0.75·0.2) = 600/40.15.
  ExpectClose(e.Y("建设期利息", 0), 600 / 40.15, "year 0");
}

// Textbook construction interest: loans of 300, 600 and 400 万元 in three
// construction years at 12 %, nothing producing before the end (unified
// connection, the plant installed in December of the last year, whole
// construction years), so I_t = r·(opening balance + L_t/h) with h = 2 when
// the loans are drawn through the year and h = 1 when drawn at its start.
TEST(InvestConstructionInterest, TextbookLoansDrawnThroughOrAtTheStartOfTheYear) {
  struct TCase {
    const char* What;
    Extended Drawing;      // 建设期借款提款方式
    Extended Periods;      // 长期借款年计息次数
    Extended Effective;    // the effective rate the frame shows
    std::vector<Extended> Interest;
  };
  const Extended quarterly = 1.03 * 1.03 * 1.03 * 1.03 - 1;  // 12 % compounded quarterly: 12.550881 %
  const TCase cases[] = {
      // 0.12·150 = 18; 0.12·(318 + 300) = 74.16; 0.12·(318 + 674.16 + 200) = 143.0592: 235.22 in all
      {"half a year on the year's loan", 0, 1, 0.12, {18, 74.16, 143.0592}},
      // 0.12·300 = 36; 0.12·(336 + 600) = 112.32; 0.12·(336 + 712.32 + 400) = 173.7984
      {"drawn at the start of the year", 1, 1, 0.12, {36, 112.32, 173.7984}},
      // the same loans at the effective rate of 12 % a year compounded quarterly
      {"12 % compounded quarterly",
       0,
       4,
       quarterly,
       {quarterly * 150, quarterly * (300 + quarterly * 150 + 300),
        quarterly * (300 + quarterly * 150 + 600 + quarterly * (300 + quarterly * 150 + 300) + 200)}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TSite e(3, 10);
    e.Set("建设起始月", 1);
    e.Set("建设末年施工月数", 12);
    e.Set("并网发电方式", 1);
    e.Set("长期借款利率", 0.12);
    e.Set("建设期借款提款方式", c.Drawing);
    e.Set("长期借款年计息次数", c.Periods);
    Schedule(e, {{2, 12, 1200}});
    e.SetYears("建设投资", {300, 600, 400});
    e.RunRates();
    e.FM->CalConstructionInterest();
    ExpectClose(e.V("长期借款有效年利率"), c.Effective, "effective rate");
    Extended total = 0;
    for (int i = 0; i < 3; ++i) {
      ExpectYear(e, i, c.Interest[static_cast<size_t>(i)], 0, i == 0 ? 300 : i == 1 ? 600 : 400, 0);
      total += e.Y("建设期利息", i);
    }
    if (c.Drawing == 0 && c.Periods == 1) {
      EXPECT_EQ(235.22, std::round(total * 100) / 100);
    }
  }
  // The textbook figure of the quarterly rate.
  EXPECT_EQ(0.12550881, std::round(quarterly * 1e8) / 1e8);
}

// Ratio mode with the loan drawn at the start of the year: equity is still
// w of investment plus interest, and I = r·V·O + r·A·(V + m(1−V))·L.
TEST(InvestConstructionInterest, RatioModeDrawnAtTheStartOfTheYear) {
  TSite e;
  InterestSite(e, 0, {{1, 3, 600}, {1, 6, 600}});
  e.Set("资本金投入方式", 0);
  e.Set("资本金投入比例", 0.2);
  e.Set("建设期借款提款方式", 1);
  e.FM->CalConstructionInterest();
  const Extended r = 0.05, w = 0.2, a = 0.75;
  const Extended v[] = {1, 1.0 / 3}, m[] = {1, 0.375}, k[] = {1000, 2000};
  Extended opening = 0;
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const Extended s = r * a * (v[i] + m[i] * (1 - v[i]));
    const Extended interest = (r * v[i] * opening + s * (1 - w) * k[i]) / (1 + s * w);
    const Extended equity = w * (k[i] + interest);
    const Extended loan = k[i] - equity;
    ExpectYear(e, i, interest, r * loan * a * (1 - v[i]) * (1 - m[i]), loan, equity);
    opening += loan + interest;
  }
}

// The ratio of the investment alone: the textbook plant of 300 / 600 / 400
// with 20 % equity, drawn through the year at 12 %.  Equity 60 / 120 / 80,
// loans 240 / 480 / 320 and the interest on them
//   0.12·120 = 14.4;  0.12·(254.4 + 240) = 59.328;
//   0.12·(254.4 + 539.328 + 160) = 114.44736,
// all of it borrowed.  The ratio of the investment with its interest puts
// 20 % of the interest on the equity as well: equity w·(K + I) and the
// interest of year 0 is 0.12·(240 − 0.2·I)/2, I = 14.4/1.012.
TEST(InvestConstructionInterest, EquityRatioOfTheInvestmentWithOrWithoutItsInterest) {
  struct TCase {
    const char* What;
    Extended Basis;  // 资本金比例计算基数
    std::vector<Extended> Interest, Principal, Equity;
  };
  const Extended i0 = 14.4 / 1.012;
  const TCase cases[] = {
      {"investment alone", 1, {14.4, 59.328, 114.44736}, {240, 480, 320}, {60, 120, 80}},
      {"investment with its interest (first year)", 0, {i0}, {240 - 0.2 * i0}, {0.2 * (300 + i0)}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TSite e(3, 10);
    e.Set("建设起始月", 1);
    e.Set("建设末年施工月数", 12);
    e.Set("并网发电方式", 1);
    e.Set("长期借款利率", 0.12);
    e.Set("资本金投入方式", 0);
    e.Set("资本金投入比例", 0.2);
    e.Set("资本金比例计算基数", c.Basis);
    Schedule(e, {{2, 12, 1200}});
    e.SetYears("建设投资", {300, 600, 400});
    e.RunRates();
    e.FM->CalConstructionInterest();
    for (size_t i = 0; i < c.Interest.size(); ++i) {
      const int y = static_cast<int>(i);
      ExpectYear(e, y, c.Interest[i], 0, c.Principal[i], c.Equity[i]);  // 长期借款 = principal + interest
    }
  }
}

TEST(InvestConstructionInterest, RatioModeYearWithoutInvestment) {
  TSite e;
  InterestSite(e, 0, {{1, 3, 600}, {1, 6, 600}});
  e.Set("资本金投入方式", 0);
  e.Set("资本金投入比例", 0.2);
  e.SetYears("建设投资", {1000, 0});
  e.FM->CalConstructionInterest();
  // The opening balance bears interest for V·A of the year: O·0.05·(1/3)·0.75.
  const Extended opening = e.Y("长期借款", 0);
  ExpectYear(e, 1, opening * 0.05 * 0.75 / 3, 0, 0, 0);
}

TEST(InvestConstructionInterest, RatioModeAtRateZeroBearsNoInterest) {
  TSite e;
  InterestSite(e, 0, {{1, 3, 600}, {1, 6, 600}});
  e.Set("资本金投入方式", 0);
  e.Set("资本金投入比例", 0.2);
  e.Set("长期借款利率", 0);
  e.FM->CalConstructionInterest();
  ExpectYear(e, 0, 0, 0, 800, 200);
  ExpectYear(e, 1, 0, 0, 1600, 400);
}

// --------------------------------------------------------- working capital

TEST(InvestWorkingCapital, ByConnectionMode) {
  struct TCase {
    const char* Name;
    int Build;
    Extended Mode;
    std::vector<TInstall> Installs;
    std::vector<Extended> Capital;  // first years; the rest 0
  };
  std::vector<TInstall> monthly;
  for (int k = 1; k <= 12; ++k) monthly.push_back({0, k, 100});
  // 30 元/kW: 0.003 万元 per kW connected in the year.
  const TCase cases[] = {
      // 1100 kW connect in the year, December's 100 kW next January.
      {"next month, one year", 1, 0, monthly, {3.3, 0.3}},
      // Each year the capacity newly connected: 600-200; 600-100+200; 100.
      // Total 3.6 = 30·1200/10000: earlier years are not counted again.
      {"next month, two years", 2, 0, {{0, 3, 400}, {0, 12, 200}, {1, 6, 500}, {1, 12, 100}}, {1.2, 2.1, 0.3}},
      {"next month, December only", 3, 0, {{0, 12, 400}, {1, 12, 400}, {2, 12, 400}}, {0, 1.2, 1.2, 1.2}},
      {"unified, last unit in October", 2, 1, {{0, 3, 600}, {1, 10, 600}}, {0, 3.6, 0}},
      {"unified, last unit in December", 2, 1, {{0, 3, 600}, {1, 12, 600}}, {0, 0, 3.6}},
      {"unified, nothing installed", 2, 1, {}, {0, 3.6, 0}},
      {"mode 2, last unit in December", 2, 2, {{1, 12, 1200}}, {0, 0, 3.6}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSite e(c.Build);
    e.Set("并网发电方式", c.Mode);
    e.Set("流动资金率", 30);
    e.Set("流动资本金比例", 0.3);
    Schedule(e, c.Installs);
    e.Stale({"流动资金", "流动资金资本金", "流动资金借款", "流动资金累计"});
    e.FM->CalInstalledSum();
    e.FM->CalWorkingCapital();
    Extended total = 0;
    for (int i = 0; i < e.N(); ++i) {
      const Extended wc = i < static_cast<int>(c.Capital.size()) ? c.Capital[static_cast<size_t>(i)] : 0;
      total += wc;
      ExpectClose(e.Y("流动资金", i), wc, At("流动资金", i));
      ExpectClose(e.Y("流动资金资本金", i), 0.3 * wc, At("流动资金资本金", i));
      ExpectClose(e.Y("流动资金借款", i), 0.7 * wc, At("流动资金借款", i));
      ExpectClose(e.Y("流动资金累计", i), total, At("流动资金累计", i));
    }
  }
}

// ------------------------------------------------------- plan of funds

// The whole chain on the default project (ratio mode, 20 % equity): the
// funds raised equal the investment plus other borrowings in every year.
TEST(InvestPlan, FundsMatchInvestmentOnTheDefaultProject) {
  TEngineProject e;
  e.SetYears("其他借款", {0, 0, 0, 50});
  e.FM->CalRunningPeriod();
  e.FM->CalInstalledSum();
  e.FM->CalProductionRate();
  e.FM->CalPartitionCoefficient();
  e.FM->CalConstructionInterest();
  e.FM->CalWorkingCapital();
  e.FM->CalProjectInvestment();
  e.FM->CalProjectCapital();
  e.FM->CalLoan();
  e.FM->CalFinancing();
  const int n = static_cast<int>(e.V("计算期"));
  ASSERT_EQ(n, 22);
  Extended invest = 0, capital = 0, equity = 0, interest = 0, build = 0;
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    const Extended total = e.Y("建设期利息", i) + e.Y("建设投资", i) + e.Y("流动资金", i);
    ExpectClose(e.Y("项目总投资", i), total, "项目总投资");
    invest += total;
    ExpectClose(e.Y("项目总投资累计", i), invest, "项目总投资累计");
    const Extended own = e.Y("资本金", i) + e.Y("流动资金资本金", i);
    ExpectClose(e.Y("项目资本金", i), own, "项目资本金");
    capital += own;
    ExpectClose(e.Y("资本金累计", i), capital, "资本金累计");
    ExpectClose(e.Y("借款", i), e.Y("长期借款", i) + e.Y("流动资金借款", i) + e.Y("其他借款", i), "借款");
    ExpectClose(e.Y("资金筹措", i), total + e.Y("其他借款", i), "资金筹措");
    equity += e.Y("资本金", i);
    interest += e.Y("建设期利息", i);
    build += e.Y("建设投资", i);
  }
  // 30 元/kW × 50 000 kW = 150 万元 of working capital in all.
  ExpectClose(e.Y("流动资金累计", n - 1), 150, "流动资金累计");
  // Equity is 20 % of the investment including capitalised interest.
  ExpectClose(equity, 0.2 * (build + interest), "资本金");
  EXPECT_GT(interest, 0);
}

TEST(InvestPlan, DeductibleVatInEquipmentCost) {
  for (Extended t : {0.13, 0.0}) {
    SCOPED_TRACE(static_cast<double>(t));
    TEngineProject e;
    e.SetYears("可抵扣的设备购置费", {8000, 14500}, 0);
    e.Set("增值税率", t);
    e.FM->CalBuildDeductibleTax();
    // The cost includes the tax: 8000·0.13/1.13 = 1040/1.13 and 14500·0.13/1.13 = 1885/1.13.
    ExpectClose(e.Y("建设投资中可抵扣增值税", 0), t == 0 ? 0 : 1040 / 1.13, "year 0");
    ExpectClose(e.Y("建设投资中可抵扣增值税", 1), t == 0 ? 0 : 1885 / 1.13, "year 1");
    EXPECT_EQ(e.Y("建设投资中可抵扣增值税", 2), 0);
  }
}

}  // namespace
}  // namespace ravo::test
