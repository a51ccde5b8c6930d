// Cash-flow statements, net present values and the balance sheet, with
// figures worked out by hand from the formulas.  Inputs that other routine
// families compute are set directly.
#include <algorithm>
#include <cmath>
#include <limits>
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

/// Every year of `name` equals `expected` (which lists all N years).
void ExpectYears(const TEngineProject& e, const char* name, const std::vector<Extended>& expected) {
  const std::vector<Extended> got = e.Years(name);
  ASSERT_EQ(expected.size(), got.size()) << name;
  for (size_t i = 0; i < got.size(); ++i) ExpectClose(got[i], expected[i], At(name, static_cast<int>(i)));
}

/// A project of 2 construction and 3 operation years (N = 5) whose named
/// per-year parameters are all cleared first.
struct TSmall : TEngineProject {
  explicit TSmall(TProjectSort sort = psSole, int build = 2, int operation = 3) : TEngineProject(sort) {
    SetPeriods(build, operation);
  }
  void Clear(std::initializer_list<const char*> names) {
    for (const char* n : names) SetYears(n, {});
  }
  /// Marks every year of the named results with a stale value.
  void Stale(std::initializer_list<const char*> names) {
    for (const char* n : names) SetYears(n, {}, 999);
  }
};

// ---- reclaimed values ------------------------------------------------------

TEST(CashFlowReclaim, ResidueAndWorkingCapitalComeBackInTheLastYearOnly) {
  struct TCase {
    int Build, Operation;
  };
  for (TCase c : {TCase{2, 3}, TCase{1, 1}, TCase{3, 20}}) {
    TSmall e(psSole, c.Build, c.Operation);
    const int n = c.Build + c.Operation;
    SCOPED_TRACE("N = " + std::to_string(n));
    for (int i = 0; i < n; ++i) {
      e.P("固定资产净值").SetParamValues(i, 1000 - 10 * i);
      e.P("流动资金累计").SetParamValues(i, 20 + i);
    }
    e.Stale({"回收固定资产余值", "回收流动资金"});
    e.FM->CalResidueValueFixedAsset();
    e.FM->CalRecyclingWorkingCapital();
    std::vector<Extended> residue(n, 0), capital(n, 0);
    residue[n - 1] = 1000 - 10 * (n - 1);
    capital[n - 1] = 20 + (n - 1);
    ExpectYears(e, "回收固定资产余值", residue);
    ExpectYears(e, "回收流动资金", capital);
  }
}

// ---- financial-plan cash flow ---------------------------------------------

TEST(CashFlowFinancialPlan, OperatingOutflowPaysTheOperatingInputVatAndTheWholeVatPayable) {
  TSmall e;
  // Year 3 of a project whose VAT payable is 13 and whose half refund 6.5
  // comes back inside the subsidy income.
  e.SetYears("增值税销项税额", {0, 0, 0, 65});
  e.SetYears("销售收入", {0, 0, 0, 500});
  e.SetYears("补贴收入", {0, 0, 0, 16.5});
  e.SetYears("经营活动其他流入", {0, 0, 0, 1});
  e.SetYears("总成本费用进项税额", {0, 0, 0, 2});
  e.SetYears("经营成本", {0, 0, 0, 60});
  e.SetYears("销售税金附加", {0, 0, 0, 1.3});
  e.SetYears("应纳增值税额", {0, 0, 0, 13});
  e.SetYears("所得税", {0, 0, 0, 87.215});
  e.SetYears("经营活动其他流出", {0, 0, 0, 0.5});
  // The deducted input VAT (52, holding the investment's VAT carried
  // forward) and the VAT borne after the refund (6.5) must not be paid.
  e.SetYears("增值税进项税额", {0, 0, 0, 52});
  e.SetYears("增值税", {0, 0, 0, 6.5});
  e.Stale({"经营活动现金流入", "经营活动现金流出", "经营活动净现金流量"});
  e.FM->CalManageNetCashFlow();
  // inflow 65 + 500 + 16.5 + 1 = 582.5; outflow 2 + 60 + 1.3 + 13 + 87.215 + 0.5 = 164.015
  ExpectYears(e, "经营活动现金流入", {0, 0, 0, 582.5, 0});
  ExpectYears(e, "经营活动现金流出", {0, 0, 0, 164.015, 0});
  ExpectYears(e, "经营活动净现金流量", {0, 0, 0, 418.485, 0});
}

