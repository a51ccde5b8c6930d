// Acquisition of an operating plant: the target's history, loan 2, the
// stand-alone debt-free forecast, the values, and the balance sheet, on a
// 50 MW wind farm bought at the start of year 5 whose figures were worked by
// hand.
#include <cmath>
#include <iostream>

#include "engine_fixture.h"
#include "reports/uReport.h"

namespace ravo::test {
namespace {

// The worked example: B = 1, N = 25, P = 5.
constexpr int kBuild = 1, kOperation = 24, kN = 25, kP = 5;
constexpr int kA = kP - 1;  // index of the acquisition year
constexpr int kB = kP - 2;  // index of the book date

void SetUpWorkedExample(TEngineProject& e) {
  e.SetPeriods(kBuild, kOperation);
  e.Set("装机容量", 50000);
  e.Set("并网发电方式", 1);  // one connection at the end of construction: year 1 produces nothing
  e.Set("建设起始月", 1);
  e.Set("建设末年施工月数", 12);
  for (const char* month : {"一月装机", "二月装机", "三月装机", "四月装机", "五月装机", "七月装机", "八月装机",
                            "九月装机", "十月装机", "十一月装机", "十二月装机"})
    e.SetYears(month, {});
  e.SetYears("六月装机", {50000});
  e.SetYears("建设投资", {40000});
  e.SetYears("可抵扣的设备购置费", {28000});  // input VAT 28 000 × 0.13 / 1.13 = 3 221.24
  e.SetYears("无形资产", {});
  e.SetYears("其他资产", {});
  e.Set("资本金投入方式", 0);
  e.Set("资本金投入比例", 0.2);
  e.Set("长期借款利率", 0.049);
  e.Set("预定还款期", 15);
  e.Set("借款还本付息方式", 0);
  e.Set("年有效利用小时数", 2200);
  e.Set("上网电量计算方式", 0);
  e.Set("电价输入方式", 0);
  e.Set("电价各年是否相同", 0);
  e.Set("电价各年相同输入值", 0.52);
  e.Set("增值税即征即退50%", 1);
  e.Set("所得税率输入方式", 0);
  e.Set("所得税率各年相同", 0.25);
  e.Set("所得税优惠政策", 1);
  e.Set("所得税免除年限", 3);
  e.Set("所得税减半年限", 3);
  e.Set("所得税后项目投资基准收益率", 0.08);
  // A1: 20 people at 137 500 元 with 60 % welfare = 440 万元; maintenance 1.2 %.
  e.Set("目标人工工资及福利计算方式", 0);
  e.Set("目标劳动岗位类别（类）", 1);
  e.Set("人员数量", 20);
  e.Set("人工年平均工资", 137500);
  e.Set("福利费及其他", 0.6);
  e.Set("维修费计算方式", 0);
  e.Set("维修率各年相同", 0.012);
  // A2: 12 people, the same wage = 264 万元; maintenance 1.0 %.
  e.Set("收购后人工工资及福利计算方式", 0);
  e.Set("收购后劳动岗位类别（类）", 1);
  e.Set("M人员数量", 12);
  e.Set("M人工年平均工资", 137500);
  e.Set("M福利费及其他", 0.6);
  e.Set("M维修费计算方式", 0);
  e.Set("M维修率各年相同", 0.010);
  e.SetYears("土地租用费", {});
  e.SetYears("海域使用金", {});
  e.Set("收购发生于", kP);
  e.Set("收购交易价格", 9000);
  e.Set("收购方借款", 5400);
  e.Set("预定还款期2", 10);
  e.Set("还本付息方式2", 1);  // equal principal
  e.Set("净资产评估增值", 1500);
}

Extended Discount(Extended r, int t) { return std::pow(1.0 + r, -static_cast<Extended>(t)); }

TEST(Acquisition, TheWorkedExampleComputesEveryFigureAndIdentity) {
  TEngineProject e(psPurchase, ptWindPower);
  SetUpWorkedExample(e);
  ASSERT_TRUE(e.Project->CalcManager()->CalcAll(false)) << e.Sink.Last();

  // Costs: the target's through year P, the acquirer's from year P + 1.
  const Extended base = e.Y("固定资产原值（扣除所含的建设期利息）", kA);
  EXPECT_NEAR(40000 - 28000 * 0.13 / 1.13, base, 1e-6);  // interest and VAT left out
  for (int i = 0; i < kN; ++i) {
    SCOPED_TRACE(i);
    const Extended p = e.Y("投产率", i);  // half of year 1 produces
    EXPECT_EQ(i == 0 ? 0.5 : 1, p);
    EXPECT_NEAR((i <= kA ? 440 : 264) * p, e.Y("人工费", i), 1e-9);
    EXPECT_NEAR((i <= kA ? 0.012 : 0.010) * e.Y("固定资产原值（扣除所含的建设期利息）", i) * p, e.Y("修理费", i), 1e-9);
  }

  // Loan 2: 5 400 in ten equal parts from year P, interest on the balance.
  for (int i = 0; i < kN; ++i) {
    SCOPED_TRACE(i);
    const bool repaying = i >= kA && i < kA + 10;
    const Extended start = repaying ? 5400 - 540.0 * (i - kA) : 0;
    EXPECT_NEAR(start, e.Y("年初借款余额（长期2）", i), 1e-9);
    EXPECT_NEAR(repaying ? 540 : 0, e.Y("本年还本（长期2）", i), 1e-9);
    EXPECT_NEAR(0.049 * start, e.Y("本年付息（长期2）", i), 1e-9);
    EXPECT_NEAR(repaying ? start - 540 : 0, e.Y("期末借款余额（长期2）", i), 1e-9);
    // It reaches the financial expense and the principal repaid.
    EXPECT_NEAR(e.Y("长期借款本年付息", i) + e.Y("流动资金本年付息", i) + e.Y("短期借款本年付息", i) + 0.049 * start,
                e.Y("利息支出", i), 1e-9);
    EXPECT_NEAR(e.Y("长期借款本年还本", i) + e.Y("流动资金本年还本", i) + e.Y("短期借款本年还本", i) +
                    (repaying ? 540 : 0),
                e.Y("借款本金偿还", i), 1e-9);
  }

  // The balance sheet balances in every year, loan 2 and its push-down included.
  for (int i = 0; i < kN; ++i) EXPECT_NEAR(e.Y("资产", i), e.Y("负债及所有者权益", i), 1e-6) << i;
  EXPECT_NEAR(5400, e.Y("收购借款下推", kA), 1e-9);
  EXPECT_EQ(0, e.Y("收购借款下推", kB));

  // Values.
  const Extended r = 0.08;
  const Extended equityAtBook = e.Y("所有者权益", kB);
  const Extended fair = equityAtBook + 1500;
  EXPECT_NEAR(fair, e.V("公允价值"), 1e-9);
  for (int i = 0; i < kN; ++i) {
    EXPECT_NEAR(i == kA ? fair - 9000 : 0, e.Y("营业外收入", i), 1e-9) << i;
    EXPECT_NEAR(e.Y("利润总额", i) + e.Y("营业外收入", i), e.Y("利润总额2", i), 1e-9) << i;
  }
  const Extended debts = e.Y("流动负债总额", kB) + e.Y("流动资金期末借款余额", kB) + e.Y("建设投资借款", kB);
  const Extended surplus = std::max<Extended>(0, e.Y("累计盈余资金", kB));
  const Extended recovered = e.Y("回收固定资产余值", kN - 1) + e.Y("回收流动资金", kN - 1);
  Extended pvStandAlone = 0;
  for (int i = kA; i < kN; ++i) pvStandAlone += e.Y("S净现金流量", i) * Discount(r, i - kA + 1);
  const Extended evStandAlone = pvStandAlone + recovered * Discount(r, kN - kA) + surplus;
  // Report 18 reproduces the target's value: NPV of its last row plus the
  // recoveries and the surplus funds, less the debts of report 16.
  EXPECT_NEAR(evStandAlone - debts, e.V("目标企业价值"), 1e-6);
  const Extended evAfter = e.V("收购后企业价值");
  const Extended synergy = evAfter - evStandAlone;
  // The synergy is the present value of the after-tax savings: 176 万元 of
  // wages and 0.2 % of the base a year from year P + 1, taxed at the year's rate.
  Extended savings = 0;
  for (int i = kA + 1; i < kN; ++i)
    savings += (176 + 0.002 * base) * (1 - e.Y("所得税率", i)) * Discount(r, i - kA + 1);
  EXPECT_NEAR(savings, synergy, 1e-6);
  EXPECT_NEAR(evAfter - (9000 + debts), e.V("J市场增加值"), 1e-9);
  EXPECT_NEAR(synergy + e.V("目标企业价值") - 9000, e.V("J市场增加值"), 1e-6);
  Extended ebit = 0;
  for (int i = kA; i < kN; ++i) ebit += e.Y("息税前利润", i);
  EXPECT_NEAR(ebit / (kN - kA) / (9000 + debts), e.V("J总投资收益率"), 1e-12);

  // Report 18 adds up and is debt-free: in year P its total cost is that of
  // report 2 less the financial expense.
  for (int i = kA; i < kN; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(e.Y("S营业收入", i) - e.Y("S营业税金及附加", i) - e.Y("S总成本费用", i) + e.Y("S补贴收入（应税）", i),
                e.Y("S利润总额", i), 1e-9);
    EXPECT_NEAR(e.Y("S利润总额", i) - e.Y("S所得税", i), e.Y("S净利润", i), 1e-9);
    EXPECT_NEAR(e.Y("S净利润", i) + e.Y("S折旧", i), e.Y("S净现金流量", i), 1e-9);
  }
  EXPECT_NEAR(e.Y("总成本费用", kA) - e.Y("财务费用", kA), e.Y("S总成本费用", kA), 1e-9);

  // Report 17: the indicators of years 2..4 with opening and closing averages.
  for (int i = 1; i <= kB; ++i) {
    SCOPED_TRACE(i);
    const Extended avgEquity = (e.Y("所有者权益", i - 1) + e.Y("所有者权益", i)) / 2;
    EXPECT_NEAR(e.Y("净利润", i) / avgEquity, e.Y("S净资产收益率", i), 1e-12);
    EXPECT_NEAR(e.Y("负债小计", i) / e.Y("资产", i), e.Y("S资产负债率", i), 1e-12);
    EXPECT_NEAR((e.Y("利润总额", i) + e.Y("利息支出", i)) / e.Y("利息支出", i), e.Y("S利息备付率", i), 1e-12);
  }

  // The figures of the worked example as this engine computes them.  The
  // liabilities taken over (27 931.68) and the synergy (1 728.27) are those
  // worked by hand; book equity, the surplus funds and what is built on them
  // follow the statements as the engine draws them up.
  Extended profit2Sum = 0;
  for (int i = kA; i < kN; ++i) profit2Sum += e.Y("利润总额2", i);
  const std::pair<const char*, std::pair<Extended, Extended>> figures[] = {
      {"D", {debts, 27931.68}},
      {"协同效应价值", {synergy, 1728.27}},
      {"账面所有者权益", {equityAtBook, 8311.65}},
      {"C", {surplus, 5941.90}},
      {"目标企业价值", {e.V("目标企业价值"), 14905.61}},
      {"收购后企业价值", {evAfter, 44565.56}},
      {"市场增加值", {e.V("J市场增加值"), 7633.87}},
      {"投资回报率%", {profit2Sum / 9000 * 100, 616.41}},
      {"总资产收益率%", {100 * e.V("J总投资收益率"), 8.49}},
  };
  for (const auto& [what, values] : figures) EXPECT_NEAR(values.second, values.first, 0.005) << what;

  std::cout << std::fixed;
  std::cout.precision(2);
  std::cout << "[ Worked ] book equity " << equityAtBook << ", fair " << e.V("公允价值") << ", gain "
            << e.Y("营业外收入", kA) << ", D " << debts << ", C " << surplus << "\n"
            << "[ Worked ] EV stand-alone " << evStandAlone << ", after " << evAfter << ", TV " << e.V("目标企业价值")
            << ", MVA " << e.V("J市场增加值") << ", synergy " << synergy << ", ROI% " << 100 * e.V("J总投资收益率")
            << "\n";
  Extended profit2 = 0;
  for (int i = kA; i < kN; ++i) profit2 += e.Y("利润总额2", i);
  std::cout << "[ Worked ] return% " << profit2 / 9000 * 100;
  for (int i = 1; i <= kB; ++i)
    std::cout << " | year " << i + 1 << " ROE% " << 100 * e.Y("S净资产收益率", i) << " debt% "
              << 100 * e.Y("S资产负债率", i) << " cover " << e.Y("S利息备付率", i);
  Extended peak = 0;
  for (int i = 0; i < kN; ++i) peak = std::max(peak, e.Y("短期借款", i));
  std::cout << " | short-term peak " << peak << "\n";
}

// The wage frames: every category's wage in 元; a category count outside
// 1 … 4 counts all five, as the frame shows them; entered amounts of the
// target are read from the last year its frame shows (year P) afterwards.
TEST(Acquisition, WagesOfBothSidesFollowTheirFrames) {
  TEngineProject e(psPurchase, ptWindPower);  // B = 2, N = 22, P = 6
  e.SetYears("投产率", {0, 0.5}, 1);
  const char* const persons[] = {"M人员数量", "M人员数量2", "M人员数量3", "M人员数量4", "M人员数量5"};
  const char* const wages[] = {"M人工年平均工资", "M人工年平均工资2", "M人工年平均工资3", "M人工年平均工资4",
                               "M人工年平均工资5"};
  const char* const welfare[] = {"M福利费及其他", "M福利费及其他2", "M福利费及其他3", "M福利费及其他4",
                                 "M福利费及其他5"};
  for (int c = 0; c < 5; ++c) {
    e.Set(persons[c], c + 1);
    e.Set(wages[c], 100000);
    e.Set(welfare[c], 0.5);
  }
  e.Set("收购后人工工资及福利计算方式", 0);
  // (1 + 2 + … + k) people at 10 万元 and 50 % welfare: 15 万元 a head.
  const struct {
    Extended Count;
    Extended PerYear;
  } counts[] = {{1, 15}, {3, 90}, {4, 150}, {5, 225}, {0, 225}, {7, 225}};
  for (const auto& c : counts) {
    e.Set("收购后劳动岗位类别（类）", c.Count);
    EXPECT_NEAR(c.PerYear, e.FM->CalLaborOfSide(2, 10), 1e-9) << static_cast<double>(c.Count);
    EXPECT_NEAR(c.PerYear * 0.5, e.FM->CalLaborOfSide(2, 1), 1e-9) << static_cast<double>(c.Count);
  }
  // Entered amounts, not scaled by the production rate; the target's after
  // year P are those of year P.
  e.Set("目标人工工资及福利计算方式", 1);
  e.Set("目标劳动岗位类别（类）", 2);
  e.SetYears("目标企业人工工资及福利", {0, 100, 200, 210, 220, 230, 240, 999, 999}, 999);
  e.SetYears("目标企业人工工资及福利2", {0, 1, 2, 3, 4, 5, 6, 888}, 888);
  e.SetYears("目标企业人工工资及福利3", {}, 777);  // beyond the count
  EXPECT_NEAR(101, e.FM->CalLaborOfSide(1, 1), 1e-9);
  EXPECT_NEAR(235, e.FM->CalLaborOfSide(1, 5), 1e-9);   // year P: 230 + 5
  EXPECT_NEAR(235, e.FM->CalLaborOfSide(1, 12), 1e-9);  // hidden years are never read
  // The labour cost: the target's through year P, the acquirer's after it.
  e.Set("收购后劳动岗位类别（类）", 1);
  e.FM->CalLaborCostA();
  EXPECT_NEAR(235, e.Y("人工费", 5), 1e-9);
  EXPECT_NEAR(15, e.Y("人工费", 6), 1e-9);
}

}  // namespace
}  // namespace ravo::test
