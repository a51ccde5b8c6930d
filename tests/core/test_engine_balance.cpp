// The balance sheet balances: over many generated projects that vary every mode
// switch of the calculation, total assets equal liabilities plus owners' equity
// in every year, and no parameter holds NaN or infinity.
//
// The free inputs that have no counterpart on the other side of the balance
// sheet ("其他流动负债", "资本公积" and the "其他" inflows and outflows of the
// cash-flow statements) stay at 0; everything else is drawn at random from a
// seeded generator, so a failing case can be re-run from its seed:
//     RAVO_RECONCILE_SEED=<seed> RAVO_RECONCILE_CASES=1 ravo_core_tests --gtest_filter='Reconcile*'
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine_fixture.h"

namespace ravo::test {
namespace {

// Case k of a run uses the seed kFirstSeed + k, so every case has its own seed and can be
// regenerated alone from it.
constexpr unsigned kFirstSeed = 20240611;
constexpr int kCases = 200;
// Assets and liabilities plus equity agree to this, in 万元 (1e-6 万元 is 0.01 元).
constexpr double kBalanceTolerance = 1e-6;

// Returns the fallback when the variable is unset or empty; otherwise strtoul reads it as decimal,
// and a value without leading digits reads as 0.
unsigned EnvOr(const char* name, unsigned fallback) {
  const char* v = std::getenv(name);
  return v && *v ? static_cast<unsigned>(std::strtoul(v, nullptr, 10)) : fallback;
}

// Index k holds month k + 1: Make fills months[k] and hands it to kMonths[k], so the order of the
// names must match.
const char* const kMonths[12] = {"一月装机", "二月装机", "三月装机", "四月装机", "五月装机", "六月装机",
                                 "七月装机", "八月装机", "九月装机", "十月装机", "十一月装机", "十二月装机"};

/// The inputs of one generated project.
struct TCase {
  // Kept only so that Describe can print it; the seed alone regenerates the whole case.
  unsigned Seed = 0;
  TProjectSort Sort = psSole;
  TProjectType Type = ptWindPower;
  int Build = 2;
  int Operation = 20;
  // Applied by the test in this order with SetValue, so a name that appeared twice would end with
  // its later value.
  std::vector<std::pair<std::string, double>> Scalars;
  std::vector<std::pair<std::string, std::vector<double>>> Lists;

  // Total years; the test requires every list to have exactly this many values.
  int N() const { return Build + Operation; }

  // 17 significant digits print each double so that it reads back to the same value, so a printed
  // case can be entered again exactly.
  std::string Describe() const {
    std::ostringstream s;
    s << std::setprecision(17) << "seed " << Seed << ", sort "
      << (Sort == psSole ? "sole" : Sort == psJoint ? "joint" : "purchase") << ", type "
      << (Type == ptWindPower ? "wind" : "pv") << ", 建设期 " << Build << ", 运营期 " << Operation << "\n";
    for (const auto& [name, v] : Scalars) s << "  " << name << " = " << v << "\n";
    for (const auto& [name, values] : Lists) {
      s << "  " << name << " =";
      for (double v : values) s << " " << v;
      s << "\n";
    }
    return s.str();
  }
};

/// Draws projects; every choice comes from the one seeded engine.
class TGenerator {
public:
  // The case depends only on the seed: every draw in Make comes from this one engine, in a fixed
  // order.
  explicit TGenerator(unsigned seed) : FRandom(seed) { FCase.Seed = seed; }