TEST(CashFlowFinancialPlan, InvestingInflowIsOnlyTheAcquisitionPerKwhSubsidy) {
  struct TCase {
    TProjectSort Sort;
    Extended Inflow;  // of year 2
  };
  // 1e8 kWh · 0.05 元/kWh / 10000 = 500 万元, for an acquired plant only; the
  // 7 万元 of "补贴收入（万元）" is operating income and never enters here.
  for (TCase c : {TCase{psSole, 0}, TCase{psJoint, 0}, TCase{psPurchase, 500}}) {
    TSmall e(c.Sort);
    SCOPED_TRACE(static_cast<int>(c.Sort));
    e.SetYears("年上网电量", {0, 0, 1e8, 1e8, 1e8});
    e.SetYears("补贴收入（元/kWh）", {0.05, 0.05, 0.05});
    e.SetYears("补贴收入（万元）", {}, 7);
    e.SetYears("建设投资", {600, 400});
    e.SetYears("流动资金", {0, 0, 30});
    e.SetYears("投资活动其他流出", {0, 0, 2});
    e.Stale({"补贴收入（收购）", "投资活动现金流入", "投资活动现金流出", "投资活动净现金流量"});
    e.FM->CalInvestNetCashFlow();
    ExpectYears(e, "补贴收入（收购）", {0, 0, c.Inflow, 0, 0});
    ExpectYears(e, "投资活动现金流入", {0, 0, c.Inflow, 0, 0});
    ExpectYears(e, "投资活动现金流出", {600, 400, 32, 0, 0});
    ExpectYears(e, "投资活动净现金流量", {-600, -400, c.Inflow - 32, 0, 0});
  }
}

TEST(CashFlowFinancialPlan, FinancingOutflowPaysTheWholeFinancialExpense) {
  TSmall e;
  e.SetYears("长期借款本金", {700});
  e.SetYears("项目资本金", {300, 0, 9});
  e.SetYears("流动资金借款", {0, 0, 21});
  e.SetYears("债券", {50});
  e.SetYears("短期借款", {0, 0, 0, 40});
  e.SetYears("筹资活动其他流入", {0, 0, 0, 0, 3});
  e.SetYears("借款本金偿还", {0, 0, 240, 240, 280});
  // Interest 36.84 plus an exchange loss of 1.
  e.SetYears("财务费用", {5, 0, 37.84, 25, 12});
  e.SetYears("利息支出", {4, 0, 36.84, 24, 11});
  e.SetYears("应付利润", {0, 0, 30.9, 30.9, 30.9});
  e.SetYears("筹资活动其他流出", {0, 0, 0, 0, 1});
  e.Stale({"筹资活动现金流入", "筹资活动现金流出", "筹资活动净现金流量"});
  e.FM->CalFinancingNetCashFlow();
  ExpectYears(e, "筹资活动现金流入", {1050, 0, 30, 40, 3});
  // year 2: 240 + 37.84 + 30.9; year 4: 280 + 12 + 30.9 + 1
  ExpectYears(e, "筹资活动现金流出", {5, 0, 308.74, 295.9, 323.9});
  ExpectYears(e, "筹资活动净现金流量", {1045, 0, -278.74, -255.9, -320.9});
}

TEST(CashFlowFinancialPlan, SurplusFundsAccumulateAndShowADeficit) {
  TSmall e;
  e.SetYears("经营活动净现金流量", {0, 0, 100, -300, 200});
  e.SetYears("投资活动净现金流量", {-500, -100});
  e.SetYears("筹资活动净现金流量", {520, 110, 0, 0, -10});
  e.Stale({"净现金流量", "累计盈余资金"});
  // A second call starts again from 0 instead of adding to the first.
  for (int call = 0; call < 2; ++call) {
    e.FM->CalNetCashFlow();
    ExpectYears(e, "净现金流量", {20, 10, 100, -300, 190});
    // Year 3 is in deficit (130 - 300), the signal for a short-term loan.
    ExpectYears(e, "累计盈余资金", {20, 30, 130, -170, 20});
  }
}

// ---- project-investment and equity cash flows -------------------------------

