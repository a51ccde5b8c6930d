// Scenarios: a scenario's figures are those of the base run with the same
// inputs, the base inputs stay untouched bit for bit (also when a scenario
// cannot be calculated), names and changes are checked, the edits are
// undoable and keep the results valid, and the file keeps them.
#include <cstring>

#include "engine_fixture.h"
#include "risk/uScenario.h"
#include "store/uFileVersion.h"
#include "../shared/param_bits.h"

namespace ravo::test {
namespace {

// Builds a change with the value before the year, while the struct takes the year first; for
// example Change("建设投资", skYear, 5000, 1) sets year 1 of 建设投资 to 5000. Year defaults to 0 for
// changes that name no year.
TScenarioChange Change(const char* param, TScenarioChangeKind kind, double value, int year = 0) {
  return {param, kind, year, value};
}

// Each test gets its own project in E, so scenario edits and direct input changes in one test
// never reach another.
class ScenarioTest : public ::testing::Test {
protected:
  TEngineProject E;
};

TEST_F(ScenarioTest, TariffScenarioMovesTheAverageTariffByHand) {
  // The template sells at one tariff of 0.6 元/kWh with VAT every year: the
  // average tariff with VAT is that tariff, and 0.65 in the scenario.
  const TScenario high{"高电价", {Change("电价各年相同输入值", skValue, 0.65)}};
  // The outcomes hold the base case first, then one entry per scenario in the order given, so one
  // scenario yields two entries.
  const auto outcomes = CompareScenarios(*E.Project, {high});
  ASSERT_EQ(outcomes.size(), 2u);
  ASSERT_TRUE(outcomes[0].Done) << outcomes[0].Message;
  ASSERT_TRUE(outcomes[1].Done) << outcomes[1].Message;
  EXPECT_EQ(outcomes[0].Name, "基本方案");
  // Of returns an optional, which is dereferenced only after both outcomes are asserted to be
  // done.
  EXPECT_NEAR(*outcomes[0].Of(TScenarioIndicator::siAverageTariff), 0.6, 1e-9);
  EXPECT_NEAR(*outcomes[1].Of(TScenarioIndicator::siAverageTariff), 0.65, 1e-9);
  // A higher tariff raises the return and the NPV, the investment stays.
  EXPECT_GT(*outcomes[1].Of(TScenarioIndicator::siProjectIrr), *outcomes[0].Of(TScenarioIndicator::siProjectIrr));
  EXPECT_GT(*outcomes[1].Of(TScenarioIndicator::siNpv), *outcomes[0].Of(TScenarioIndicator::siNpv));
  // Exact equality holds because the tariff change leaves every input of the investment alone.
  EXPECT_EQ(*outcomes[1].Of(TScenarioIndicator::siTotalInvestment), *outcomes[0].Of(TScenarioIndicator::siTotalInvestment));
}

TEST_F(ScenarioTest, ScenarioGivesTheFiguresOfTheBaseRunWithItsInputs) {
  // Construction investment +10 % and one year of hours lower: the
  // scenario's indicators are those of the project calculated with them.
  const TScenario s{"投资增加", {Change("建设投资", skScale, 1.1), Change("年有效利用小时数", skAdd, -150)}};
  // The scenario is calculated first; the same two changes are then made to E by hand and
  // compared.
  const TScenarioOutcome scenario = CalculateScenario(*E.Project, &s);
  ASSERT_TRUE(scenario.Done) << scenario.Message;

  TParameter& invest = E.P("建设投资");
  // Multiplies every year's value by 1.1, which is what skScale is expected to do to a yearly
  // parameter.
  for (int y = 0; y < invest.ValueCount(); ++y) invest.SetParamValues(y, invest.GetParamValues(y) * 1.1);
  // skAdd on a single-valued parameter adds the amount to its one value: hours drop by 150.
  E.Set("年有效利用小时数", E.V("年有效利用小时数") - 150);
  ASSERT_TRUE(E.Project->CalcManager()->CalcAll(false));
  double total = 0;
  // The total investment indicator is compared with the sum of the yearly 项目总投资 values.
  for (double y : E.Years("项目总投资")) total += y;
  // The net present value gets an absolute tolerance of 1e-9 because it is a large figure; the
  // rates and the LCOE get 1e-12.
  EXPECT_NEAR(*scenario.Of(TScenarioIndicator::siNpv), E.V("所得税后项目投资财务净现值Last"), 1e-9);
  EXPECT_NEAR(*scenario.Of(TScenarioIndicator::siProjectIrr), E.V("所得税后项目投资财务内部收益率"), 1e-12);
  EXPECT_NEAR(*scenario.Of(TScenarioIndicator::siEquityIrr), E.V("项目资本金财务内部收益率"), 1e-12);
  EXPECT_NEAR(*scenario.Of(TScenarioIndicator::siLcoe), E.V("平准化度电成本（不含增值税）"), 1e-12);
  EXPECT_NEAR(*scenario.Of(TScenarioIndicator::siTotalInvestment), total, 1e-9);
  EXPECT_NEAR(*scenario.Of(TScenarioIndicator::siPayback), E.V("所得税后项目投资回收期"), 1e-12);
}

TEST_F(ScenarioTest, BaseInputsUntouchedAfterEveryScenarioAndAfterErrors) {
  // Snapshot of every parameter value, compared with SameBits after all scenarios, including the
  // failing ones, have run.
  const std::vector<double> before = AllValues(*E.PM);
  const std::vector<TScenario> scenarios = {
      {"低风速", {Change("年有效利用小时数", skScale, 0.9)}},
      {"逐年", {Change("建设投资", skYear, 5000, 1), Change("电价各年相同输入值", skAdd, 0.02)}},
      // the first change is made in the copy, the second breaks a rule
      {"越界", {Change("电价各年相同输入值", skValue, 0.7), Change("年有效利用小时数", skValue, 9000)}},
      {"已删除", {Change("建设投资", skScale, 1.2), Change("不存在的参数", skValue, 1)}},
  };
  // Four scenarios give five outcomes, so scenario i sits at outcomes[i + 1].
  const auto outcomes = CompareScenarios(*E.Project, scenarios);
  ASSERT_EQ(outcomes.size(), 5u);
  EXPECT_TRUE(outcomes[1].Done && outcomes[2].Done);
  // 越界 fails on its second change although its first change was already made in the copy.
  EXPECT_FALSE(outcomes[3].Done);
  EXPECT_NE(outcomes[3].Message.find("8784"), std::string::npos) << outcomes[3].Message;
  // 已删除 fails because one of its parameters is missing, even though its scaling of 建设投资 was valid.
  EXPECT_FALSE(outcomes[4].Done);
  EXPECT_EQ(outcomes[4].Message, "情景“已删除”改变的参数“不存在的参数”在项目中已不存在！");
  EXPECT_TRUE(SameBits(AllValues(*E.PM), before));
  // The table says why a column has no figures.
  const TRiskTable t = ScenarioComparisonTable(outcomes, *E.PM);
  // The table has two columns before the first outcome, so outcome k sits in column k + 2: seven
  // columns for five outcomes, with 低风速 (outcome 1) in column 3.
  ASSERT_EQ(t.Columns.size(), 7u);
  EXPECT_EQ(t.Columns[3], "低风速");
  // The last row, 说明, carries the failure message of a column that was not calculated, shows "—"
  // in its indicator cells, and stays empty for columns that were calculated.
  EXPECT_EQ(t.Rows.back()[0], "说明");
  EXPECT_EQ(t.Rows.back()[6], outcomes[4].Message);
  EXPECT_EQ(t.Rows[0][6], "—");
  EXPECT_EQ(t.Rows.back()[3], "");
}

TEST_F(ScenarioTest, ComparisonTableFormatsEveryIndicator) {
  TScenarioOutcome o;
  o.Name = "甲";
  o.Done = true;
  // The values are in indicator order. Rates print as percentages with two decimals (0.081234
  // gives "8.12"), amounts with two decimals, and the LCOE and tariff with four decimals.
  o.Values = {0.081234, 0.1, 1234.567, 12.346, 0.312345, 1.456, 50000, 0.6};
  const TRiskTable t = ScenarioComparisonTable({o}, *E.PM);
  ASSERT_EQ(t.Rows.size(), 8u);  // no 说明 row when every column was calculated
  const char* expected[] = {"8.12", "10.00", "1234.57", "12.35", "0.3123", "1.46", "50000.00", "0.6000"};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(t.Rows[i][2], expected[i]) << t.Rows[i][0];
  // Index 5 is the DSCR; an empty optional prints as "—".
  o.Values[5].reset();  // no repayment: no DSCR
  EXPECT_EQ(ScenarioComparisonTable({o}, *E.PM).Rows[5][2], "—");
}

TEST_F(ScenarioTest, TheNetPresentValueNamesItsRateInEveryRiskTable) {
  TScenarioOutcome o;
  o.Name = "甲";
  for (const auto& [rate, label] : {std::pair{0.08, "(ic=8%)"}, std::pair{0.065, "(ic=6.5%)"}}) {
    // The NPV caption follows the base rate and trims trailing zeros: 0.08 gives "(ic=8%)", 0.065
    // gives "(ic=6.5%)".
    E.P("所得税后项目投资基准收益率").SetValue(rate);
    const std::string npv = std::string("项目投资财务净现值（所得税后）") + label;
    // Row 2 of the comparison table is the NPV, and its caption matches the one
    // RiskIndicatorCaption gives.
    EXPECT_EQ(ScenarioComparisonTable({o}, *E.PM).Rows[2][0], npv);
    EXPECT_EQ(RiskIndicatorCaption(riNpv, *E.PM), npv);
    // Indicators other than the net present value carry no rate.
    EXPECT_EQ(RiskIndicatorCaption(riProjectIrr, *E.PM), "项目投资财务内部收益率（所得税后）");
  }
}

TEST(ScenarioNames, RefusedWithAClearReason) {
  const std::vector<TScenario> existing = {{"低风速", {}}, {"高电价", {}}};
  const std::string thirty(30, 'a');
  struct TCase {
    std::string Name;
    // Self is the index of the scenario being renamed, or -1 for a new one. A duplicate name is
    // accepted only at its own index.
    int Self;
    const char* Message;  // nullptr: accepted
  } cases[] = {
      {"", -1, "情景名称不能为空！"},
      {"   ", -1, "情景名称不能为空！"},
      {" 低风速", -1, "情景名称的开头和结尾不能有空格！"},
      {"低风速", -1, "已有名为“低风速”的情景，请换一个名称！"},
      {"低风速", 0, nullptr},  // its own name
      {"低风速", 1, "已有名为“低风速”的情景，请换一个名称！"},
      {thirty, -1, nullptr},
      {thirty + "b", -1, "情景名称过长：最多30个字！"},
      // thirty characters of three bytes each
      {[] { std::string s; for (int i = 0; i < 30; ++i) s += "风"; return s; }(), -1, nullptr},
      {[] { std::string s; for (int i = 0; i < 31; ++i) s += "风"; return s; }(), -1, "情景名称过长：最多30个字！"},
  };
  // The length limit counts characters, not bytes: thirty "风" (90 bytes) pass, thirty-one do not.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // An empty string means the name is accepted.
    EXPECT_EQ(ScenarioNameRefusal(existing, c.Name, c.Self), c.Message ? c.Message : "");
  }
}

// The four text forms are "=" for a value, "[n]=" for one year, "*=" for scaling and "+=" for
// adding. Formatting a parsed change gives back the exact input text.
TEST(ScenarioChanges, TextAndParseRoundTrip) {
  struct TCase {
    const char* Text;
    TScenarioChange Expected;
  } cases[] = {
      {"年有效利用小时数=1800", {"年有效利用小时数", skValue, 0, 1800}},
      {"建设投资[2]=5000.5", {"建设投资", skYear, 2, 5000.5}},
      {"建设投资*=1.1", {"建设投资", skScale, 0, 1.1}},
      {"电价各年相同输入值+=-0.05", {"电价各年相同输入值", skAdd, 0, -0.05}},
  };
  for (const TCase& c : cases) {
    std::string error;
    const auto parsed = ParseScenarioChange(c.Text, error);
    ASSERT_TRUE(parsed) << c.Text << ": " << error;
    EXPECT_EQ(*parsed, c.Expected);
    EXPECT_EQ(ScenarioChangeText(*parsed), c.Text);
  }
  // Each malformed text fails, and the error names it as an unrecognised change.
  for (const char* bad : {"建设投资", "=5", "建设投资=", "建设投资=abc", "建设投资[x]=1", "建设投资[-1]=1", "建设投资]=1"}) {
    std::string error;
    EXPECT_FALSE(ParseScenarioChange(bad, error)) << bad;
    EXPECT_NE(error.find("无法识别的改变"), std::string::npos) << bad;
  }
}

TEST_F(ScenarioTest, ChangesAreCheckedAgainstTheProject) {
  // The number of yearly values of 建设投资 is the calculation period. Years run from 1 to that count,
  // so both 0 and count + 1 are refused.
  const int years = E.P("建设投资").ValueCount();
  struct TCase {
    TScenarioChange Change;
    std::string Message;
  } cases[] = {
      {Change("年有效利用小时数", skValue, 1800), ""},
      {Change("建设投资", skYear, 1, years), ""},
      {Change("建设投资", skScale, 1.1), ""},
      {Change("无此参数", skValue, 1), "项目中没有参数“无此参数”！"},
      {Change("项目总投资", skScale, 1.1), "参数“项目总投资”不是输入参数，情景只能改变输入参数！"},
      {Change("运营期", skValue, 30), "情景不能改变计算期（建设期、运营期）！"},
      {Change("建设投资", skValue, 1), "参数“建设投资”是逐年参数，请指定年份或按各年统一调整！"},
      {Change("年有效利用小时数", skYear, 1, 2), "参数“年有效利用小时数”不是逐年参数，不能指定年份！"},
      {Change("建设投资", skYear, 1, years + 1),
       "参数“建设投资”的第" + std::to_string(years + 1) + "年不在计算期（1～" + std::to_string(years) + "年）内！"},
      {Change("建设投资", skYear, 1, 0), "参数“建设投资”的第0年不在计算期（1～" + std::to_string(years) + "年）内！"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(ScenarioChangeText(c.Change));
    // An empty message means the change is accepted.
    EXPECT_EQ(ScenarioChangeRefusal(*E.Project, c.Change), c.Message);
  }
}

TEST_F(ScenarioTest, EditsAreUndoableKeepResultsAndStayInTheFile) {
  // Results are calculated first, so the NeedCal checks below show that scenario edits do not
  // invalidate them.
  ASSERT_TRUE(E.Project->CalcManager()->CalcAll(true));
  ASSERT_FALSE(E.Project->NeedCal());
  EXPECT_TRUE(LoadScenarios(*E.Project).empty());

  AddScenario(*E.Project, {"低风速", {Change("年有效利用小时数", skScale, 0.9)}});
  AddScenario(*E.Project, {"高电价", {}});
  // Replaces all changes of 高电价. Each of these four edits is a separate undo step.
  SetScenarioChanges(*E.Project, "高电价", {Change("电价各年相同输入值", skAdd, 0.05), Change("建设投资", skYear, 500, 1)});
  RenameScenario(*E.Project, "低风速", "低风速年");
  // The undo hint describes the most recent edit, the rename.
  EXPECT_EQ(E.Project->UndoHint(), "撤销：情景“低风速”改名为“低风速年”");
  std::vector<TScenario> now = LoadScenarios(*E.Project);
  ASSERT_EQ(now.size(), 2u);
  EXPECT_EQ(now[0].Name, "低风速年");
  EXPECT_EQ(now[1].Changes.size(), 2u);
  EXPECT_EQ(now[1].Changes[1], Change("建设投资", skYear, 500, 1));
  EXPECT_FALSE(E.Project->NeedCal());  // the inputs did not change

  // Refused edits write nothing and leave the undo stack alone.
  EXPECT_THROW(AddScenario(*E.Project, {"高电价", {}}), EScenarioRefused);
  EXPECT_THROW(AddScenario(*E.Project, {"新", {Change("无此参数", skValue, 1)}}), EScenarioRefused);
  EXPECT_THROW(RenameScenario(*E.Project, "高电价", ""), EScenarioRefused);
  EXPECT_THROW(RemoveScenario(*E.Project, "无此情景"), EScenarioRefused);
  // Every refused edit throws EScenarioRefused, and the stored scenarios equal the snapshot now.
  EXPECT_EQ(LoadScenarios(*E.Project), now);

  RemoveScenario(*E.Project, "低风速年");
  EXPECT_EQ(LoadScenarios(*E.Project).size(), 1u);
  // The first undo restores the removed scenario, the second reverts the rename, and the redo
  // reapplies the rename, which matches now again.
  ASSERT_TRUE(E.Project->Undo());
  EXPECT_EQ(LoadScenarios(*E.Project), now);
  ASSERT_TRUE(E.Project->Undo());  // the rename
  EXPECT_EQ(LoadScenarios(*E.Project)[0].Name, "低风速");
  ASSERT_TRUE(E.Project->Redo());
  EXPECT_EQ(LoadScenarios(*E.Project), now);
  EXPECT_FALSE(E.Project->NeedCal());

  // Reopened, the file holds them.
  const std::string file = E.File;
  // Closing and reopening from the file shows that the scenarios were written to it, not only held
  // in memory.
  E.Projects.CloseProject(E.Project);
  TProject* again = E.Projects.OpenProject(file, nullptr);
  ASSERT_NE(again, nullptr) << E.Sink.Last();
  EXPECT_EQ(LoadScenarios(*again), now);
}

TEST(ScenarioFile, AnOlderFileGainsTheTablesWhenUpgraded) {
  TTempDir dir;
  TRecordingSink sink;
  TSysConfig config{dir.File("SysConfig.ini")};
  const std::string file = dir.File("旧.ravo");
  // The standard single project file is copied and initialised to give a current file, which is
  // then made to look older.
  ASSERT_TRUE(CopyFileTo(Common::GetStandProjectFileName(psSole), file, false));
  ASSERT_TRUE(InitProject(file, psSole, ptWindPower, "旧项目", kDefaultDatabaseKey));
  {
    // The block ends db's lifetime before TProjects opens the same file.
    TDatabase db(file, kDefaultDatabaseKey);
    db.Exec("drop table Scenario");
    db.Exec("drop table ScenarioChange");
    // Dropping both tables and lowering the catalogue version by one makes opening the file run
    // the upgrade that recreates them.
    SetFileCatalogueVersion(db, kCatalogueVersion - 1);
  }
  TProjects projects(config);
  TProject* p = projects.OpenProject(file, nullptr);
  ASSERT_NE(p, nullptr) << sink.Last();
  EXPECT_TRUE(p->Connection().TableExists("Scenario"));
  EXPECT_TRUE(p->Connection().TableExists("ScenarioChange"));
  // Adding and loading a scenario shows that the recreated tables are usable, not just present.
  AddScenario(*p, {"低风速", {Change("年有效利用小时数", skScale, 0.9)}});
  EXPECT_EQ(LoadScenarios(*p).size(), 1u);
}

}  // namespace
}  // namespace ravo::test