  // Fills FCase in place and only appends to its lists, so call it once per generator; a second
  // call would add every name again. Adding, removing or reordering a draw shifts all later draws,
  // so a seed that once failed would then generate a different project.
  TCase Make() {
    TCase& c = FCase;
    // psSole is listed three times, so sole projects come up with probability 3/5 and purchase and
    // joint with 1/5 each.
    c.Sort = Pick<TProjectSort>({psSole, psSole, psSole, psPurchase, psJoint});
    c.Type = Chance(0.5) ? ptWindPower : ptPv;
    c.Build = Int(1, 3);
    // With Build in 1..3 and Operation in 3..25, N ranges from 4 to 28.
    c.Operation = Int(3, 25);
    const int B = c.Build, N = c.N();

    // Construction schedule: a few installation months, usually adding up to
    // the capacity, sometimes not.
    const double capacity = Pick<double>({4950, 20000, 49500, 50000, 100000, 300000});
    Scalar("装机容量", capacity);
    Scalar("建设起始年", Int(2008, 2030));
    Scalar("建设起始月", Int(1, 12));
    Scalar("建设首年施工月数", Int(1, 12));
    Scalar("建设末年施工月数", Int(1, 12));
    Scalar("并网发电方式", Chance(0.5) ? 0 : 1);
    std::vector<std::vector<double>> months(12, std::vector<double>(N, 0.0));
    // In nine cases of ten the installations add up to the capacity; otherwise to 0.5 to 1.2 times
    // it, so capacity and installed total can disagree.
    double left = Chance(0.9) ? capacity : capacity * Uniform(0.5, 1.2);
    const int installs = Int(1, 6);
    for (int k = 0; k < installs; ++k) {
      // The last installation takes whatever remains, so all of them add up to the starting
      // `left`. Example: left 50 000, two installs, draw 0.3: first round(15 000) = 15 000, last
      // 35 000.
      const double amount = k == installs - 1 ? left : std::round(left * Uniform(0.1, 0.7));
      left -= amount;
      // Each amount goes to a random month and construction year (0 … B - 1); two installs may
      // land in the same cell and add together.
      months[Int(0, 11)][Int(0, B - 1)] += amount;
    }
    for (int k = 0; k < 12; ++k) List(kMonths[k], months[k]);

    // Investment and financing.
    const double perKw = Uniform(3000, 12000);  // 元/kW
    std::vector<double> invest(N, 0.0), equipment(N, 0.0), intangible(N, 0.0), other(N, 0.0), equity(N, 0.0);
    for (int i = 0; i < B; ++i) {
      // kW × 元/kW / 10 000 gives 万元: 50 000 kW at 6 000 元/kW is 30 000 万元, then 20 % to 100 % of
      // that, spread evenly over the B construction years.
      invest[i] = capacity * perKw / 10000 * Uniform(0.2, 1.0) / B;
      equipment[i] = invest[i] * Uniform(0, 0.8);
      intangible[i] = Chance(0.5) ? invest[i] * Uniform(0, 0.04) : 0;
      other[i] = Chance(0.5) ? invest[i] * Uniform(0, 0.02) : 0;
      // Equity may exceed the year's investment by up to 30 %, which covers over-funded
      // construction years.
      equity[i] = invest[i] * Uniform(0, 1.3);
    }
    List("建设投资", invest);
    List("可抵扣的设备购置费", equipment);
    List("无形资产", intangible);
    List("其他资产", other);
    Scalar("资本金投入方式", Chance(0.5) ? 0 : 1);
    Scalar("资本金投入比例", Pick<double>({0, 0.2, 0.3, 0.5, 1}));
    List("投入资本金（金额）", equity);
    Scalar("长期借款利率", Pick<double>({0, 0.03, 0.049, 0.065}));
    // The repayment period always fits inside the operation period.
    Scalar("预定还款期", Int(1, c.Operation));
    Scalar("借款还本付息方式", Pick<double>({0, 1, 2}));  // 2: as much as the funds allow
    Scalar("流动资金率", Pick<double>({0, 30, 80}));
    Scalar("流动资本金比例", Pick<double>({0, 0.3, 1}));
    Scalar("流动资金借款年利率", Pick<double>({0, 0.0435, 0.06}));
    Scalar("短期借款年利率", Pick<double>({0, 0.0435, 0.08}));
    // Years(N, 0.2, 0, 500): each year independently has a 20 % chance of an amount, otherwise 0.
    List("其他借款", Years(N, 0.2, 0, 500));
    List("债券", Years(N, 0.2, 0, 800));
    List("汇兑净损失", Years(N, 0.2, 0, 30));
    List("借款相关手续费", Years(N, 0.2, 0, 20));
    List("筹资发生的其他费用", Years(N, 0.2, 0, 20));

    // Costs.
    Scalar("人工费计算方式", Chance(0.5) ? 0 : 1);
    Scalar("风电场定员", Int(3, 60));
    Scalar("人工工资", Uniform(40000, 150000));
    Scalar("福利费用系数", Uniform(0.3, 0.7));
    List("人工费（金额）", Years(N, 0.9, 20, 600));
    Scalar("材料费计算方式", Chance(0.5) ? 0 : 1);
    Scalar("材料费率", Uniform(5, 40));
    List("材料费（金额）", Years(N, 0.9, 10, 300));
    List("材料费进项税额", Years(N, 0.3, 0, 40));
    Scalar("修理费计算方式", Chance(0.5) ? 0 : 1);
    Scalar("修理费率各年相同", Uniform(0.002, 0.03));
    List("修理费率各年不同", Years(N, 1, 0.002, 0.03));
    List("修理费进项税额", Years(N, 0.3, 0, 200));
    Scalar("保险费计算方式", Chance(0.5) ? 0 : 1);
    Scalar("保险费率各年相同", Uniform(0.001, 0.005));
    List("保险费率各年不同", Years(N, 1, 0.001, 0.005));
    Scalar("固定资产净残值率", Pick<double>({0, 0.03, 0.05}));
    Scalar("折旧年限", Pick<double>({0, 1, 5, 12, 15, 20, 30}));
    Scalar("无形资产摊销年限", Pick<double>({1, 5, 10, 20, 50}));
    Scalar("其他资产摊销年限", Pick<double>({1, 5, 10}));
    Scalar("其他费用率", Uniform(0, 60));
    List("土地租用费", Years(N, 0.3, 0, 50));
    List("海域使用金", Years(N, 0.2, 0, 50));

    // Output and tariffs.
    Scalar("年有效利用小时数", Uniform(800, 3500));
    Scalar("上网电量计算方式", Chance(0.7) ? 0 : 1);
    List("折减后发电系数", Years(N, 1, 0.85, 1));
    std::vector<double> entered(N, 0.0);
    // Entries start in the last construction year (i = B - 1), where i < B holds and the amount is
    // scaled by 0.4; every later year gets the full capacity × hours.
    for (int i = B - 1; i < N; ++i) entered[i] = capacity * Uniform(0, 3000) * (i < B ? 0.4 : 1);
    List("上网电量（输入）", entered);
    Scalar("发电折减计算方式", Chance(0.5) ? 0 : 1);
    Scalar("限电率各年是否相同", Chance(0.5) ? 0 : 1);
    Scalar("限电率各年相同", Uniform(0, 0.2));
    List("限电率各年不同", Years(N, 0.8, 0, 0.3));
    Scalar("首年衰减率", Uniform(0, 0.03));
    Scalar("逐年衰减率", Uniform(0, 0.01));
    Scalar("电价输入方式", Pick<double>({0, 0, 0, 0, 1, 2, 3, 3}));
    Scalar("机制电价计算方式", Pick<double>({0, 0, 1, 2}));
    Scalar("机制电量比例各年是否相同", Chance(0.5) ? 0 : 1);
    Scalar("机制电量比例各年相同", Uniform(0, 1));
    List("机制电量比例各年不同", Years(N, 0.9, 0, 1));
    Scalar("机制电价（含增值税）", Uniform(0.2, 0.6));
    Scalar("机制电价执行年限", Int(0, 25));
    Scalar("市场电价各年是否相同", Chance(0.5) ? 0 : 1);
    Scalar("市场电价各年相同（含增值税）", Uniform(0.15, 0.5));
    List("市场电价各年不同（含增值税）", Years(N, 1, 0.15, 0.5));
    Scalar("绿证各年是否相同", Chance(0.5) ? 0 : 1);
    Scalar("绿证价格各年相同", Chance(0.5) ? Uniform(0, 50) : 0);
    List("绿证价格各年不同", Years(N, 0.5, 0, 50));
    Scalar("绿证比例各年相同", Uniform(0, 1));
    List("绿证比例各年不同", Years(N, 0.7, 0, 1));
    Scalar("电价各年是否相同", Chance(0.5) ? 0 : 1);
    Scalar("电价各年相同输入值", Uniform(0.2, 1.2));
    List("电价各年不同输入值", Years(N, 1, 0.2, 1.2));
    Scalar("试算电价项目投资财务内部收益率", Uniform(0.04, 0.1));
    Scalar("试算电价资本金财务内部收益率", Uniform(0.06, 0.15));
    Scalar("项目投资财务内部收益率试算电价", Uniform(0, 1.2));
    Scalar("资本金财务内部收益率试算电价", Uniform(0, 1.2));
    Scalar("两阶段电价", Chance(0.4) ? 1 : 0);
    Scalar("第一阶段小时数", Uniform(2000, 60000));
    Scalar("第一阶段电价", Uniform(0.4, 1));
    Scalar("第二阶段电价", Uniform(0.2, 0.6));
    Scalar("并网光伏发电系统类别", Chance(0.5) ? 0 : 1);
    Scalar("并网模式", Chance(0.5) ? 0 : 1);
    Scalar("电价政策", Chance(0.5) ? 0 : 1);
    Scalar("本地电价（含增值税）", Uniform(0.4, 1.1));
    Scalar("脱硫燃煤收购电价（含增值税）", Uniform(0.25, 0.45));
    // The own-use and grid shares are drawn together so that they always add up to 1.
    const double own = Uniform(0, 1);
    Scalar("自发自用比例", own);
    Scalar("上网比例", 1 - own);
    for (const char* hours : {"尖峰小时数", "高峰小时数", "平段小时数", "低谷小时数"}) Scalar(hours, Int(0, 800));
    for (const char* price : {"尖峰电价（含增值税）", "高峰电价（含增值税）", "平段电价（含增值税）", "低谷电价（含增值税）"})
      Scalar(price, Uniform(0.2, 1.5));

    // Subsidies and CDM.
    for (const char* kind : {"应税", "免税"}) {
      const std::string k(kind);
      Scalar("电价补贴项（" + k + "）", Int(0, 6));
      Scalar("电价补贴输入方式（" + k + "）", Chance(0.5) ? 0 : 1);
      for (int item = 1; item <= 5; ++item) {
        const std::string n = "电价补贴" + std::to_string(item);
        Scalar(n + "各年相同（" + k + "）", Chance(0.5) ? Uniform(0, 0.1) : 0);
        List(n + "各年不同（" + k + "）", Years(N, 0.3, 0, 0.1));
      }
    }
    Scalar("CDM项目", Chance(0.3) ? 1 : 0);
    Scalar("CER价格（欧元）", Uniform(1, 20));
    Scalar("排放因子", Uniform(0.5, 1));
    Scalar("汇率", Uniform(6, 9));
    List("补贴收入（万元）", Years(N, 0.2, 0, 200));
    List("补贴收入（元/kWh）", Years(N, 0.3, 0, 0.05));
    // Other income is left unset for joint ventures.
    if (c.Sort != psJoint) List("其他收入", Years(N, 0.2, 0, 100));

    // Taxes, profit distribution, profitability basis.
    Scalar("增值税率", Pick<double>({0.06, 0.09, 0.13, 0.17}));
    Scalar("城市维护建设税率", Pick<double>({0.01, 0.05, 0.07}));
    Scalar("教育费附加费率", Pick<double>({0.03, 0.05}));
    Scalar("增值税即征即退50%", Chance(0.5) ? 0 : 1);
    Scalar("所得税率输入方式", Chance(0.5) ? 0 : 1);
    Scalar("所得税率各年相同", Pick<double>({0.15, 0.25}));
    List("所得税率各年不同", Years(N, 1, 0.1, 0.3));
    Scalar("所得税优惠政策", Chance(0.5) ? 0 : 1);
    Scalar("所得税免除年限", Int(0, 6));
    Scalar("所得税减半年限", Int(0, 6));
    Scalar("法定盈余公积金比例", Pick<double>({0, 0.1}));
    Scalar("任意盈余公积金比例", Pick<double>({0, 0.05}));
    Scalar("应付利润比例", Pick<double>({0, 0.3, 1}));
    Scalar("盈利分析所得税类型", Chance(0.5) ? 0 : 1);
    Scalar("所得税前项目投资基准收益率", Uniform(0, 0.12));
    Scalar("所得税后项目投资基准收益率", Uniform(0, 0.12));
    Scalar("项目资本金基准收益率", Uniform(0, 0.15));
    Scalar("资本成本率", Uniform(0, 0.1));

    // Joint-venture parties.
    if (c.Sort == psJoint) {
      const int parties = Int(1, 5);
      Scalar("合资企业个数", parties);
      Scalar("合资企业租赁支出方式", Chance(0.5) ? 0 : 1);
      for (int k = 1; k <= 5; ++k) {
        const std::string p = "合资企业" + std::to_string(k);
        Scalar(p + "租赁费各年相同", Chance(0.5) ? Uniform(0, 100) : 0);
        List(p + "租赁费各年不同", Years(N, 0.5, 0, 100));
        List(p + "租赁费收入", Years(N, 0.3, 0, 60));
        List(p + "技术转让或使用收入", Years(N, 0.3, 0, 60));
        // The first `parties` partners each get 1 / parties and the rest 0, so the shares add up
        // to 1.
        Scalar(p + "股份", k <= parties ? 1.0 / parties : 0);
      }
    }

    // The acquisition: its year, price, the acquirer's loan (pushed down
    // into the target) and both sides' wages and maintenance.
    if (c.Sort == psPurchase) {
      // P lies after the construction years and before the last year; the range is never empty
      // because Operation ≥ 3 makes N - 1 ≥ B + 1.
      const int P = Int(B + 1, N - 1);
      Scalar("收购发生于", P);
      const double price = Uniform(1000, 60000);
      Scalar("收购交易价格", price);
      // One case in five has no acquirer's loan; otherwise the loan is at most the price.
      Scalar("收购方借款", Chance(0.2) ? 0 : Uniform(0, price));
      // At most N - P + 1 years, so repayment from year P can end no later than year N.
      Scalar("预定还款期2", Int(1, N - P + 1));
      Scalar("还本付息方式2", Chance(0.5) ? 0 : 1);
      Scalar("净资产评估增值", Uniform(-5000, 5000));
      for (const std::string side : {"目标", "收购后"}) {
        Scalar(side + "人工工资及福利计算方式", Chance(0.5) ? 0 : 1);
        // 0 and 6 are drawn as well, so counts outside the categories the frames list are
        // exercised too.
        Scalar(side + "劳动岗位类别（类）", Int(0, 6));
      }
      // The empty prefix names the target's inputs and "M" the acquirer's; category 1 has no
      // numeric suffix, categories 2 … 5 end in their digit.
      for (const std::string prefix : {"", "M"}) {
        for (int k = 1; k <= 5; ++k) {
          const std::string n = k == 1 ? "" : std::to_string(k);
          Scalar(prefix + "人员数量" + n, Int(0, 30));
          Scalar(prefix + "人工年平均工资" + n, Uniform(30000, 200000));
          Scalar(prefix + "福利费及其他" + n, Uniform(0, 1));
        }
        Scalar(prefix + "维修费计算方式", Chance(0.5) ? 0 : 1);
        Scalar(prefix + "维修率各年相同", Uniform(0, 0.03));
        List(prefix + "维修率各年不同", Years(N, 0.8, 0, 0.03));
      }
      for (const char* amount : {"目标企业人工工资及福利", "目标企业人工工资及福利2", "目标企业人工工资及福利3",
                                 "目标企业人工工资及福利4", "目标企业人工工资及福利5", "收购后企业人工工资及福利",
                                 "M企业人工工资及福利2", "M企业人工工资及福利3", "M企业人工工资及福利4",
                                 "M企业人工工资及福利5"})
        List(amount, Years(N, 0.8, 0, 300));
    }

    // Storage and replacement investment, capitalised or expensed.
    Scalar("配储", Chance(0.4) ? 1 : 0);
    Scalar("储能功率计算方式", Chance(0.5) ? 0 : 1);
    Scalar("储能功率", Uniform(0, capacity * 0.3));
    Scalar("储能配置比例", Uniform(0, 0.3));
    Scalar("储能时长", Pick<double>({1, 2, 4}));
    Scalar("储能单位造价", Uniform(500, 1500));
    List("储能投资分年比例", Years(N, 0.5, 0, 1));
    Scalar("储能运维费率", Uniform(0, 0.04));
    Scalar("储能损耗率", Uniform(0, 0.03));
    Scalar("储能折旧年限", Int(0, 20));
    Scalar("储能更换年份", Int(0, N - B + 2));
    Scalar("储能更换费用比例", Uniform(0, 1));
    Scalar("储能容量租赁价格", Uniform(0, 300));
    Scalar("维持运营投资处理方式", Chance(0.5) ? 0 : 1);
    List("维持运营投资（金额）", Years(N, 0.15, 0, 3000));

    // Free inputs without a counterpart: 0.
    for (const char* name : {"其他流动负债", "资本公积", "经营活动其他流入", "经营活动其他流出", "投资活动其他流出",
                             "筹资活动其他流入", "筹资活动其他流出"})
      List(name, std::vector<double>(N, 0.0));
    // Returns a copy, so the generator can be dropped right after.
    return c;
  }

private:
  // Declared before FCase, so it is constructed first; the constructor initialises only this
  // member and then sets FCase.Seed.
  std::mt19937 FRandom;
  TCase FCase;