TEST(CashFlowProjectInvestment, InflowAndOutflowCollectTheirItems) {
  TSmall e;
  e.SetYears("销售收入", {0, 0, 500, 500, 500});
  e.SetYears("补贴收入", {0, 0, 16.5, 41.5, 41.5});
  e.SetYears("固定资产增值税抵扣", {0, 0, -3});
  e.SetYears("回收固定资产余值", {0, 0, 0, 0, 783});
  e.SetYears("回收流动资金", {0, 0, 0, 0, 30});
  e.SetYears("建设投资", {600, 400});
  e.SetYears("流动资金", {0, 0, 30});
  e.SetYears("经营成本", {0, 0, 60, 60, 60});
  e.SetYears("销售税金附加", {0, 0, 1.3, 6.3, 6.3});
  e.Stale({"投资现金流入", "投资现金流出"});
  e.FM->CalCashInflowInvestment();
  e.FM->CalCashOutflowInvestment();
  ExpectYears(e, "投资现金流入", {0, 0, 513.5, 541.5, 1354.5});
  ExpectYears(e, "投资现金流出", {600, 400, 91.3, 66.3, 66.3});
}

TEST(CashFlowProjectInvestment, EachStatementDiscountsAtItsOwnBenchmarkRate) {
  // One flow -64, 32, 16, 8, 160 in all three statements, each discounted at
  // its own rate as end-of-year flows: at 100 % by 1/2, 1/4, 1/8, 1/16, 1/32;
  // at 25 % by 0.8, 0.64, 0.512, 0.4096, 0.32768; at 0 the NPV is the
  // cumulative flow.
  TSmall e;
  e.SetYears("投资现金流入", {0, 32, 16, 8, 160});
  e.SetYears("投资现金流出", {64});
  e.SetYears("资本金现金流出", {64});
  e.SetYears("所得税", {});
  e.Set("盈利分析所得税类型", 0);
  e.Set("所得税前项目投资基准收益率", 1);
  e.Set("所得税后项目投资基准收益率", 0.25);
  e.Set("项目资本金基准收益率", 0);
  e.Stale({"所得税前项目投资财务净现值", "所得税后项目投资财务净现值", "资本金财务净现值"});
  e.FM->CalNetCashFlowBeforeIncomeTax();
  e.FM->CalNetCashFlowAfterIncomeTax();
  e.FM->CalNetCashFlowCapital();

  const std::vector<Extended> flow = {-64, 32, 16, 8, 160}, cumulative = {-64, -32, -16, -8, 152};
  ExpectYears(e, "所得税前净现金流量", flow);
  ExpectYears(e, "累计所得税前净现金流量", cumulative);
  ExpectYears(e, "所得税前项目投资财务净现值", {-32, -24, -22, -21.5, -16.5});
  ExpectClose(e.V("所得税前项目投资财务净现值Last"), -16.5, "所得税前项目投资财务净现值Last");

  ExpectYears(e, "所得税后净现金流量", flow);
  ExpectYears(e, "累计所得税后净现金流量", cumulative);
  // -51.2, +20.48, +8.192, +3.2768, +52.4288
  ExpectYears(e, "所得税后项目投资财务净现值", {-51.2, -30.72, -22.528, -19.2512, 33.1776});
  ExpectClose(e.V("所得税后项目投资财务净现值Last"), 33.1776, "所得税后项目投资财务净现值Last");

  ExpectYears(e, "资本金净现金流量", flow);
  ExpectYears(e, "资本金财务净现值", cumulative);
  ExpectClose(e.V("资本金财务净现值Last"), 152, "资本金财务净现值Last");
}

TEST(CashFlowProjectInvestment, AdjustedIncomeTaxFollowsEbitAndSumsOperationYearsOnly) {
  TSmall e;  // B = 2
  e.SetYears("利润总额", {-10, -5, 100, -40, 200});
  e.SetYears("利息支出", {0, 5, 30, 20, 10});
  e.SetYears("所得税率", {}, 0.25);
  e.SetYears("折旧费", {0, 0, 40, 40, 40});
  e.SetYears("摊销费", {0, 0, 10, 10, 10});
  e.Stale({"息税前利润", "调整所得税", "息税折旧摊销前利润", "息税前利润累计"});
  e.FM->CalIncomeTaxAdjusted();
  ExpectYears(e, "息税前利润", {-10, 0, 130, -20, 210});
  // A loss year gives a negative adjusted tax: 0.25 · -20 = -5.
  ExpectYears(e, "调整所得税", {-2.5, 0, 32.5, -5, 52.5});
  ExpectYears(e, "息税折旧摊销前利润", {-10, 0, 180, 30, 260});
  // The construction-year EBIT (-10) stays out of the sum.
  ExpectYears(e, "息税前利润累计", {0, 0, 130, 110, 320});
}

