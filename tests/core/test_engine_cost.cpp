// Operating costs, depreciation, amortisation, total cost; total profit, net
// profit and profit distribution.  Each test starts from the default wind
// project (2 construction + 20 operation years, 50 000 kW), sets the inputs
// of the routine under test in memory and calls the routine directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine_fixture.h"

namespace ravo::test {
namespace {

constexpr double kRel = 1e-12;

void ExpectYears(const TEngineProject& e, const char* name, const std::vector<double>& expected) {
  for (size_t i = 0; i < expected.size(); ++i) {
    const double got = static_cast<double>(e.Y(name, static_cast<int>(i)));
    EXPECT_NEAR(got, expected[i], kRel * std::max(1.0, std::fabs(expected[i]))) << name << ", year index " << i;
  }
}

void ExpectYear(const TEngineProject& e, const char* name, int year, double expected) {
  EXPECT_NEAR(static_cast<double>(e.Y(name, year)), expected, kRel * std::max(1.0, std::fabs(expected)))
      << name << ", year index " << year;
}

// Production rate of the default schedule: nothing in year 0, 45 % of year 1,
// full operation afterwards.
void DefaultProduction(TEngineProject& e) { e.SetYears("投产率", {0, 0.45}, 1); }

// ---------------------------------------------------------------------------
// Production-scaled items

struct TItemCase {
  const char* Label;
  std::function<void(TEngineProject&)> Setup;
  void (TFormulaManager::*Routine)();
  const char* Output;
  std::vector<double> Expected;  // year indexes 0, 1, 2
};

TEST(CostItems, FollowTheProductionRateOrTakeTheEnteredAmounts) {
  const std::vector<TItemCase> cases = {
      // 50 000 kW · 15 元/kW / 10000 = 75 万元 at full production.
      {"material by rate", [](TEngineProject&) {}, &TFormulaManager::CalMaterialFee, "材料费", {0, 75 * 0.45, 75}},
      // Amounts are copied, year 0 included although nothing is produced.
      {"material as amounts",
       [](TEngineProject& e) {
         e.Set("材料费计算方式", 1);
         e.SetYears("材料费（金额）", {11, 22, 33}, 33);
       },
       &TFormulaManager::CalMaterialFee,
       "材料费",
       {11, 22, 33}},
      // 15 staff · 80 000 元 · (1 + 0.6) / 10000 = 192 万元.
      {"labour by staff", [](TEngineProject&) {}, &TFormulaManager::CalLaborCost, "人工费", {0, 192 * 0.45, 192}},
      {"labour as amounts",
       [](TEngineProject& e) {
         e.Set("人工费计算方式", 1);
         e.SetYears("人工费（金额）", {5, 6, 7}, 7);
       },
       &TFormulaManager::CalLaborCost,
       "人工费",
       {5, 6, 7}},
      // 1 % of the gross value less interest (0 / 1000 / 2000).
      {"maintenance, one rate",
       [](TEngineProject& e) { e.SetYears("固定资产原值（扣除所含的建设期利息）", {500, 1000, 2000}, 2000); },
       &TFormulaManager::CalMaintenanceFee,
       "修理费",
       {0, 0.01 * 1000 * 0.45, 0.01 * 2000}},
      // Per-year rates; the 50 % of year 0 still gives 0 without production.
      {"maintenance, rate per year",
       [](TEngineProject& e) {
         e.Set("修理费计算方式", 1);
         e.SetYears("修理费率各年不同", {0.5, 0.02, 0.03}, 0.03);
         e.SetYears("固定资产原值（扣除所含的建设期利息）", {500, 1000, 2000}, 2000);
       },
       &TFormulaManager::CalMaintenanceFee,
       "修理费",
       {0, 0.02 * 1000 * 0.45, 0.03 * 2000}},
      // 0.25 % of the gross value; the base without interest is not used.
      {"insurance, one rate",
       [](TEngineProject& e) {
         e.SetYears("固定资产原值", {500, 1000, 2000}, 2000);
         e.SetYears("固定资产原值（扣除所含的建设期利息）", {1, 1, 1}, 1);
       },
       &TFormulaManager::CalInsuranceFee,
       "保险费",
       {0, 0.0025 * 1000 * 0.45, 0.0025 * 2000}},
      {"insurance, rate per year",
       [](TEngineProject& e) {
         e.Set("保险费计算方式", 1);
         e.SetYears("保险费率各年不同", {0.1, 0.004, 0.005}, 0.005);
         e.SetYears("固定资产原值", {500, 1000, 2000}, 2000);
       },
       &TFormulaManager::CalInsuranceFee,
       "保险费",
       {0, 0.004 * 1000 * 0.45, 0.005 * 2000}},
      // 50 000 kW · 30 元/kW / 10000 = 150 万元 scaled; land rent and the
      // sea-area fee are added unscaled, also in the year without production.
      {"other expenses",
       [](TEngineProject& e) {
         e.SetYears("土地租用费", {7, 8, 9}, 9);
         e.SetYears("海域使用金", {0, 1, 2}, 2);
       },
       &TFormulaManager::CalOtherFee,
       "其他费用",
       {7, 150 * 0.45 + 8 + 1, 150 + 9 + 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    TEngineProject e;
    DefaultProduction(e);
    c.Setup(e);
    ((*e.FM).*c.Routine)();
    ExpectYears(e, c.Output, c.Expected);
    // Every later year repeats year 2 (the per-year inputs keep their
    // year-2 value), so the last year shows the whole period is written.
    ExpectYear(e, c.Output, 21, c.Expected[2]);
  }
}

// ---------------------------------------------------------------------------
// Depreciation

// Construction years 0 and 1 build fixed assets of K = 1000:
//   year 0: 500 − 50 (intangible) − 10 (other) − 40 (deductible VAT) = 400, + 8 interest
//   year 1: 710 − 30 − 20 − 80 = 580, + 12 interest
void BuildThousand(TEngineProject& e) {
  e.SetYears("建设投资", {500, 710});
  e.SetYears("无形资产", {50, 30});
  e.SetYears("其他资产", {10, 20});
  e.SetYears("建设投资中可抵扣增值税", {40, 80});
  e.SetYears("建设期利息", {8, 12});
}

TEST(CostDepreciation, StraightLineToTheSalvageValueThenNothing) {
  TEngineProject e;
  e.SetPeriods(2, 23);  // 25 years: depreciation ends 3 years before the end
  BuildThousand(e);
  e.SetYears("投产率", {0, 0}, 1);
  e.Set("固定资产净残值率", 0.05);
  e.Set("折旧年限", 20);
  e.FM->CalDepreciationFee();

  // Gross value: previous net value + this year's additions and interest;
  // from the first operation year on, the whole cost K.
  ExpectYears(e, "固定资产原值", {408, 1000, 1000});
  ExpectYear(e, "固定资产原值", 24, 1000);
  // Less all construction interest the value contains: 8 in year 0, 8 + 12
  // from year 1 on (before the mend the operation years left out only the
  // last construction year's 12, so the maintenance base moved with the
  // loan rate).
  ExpectYears(e, "固定资产原值（扣除所含的建设期利息）", {400, 980, 980});
  ExpectYear(e, "固定资产原值（扣除所含的建设期利息）", 24, 980);
  // (1 − 0.05) · 1000 / 20 = 47.5 in operation years 2..21, then 0; the net
  // value falls by 47.5 a year to 0.05 · 1000 = 50 and stays there.
  for (int i = 0; i < 25; ++i) {
    SCOPED_TRACE(i);
    const bool charged = i >= 2 && i <= 21;
    ExpectYear(e, "折旧费", i, charged ? 47.5 : 0);
    const double net = i < 1 ? 408 : i <= 21 ? 1000 - 47.5 * (i - 1) : 50;
    ExpectYear(e, "固定资产净值", i, net);
  }

  // Maintenance and insurance are charged on the values just written.
  e.FM->CalMaintenanceFee();
  e.FM->CalInsuranceFee();
  ExpectYears(e, "修理费", {0, 0, 0.01 * 980});
  ExpectYears(e, "保险费", {0, 0, 0.0025 * 1000});
}

TEST(CostDepreciation, NeverChargesMoreThanTheValueLeft) {
  struct TCase {
    const char* Label;
    std::vector<double> Production;  // years 0..4
    double Period;
    std::vector<double> Fee;
    std::vector<double> Net;
  };
  // K = 1000 built in year 0, no salvage, 2 construction + 3 operation years.
  const std::vector<TCase> cases = {
      // Year 1 produces half a year: 1000 · 0.5 / 2 = 250; operation year 2
      // 500; year 3 would be 500 but only 250 is left; year 4 lies past the
      // period of 2 operation years.
      {"operation year capped", {0, 0.5, 1, 1, 1}, 2, {0, 250, 500, 250, 0}, {1000, 750, 250, 0, 0}},
      // One-year period with production in both construction years: year 0
      // charges 1000 · 0.6 = 600, year 1 would charge 600 again but only 400
      // is left (uncapped, the net value would end at −200).
      {"construction year capped", {0.6, 0.6, 1, 1, 1}, 1, {600, 400, 0, 0, 0}, {400, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    TEngineProject e;
    e.SetPeriods(2, 3);
    e.SetYears("建设投资", {1000});
    e.SetYears("无形资产", {});
    e.SetYears("其他资产", {});
    e.SetYears("建设投资中可抵扣增值税", {});
    e.SetYears("建设期利息", {});
    e.SetYears("投产率", {c.Production[0], c.Production[1], c.Production[2], c.Production[3], c.Production[4]});
    e.Set("固定资产净残值率", 0);
    e.Set("折旧年限", c.Period);
    e.FM->CalDepreciationFee();
    ExpectYears(e, "折旧费", c.Fee);
    ExpectYears(e, "固定资产净值", c.Net);
  }
}

TEST(CostDepreciation, PeriodIsRoundedToWholeYearsAndBelowOneChargesNothing) {
  struct TCase {
    double Period;
    int Years;  // rounded, halves to even
  };
  const std::vector<TCase> cases = {{2.5, 2}, {3.5, 4}, {4.4, 4}, {0.4, 0}, {0, 0}, {-3, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Period);
    TEngineProject e;  // 2 + 20 years
    e.SetYears("建设投资", {0, 1000});
    e.SetYears("无形资产", {});
    e.SetYears("其他资产", {});
    e.SetYears("建设投资中可抵扣增值税", {});
    e.SetYears("建设期利息", {});
    e.SetYears("投产率", {0, 0}, 1);
    e.Set("固定资产净残值率", 0);
    e.Set("折旧年限", c.Period);
    e.FM->CalDepreciationFee();
    for (int i = 2; i < 22; ++i) {
      const bool charged = i - 2 < c.Years;
      ExpectYear(e, "折旧费", i, charged ? 1000.0 / c.Years : 0);
    }
    // Fully depreciated, or untouched when nothing could be charged.
    ExpectYear(e, "固定资产净值", 21, c.Years > 0 ? 0 : 1000);
  }
}

// ---------------------------------------------------------------------------
// Amortisation

TEST(CostAmortisation, ConstructionYearAssetsSpreadOverTheirPeriods) {
  struct TCase {
    const char* Label;
    double IntangiblePeriod, OtherPeriod;
    int IntangibleYears, OtherYears;  // rounded, halves to even
  };
  // Intangible assets 200 + 100 = 300, other assets 100 + 50 = 150.
  const std::vector<TCase> cases = {
      {"defaults 20 and 5", 20, 5, 20, 5},
      {"periods shorter than operation", 3, 1, 3, 1},
      {"halves to even", 2.5, 5.5, 2, 6},
      {"longer than operation", 30, 25, 30, 25},
      {"zero periods amortise nothing", 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    TEngineProject e;  // 2 + 20 years
    // An asset entered in an operation year is not amortised.
    e.SetYears("无形资产", {200, 100, 0, 999});
    e.SetYears("其他资产", {100, 50, 0, 999});
    e.Set("无形资产摊销年限", c.IntangiblePeriod);
    e.Set("其他资产摊销年限", c.OtherPeriod);
    e.FM->CalAmortizationFee();

    ExpectYears(e, "摊销费", {0, 0});
    ExpectYears(e, "无形资产净值", {200, 300});
    ExpectYears(e, "其他资产净值", {100, 150});
    for (int j = 2; j < 22; ++j) {
      SCOPED_TRACE(j);
      const int done = j - 1;  // operation years up to and including j
      const double a = j - 2 < c.IntangibleYears ? 300.0 / c.IntangibleYears : 0;
      const double b = j - 2 < c.OtherYears ? 150.0 / c.OtherYears : 0;
      ExpectYear(e, "摊销费", j, a + b);
      const double f = c.IntangibleYears == 0 ? 300 : 300 - 300.0 / c.IntangibleYears * std::min(done, c.IntangibleYears);
      const double g = c.OtherYears == 0 ? 150 : 150 - 150.0 / c.OtherYears * std::min(done, c.OtherYears);
      EXPECT_NEAR(static_cast<double>(e.Y("无形资产净值", j)), f, 1e-9);
      EXPECT_NEAR(static_cast<double>(e.Y("其他资产净值", j)), g, 1e-9);
    }
  }
}

// ---------------------------------------------------------------------------
// Operating cost and total cost

// Each item gets its own power of two times (year index + 1), so a missing,
// doubled or misplaced term shows in the sums.
TEST(CostTotal, SumsTheItemsAndSplitsFixedFromVariable) {
  TEngineProject e;  // 22 years
  const struct {
    const char* Name;
    double Unit;
  } items[] = {{"人工费", 1},   {"材料费", 2},   {"修理费", 4},   {"保险费", 8},        {"其他费用", 16},
               {"合资企业租赁费", 32}, {"折旧费", 64}, {"摊销费", 128}, {"财务费用", 256}};
  for (const auto& it : items)
    for (int i = 0; i < 22; ++i) e.PM->SetParamValue(e.P(it.Name), i, it.Unit * (i + 1));
  e.FM->CalOperateCost();
  e.FM->CalTotalCost();
  for (int i = 0; i < 22; ++i) {
    SCOPED_TRACE(i);
    const double m = i + 1;
    const double tri = (i + 1) * (i + 2) / 2.0;  // 1 + 2 + … + (i + 1)
    ExpectYear(e, "经营成本", i, 63 * m);  // 1+2+4+8+16+32
    ExpectYear(e, "总成本费用", i, 511 * m);  // all nine
    ExpectYear(e, "固定成本", i, 477 * m);  // all but material (2) and the lease (32)
    ExpectYear(e, "可变成本", i, 2 * m);
    ExpectYear(e, "固定成本累计", i, 477 * tri);
    ExpectYear(e, "可变成本累计", i, 2 * tri);
  }
}

// ---------------------------------------------------------------------------
// Profit

TEST(ProfitTotal, RevenuePlusTaxableSubsidyLessSurchargesAndCost) {
  TEngineProject e;
  e.SetYears("销售收入", {0, 400, 1000}, 1000);
  e.SetYears("应税补贴收入", {0, 10, 50}, 50);
  e.SetYears("免税补贴收入", {0, 99, 99}, 99);  // not part of the total profit
  e.SetYears("销售税金附加", {0, 5, 20}, 20);
  e.SetYears("总成本费用", {3, 500, 700}, 700);
  e.FM->CalTotalProfit();
  ExpectYears(e, "利润总额", {-3, 400 + 10 - 5 - 500, 1000 + 50 - 20 - 700});
  ExpectYear(e, "利润总额", 21, 330);
}

// Net profit, the reserves and the distribution of four years, run as the
// calculation runs them: net profit first, then the distribution.
//   total profit  −40, 125, 225, 565, then 0;  income tax 0, 25, 25, 0
//   net profit    −40, 100, 200, 565
//   reserves 10 % and 5 % of a positive net profit only
TEST(ProfitDistribution, ReservesPayableProfitAndCarriedForwardLoss) {
  TEngineProject e;  // 22 years
  e.SetYears("利润总额", {-40, 125, 225, 565});
  e.SetYears("所得税", {0, 25, 25, 0});
  e.SetYears("利息支出", {30, 20, 10, 0});
  e.SetYears("所得税率", {0.25, 0.25, 0.125, 0.25});
  e.SetYears("资本金累计", {0, 1000, 1000}, 1000);
  e.Set("法定盈余公积金比例", 0.1);
  e.Set("任意盈余公积金比例", 0.05);
  e.Set("应付利润比例", 0.1);
  e.FM->CalNetProfit();

  ExpectYears(e, "净利润", {-40, 100, 200, 565, 0});
  ExpectYears(e, "提取法定盈余公积金", {0, 10, 20, 56.5, 0});
  ExpectYears(e, "提取任意盈余公积金", {0, 5, 10, 28.25, 0});
  ExpectYears(e, "累计盈余公积金", {0, 15, 45, 129.75, 129.75});
  ExpectYear(e, "累计盈余公积金", 21, 129.75);
  // Net profit + interest · (1 − income-tax rate).
  ExpectYears(e, "税后净营业利润", {-40 + 30 * 0.75, 100 + 20 * 0.75, 200 + 10 * 0.875, 565, 0});

  e.FM->CalProfitDistribution();
  // year 0: loss of 40, no equity yet: nothing payable, −40 carried forward
  // year 1: −40 + 100 = 60; − 10 = 50 available; cap 0.1 · 1000 = 100 → pay 50;
  //         50 − 5 − 50 = −5 carried forward
  // year 2: −5 + 200 = 195; − 20 = 175; pay the cap 100; 175 − 10 − 100 = 65
  // year 3: 65 + 565 = 630; − 56.5 = 573.5; pay 100; 573.5 − 28.25 − 100 = 445.25
  // year 4: no profit; 445.25 available, 100 paid out of it, 345.25 left
  ExpectYears(e, "期初未分配的利润", {0, -40, -5, 65, 445.25});
  ExpectYears(e, "可供分配的利润", {-40, 60, 195, 630, 445.25});
  ExpectYears(e, "可供投资者分配的利润", {-40, 50, 175, 573.5, 445.25});
  ExpectYears(e, "应付利润", {0, 50, 100, 100, 100});
  ExpectYears(e, "未分配利润", {-40, -5, 65, 445.25, 345.25});
  // Paid out 100 a year until the stock runs out: 345.25 lasts three more
  // full years (5, 6, 7), year 8 pays the remaining 45.25, then nothing.
  ExpectYear(e, "应付利润", 8, 45.25);
  ExpectYear(e, "应付利润", 9, 0);
  ExpectYear(e, "未分配利润", 21, 0);
}

// The cap on payable profit: equity 1000, k = 0.1, 500 available
// (net profit 500 with no statutory reserve) → 100 payable, 400 less the
// discretionary reserve stays undistributed.
TEST(ProfitDistribution, PayableProfitIsCappedByTheCumulativeEquity) {
  TEngineProject e;
  e.SetYears("净利润", {500});
  e.SetYears("提取法定盈余公积金", {0});
  e.SetYears("提取任意盈余公积金", {25});
  e.SetYears("资本金累计", {1000}, 1000);
  e.Set("应付利润比例", 0.1);
  e.FM->CalProfitDistribution();
  ExpectYears(e, "应付利润", {100});
  ExpectYears(e, "未分配利润", {500 - 25 - 100});
}

}  // namespace
}  // namespace ravo::test

namespace ravo::test {
namespace {

// The maintenance base leaves out all construction interest, so the
// maintenance cost does not move with the long-term loan rate (before the
// mend the earlier construction years' interest stayed in it, and the wind
// default's pre-tax project IRR read 11.76 % at 3 % and 11.73 % at 15 %).
// Insurance (charged on the gross value) and the residual value still hold
// the interest, as capitalised interest belongs to the fixed assets.
TEST(CostMaintenance, BaseDoesNotMoveWithTheLoanRate) {
  auto run = [](double loanRate, Extended& interest) {
    TEngineProject e;
    e.Set("长期借款利率", loanRate);
    EXPECT_TRUE(e.Project->CalcManager()->CalcAll(false)) << e.Sink.Last();
    interest = 0;
    for (Extended v : e.Years("建设期利息")) interest += v;
    return e.Years("修理费");
  };
  Extended lowInterest = 0, highInterest = 0;
  const std::vector<Extended> low = run(0.03, lowInterest), high = run(0.15, highInterest);
  ASSERT_GT(highInterest, 3 * lowInterest);  // the rate does change the interest
  ASSERT_EQ(low.size(), high.size());
  for (size_t i = 0; i < low.size(); ++i)
    EXPECT_NEAR(static_cast<double>(low[i]), static_cast<double>(high[i]), 1e-9 * std::fabs(static_cast<double>(low[i])))
        << "year " << i;
}

}  // namespace
}  // namespace ravo::test