  // Draws from [lo, hi); a new distribution object each call is fine because all the state lives
  // in FRandom.
  double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(FRandom); }
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(FRandom); }
  // Since Uniform(0, 1) is below 1, Chance(1) is always true and Chance(0) never.
  bool Chance(double p) { return Uniform(0, 1) < p; }
  template <class T>
  T Pick(std::initializer_list<T> choices) {
    // Each listed entry is equally likely, so repeating an entry raises its weight.
    return *(choices.begin() + Int(0, static_cast<int>(choices.size()) - 1));
  }
  /// N values, each non-zero (drawn in [lo, hi]) with probability `p`.
  std::vector<double> Years(int n, double p, double lo, double hi) {
    // Each year uses one draw for the chance, plus one more for the amount when that succeeds.
    std::vector<double> v(n, 0.0);
    for (double& x : v)
      if (Chance(p)) x = Uniform(lo, hi);
    return v;
  }
  // Only records the value; the test applies it to the project after SetPeriods.
  void Scalar(const std::string& name, double v) { FCase.Scalars.emplace_back(name, v); }
  void List(const std::string& name, std::vector<double> v) { FCase.Lists.emplace_back(name, std::move(v)); }
};

/// The parameter a stopped run failed to compute.
std::string StoppedAt(const TEngineProject& e) {
  // Reports the first flagged parameter in the manager's order, or "?" when none is flagged.
  for (TParameter* p : e.PM->Params())
    if (p->IsStopCalc()) return p->Name();
  return "?";
}

