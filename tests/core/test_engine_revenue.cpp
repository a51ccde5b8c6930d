// Output, tariffs, sales revenue and subsidies; VAT, surcharges and income
// tax.  Each test starts from the default project of the template (a 50 MW
// wind farm, 2 construction + 20 operation years unless a test changes the
// periods), sets the inputs of the routine under test in memory and calls
// the routine directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace ravo::test {
namespace {

constexpr double kRel = 1e-12;

void ExpectValue(Extended got, double expected, const std::string& what) {
  EXPECT_NEAR(static_cast<double>(got), expected, kRel * std::max(1.0, std::fabs(expected))) << what;
}

void ExpectYears(const TEngineProject& e, const char* name, const std::vector<double>& expected) {
  for (size_t i = 0; i < expected.size(); ++i)
    ExpectValue(e.Y(name, static_cast<int>(i)), expected[i], std::string(name) + ", year index " + std::to_string(i));
}

void ExpectScalar(const TEngineProject& e, const char* name, double expected) { ExpectValue(e.V(name), expected, name); }

/// Every year of `name` equals `value`.
void ExpectAllYears(const TEngineProject& e, const char* name, double value) {
  ASSERT_GT(e.P(name).ValueCount(), 0) << name;
  ExpectYears(e, name, std::vector<double>(e.P(name).ValueCount(), value));
}

/// Writes a whole per-year list.
void SetList(TEngineProject& e, const char* name, const std::vector<double>& values) {
  TParameter& p = e.P(name);
  ASSERT_EQ(static_cast<int>(values.size()), p.ValueCount()) << name;
  for (int i = 0; i < p.ValueCount(); ++i) p.SetParamValues(i, values[i]);
}

constexpr double kVat = 0.13;  // the template's VAT rate

// ===========================================================================
// Output

TEST(RevenueOutput, FromFullLoadHoursScaledByProductionAndReduction) {
  TEngineProject e;
  e.SetYears("投产率", {0, 0.45}, 1);
  e.SetYears("折减后发电系数", {1, 1, 0.9}, 0.95);
  e.Set("年上网电量2", 123);
  e.FM->CalNetElec();
  // 50 000 kW · 2 000 h = 1e8 kWh at full production.
  ExpectYears(e, "年上网电量", {0, 1e8 * 0.45, 1e8 * 0.9, 1e8 * 0.95});
  ExpectValue(e.Y("年上网电量", 21), 1e8 * 0.95, "last year");
  // The average output of the break-even point is capacity · hours,
  // whatever the reduction.
  ExpectScalar(e, "年上网电量2", 1e8);
}

TEST(RevenueOutput, EnteredOutputIsCopiedAndAveragedOverTheOperationYears) {
  TEngineProject e;
  e.Set("上网电量计算方式", 1);
  e.SetPeriods(2, 3);
  e.SetYears("上网电量（输入）", {5, 7, 100, 200, 330});
  e.SetYears("投产率", {1, 1, 1, 1, 1});  // ignored for entered output
  e.FM->CalNetElec();
  ExpectYears(e, "年上网电量", {5, 7, 100, 200, 330});
  // (100 + 200 + 330) / 3: the construction-year output is left out.
  ExpectScalar(e, "年上网电量2", 210);
}

TEST(RevenueOutput, EnteredOutputWithoutOperationYearsAveragesToZero) {
  TEngineProject e;
  e.Set("上网电量计算方式", 1);
  e.SetPeriods(2, 0);
  e.SetYears("上网电量（输入）", {5, 7});
  e.Set("年上网电量2", 123);
  e.FM->CalNetElec();
  ExpectYears(e, "年上网电量", {5, 7});
  ExpectScalar(e, "年上网电量2", 0);
}

// Curtailment and degradation worked into the coefficient.  50 000 kW ·
// 2 000 h = 1e8 kWh a year at full production; construction years 0 and 1
// (production 0 and 0.45), operation year k at index k + 1.
TEST(RevenueOutput, CurtailmentAndDegradationMakeTheCoefficient) {
  TEngineProject e;
  e.SetYears("投产率", {0, 0.45}, 1);
  e.SetYears("折减后发电系数", {}, 0.5);  // overwritten: the named inputs are used
  e.Set("发电折减计算方式", 1);
  e.Set("首年衰减率", 0.01);
  e.Set("逐年衰减率", 0.004);
  e.Set("限电率各年是否相同", 1);
  e.SetYears("限电率各年不同", {0, 0, 0.05, 0, 0, 0.1}, 0);
  e.FM->CalNetElec();
  // Index 1 (construction, 45 %): first-year degradation only.
  ExpectValue(e.Y("发电量（折减前）", 1), 4.5e7, "gross, index 1");
  ExpectValue(e.Y("年上网电量", 1), 4.5e7 * 0.99, "net, index 1");
  // Index 2, a curtailed first operation year: 1e8 · 0.99 · 0.95.
  ExpectValue(e.Y("折减后发电系数", 2), 0.9405, "coefficient, index 2");
  ExpectValue(e.Y("年上网电量", 2), 9.405e7, "net, index 2");
  ExpectValue(e.Y("衰减损失电量", 2), 1e6, "degradation loss, index 2");
  ExpectValue(e.Y("限电损失电量", 2), 4.95e6, "curtailment loss, index 2");
  // Index 4, a degraded third operation year without curtailment:
  // 1 − 0.01 − 2 · 0.004 = 0.982.
  ExpectValue(e.Y("年上网电量", 4), 9.82e7, "net, index 4");
  ExpectValue(e.Y("限电损失电量", 4), 0, "curtailment loss, index 4");
  // Index 5, both: 1e8 · (1 − 0.01 − 3 · 0.004) · 0.9 = 8.802e7.
  ExpectValue(e.Y("年上网电量", 5), 8.802e7, "net, index 5");
  ExpectValue(e.Y("衰减损失电量", 5) + e.Y("限电损失电量", 5) + e.Y("年上网电量", 5), 1e8, "losses add up, index 5");
  // The last year (operation year 20): 1 − 0.01 − 19 · 0.004 = 0.914.
  ExpectValue(e.Y("年上网电量", 21), 9.14e7, "net, last year");
  ExpectScalar(e, "年上网电量2", 1e8);
}

TEST(RevenueOutput, DeductionsOfOneRateForAllYearsAndTheirLimits) {
  TEngineProject e;
  e.SetYears("投产率", {0, 0}, 1);
  e.Set("发电折减计算方式", 1);
  e.Set("限电率各年相同", 0.08);
  e.SetYears("限电率各年不同", {}, 0.5);  // not in use
  e.Set("逐年衰减率", 0.3);                // degraded to nothing by operation year 5
  e.FM->CalNetElec();
  ExpectValue(e.Y("年上网电量", 2), 9.2e7, "first operation year: curtailment only");
  ExpectValue(e.Y("年上网电量", 4), 1e8 * (1 - 0.6) * 0.92, "third operation year");
  ExpectValue(e.Y("年上网电量", 6), 0, "fifth operation year: 1 − 1.2 counts as 0");
  ExpectValue(e.Y("衰减损失电量", 6), 1e8, "all of it lost to degradation");
}

TEST(RevenueOutput, EnteredCoefficientAndEnteredOutputIgnoreTheNamedDeductions) {
  TEngineProject e;
  e.SetYears("投产率", {0, 0}, 1);
  e.SetYears("折减后发电系数", {}, 0.9);
  e.Set("限电率各年相同", 0.2);
  e.Set("首年衰减率", 0.1);
  e.FM->CalNetElec();  // "发电折减计算方式" 0: the coefficient as entered
  ExpectValue(e.Y("年上网电量", 3), 9e7, "entered coefficient");
  ExpectValue(e.Y("折减后发电系数", 3), 0.9, "coefficient kept");
  ExpectValue(e.Y("发电量（折减前）", 3), 1e8, "gross");
  ExpectValue(e.Y("限电损失电量", 3), 0, "no named curtailment");
  e.Set("发电折减计算方式", 1);
  e.Set("上网电量计算方式", 1);
  e.SetYears("上网电量（输入）", {}, 5e7);
  e.FM->CalNetElec();
  ExpectValue(e.Y("年上网电量", 3), 5e7, "entered output reaches the grid as entered");
  ExpectValue(e.Y("发电量（折减前）", 3), 5e7, "gross of entered output");
}

// ===========================================================================
// Wind tariff

struct TTariffCase {
  const char* Label;
  std::function<void(TEngineProject&)> Setup;
  std::vector<double> Expected;  // tariff incl. VAT by year index; the last value repeats to year 21
};

TEST(RevenueTariff, EnteredTariffsOfAWindProject) {
  auto twoStage = [](double h1, std::vector<Extended> production) {
    return [h1, production](TEngineProject& e) {
      e.Set("两阶段电价", 1);
      e.Set("第一阶段小时数", h1);
      e.Set("第一阶段电价", 0.6);
      e.Set("第二阶段电价", 0.4);
      e.Set("年有效利用小时数", 2000);
      TParameter& p = e.P("投产率");
      for (int i = 0; i < p.ValueCount(); ++i)
        p.SetParamValues(i, i < static_cast<int>(production.size()) ? production[i] : production.back());
    };
  };
  std::vector<double> stageAt15(22, 0.6), blendAt16(22, 0.6), negative(22, 0.4);
  // Full production from year index 2: the cumulative hours reach exactly
  // 30 000 at index 16 (15th operation year), still the first stage; index
  // 17 blends with weight 0 on the first tariff, i.e. 0.4.
  for (int i = 17; i < 22; ++i) stageAt15[i] = 0.4;
  // Half a year at index 1, then full years: 29 000 h after index 15 and
  // 31 000 h after index 16, so index 16 gets (1000·0.6 + 1000·0.4) / 2000.
  blendAt16[16] = 0.5;
  for (int i = 17; i < 22; ++i) blendAt16[i] = 0.4;
  // A negative first stage counts as none: index 0 runs no hours and stays
  // at the first tariff, the first hours run at index 1 are second stage.
  negative[0] = 0.6;

  const std::vector<TTariffCase> cases = {
      {"one tariff, construction years included", [](TEngineProject& e) { e.Set("电价各年相同输入值", 0.55); }, {0.55}},
      {"a tariff per year",
       [](TEngineProject& e) {
         e.Set("电价各年是否相同", 1);
         e.SetYears("电价各年不同输入值", {0.1, 0.2, 0.61, 0.62}, 0.5);
       },
       {0.1, 0.2, 0.61, 0.62, 0.5}},
      {"two stages, boundary year still first stage", twoStage(30000, {0, 0, 1}), stageAt15},
      {"two stages, crossing inside a year", twoStage(30000, {0, 0.5, 1}), blendAt16},
      {"two stages, first stage never used up", twoStage(1e6, {0, 0.5, 1}), {0.6}},
      {"two stages, negative first stage", twoStage(-100, {0, 0.5, 1}), negative},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    TEngineProject e;
    c.Setup(e);
    e.FM->CalElecPrice();
    std::vector<double> expected = c.Expected;
    expected.resize(22, c.Expected.back());
    ExpectYears(e, "电价（含增值税）", expected);
    for (double& p : expected) p /= 1 + kVat;
    ExpectYears(e, "电价（不含增值税）", expected);
    EXPECT_FALSE(e.FM->StopRequested());
    EXPECT_TRUE(e.Sink.Messages.empty());
  }
}

TEST(RevenueTariff, TwoStageScheduleIsClearedWhenTheOptionIsOff) {
  TEngineProject e;
  e.SetYears("两阶段各年电价", {}, 0.6);
  e.FM->CalElecPrice();
  ExpectAllYears(e, "两阶段各年电价", 0);
  ExpectAllYears(e, "电价（含增值税）", 0.6);
}

TEST(RevenueTariff, UnknownMethodWritesNothing) {
  TEngineProject e;
  e.Set("电价输入方式", 4);
  e.SetYears("电价（含增值税）", {}, 0.77);
  e.FM->CalElecPrice();
  ExpectAllYears(e, "电价（含增值税）", 0.77);
  EXPECT_FALSE(e.FM->StopRequested());
}

// ===========================================================================
// Market pricing and green certificates

// 80 % of the output at the mechanism price 0.35 for two years from the
// first operation year (indices 2 and 3; the construction years before
// them too), the rest and every later year at the market price 0.25.
void AskForMarketPricing(TEngineProject& e) {
  e.Set("电价输入方式", 3);
  e.Set("机制电价计算方式", 0);
  e.Set("机制电量比例各年相同", 0.8);
  e.Set("机制电价（含增值税）", 0.35);
  e.Set("机制电价执行年限", 2);
  e.Set("市场电价各年相同（含增值税）", 0.25);
  e.SetYears("投产率", {0, 0.45}, 1);
  e.SetYears("折减后发电系数", {}, 1);
  e.FM->CalNetElec();
}

TEST(RevenueMarket, MechanismPriceDuringItsTermMarketPriceAfter) {
  for (TProjectType type : {ptWindPower, ptPv}) {
    SCOPED_TRACE(type == ptPv ? "pv" : "wind");
    TEngineProject e(psSole, type);
    e.Set("年有效利用小时数", 2000);
    AskForMarketPricing(e);
    if (type == ptPv)
      e.FM->CalPvElecPrice();
    else
      e.FM->CalElecPrice();
    // Under the mechanism: 0.8 · 0.35 + 0.2 · 0.25 = 0.33; after it 0.25.
    ExpectYears(e, "电价（含增值税）", {0.33, 0.33, 0.33, 0.33, 0.25, 0.25});
    ExpectValue(e.Y("电价（含增值税）", 21), 0.25, "last year");
    ExpectYears(e, "机制电量", {0, 0.8 * 4.5e7, 0.8e8, 0.8e8, 0, 0});
    e.FM->CalGreenCertificateIncome();
    e.FM->CalSaleIncome();
    // 1e8 kWh · 0.33 / 1.13 / 10 000 in the second operation year (index
    // 3), 1e8 · 0.25 / 1.13 / 10 000 in the third.
    ExpectValue(e.Y("售电收入", 3), 1e4 * 0.33 / 1.13, "sales under the mechanism");
    ExpectValue(e.Y("售电收入", 4), 1e4 * 0.25 / 1.13, "sales after the term");
  }
}

TEST(RevenueMarket, MarketPricePerYearAndMechanismSharePerYear) {
  TEngineProject e;
  AskForMarketPricing(e);
  e.Set("市场电价各年是否相同", 1);
  e.SetYears("市场电价各年不同（含增值税）", {0, 0, 0.3, 0.2}, 0.22);
  e.Set("机制电量比例各年是否相同", 1);
  e.SetYears("机制电量比例各年不同", {0, 0, 0.5, 1}, 0.9);
  e.FM->CalElecPrice();
  // 0.5 · 0.35 + 0.5 · 0.3; 1 · 0.35; after the term the market price.
  ExpectYears(e, "电价（含增值税）", {0, 0, 0.325, 0.35, 0.22});
  ExpectValue(e.Y("电价（不含增值税）", 2), 0.325 / 1.13, "tariff without VAT");
}

TEST(RevenueMarket, GreenCertificatesAreSalesWithVatButNoTariff) {
  TEngineProject e;
  e.SetYears("投产率", {0, 0}, 1);
  e.SetYears("折减后发电系数", {}, 1);
  e.Set("绿证价格各年相同", 50);
  e.Set("绿证比例各年相同", 0.5);
  e.FM->CalNetElec();
  e.FM->CalElecPrice();
  e.FM->CalGreenCertificateIncome();
  e.FM->CalSaleIncome();
  // 1e8 kWh = 100 000 MWh; half certified at 50 元/MWh = 2.5e6 元 = 250 万元.
  ExpectValue(e.Y("绿证收入", 2), 250, "green certificates");
  const double electricity = 1e4 * 0.6 / 1.13;
  ExpectValue(e.Y("销售收入", 2), electricity + 250, "sales");
  ExpectValue(e.Y("增值税销项税额", 2), 0.13 * (electricity + 250), "output VAT");
  e.Set("绿证各年是否相同", 1);
  e.SetYears("绿证价格各年不同", {0, 0, 0, 40}, 40);
  e.SetYears("绿证比例各年不同", {0, 0, 0, 0.25}, 0.25);
  e.FM->CalGreenCertificateIncome();
  ExpectValue(e.Y("绿证收入", 2), 0, "per year: none certified");
  ExpectValue(e.Y("绿证收入", 3), 100, "per year: 25 000 MWh at 40 元");
  // The average tariff leaves the certificates out.
  e.FM->CalSaleIncome();
  e.FM->CalAvgElecPrice();
  ExpectScalar(e, "经营期平均电价（含增值税）", 0.6);
}

// ===========================================================================
// Photovoltaic tariff

TEST(RevenuePvTariff, DistributedAndCentralisedSystems) {
  // Template PV data: local tariff 0.8, coal benchmark 0.4, 70 % self-consumed,
  // 30 % to the grid; time of use 150/450/450/150 h at 1.2/1.0/0.65/0.3.
  auto distributed = [](int gridMode, int policy) {
    return [gridMode, policy](TEngineProject& e) {
      e.Set("并网光伏发电系统类别", 1);
      e.Set("并网模式", gridMode);
      e.Set("电价政策", policy);
      e.Set("年有效利用小时数", 1200);
    };
  };
  // (150·1.2 + 450·1.0 + 450·0.65 + 150·0.3) / 1200 = 967.5 / 1200 = 0.80625
  const double touBlend = 0.4 * 0.3 + 0.7 * (967.5 / 1200);
  const std::vector<TTariffCase> cases = {
      {"self-consumption, uniform local tariff", distributed(0, 0), {0.4 * 0.3 + 0.7 * 0.8}},
      {"self-consumption, time of use", distributed(0, 1), {touBlend}},
      // With output entered per year the full-load hours may be 0: the
      // average is taken over the time-of-use hours (1200 h as well).
      {"time of use without full-load hours",
       [&](TEngineProject& e) {
         distributed(0, 1)(e);
         e.Set("年有效利用小时数", 0);
       },
       {touBlend}},
      {"time of use without any hours",
       [&](TEngineProject& e) {
         distributed(0, 1)(e);
         e.Set("年有效利用小时数", 0);
         for (const char* h : {"尖峰小时数", "高峰小时数", "平段小时数", "低谷小时数"}) e.Set(h, 0);
       },
       {0.4 * 0.3}},
      {"all to the grid at the coal benchmark", distributed(1, 1), {0.4}},
      {"centralised, one tariff", [](TEngineProject& e) { e.Set("电价各年相同输入值", 0.95); }, {0.95}},
      // No two-stage option for photovoltaic plants.
      {"centralised, tariff per year, two-stage switch ignored",
       [](TEngineProject& e) {
         e.Set("两阶段电价", 1);
         e.Set("电价各年是否相同", 1);
         e.SetYears("电价各年不同输入值", {0.9, 0.85}, 0.8);
       },
       {0.9, 0.85, 0.8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    TEngineProject e(psSole, ptPv);
    c.Setup(e);
    e.FM->CalPvElecPrice();
    std::vector<double> expected = c.Expected;
    expected.resize(22, c.Expected.back());
    ExpectYears(e, "电价（含增值税）", expected);
    for (double& p : expected) p /= 1 + kVat;
    ExpectYears(e, "电价（不含增值税）", expected);
  }
}

// ===========================================================================
// Sales revenue and average tariff

TEST(RevenueSales, RevenueOutputVatAndRunningTotal) {
  TEngineProject e;
  e.SetPeriods(1, 3);
  e.SetYears("电价（不含增值税）", {0.5, 0.5, 0.6, 0.6});
  e.SetYears("年上网电量", {0, 1e7, 2e7, 2e7});
  e.SetYears("其他收入", {1, 0, 10, 0});
  e.SetYears("销售收入累计", {}, 999);  // recomputed, not added to
  e.FM->CalSaleIncome();
  // 0.5 元/kWh · 1e7 kWh / 10000 = 500 万元; 0.6 · 2e7 / 10000 = 1200.
  ExpectYears(e, "售电收入", {0, 500, 1200, 1200});
  ExpectYears(e, "销售收入", {1, 500, 1210, 1200});
  ExpectYears(e, "增值税销项税额", {0.13 * 1, 0.13 * 500, 0.13 * 1210, 0.13 * 1200});
  ExpectYears(e, "销售收入累计", {1, 501, 1711, 2911});
}

// The entered tariff applies to construction years too; revenue there is 0
// only because nothing is delivered yet.
TEST(RevenueSales, DefaultWindFarmFromOutputToAverageTariff) {
  TEngineProject e;
  e.SetYears("投产率", {0, 0.45}, 1);
  e.FM->CalNetElec();
  e.FM->CalElecPrice();
  e.FM->CalSaleIncome();
  e.FM->CalAvgElecPrice();
  ExpectValue(e.Y("电价（含增值税）", 0), 0.6, "tariff of year 0");
  // 0.6 / 1.13 元/kWh · 4.5e7 kWh / 10000; full years 1e8 kWh.
  ExpectYears(e, "售电收入", {0, 0.6 / 1.13 * 4500, 0.6 / 1.13 * 10000});
  ExpectScalar(e, "经营期平均电价（不含增值税）", 0.6 / 1.13);
  ExpectScalar(e, "经营期平均电价（含增值税）", 0.6);
}

TEST(RevenueAverage, OperationYearsOnlyOtherIncomeIncluded) {
  TEngineProject e;
  e.SetPeriods(1, 3);
  // The construction year's revenue and output are left out.
  e.SetYears("销售收入", {50, 500, 1210, 1200});  // 1210 holds 10 of other income
  e.SetYears("年上网电量", {1e6, 1e7, 2e7, 2e7});
  e.FM->CalAvgElecPrice();
  // 2910 万元 · 10000 / 5e7 kWh = 0.582 元/kWh; · 1.13 = 0.65766.
  ExpectScalar(e, "经营期平均电价（不含增值税）", 0.582);
  ExpectScalar(e, "经营期平均电价（含增值税）", 0.582 * 1.13);
}

TEST(RevenueAverage, NoOutputInTheOperationYearsGivesZero) {
  TEngineProject e;
  e.SetPeriods(1, 3);
  e.SetYears("销售收入", {0, 10, 10, 10});  // other income only
  e.SetYears("年上网电量", {1e6});
  e.Set("经营期平均电价（不含增值税）", 9);
  e.Set("经营期平均电价（含增值税）", 9);
  e.FM->CalAvgElecPrice();
  ExpectScalar(e, "经营期平均电价（不含增值税）", 0);
  ExpectScalar(e, "经营期平均电价（含增值税）", 0);
  EXPECT_TRUE(std::isfinite(static_cast<double>(e.V("经营期平均电价（含增值税）"))));
}

// ===========================================================================
// CDM income and tariff subsidies

TEST(RevenueCdm, IncomeOnlyForACdmProject) {
  for (int cdm : {1, 0}) {
    SCOPED_TRACE(cdm);
    TEngineProject e;
    e.Set("CDM项目", cdm);
    e.Set("CER价格（欧元）", 8);
    e.Set("汇率", 7.8);
    e.Set("排放因子", 0.8);
    e.SetYears("年上网电量", {0, 4.5e7}, 1e8);
    e.SetYears("CDM收益", {}, 5);
    e.FM->CalCDMIncome();
    // 8 € · 7.8 元/€ · 0.8 t/MWh · 1e5 MWh / 10000 = 499.2 万元.
    if (cdm)
      ExpectYears(e, "CDM收益", {0, 499.2 * 0.45, 499.2});
    else
      ExpectAllYears(e, "CDM收益", 0);
  }
}

struct TSubsidyCase {
  const char* Label;
  std::function<void(TEngineProject&)> Setup;
  double TaxableRate;  // 元/kWh incl. VAT in year indexes 1 and 2
  double ExemptRate;
};

TEST(RevenueSubsidy, ItemsCountedUpToTheNumberEntered) {
  auto sameItems = [](const char* count, Extended k, std::vector<const char*> names) {
    return [=](TEngineProject& e) {
      e.Set(count, k);
      Extended v = 0.01;
      for (const char* n : names) {
        e.Set(n, v);
        v *= 2;  // 0.01, 0.02, 0.04, 0.08, 0.16: every subset has its own sum
      }
    };
  };
  const std::vector<const char*> taxSame = {"电价补贴1各年相同（应税）", "电价补贴2各年相同（应税）",
                                            "电价补贴3各年相同（应税）", "电价补贴4各年相同（应税）",
                                            "电价补贴5各年相同（应税）"};
  const std::vector<const char*> freeSame = {"电价补贴1各年相同（免税）", "电价补贴2各年相同（免税）",
                                             "电价补贴3各年相同（免税）", "电价补贴4各年相同（免税）",
                                             "电价补贴5各年相同（免税）"};
  const std::vector<TSubsidyCase> cases = {
      {"two of five taxable items", sameItems("电价补贴项（应税）", 2, taxSame), 0.03, 0},
      {"all five exempt items", sameItems("电价补贴项（免税）", 5, freeSame), 0, 0.31},
      {"count 4.5 rounds to 4", sameItems("电价补贴项（应税）", 4.5, taxSame), 0.15, 0},
      {"count 2.5 rounds to 2", sameItems("电价补贴项（免税）", 2.5, freeSame), 0, 0.03},
      {"count 5.5 rounds to 6: no item", sameItems("电价补贴项（应税）", 5.5, taxSame), 0, 0},
      {"count 0: no item", sameItems("电价补贴项（免税）", 0, freeSame), 0, 0},
      {"negative count: no item", sameItems("电价补贴项（应税）", -3, taxSame), 0, 0},
      {"per-year taxable items",
       [](TEngineProject& e) {
         e.Set("电价补贴项（应税）", 2);
         e.Set("电价补贴输入方式（应税）", 1);
         e.Set("电价补贴1各年相同（应税）", 0.5);  // not read with per-year values
         e.SetYears("电价补贴1各年不同（应税）", {0, 0.05, 0.05}, 0.01);
         e.SetYears("电价补贴2各年不同（应税）", {0, 0.02, 0.02}, 0.01);
         e.SetYears("电价补贴3各年不同（应税）", {0, 0.3, 0.3}, 0.3);
       },
       0.07, 0},
      {"per-year exempt items",
       [](TEngineProject& e) {
         e.Set("电价补贴项（免税）", 3);
         e.Set("电价补贴输入方式（免税）", 1);
         e.SetYears("电价补贴1各年不同（免税）", {0, 0.01, 0.01}, 0.02);
         e.SetYears("电价补贴3各年不同（免税）", {0, 0.04, 0.04}, 0.02);
         e.SetYears("电价补贴4各年不同（免税）", {0, 0.3, 0.3}, 0.3);
       },
       0, 0.05},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    TEngineProject e;
    for (const char* n : taxSame) e.Set(n, 0);
    for (const char* n : freeSame) e.Set(n, 0);
    e.SetYears("年上网电量", {0, 4.5e7}, 1e8);
    e.SetYears("电价补贴收入（应税）", {}, 9);
    e.SetYears("电价补贴收入（免税）", {}, 9);
    c.Setup(e);
    e.FM->CalElecSubsidyIncomeTax();
    // 1e8 kWh · s / 1.13 / 10000 万元 in year index 2; nothing without output.
    // Year index 1 has the same rate at 45 % of the output; year 0 no output.
    const double taxable = 1e8 * c.TaxableRate / 1.13 / 10000, exempt = 1e8 * c.ExemptRate / 1.13 / 10000;
    ExpectYears(e, "电价补贴收入（应税）", {0, 0.45 * taxable, taxable});
    ExpectYears(e, "电价补贴收入（免税）", {0, 0.45 * exempt, exempt});
  }
}

// Each input carries its own power of ten, so a missing or doubled term shows.
TEST(RevenueSubsidy, SumsOfTheSubsidyKinds) {
  TEngineProject e;
  e.SetPeriods(1, 2);
  e.SetYears("电价补贴收入（免税）", {1, 2, 3});
  e.SetYears("电价补贴收入（应税）", {10, 20, 30});
  e.SetYears("CDM收益", {100, 200, 300});
  e.SetYears("补贴收入（万元）", {1000, 2000, 3000});
  e.SetYears("增值税即征即退", {10000, 20000, 30000});
  e.FM->CalElecSubsidyIncome();
  e.FM->CalSubsidyIncomeNoTax();
  e.FM->CalSubsidyIncomePayable();
  e.FM->CalSubsidyIncome();
  ExpectYears(e, "电价补贴收入", {111, 222, 333});
  ExpectYears(e, "免税补贴收入", {1001, 2002, 3003});
  ExpectYears(e, "应税补贴收入", {10110, 20220, 30330});
  ExpectYears(e, "补贴收入", {11111, 22222, 33333});
}

// ===========================================================================
// VAT

TEST(TaxVat, DeductibleInputVatOfCostsAndInvestment) {
  TEngineProject e;
  e.SetPeriods(1, 2);
  e.SetYears("材料费进项税额", {0, 1, 2});
  e.SetYears("修理费进项税额", {0, 10, 20});
  e.SetYears("建设投资中可抵扣增值税", {100, 50, 0});
  e.FM->CalDeductibleVAT();
  ExpectYears(e, "总成本费用进项税额", {0, 11, 22});
  ExpectYears(e, "增值税可抵扣税额", {100, 61, 22});
}

// Input VAT of 100 in the construction year is carried, deducted from the
// output VAT of the following years, and comes back to the project as the
// fixed-asset VAT deduction in the years it is deducted.
TEST(TaxVat, CarryForwardSurchargesRefundAndFixedAssetDeduction) {
  TEngineProject e;
  e.SetPeriods(1, 4);
  e.Set("城市维护建设税率", 0.05);
  e.Set("教育费附加费率", 0.03);
  e.Set("增值税即征即退50%", 1);
  e.Set("建设起始年", 2025);
  e.SetYears("总成本费用进项税额", {0, 0, 5, 5, 10});
  e.SetYears("增值税可抵扣税额", {100, 0, 5, 5, 10});
  e.SetYears("增值税销项税额", {0, 60, 60, 60, 4});
  // Twice: the carry-forward starts afresh on every call.
  e.FM->CalVAT();
  e.FM->CalVAT();
  // Year 0: 100 available, none used, 100 carried.  Year 1: 60 of it used,
  // 40 carried.  Year 2: 40 + 5 used against 60, 15 payable.  Year 3: 5 used,
  // 55 payable.  Year 4: 10 available against 4, 6 carried.
  ExpectYears(e, "增值税进项税额", {0, 60, 45, 5, 4});
  ExpectYears(e, "应纳增值税额", {0, 0, 15, 55, 0});
  ExpectYears(e, "应交增值税", {-100, -40, 0, 0, -6});
  // Deducted beyond the operating input VAT: 60 − 0, 45 − 5, then nothing;
  // 100 in all, the whole investment VAT.  Year 4 deducts less than its
  // operating input VAT (4 − 10): no negative deduction.
  ExpectYears(e, "固定资产增值税抵扣", {0, 60, 40, 0, 0});
  ExpectYears(e, "城市维护建设税", {0, 0, 0.75, 2.75, 0});
  ExpectYears(e, "教育费附加", {0, 0, 0.45, 1.65, 0});
  ExpectYears(e, "销售税金附加", {0, 0, 1.2, 4.4, 0});
  ExpectYears(e, "销售税金附加累计", {0, 0, 1.2, 5.6, 5.6});
  // Half refunded (from 2015 on); surcharges stay on the full amount.
  ExpectYears(e, "增值税即征即退", {0, 0, 7.5, 27.5, 0});
  ExpectYears(e, "增值税", {0, 0, 7.5, 27.5, 0});
}

TEST(TaxVat, HalfRefundFromCalendarYear2015WhenGranted) {
  struct TCase {
    const char* Label;
    double Flag;
    double StartYear;
    std::vector<double> Borne;  // VAT payable 10 in each of years 0..3
  };
  const std::vector<TCase> cases = {
      {"start 2013: years 2013 and 2014 without refund", 1, 2013, {10, 10, 5, 5}},
      {"start 2015: refund from year 0", 1, 2015, {5, 5, 5, 5}},
      {"not granted", 0, 2013, {10, 10, 10, 10}},
      {"flag other than 1", 0.5, 2020, {10, 10, 10, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    TEngineProject e;
    e.SetPeriods(1, 3);
    e.Set("增值税即征即退50%", c.Flag);
    e.Set("建设起始年", c.StartYear);
    e.SetYears("增值税可抵扣税额", {}, 0);
    e.SetYears("增值税销项税额", {}, 10);
    e.FM->CalVAT();
    ExpectYears(e, "应纳增值税额", {10, 10, 10, 10});
    ExpectYears(e, "增值税", c.Borne);
    std::vector<double> refund;
    for (double b : c.Borne) refund.push_back(10 - b);
    ExpectYears(e, "增值税即征即退", refund);
  }
}

// ===========================================================================
// Income-tax rate

struct TRateCase {
  const char* Label;
  std::vector<double> Revenue;  // 10 years: 2 construction + 8 operation
  std::function<void(TEngineProject&)> Setup;
  std::vector<double> Rate;
};

TEST(TaxIncomeTaxRate, ExemptionAndHalfRateFromTheFirstYearWithRevenue) {
  const double b = 0.25, h = 0.125;
  auto none = [](TEngineProject&) {};
  const std::vector<TRateCase> cases = {
      // 3 exempt and 3 half-rate years (template defaults).
      {"revenue from the first operation year", {0, 0, 1, 1, 1, 1, 1, 1, 1, 1}, none, {0, 0, 0, 0, 0, h, h, h, b, b}},
      // Revenue in the second construction year starts the window there:
      // three exempt years, not two.
      {"revenue from a construction year", {0, 1, 1, 1, 1, 1, 1, 1, 1, 1}, none, {0, 0, 0, 0, h, h, h, b, b, b}},
      {"revenue from year 0", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, none, {0, 0, 0, h, h, h, b, b, b, b}},
      // A year without revenue pays nothing and does not restart the window.
      {"a year without revenue inside the window",
       {0, 0, 1, 1, 1, 1, 0, 1, 1, 1},
       none,
       {0, 0, 0, 0, 0, h, 0, h, b, b}},
      {"negative revenue counts as none", {0, -5, 1, 1, 1, 1, 1, 1, 1, 1}, none, {0, 0, 0, 0, 0, h, h, h, b, b}},
      {"no revenue at all", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, none, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"no preferential policy",
       {0, 1, 1, 1, 1, 1, 0, 1, 1, 1},
       [](TEngineProject& e) { e.Set("所得税优惠政策", 0); },
       {0, b, b, b, b, b, 0, b, b, b}},
      {"rates per year, halved in the half-rate years",
       {0, 0, 1, 1, 1, 1, 1, 1, 1, 1},
       [](TEngineProject& e) {
         e.Set("所得税率输入方式", 1);
         e.SetYears("所得税率各年不同", {0.3, 0.3, 0.3, 0.3, 0.3, 0.2, 0.16, 0.12, 0.15, 0.1});
         e.Set("所得税减半年限", 2);
       },
       {0, 0, 0, 0, 0, 0.1, 0.08, 0.12, 0.15, 0.1}},
      // Year counts are rounded, halves to even: 2.5 exempt years are 2.
      {"fractional exemption", {0, 0, 1, 1, 1, 1, 1, 1, 1, 1}, [](TEngineProject& e) { e.Set("所得税免除年限", 2.5); },
       {0, 0, 0, 0, h, h, h, b, b, b}},
      {"negative counts are none",
       {0, 0, 1, 1, 1, 1, 1, 1, 1, 1},
       [](TEngineProject& e) {
         e.Set("所得税免除年限", -2);
         e.Set("所得税减半年限", -1);
       },
       {0, 0, b, b, b, b, b, b, b, b}},
      {"exemption longer than the period",
       {0, 0, 1, 1, 1, 1, 1, 1, 1, 1},
       [](TEngineProject& e) { e.Set("所得税免除年限", 1e12); },
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"half rate longer than the period",
       {0, 0, 1, 1, 1, 1, 1, 1, 1, 1},
       [](TEngineProject& e) { e.Set("所得税减半年限", 1e12); },
       {0, 0, 0, 0, 0, h, h, h, h, h}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    TEngineProject e;
    e.SetPeriods(2, 8);
    SetList(e, "销售收入", c.Revenue);
    e.SetYears("所得税率", {}, 9);
    c.Setup(e);
    e.FM->CalIncomeTaxRate();
    ExpectYears(e, "所得税率", c.Rate);
  }
}

// ===========================================================================
// Income tax

struct TIncomeTaxCase {
  const char* Label;
  std::vector<double> Profit;  // 10 years
  std::vector<double> Offset;
  std::vector<double> Taxable;
};

TEST(TaxIncomeTax, LossesOfTheFivePrecedingYearsOldestFirst) {
  const std::vector<TIncomeTaxCase> cases = {
      // Year 4 offsets 50 from year 2, then 10 from year 3; the 20 left of
      // year 3 is offset in year 8, its last year.
      {"two losses, the second used up in its last year",
       {0, 0, -50, -30, 60, 0, 0, 0, 100, 0},
       {0, 0, 0, 0, 60, 0, 0, 0, 20, 0},
       {0, 0, 0, 0, 0, 0, 0, 0, 80, 0}},
      // In year 9 the loss of year 3 has expired.
      {"a loss older than five years",
       {0, 0, -50, -30, 60, 0, 0, 0, 0, 100},
       {0, 0, 0, 0, 60, 0, 0, 0, 0, 0},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 100}},
      {"a loss of year 0 in year 5", {-100, 0, 0, 0, 0, 40, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 40, 0, 0, 0, 0},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"a loss of year 0 in year 6", {-100, 0, 0, 0, 0, 0, 40, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {0, 0, 0, 0, 0, 0, 40, 0, 0, 0}},
      // Year 2 takes 10 of year 0 and 15 of year 1; year 3 the 5 left.
      {"a profit spread over two losses",
       {-10, -20, 25, 10, 0, 0, 0, 0, 0, 0},
       {0, 0, 25, 5, 0, 0, 0, 0, 0, 0},
       {0, 0, 0, 5, 0, 0, 0, 0, 0, 0}},
      {"no losses", {0, 5, 10, 10, 10, 10, 10, 10, 10, 10}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {0, 5, 10, 10, 10, 10, 10, 10, 10, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    TEngineProject e;
    e.SetPeriods(2, 8);
    SetList(e, "利润总额", c.Profit);
    e.SetYears("所得税率", {0.25, 0.25, 0, 0.125, 0.125, 0.25, 0.25, 0.25, 0.25, 0.25});
    e.FM->CalIncomeTax();
    ExpectYears(e, "弥补以前年度亏损", c.Offset);
    ExpectYears(e, "应纳所得税额", c.Taxable);
    std::vector<double> tax;
    for (int i = 0; i < 10; ++i) tax.push_back(static_cast<double>(e.Y("所得税率", i)) * c.Taxable[i]);
    ExpectYears(e, "所得税", tax);
  }
}

}  // namespace
}  // namespace ravo::test
