// Replacement investment (capitalised and expensed) and storage built with
// the plant.  Each test calculates the default wind project (2 construction
// + 20 operation years, 50 000 kW, production 0 / 45 % / 100 %) once as it
// is and once with the new inputs, and checks the differences against
// figures worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace ravo::test {
namespace {

constexpr int kYears = 22;
constexpr double kTol = 1e-9;

/// Every year of the named results of a calculated project.
using TRun = std::map<std::string, std::vector<double>>;

TRun Calculate(TEngineProject& e, std::initializer_list<const char*> names) {
  EXPECT_TRUE(e.Project->CalcManager()->CalcAll(false)) << e.Sink.Last();
  TRun r;
  for (const char* n : names)
    for (int i = 0; i < kYears; ++i) r[n].push_back(static_cast<double>(e.Y(n, i)));
  return r;
}

const std::initializer_list<const char*> kWatched = {
    "维持运营投资", "维持运营投资（费用化）", "折旧费", "固定资产净值", "固定资产原值", "保险费", "修理费",
    "总成本费用", "财务费用", "利润总额", "所得税", "投资现金流出", "投资活动现金流出", "资本金现金流出",
    "所得税前净现金流量", "年上网电量", "销售收入", "经营成本", "建设期利息", "项目总投资", "在建工程"};

void ExpectBalanced(const TEngineProject& e) {
  for (int i = 0; i < kYears; ++i)
    EXPECT_NEAR(static_cast<double>(e.Y("资产", i)), static_cast<double>(e.Y("负债及所有者权益", i)), 1e-6)
        << "balance sheet, year index " << i;
}

/// The discount factor of year index i at the after-tax project rate (8 %).
double Discount(int i) { return std::pow(1.08, -(i + 1)); }

double DiscountedOutput(const TEngineProject& e) {
  double s = 0;
  for (int i = 0; i < kYears; ++i) s += static_cast<double>(e.Y("年上网电量", i)) * Discount(i);
  return s;
}

// 1 000 万元 of replacement investment in year index 5 (the fourth operation
// year), with 17 years of the calculation period left including its own.
constexpr int kYear = 5;
constexpr double kAmount = 1000;

TEST(ReplacementInvestment, CapitalisedIsDepreciatedOverTheRemainingYears) {
  TEngineProject base, e;
  const TRun before = Calculate(base, kWatched);
  e.SetYears("维持运营投资（金额）", {0, 0, 0, 0, 0, kAmount});
  const TRun after = Calculate(e, kWatched);
  ASSERT_EQ(before.at("财务费用"), after.at("财务费用"));  // no short-term loan moves the interest
  const double perYear = kAmount / 17;  // 58.8235… 万元 in each of the years 5 … 21
  for (int i = 0; i < kYears; ++i) {
    SCOPED_TRACE(i);
    const bool from = i >= kYear;
    auto delta = [&](const char* n) { return after.at(n)[i] - before.at(n)[i]; };
    EXPECT_NEAR(after.at("维持运营投资")[i], i == kYear ? kAmount : 0, kTol);
    EXPECT_EQ(0, after.at("维持运营投资（费用化）")[i]);
    EXPECT_NEAR(delta("折旧费"), from ? perYear : 0, kTol);
    // Net value: 1 000 less the charges so far, 0 at the end of the period.
    EXPECT_NEAR(delta("固定资产净值"), from ? kAmount - perYear * (i - kYear + 1) : 0, 1e-8);
    EXPECT_NEAR(delta("固定资产原值"), from ? kAmount : 0, kTol);
    // Insured at 0.25 % of the gross value; the maintenance base is the plant's.
    EXPECT_NEAR(delta("保险费"), from ? 0.0025 * kAmount : 0, kTol);
    EXPECT_NEAR(delta("修理费"), 0, kTol);
    EXPECT_NEAR(delta("总成本费用"), from ? perYear + 2.5 : 0, 1e-8);
    EXPECT_NEAR(delta("利润总额"), from ? -(perYear + 2.5) : 0, 1e-8);
    // Paid out in its year: the project flow also pays the 2.5 of insurance.
    EXPECT_NEAR(delta("投资现金流出"), (i == kYear ? kAmount : 0) + (from ? 2.5 : 0), 1e-8);
    EXPECT_NEAR(delta("投资活动现金流出"), i == kYear ? kAmount : 0, kTol);
  }
  EXPECT_NEAR(after.at("固定资产净值")[kYears - 1], before.at("固定资产净值")[kYears - 1], 1e-8);
  ExpectBalanced(e);
}

TEST(ReplacementInvestment, ExpensedIsACostOfItsYear) {
  TEngineProject base, e;
  const TRun before = Calculate(base, kWatched);
  const double lcoeInvestmentBefore = static_cast<double>(base.V("平准化度电成本（投资）"));
  e.Set("维持运营投资处理方式", 1);
  e.SetYears("维持运营投资（金额）", {0, 0, 0, 0, 0, kAmount});
  const TRun after = Calculate(e, kWatched);
  ASSERT_EQ(before.at("财务费用"), after.at("财务费用"));
  for (int i = 0; i < kYears; ++i) {
    SCOPED_TRACE(i);
    const double in = i == kYear ? kAmount : 0;
    auto delta = [&](const char* n) { return after.at(n)[i] - before.at(n)[i]; };
    EXPECT_NEAR(after.at("维持运营投资（费用化）")[i], in, kTol);
    EXPECT_NEAR(delta("折旧费"), 0, kTol);
    EXPECT_NEAR(delta("固定资产净值"), 0, kTol);
    EXPECT_NEAR(delta("保险费"), 0, kTol);
    EXPECT_NEAR(delta("经营成本"), 0, kTol);  // it has its own row in the cash flows
    EXPECT_NEAR(delta("总成本费用"), in, kTol);
    EXPECT_NEAR(delta("利润总额"), -in, 1e-8);
    // Year 5 is the second of the three half-rate years (the holiday starts
    // with the first revenue in year 1): 12.5 % of 1 000 less tax.
    EXPECT_NEAR(delta("所得税"), i == kYear ? -125 : 0, 1e-8);
    EXPECT_NEAR(delta("所得税前净现金流量"), -in, 1e-8);
    EXPECT_NEAR(delta("资本金现金流出"), i == kYear ? kAmount - 125 : 0, 1e-8);
  }
  // Levelised cost: the investment part grows by the discounted amount per
  // discounted kWh (output unchanged).
  const double expected = lcoeInvestmentBefore + kAmount * Discount(kYear) * 10000 / DiscountedOutput(e);
  EXPECT_NEAR(static_cast<double>(e.V("平准化度电成本（投资）")), expected, 1e-12);
  ExpectBalanced(e);
}

// An amount typed into a construction year is no replacement investment.
TEST(ReplacementInvestment, ConstructionYearsAreIgnored) {
  TEngineProject e;
  e.SetYears("维持运营投资（金额）", {500, 500});
  Calculate(e, {});
  EXPECT_EQ(0, e.P("维持运营投资").TotalValue());
}

// Storage of 10 % of 50 000 kW for 2 h: 5 000 kW, 10 000 kWh at 800 元/kWh =
// 800 万元, all in the last construction year (no shares entered); O&M 2 %,
// loss 1 %, life 10 years, replaced in operation year 8 at half its cost,
// leased out at 120 元/(kW·年).
TEST(Storage, InvestmentCostsIncomeLossAndReplacementFollowTheHandFigures) {
  TEngineProject base, e;
  const TRun before = Calculate(base, kWatched);
  e.Set("配储", 1);
  e.Set("储能更换年份", 8);
  e.Set("储能容量租赁价格", 120);
  const TRun after = Calculate(e, kWatched);
  EXPECT_NEAR(static_cast<double>(e.V("储能额定功率")), 5000, kTol);
  EXPECT_NEAR(static_cast<double>(e.V("储能容量")), 10000, kTol);
  const double production[] = {0, 0.45};
  double depreciated = 0;
  for (int i = 0; i < kYears; ++i) {
    SCOPED_TRACE(i);
    const double rate = i < 2 ? production[i] : 1;
    EXPECT_NEAR(e.Y("储能建设投资", i), i == 1 ? 800 : 0, kTol);
    EXPECT_NEAR(e.Y("储能运维费", i), i >= 1 ? 0.02 * 800 * rate : 0, kTol);
    EXPECT_NEAR(e.Y("储能容量租赁收入", i), 5000 * 120 / 10000.0 * rate, kTol);
    // Operation year 8 is year index 2 + 8 − 1 = 9.
    EXPECT_NEAR(e.Y("储能更换投资", i), i == 9 ? 400 : 0, kTol);
    EXPECT_NEAR(after.at("维持运营投资")[i], i == 9 ? 400 : 0, kTol);
    // (1 − 5 %) · 800 · production / 10 in year 1 and operation years 2 … 11.
    const double d = i >= 1 && i <= 11 ? 0.95 * 800 * rate / 10 : 0;
    depreciated += d;
    EXPECT_NEAR(e.Y("储能折旧费", i), d, 1e-9);
    EXPECT_NEAR(e.Y("储能固定资产净值", i), i >= 1 ? 800 - depreciated : 0, 1e-9);
    EXPECT_NEAR(after.at("年上网电量")[i], before.at("年上网电量")[i] * 0.99, 1e-6);
    EXPECT_NEAR(after.at("项目总投资")[i] - before.at("项目总投资")[i] - (after.at("建设期利息")[i] - before.at("建设期利息")[i]),
                i == 1 ? 800 : 0, 1e-8);
  }
  // Left at the end: as for the plant, the producing part of the last
  // construction year is charged besides the ten operation years:
  // 800 − 0.95 · 800 · (0.45 + 10) / 10 = 5.8; nothing is left of the
  // replacement (capitalised over the remaining 13 years).
  EXPECT_NEAR(e.Y("储能固定资产净值", kYears - 1), 5.8, 1e-9);
  EXPECT_NEAR(e.Y("维持运营投资净值", kYears - 1), 0, 1e-9);
  EXPECT_NEAR(e.Y("维持运营投资折旧费", 9), 400.0 / 13, 1e-9);
  // The storage is funded like the construction investment: more interest.
  EXPECT_GT(after.at("建设期利息")[1], before.at("建设期利息")[1]);
  // Under construction at the end of year 1: the 55 % not yet producing of
  // the storage and the interest it adds.
  const double interestAdded = after.at("建设期利息")[1] - before.at("建设期利息")[1];
  EXPECT_NEAR(after.at("在建工程")[1] - before.at("在建工程")[1], 0.55 * (800 + interestAdded), 1e-8);
  ExpectBalanced(e);
}

TEST(Storage, SharesSpreadTheInvestmentOverTheConstructionYears) {
  TEngineProject e;
  e.Set("配储", 1);
  e.Set("储能功率计算方式", 0);
  e.Set("储能功率", 2000);
  e.Set("储能时长", 4);
  e.Set("储能单位造价", 1000);
  // 1 : 3 over the two construction years of 800 万元 (8 000 kWh · 1 000 元);
  // an operation year's share is no construction year's.
  e.SetYears("储能投资分年比例", {0.1, 0.3, 5});
  Calculate(e, {});
  EXPECT_NEAR(e.Y("储能建设投资", 0), 200, kTol);
  EXPECT_NEAR(e.Y("储能建设投资", 1), 600, kTol);
  EXPECT_NEAR(e.Y("储能建设投资", 2), 0, kTol);
  ExpectBalanced(e);
}

// Off, the storage inputs change nothing, however they are set.
TEST(Storage, SwitchedOffLeavesEveryFigure) {
  TEngineProject base, e;
  const TRun before = Calculate(base, kWatched);
  e.Set("储能更换年份", 3);
  e.Set("储能容量租赁价格", 500);
  e.Set("储能损耗率", 0.3);
  const TRun after = Calculate(e, kWatched);
  EXPECT_EQ(before, after);
  EXPECT_EQ(0, e.V("储能容量"));
}

}  // namespace
}  // namespace ravo::test