/// A run stopped by a rate of return that cannot be computed (the project's or
/// a joint-venture party's) has built its balance sheet before it stopped; one
/// stopped by the tariff solver or the short-term loans has not.
bool BalanceSheetBuilt(const std::string& stoppedAt) {
  // The second test is a starts-with check (rfind at 0) plus an ends-with check, so it matches any
  // parameter named 合资企业… that ends in the suffix; the size guard keeps compare within the string.
  static const std::string kSuffix = "财务内部收益率";
  if (stoppedAt == "所得税前项目投资财务内部收益率" || stoppedAt == "所得税后项目投资财务内部收益率" ||
      stoppedAt == "项目资本金财务内部收益率")
    return true;
  return stoppedAt.rfind("合资企业", 0) == 0 && stoppedAt.size() > kSuffix.size() &&
         stoppedAt.compare(stoppedAt.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0;
}

/// Points the temporary folder at memory-backed storage, when the machine has
/// it, for the lifetime of the object: creating a project writes its file with
/// several syncs, which on disk would take most of the test's time.
class TMemoryTempDir {
public:
  // The old value is saved before any change; TMPDIR is replaced only where /dev/shm exists.
  TMemoryTempDir() {
    if (const char* old = std::getenv("TMPDIR")) FOld = old, FHadOld = true;
    if (std::filesystem::is_directory("/dev/shm")) setenv("TMPDIR", "/dev/shm", 1);
  }
  // Restores the saved value, or removes the variable if there was none before, leaving the
  // environment as it was found.
  ~TMemoryTempDir() {
    if (FHadOld)
      setenv("TMPDIR", FOld.c_str(), 1);
    else
      unsetenv("TMPDIR");
  }

private:
  std::string FOld;
  bool FHadOld = false;
};

TEST(Reconcile, AssetsEqualLiabilitiesAndEquityInEveryGeneratedProject) {
  TMemoryTempDir memory;
  // Case k uses seed first + k, so RAVO_RECONCILE_SEED = failing seed with CASES = 1 reruns just
  // that case.
  const unsigned first = EnvOr("RAVO_RECONCILE_SEED", kFirstSeed);
  const int cases = static_cast<int>(EnvOr("RAVO_RECONCILE_CASES", kCases));
  int checked = 0, acquisitions = 0;
  std::map<std::string, int> stopped;
  double worst = 0;
  for (int k = 0; k < cases; ++k) {
    // A fresh generator per case: Make appends to its lists, so one generator must not be reused.
    const TCase c = TGenerator(first + static_cast<unsigned>(k)).Make();
    TEngineProject e(c.Sort, c.Type);
    // Must come before the lists are set: it fixes each parameter's value count, which the length
    // check below compares against N.
    e.SetPeriods(c.Build, c.Operation);
    for (const auto& [name, v] : c.Scalars) e.P(name.c_str()).SetValue(v);
    for (const auto& [name, values] : c.Lists) {
      TParameter& p = e.P(name.c_str());
      ASSERT_EQ(static_cast<int>(values.size()), p.ValueCount()) << name << "\n" << c.Describe();
      for (int i = 0; i < p.ValueCount(); ++i) p.SetParamValues(i, values[static_cast<size_t>(i)]);
    }
    // Cleared so that Sink.Last() reports a message from this run and not from setting up the
    // project.
    e.Sink.Messages.clear();
    if (!e.Project->CalcManager()->CalcAll(false)) {
      const std::string at = StoppedAt(e);
      // Stops are counted by parameter and message; the run is still checked if the balance sheet
      // was drawn up before the stop.
      ++stopped[at + ": " + e.Sink.Last()];
      if (!BalanceSheetBuilt(at)) continue;
    }
    ++checked;
    if (c.Sort == psPurchase) ++acquisitions;
    std::ostringstream problems;
    problems << std::setprecision(17);
    int shown = 0;
    for (TParameter* p : e.PM->Params()) {
      // Short-circuit: shown advances only when a finding occurs, so it counts every finding while
      // only the first ten are written out.
      if (!std::isfinite(static_cast<double>(p->Value())) && shown++ < 10)
        problems << "  " << p->Name() << " = " << static_cast<double>(p->Value()) << "\n";
      for (int i = 0; i < p->ValueCount(); ++i)
        if (!std::isfinite(static_cast<double>(p->GetParamValues(i))) && shown++ < 10)
          problems << "  " << p->Name() << "[" << i << "] = " << static_cast<double>(p->GetParamValues(i)) << "\n";
    }
    for (int i = 0; i < c.N(); ++i) {
      const double assets = static_cast<double>(e.Y("资产", i));
      const double claims = static_cast<double>(e.Y("负债及所有者权益", i));
      // std::max(worst, NaN) keeps worst, because the comparison with NaN is false; NaN
      // differences are caught below instead.
      worst = std::max(worst, std::fabs(assets - claims));
      // The negated ≤ also flags NaN, since any comparison with NaN is false.
      if (!(std::fabs(assets - claims) <= kBalanceTolerance) && shown++ < 10)
        problems << "  year " << i << ": 资产 " << assets << ", 负债及所有者权益 " << claims << ", difference "
                 << assets - claims << "\n";
    }
    // One failure per case, carrying the full description so the case can be rebuilt by hand.
    if (shown > 0)
      ADD_FAILURE() << "unbalanced or not finite (" << shown << " findings):\n" << problems.str() << c.Describe();
  }
  std::cout << "[ Reconcile ] seeds " << first << ".." << first + static_cast<unsigned>(cases) - 1 << ": " << checked
            << " balance sheets checked (" << acquisitions << " acquisitions), largest difference " << worst
            << " 万元\n";
  // std::map prints the stop reasons sorted by text, each with its count.
  for (const auto& [why, n] : stopped) std::cout << "[ Reconcile ] runs stopped (" << n << "): " << why << "\n";
  // The generator must keep producing projects the calculation completes.
  EXPECT_GE(checked, cases * 8 / 10);
  // Acquisitions among them, the acquirer's loan pushed down included.
  EXPECT_GE(acquisitions, cases / 10);
}

}  // namespace
}  // namespace ravo::test