// With losses carried forward the adjusted tax of a negative EBIT is 0 and
// the loss lowers the taxed EBIT of later years, the oldest loss first, for
// five years at most, as the income tax does.  EBIT by hand:
//   year   0    1    2    3    4    5    6    7    8
//   EBIT -10  -30   25   10  -20    0    3   40   50
// year 2 offsets 10 of year 0 and 15 of year 1 (15 left), year 3 offsets
// 10 more of year 1 (5 left), year 6 3 more of year 1 (2 left, which
// expire: year 7 is more than five years after year 1), year 7 the 20 of
// year 4 and pays on 20, year 8 pays on all 50.
TEST(CashFlowProjectInvestment, AdjustedIncomeTaxCanCarryLossesForwardLikeTheIncomeTax) {
  TSmall e(psSole, 1, 8);  // N = 9
  e.SetYears("利润总额", {-10, -35, 20, 10, -25, -4, 3, 40, 44});
  e.SetYears("利息支出", {0, 5, 5, 0, 5, 4, 0, 0, 6});
  e.SetYears("所得税率", {}, 0.25);
  e.SetYears("折旧费", {});
  e.SetYears("摊销费", {});
  struct TCase {
    double Mode;  // 调整所得税计算方式
    std::vector<Extended> Tax;
  };
  const TCase cases[] = {
      {0, {-2.5, -7.5, 6.25, 2.5, -5, 0, 0.75, 10, 12.5}},  // today's rule: 0.25 × EBIT
      {1, {0, 0, 0, 0, 0, 0, 0, 5, 12.5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Mode);
    e.Set("调整所得税计算方式", c.Mode);
    e.Stale({"息税前利润", "调整所得税", "息税折旧摊销前利润", "息税前利润累计"});
    e.FM->CalIncomeTaxAdjusted();
    ExpectYears(e, "息税前利润", {-10, -30, 25, 10, -20, 0, 3, 40, 50});
    ExpectYears(e, "调整所得税", c.Tax);
    // The EBIT and its sum do not depend on the rule.
    ExpectYears(e, "息税前利润累计", {0, -30, -5, 5, -15, -15, -12, 28, 78});
  }
}

TEST(CashFlowProjectInvestment, TaxBasisChangesTheAfterTaxFlowButNotTheEquityFlow) {
  struct TCase {
    Extended Basis;
    std::vector<Extended> AfterTax;
  };
  // Before-tax flow 0, 0, 100, 100, 100; income tax 0, 0, 10, 20, 30;
  // adjusted tax 0, 0, 15, 25, -5.  Any basis other than 0 selects the
  // adjusted tax.
  for (const TCase& c : {TCase{0, {0, 0, 90, 80, 70}}, TCase{1, {0, 0, 85, 75, 105}}, TCase{2, {0, 0, 85, 75, 105}}}) {
    TSmall e;
    SCOPED_TRACE(static_cast<double>(c.Basis));
    e.Set("盈利分析所得税类型", c.Basis);
    e.Set("所得税后项目投资基准收益率", 0);
    e.SetYears("所得税前净现金流量", {0, 0, 100, 100, 100});
    e.SetYears("所得税", {0, 0, 10, 20, 30});
    e.SetYears("调整所得税", {0, 0, 15, 25, -5});
    e.FM->CalNetCashFlowAfterIncomeTax();
    ExpectYears(e, "所得税后净现金流量", c.AfterTax);

    // The equity statement always pays the actual income tax:
    // 0 + 50 + 8 + 60 + 6.3 + tax in the operation years.
    e.SetYears("项目资本金", {300, 200});
    e.SetYears("借款本金偿还", {0, 0, 50, 50, 50});
    e.SetYears("利息支出", {0, 0, 8, 8, 8});
    e.SetYears("经营成本", {0, 0, 60, 60, 60});
    e.SetYears("销售税金附加", {0, 0, 6.3, 6.3, 6.3});
    e.SetYears("投资现金流入", {0, 0, 250, 250, 250});
    e.FM->CalCashOutflowCapital();
    e.FM->CalNetCashFlowCapital();
    ExpectYears(e, "资本金现金流出", {300, 200, 134.3, 144.3, 154.3});
    ExpectYears(e, "资本金净现金流量", {-300, -200, 115.7, 105.7, 95.7});
  }
}

// ---- balance sheet -------------------------------------------------------------

TEST(BalanceSheet, CurrentAssetsTakeLastYearsCumulativeWorkingCapitalPlusThisYears) {
  TSmall e;
  // A cumulative column that disagrees with the yearly one shows which year
  // of which column is read: 流动资产[i] = 累计[i-1] + 流动资金[i].
  e.SetYears("流动资金", {0, 20, 10});
  e.SetYears("流动资金累计", {5, 25, 35, 35, 35});
  e.SetYears("累计盈余资金", {45, 154.245, -20, 0, 1});
  e.Stale({"流动资产", "流动资产总额"});
  e.FM->CalWorkingAssets();
  ExpectYears(e, "流动资产", {0, 25, 35, 35, 35});
  ExpectYears(e, "流动资产总额", {45, 179.245, 15, 35, 36});
}

// Construction in progress is a balance within the net fixed assets: the
// fixed-asset cost so far (investment less intangible, other assets and
// deductible VAT, plus capitalised interest) of the part not yet producing.
TEST(BalanceSheet, ConstructionInProgressIsTheBalanceNotYetProducing) {
  struct TCase {
    const char* What;
    std::initializer_list<Extended> Production;
    std::initializer_list<Extended> FixedNet;
    std::vector<Extended> InProgress;
  };
  // cost: year 0 600 - 50 - 40 + 10 = 520; year 1 520 + 400 - 20 - 30 + 25 = 895.
  const TCase cases[] = {
      {"nothing produces before the end", {0, 0, 1, 1, 1}, {520, 895, 850}, {520, 895, 0, 0, 0}},
      // Half the capacity produces in year 1: 895 · 0.5.
      {"half produces in the last year", {0, 0.5, 1, 1, 1}, {520, 880, 850}, {520, 447.5, 0, 0, 0}},
      // Depreciation of a producing year 0 took the net value below the
      // cost: the part is never more than the whole.
      {"never above the net fixed assets", {0.2, 0.5, 1, 1, 1}, {410, 400, 350}, {410, 400, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    TSmall e;  // B = 2
    e.SetYears("建设投资", {600, 400, 50});
    e.SetYears("无形资产", {50});
    e.SetYears("其他资产", {0, 20});
    e.SetYears("建设投资中可抵扣增值税", {40, 30});
    e.SetYears("建设期利息", {10, 25, 5});
    e.SetYears("投产率", c.Production);
    e.SetYears("固定资产净值", c.FixedNet, 800);
    e.Stale({"在建工程"});
    e.FM->CalConstructionProject();
    SCOPED_TRACE(c.What);
    ExpectYears(e, "在建工程", c.InProgress);
    for (int i = 0; i < 2; ++i) EXPECT_LE(e.Y("在建工程", i), e.Y("固定资产净值", i)) << c.What << " year " << i;
  }
}

TEST(BalanceSheet, AssetsHoldConstructionOnceThroughTheNetFixedAssets) {
  TSmall e;
  e.SetYears("在建工程", {610, 425});  // shown in the statement, not added again
  e.SetYears("流动资产总额", {45, 30, 154.245, 236.24, 300});
  e.SetYears("固定资产净值", {610, 1035, 991.5, 948, 904.5});
  e.SetYears("无形资产净值", {100, 100, 90, 80, 70});
  e.SetYears("其他资产净值", {0, 20, 18, 16, 14});
  e.Stale({"无形及其他资产净值", "资产"});
  e.FM->CalAssetsNetValueIntangibleOther();
  e.FM->CalAsset();
  ExpectYears(e, "无形及其他资产净值", {100, 120, 108, 96, 84});
  ExpectYears(e, "资产", {755, 1185, 1253.745, 1280.24, 1288.5});
}

TEST(BalanceSheet, ConstructionLoanBalanceAddsCapitalisedInterestAndLessRepayments) {
  TSmall e;
  e.SetYears("长期借款本金", {700, 300});
  e.SetYears("建设期利息", {20, 45});
  e.SetYears("长期借款本年还本", {0, 0, 355, 355, 355});
  e.SetYears("短期借款", {0, 0, 40});
  e.SetYears("其他流动负债", {0, 1, 2, 3, 4});
  e.Stale({"建设投资借款", "流动负债总额"});
  e.FM->CalConstructionInvestmentLoan();
  e.FM->CalWorkingDebtTotal();
  ExpectYears(e, "建设投资借款", {720, 1065, 710, 355, 0});
  ExpectYears(e, "流动负债总额", {0, 1, 42, 3, 4});
}

TEST(BalanceSheet, LiabilitiesTakeLoanBalancesAndBondsAndGiveTheRatio) {
  TSmall e;
  e.SetYears("流动负债总额", {0, 30});
  e.SetYears("建设投资借款", {550, 400, 300});
  e.SetYears("流动资金期末借款余额", {0, 21, 21});
  // The year's working-capital borrowing is not a balance and is not read.
  e.SetYears("流动资金借款", {0, 21, 0}, 1e6);
  e.SetYears("债券", {100, 0, 20});  // issued so far: 100, 100, 120, 120, 120
  e.SetYears("应交增值税", {-50, 0, 9});
  e.SetYears("资产", {1000, 0, 500, 1200, -240});
  e.Stale({"负债", "负债小计", "资产负债率"});
  e.Set("资产负债率最大值", 5);
  e.FM->CalDebtSubTotal();
  ExpectYears(e, "负债", {650, 551, 441, 120, 120});
  ExpectYears(e, "负债小计", {600, 551, 450, 120, 120});
  // 600/1000; a year without assets stores 0; 450/500; 120/1200; 120/-240.
  ExpectYears(e, "资产负债率", {0.6, 0, 0.9, 0.1, -0.5});
  ExpectClose(e.V("资产负债率最大值"), 0.9, "资产负债率最大值");
}

TEST(BalanceSheet, MaximumRatioStartsFromZeroOnEveryCall) {
  TSmall e;
  e.SetYears("流动负债总额", {}, 100);
  e.SetYears("建设投资借款", {});
  e.SetYears("流动资金期末借款余额", {});
  e.SetYears("债券", {});
  e.SetYears("应交增值税", {});
  e.SetYears("资产", {}, -400);  // every ratio -0.25
  e.Set("资产负债率最大值", 0.7);
  e.FM->CalDebtSubTotal();
  ExpectYears(e, "资产负债率", {-0.25, -0.25, -0.25, -0.25, -0.25});
  EXPECT_EQ(0, e.V("资产负债率最大值"));
}

TEST(BalanceSheet, EquityHoldsTheSubsidiesKeptOutOfProfit) {
  TSmall e;
  e.SetYears("资本金累计", {300, 309, 309, 309, 309});
  e.SetYears("资本公积", {0, 0, 5, 5, 5});
  e.SetYears("累计盈余公积金", {0, 0, 39.99675, 83.406, 83.406});
  e.SetYears("未分配利润", {-5, -5, 190.74825, 405.834, 400});
  e.SetYears("免税补贴收入", {0, 0, 10, 10, 10});
  e.SetYears("投资活动现金流入", {0, 0, 0, 500, 0});
  e.SetYears("负债小计", {720, 800, 551, 311, 0});
  e.Stale({"所有者权益", "负债及所有者权益"});
  e.FM->CalOwnerProfit();
  // capital reserve from subsidies so far: 0, 0, 10, 520, 530
  ExpectYears(e, "所有者权益", {295, 304, 554.745, 1323.24, 1327.406});
  ExpectYears(e, "负债及所有者权益", {1015, 1104, 1105.745, 1634.24, 1327.406});
}

// ---- the statements together -------------------------------------------------

// Years 0 to 2 of a small plant (1 construction year), every upstream figure
// derived by hand from the formulas of the other statements:
// year 0: investment 1000 (100 intangible, 50 deductible VAT), capitalised
//   interest 20, expensed construction interest 5, equity 300, loan 700,
//   bonds 50; the VAT of the investment is carried (应交增值税 -50).
// years 1, 2: sales 500, output VAT 65, operating input VAT 2, VAT payable
//   13 then 63 (half refunded), surcharges 10 %, exempt subsidy 10,
//   operating cost 60, depreciation 43.5, amortisation 10, long-term loan
//   720 repaid 240 a year at 5 %, working-capital loan 21 at 4 %, exchange
//   loss 1, income tax 25 % after offsetting the loss of year 0, reserves
//   10 % + 5 %, payable profit 0.1 · 309.
// An acquired plant also receives 1e7 kWh · 0.01 元/kWh = 10 万元 a year.
struct TPlant : TSmall {
  explicit TPlant(TProjectSort sort) : TSmall(sort, 1, 3) {
    SetYears("增值税销项税额", {0, 65, 65});
    SetYears("销售收入", {0, 500, 500});
    SetYears("补贴收入", {0, 16.5, 41.5});
    SetYears("经营活动其他流入", {});
    SetYears("总成本费用进项税额", {0, 2, 2});
    SetYears("增值税进项税额", {0, 52, 2});
    SetYears("经营成本", {0, 60, 60});
    SetYears("销售税金附加", {0, 1.3, 6.3});
    SetYears("应纳增值税额", {0, 13, 63});
    SetYears("增值税", {0, 6.5, 31.5});
    SetYears("所得税", {0, 87.215, 96.465});
    SetYears("经营活动其他流出", {});
    SetYears("年上网电量", {0, 1e7, 1e7});
    SetYears("补贴收入（元/kWh）", {0, 0.01, 0.01});
    SetYears("补贴收入（万元）", {0, 10, 10});
    SetYears("流动资金", {0, 30, 0});
    SetYears("建设投资", {1000, 0, 0});
    SetYears("无形资产", {100});
    SetYears("其他资产", {});
    SetYears("建设投资中可抵扣增值税", {50});
    SetYears("投产率", {0, 1, 1, 1});
    SetYears("投资活动其他流出", {});
    SetYears("长期借款本金", {700});
    SetYears("项目资本金", {300, 9});
    SetYears("流动资金借款", {0, 21});
    SetYears("债券", {50});
    SetYears("短期借款", {});
    SetYears("筹资活动其他流入", {});
    SetYears("借款本金偿还", {0, 240, 240});
    SetYears("利息支出", {5, 36.84, 24.84});
    SetYears("财务费用", {5, 37.84, 25.84});
    SetYears("应付利润", {0, 30.9, 30.9});
    SetYears("筹资活动其他流出", {});
    SetYears("流动资金累计", {0, 30, 30});
    SetYears("建设期利息", {20});
    SetYears("固定资产净值", {870, 826.5, 783});
    SetYears("无形资产净值", {100, 90, 80});
    SetYears("其他资产净值", {});
    SetYears("其他流动负债", {});
    SetYears("长期借款本年还本", {0, 240, 240});
    SetYears("流动资金期末借款余额", {0, 21, 21});
    SetYears("应交增值税", {-50});
    SetYears("资本金累计", {300, 309, 309});
    SetYears("资本公积", {});
    SetYears("累计盈余公积金", {0, 39.99675, 83.406});
    SetYears("未分配利润", {-5, 190.74825, 405.834});
    SetYears("免税补贴收入", {0, 10, 10});
  }
  void Run() {
    FM->CalManageNetCashFlow();
    FM->CalInvestNetCashFlow();
    FM->CalFinancingNetCashFlow();
    FM->CalNetCashFlow();
    if (FM->IsAcquisition()) FM->CalAcquisitionBookValue();
    FM->CalWorkingAssets();
    FM->CalConstructionProject();
    FM->CalAssetsNetValueIntangibleOther();
    FM->CalAsset();
    FM->CalWorkingDebtTotal();
    FM->CalConstructionInvestmentLoan();
    FM->CalDebtSubTotal();
    FM->CalOwnerProfit();
  }
};

TEST(BalanceSheet, StatementsOfAConsistentPlantBalance) {
  struct TCase {
    TProjectSort Sort;
    Extended Subsidy;  // per-kWh subsidy of an acquired plant, years 1 and 2
  };
  for (TCase c : {TCase{psSole, 0}, TCase{psPurchase, 10}}) {
    SCOPED_TRACE(static_cast<int>(c.Sort));
    TPlant e(c.Sort);
    e.Run();
    const Extended s = c.Subsidy;
    // Operating 0, 417.985, 378.735; investing -1000, -30 + s, s;
    // financing 1045, -278.74, -296.74.
    ExpectClose(e.Y("经营活动净现金流量", 1), 417.985, "operating 1");
    ExpectClose(e.Y("经营活动净现金流量", 2), 378.735, "operating 2");
    ExpectClose(e.Y("筹资活动净现金流量", 2), -296.74, "financing 2");
    ExpectClose(e.Y("累计盈余资金", 0), 45, "surplus 0");
    ExpectClose(e.Y("累计盈余资金", 1), 154.245 + s, "surplus 1");
    ExpectClose(e.Y("累计盈余资金", 2), 236.24 + 2 * s, "surplus 2");
    // Construction in progress is shown (1000 - 100 - 50 + 20 = 870, all of
    // the net fixed assets) but the assets count the construction once, in
    // the net fixed assets: 45 + 870 + 100.  An acquired plant is complete
    // (no construction in progress) and shows the VAT of 50 still to deduct
    // as an asset rather than as a negative liability.
    const bool acquired = c.Sort == psPurchase;
    ExpectClose(e.Y("在建工程", 0), acquired ? 0 : 870, "在建工程[0]");
    ExpectClose(e.Y("资产", 0), acquired ? 1065 : 1015, "资产[0]");
    ExpectClose(e.Y("负债小计", 0), acquired ? 770 : 720, "负债小计[0]");
    // Year 2 owes the working-capital loan balance 21 though it borrows
    // nothing: 240 + 21 + 50 bonds.
    ExpectClose(e.Y("负债", 2), 311, "负债[2]");
    for (int i = 0; i <= 2; ++i)
      ExpectClose(e.Y("负债及所有者权益", i), e.Y("资产", i), At("资产 = 负债及所有者权益", i));
    ExpectClose(e.Y("资产", 2), 1129.24 + 2 * s, "资产[2]");
  }
}

// ---- every call rewrites every year ------------------------------------------

TEST(CashFlowAllRoutines, EveryCallRewritesEveryYearOfEveryOutput) {
  const char* const outputs[] = {
      "回收固定资产余值", "回收流动资金", "经营活动现金流入", "经营活动现金流出", "经营活动净现金流量",
      "补贴收入（收购）", "投资活动现金流入", "投资活动现金流出", "投资活动净现金流量", "筹资活动现金流入",
      "筹资活动现金流出", "筹资活动净现金流量", "净现金流量", "累计盈余资金", "投资现金流入", "投资现金流出",
      "所得税前净现金流量", "累计所得税前净现金流量", "所得税前项目投资财务净现值", "息税前利润", "调整所得税",
      "息税折旧摊销前利润", "息税前利润累计", "所得税后净现金流量", "累计所得税后净现金流量",
      "所得税后项目投资财务净现值", "资本金现金流出", "资本金净现金流量", "资本金财务净现值", "流动资产",
      "流动资产总额", "在建工程", "无形及其他资产净值", "资产", "流动负债总额", "建设投资借款", "负债", "负债小计",
      "资产负债率", "所有者权益", "负债及所有者权益"};
  const char* const scalars[] = {"所得税前项目投资财务净现值Last", "所得税后项目投资财务净现值Last",
                                 "资本金财务净现值Last", "资产负债率最大值"};
  for (TProjectSort sort : {psSole, psPurchase}) {
    SCOPED_TRACE(static_cast<int>(sort));
    TEngineProject e(sort);  // the template's 22 years
    const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
    for (const char* name : outputs) e.SetYears(name, {}, nan);
    for (const char* name : scalars) e.Set(name, nan);
    TFormulaManager& fm = *e.FM;
    for (auto routine :
         {&TFormulaManager::CalResidueValueFixedAsset, &TFormulaManager::CalRecyclingWorkingCapital,
          &TFormulaManager::CalManageNetCashFlow, &TFormulaManager::CalInvestNetCashFlow,
          &TFormulaManager::CalFinancingNetCashFlow, &TFormulaManager::CalNetCashFlow,
          &TFormulaManager::CalCashInflowInvestment, &TFormulaManager::CalCashOutflowInvestment,
          &TFormulaManager::CalNetCashFlowBeforeIncomeTax, &TFormulaManager::CalIncomeTaxAdjusted,
          &TFormulaManager::CalNetCashFlowAfterIncomeTax, &TFormulaManager::CalCashOutflowCapital,
          &TFormulaManager::CalNetCashFlowCapital, &TFormulaManager::CalWorkingAssets,
          &TFormulaManager::CalConstructionProject, &TFormulaManager::CalAssetsNetValueIntangibleOther,
          &TFormulaManager::CalAsset, &TFormulaManager::CalWorkingDebtTotal,
          &TFormulaManager::CalConstructionInvestmentLoan, &TFormulaManager::CalDebtSubTotal,
          &TFormulaManager::CalOwnerProfit})
      (fm.*routine)();
    for (const char* name : outputs) {
      ASSERT_EQ(22, e.P(name).ValueCount()) << name;
      for (int i = 0; i < 22; ++i) EXPECT_FALSE(std::isnan(e.Y(name, i))) << At(name, i);
    }
    for (const char* name : scalars) EXPECT_FALSE(std::isnan(e.V(name))) << name;
  }
}

}  // namespace
}  // namespace ravo::test
