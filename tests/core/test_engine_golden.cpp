// The default wind and photovoltaic projects, calculated end to end, against
// worked figures.
//
// The figures come from tests/golden/default_project.py: a second
// implementation of the whole calculation, written from the formulas without
// reading the engine, in Python with 64-bit doubles, reading the same template
// text (data/templates/ElecProject).  Regenerate them with
//     python3 tests/golden/default_project.py --years
// and only after finding out, from the formulas, which side was wrong.
// tests/cli/golden.sh re-runs the model against ravo-cli on every test run, so
// the model and this table cannot drift apart unnoticed.
//
// Tolerance: 1e-9 relative (1e-9 absolute for a figure of 0).  Both sides do the
// same arithmetic in doubles; they differ only in the order of some sums,
// which moves these figures by about 1e-14 relative.  The rates of return are Newton iterations stopped at a step
// below 1e-12·|t|, so they agree to about 1e-12.  1e-9 leaves room for that and
// is still below one yuan on the largest sums (about 10⁵ 万元), so a changed
// formula cannot hide in it.
#include <cmath>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace ravo::test {
namespace {

constexpr int kScalar = -1;  // the parameter's scalar value
constexpr int kSum = -2;     // the sum of its values over all years

struct TFigure {
  const char* Name;
  int Year;  // a year index, kScalar or kSum
  double Value;
};

// Template default, wind: 50 MW, 2 000 h, 0.6 元/kWh, 2 construction and 20
// operation years, installation April to September of year 1 with next-month
// connection.
const std::vector<TFigure> kWind = {
    {"所得税前项目投资财务内部收益率", kScalar, 0.11758517732537377},
    {"所得税后项目投资财务内部收益率", kScalar, 0.10686929176293702},
    {"项目资本金财务内部收益率", kScalar, 0.30083484999275467},
    {"所得税前项目投资财务净现值Last", kScalar, 9706.780659020234},
    {"所得税后项目投资财务净现值Last", kScalar, 6458.733936939578},
    {"资本金财务净现值Last", kScalar, 8664.650664363644},
    {"所得税前项目投资回收期", kScalar, 9.171420943277665},
    {"所得税后项目投资回收期", kScalar, 9.441579311940435},
    {"总投资收益率（ROI）", kScalar, 0.07807191589450141},
    {"资本金净利润率（ROE）", kScalar, 0.23174858719037397},
    {"盈亏平衡点（生产能力利用率）", kScalar, 0.606447125507251},
    {"盈亏平衡点（产量）", kScalar, 60644712.5507251},
    {"经营期平均电价（不含增值税）", kScalar, 0.53097345132743368},
    {"经营期平均电价（含增值税）", kScalar, 0.59999999999999998},
    {"资产负债率最大值", kScalar, 0.78712732099011296},
    {"投资利税率", kScalar, 0.06210736097178782},
    {"所得税前动态投资回收期", kScalar, 13.830376029836144},
    {"所得税后动态投资回收期", kScalar, 14.915734099731482},
    {"平准化度电成本（不含增值税）", kScalar, 0.481203533485673},
    {"平准化度电成本（含增值税）", kScalar, 0.5437599928388105},
    {"平准化度电成本（投资）", kScalar, 0.3546284270003521},
    {"平准化度电成本（运维）", kScalar, 0.08495975685922948},
    {"平准化度电成本（税费）", kScalar, 0.041615349626091404},
    {"销售收入", kSum, 108584.07079646018},
    {"总成本费用", kSum, 65755.03143280542},
    {"所得税", kSum, 10873.77364120996},
    {"净利润", kSum, 36566.23917377224},
    {"应纳增值税额", kSum, 11527.433628318589},
    {"所得税后净现金流量", kSum, 50792.14561344922},
    {"资本金净现金流量", kSum, 36566.23917377218},
    {"EVA", kSum, 23109.85514820146},
    {"短期借款", kSum, 0},
    {"投产率", 1, 0.45},
    {"建设期利息", 0, 219.69262958627047},
    {"建设期利息", 1, 511.81268343784399},
    {"建设期利息（财务费用）", 1, 82.217272097091467},
    {"流动资金", 1, 150},
    {"长期借款本年付息", 2, 1498.6750082705453},
    {"折旧费", 1, 1003.0007775273818},
    {"折旧费", 2, 2228.890616727515},
    {"固定资产净值", 21, 756.64970936276222},
    {"修理费", 1, 155.0767699115044},
    {"所得税率", 4, 0.125},
    {"所得税", 4, 103.29818169074383},
    {"应纳增值税额", 5, 483.18584070796487},
    {"应付利润", 21, 2307.3903187814471},
    {"累计盈余资金", 21, 14823.103959593527},
    {"资产", 1, 36195.356814377665},
    {"资产负债率", 0, 0.78712732099011296},
};

// Template default, photovoltaic: as the wind project but 1 200 h at 0.95 元/kWh
// (what the new-project step sets for this plant type), centralised system.
const std::vector<TFigure> kPv = {
    {"所得税前项目投资财务内部收益率", kScalar, 0.10833350161419086},
    {"所得税后项目投资财务内部收益率", kScalar, 0.09848732912019464},
    {"项目资本金财务内部收益率", kScalar, 0.2572447559998614},
    {"所得税前项目投资财务净现值Last", kScalar, 7239.372863703939},
    {"所得税后项目投资财务净现值Last", kScalar, 4408.756496660971},
    {"资本金财务净现值Last", kScalar, 6919.864030964271},
    {"所得税前项目投资回收期", kScalar, 9.649012489206163},
    {"所得税后项目投资回收期", kScalar, 9.906743802710414},
    {"总投资收益率（ROI）", kScalar, 0.07078708814772781},
    {"资本金净利润率（ROE）", kScalar, 0.2029124674031259},
    {"盈亏平衡点（生产能力利用率）", kScalar, 0.6387701400469386},
    {"盈亏平衡点（产量）", kScalar, 38326208.40281631},
    {"经营期平均电价（不含增值税）", kScalar, 0.84070796460177055},
    {"经营期平均电价（含增值税）", kScalar, 0.95000000000000062},
    {"资产负债率最大值", kScalar, 0.78712732099011296},
    {"投资利税率", kScalar, 0.05473058836062959},
    {"所得税前动态投资回收期", kScalar, 15.186353094465893},
    {"所得税后动态投资回收期", kScalar, 16.408629693045096},
    {"平准化度电成本（不含增值税）", kScalar, 0.7938304510245714},
    {"平准化度电成本（含增值税）", kScalar, 0.8970284096577655},
    {"平准化度电成本（投资）", kScalar, 0.5913225730387386},
    {"平准化度电成本（运维）", kScalar, 0.14159959476538247},
    {"平准化度电成本（税费）", kScalar, 0.06090828322045042},
    {"销售收入", kSum, 103154.86725663723},
    {"总成本费用", kSum, 65755.03143280542},
    {"所得税", kSum, 9717.466119086073},
    {"净利润", kSum, 32011.024572002345},
    {"应纳增值税额", kSum, 10821.637168141597},
    {"所得税后净现金流量", kSum, 46236.931011679335},
    {"资本金净现金流量", kSum, 32011.024572002287},
    {"EVA", kSum, 18951.96724499351},
    {"短期借款", kSum, 0},
    {"投产率", 1, 0.45},
    {"建设期利息", 0, 219.69262958627047},
    {"建设期利息", 1, 511.81268343784399},
    {"建设期利息（财务费用）", 1, 82.217272097091467},
    {"流动资金", 1, 150},
    {"长期借款本年付息", 2, 1498.6750082705453},
    {"折旧费", 1, 1003.0007775273818},
    {"折旧费", 2, 2228.890616727515},
    {"固定资产净值", 21, 756.64970936276222},
    {"修理费", 1, 155.0767699115044},
    {"所得税率", 4, 0.125},
    {"所得税", 4, 70.1123409827793},
    {"应纳增值税额", 5, 329.60176991150502},
    {"应付利润", 21, 2307.3903187814471},
    {"累计盈余资金", 21, 13424.971879947518},
    {"资产", 1, 36167.878938271475},
    {"资产负债率", 0, 0.78712732099011296},
};

std::string Label(const TFigure& f) {
  if (f.Year == kScalar) return f.Name;
  if (f.Year == kSum) return std::string("Σ ") + f.Name;
  return std::string(f.Name) + "[" + std::to_string(f.Year) + "]";
}

Extended Actual(const TEngineProject& e, const TFigure& f) {
  if (f.Year == kScalar) return e.V(f.Name);
  if (f.Year == kSum) {
    Extended s = 0;
    for (Extended v : e.Years(f.Name)) s += v;
    return s;
  }
  return e.Y(f.Name, f.Year);
}

void ExpectFigures(const TEngineProject& e, const std::vector<TFigure>& figures) {
  for (const TFigure& f : figures) {
    const double actual = static_cast<double>(Actual(e, f));
    const double tol = f.Value == 0 ? 1e-9 : 1e-9 * std::fabs(f.Value);
    EXPECT_NEAR(actual, f.Value, tol) << Label(f);
  }
}

TEST(Golden, DefaultWindProjectMatchesTheIndependentModel) {
  TEngineProject e(psSole, ptWindPower);
  // The inputs the figures were computed from.
  ASSERT_EQ(22, e.V("计算期"));
  ASSERT_EQ(2000, e.V("年有效利用小时数"));
  ASSERT_DOUBLE_EQ(0.6, static_cast<double>(e.V("电价各年相同输入值")));
  ASSERT_TRUE(e.Project->CalcManager()->CalcAll(false));
  ExpectFigures(e, kWind);
}

TEST(Golden, DefaultPvProjectMatchesTheIndependentModel) {
  TEngineProject e(psSole, ptPv);
  ASSERT_EQ(22, e.V("计算期"));
  ASSERT_EQ(1200, e.V("年有效利用小时数"));
  ASSERT_DOUBLE_EQ(0.95, static_cast<double>(e.V("电价各年相同输入值")));
  ASSERT_EQ(0, e.V("并网光伏发电系统类别"));
  ASSERT_TRUE(e.Project->CalcManager()->CalcAll(false));
  ExpectFigures(e, kPv);
}

}  // namespace
}  // namespace ravo::test
