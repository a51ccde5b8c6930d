// The input rules and the edits that obey them: every value a project
// refuses, the balancing edits (schedule month, last partner share), undo
// of everything an edit changed, one transaction per edit, and the per-year
// lists when a period changes.  On projects made from the real templates.
#include <cmath>
#include <limits>
#include <set>

#include "engine_fixture.h"
#include "store/uInputRules.h"

namespace ravo::test {
namespace {

struct TRulesProject : TEngineProject {
  using TEngineProject::TEngineProject;

  /// Sets a scalar (year < 0) or a year through the recording operations
  /// with the command class the input views use.
  void Edit(const std::string& name, Extended v, int year = -1) {
    TParameter& p = PM->Param(name);
    if (year < 0) PM->SaveParam(InputCommandClass(name), p.ID(), v);
    else PM->SaveParamValue(InputValueCommandClass(p), p.ID(), year, v, p.GetParamValues(year));
  }
  /// The message of a refused edit; "" when it was accepted.
  std::string Refusal(const std::string& name, Extended v, int year = -1) {
    try {
      Edit(name, v, year);
      return "";
    } catch (const EInputRefused& e) {
      return e.what();
    }
  }
  /// Everything the file holds, as text: equal before and after means the
  /// file is unchanged.
  std::string FileValues() const {
    TDatabase db(File, kDefaultDatabaseKey);
    std::string r;
    for (const char* sql : {"select ID, Value, ShowName from Params order by ID",
                            "select ParamID, ValueID, Value from ParamsValueList order by ParamID, ValueID",
                            "select Name, Value1, Value2 from ProjectInfo order by Name"}) {
      TStatement st(db, sql);
      while (st.Step()) r += st.GetText(0) + "|" + st.GetText(1) + "|" + st.GetText(2) + "\n";
    }
    return r;
  }
  /// Everything memory holds, as text.
  std::string MemoryValues() const {
    std::string r;
    for (const TParameter* p : PM->Params()) {
      r += p->Name() + "=" + FloatToStr(p->Value()) + "/" + p->ShowName() + ":";
      for (int i = 0; i < p->ValueCount(); ++i) r += FloatToStr(p->GetParamValues(i)) + ",";
      r += "\n";
    }
    return r;
  }
  int StoredRows(const char* name) const {
    TDatabase db(File, kDefaultDatabaseKey);
    TStatement st(db, "select count(*) from ParamsValueList where ParamID=?");
    st.Bind(1, PM->Param(name).ID());
    return st.Step() ? static_cast<int>(st.GetDouble(0)) : -1;
  }
  double ScheduleTotal() const {
    double t = 0;
    for (const char* m : kMonthInstallNames)
      for (int y = 0; y < 10; ++y) t += static_cast<double>(PM->Param(m).GetParamValues(y));
    return t;
  }
};

struct TRuleCase {
  const char* Name;
  int Year;
  double Value;
  const char* Message;  // a part of the message; nullptr: accepted
};

// The wind template: capacity 50 000 kW, construction 2 years from April,
// 9 months in the last year, the schedule in year 1 from April to
// September (September 8 000 kW balances it), 20 operation years.
const TRuleCase kRuleCases[] = {
    {"装机容量", -1, -100, "装机容量应大于0且不大于10000000（kW）！"},
    {"装机容量", -1, 0, "装机容量应大于0"},
    {"装机容量", -1, 999999999999.0, "装机容量应大于0"},
    {"装机容量", -1, 1e308, "装机容量应大于0"},
    {"装机容量", -1, std::numeric_limits<double>::infinity(), "超出了可以保存的数值范围"},
    {"装机容量", -1, std::numeric_limits<double>::quiet_NaN(), "超出了可以保存的数值范围"},
    {"装机容量", -1, 60000, nullptr},
    {"资本金投入比例", -1, 1.5, "资本金投入比例取值范围：[0,1]"},
    {"资本金投入比例", -1, -0.1, "资本金投入比例取值范围：[0,1]"},
    {"资本金投入比例", -1, 1, nullptr},
    {"储能时长", -1, 25, "储能时长取值范围：[0,24]"},
    {"储能时长", -1, 4, nullptr},
    {"储能更换年份", -1, 10.5, "储能更换年份应为整数"},
    {"储能损耗率", -1, 1, "储能损耗率取值范围：[0,1)"},
    {"维持运营投资（金额）", 5, -1, "维持运营投资（金额）取值范围：[0,1000000000]"},
    {"长期借款利率", -1, 4.2, "长期借款利率取值范围：[0,1)，请输入小数，例如 0.049 表示 4.9%"},
    {"长期借款利率", -1, 1, "请输入小数，例如 0.049 表示 4.9%"},
    {"长期借款利率", -1, 0.042, nullptr},
    {"短期借款年利率", -1, 1, "短期借款年利率取值范围：[0,1)"},
    // Long-term loan options; the template repays over 15 years.
    {"宽限期", -1, 15, "宽限期应小于预定还款期！"},
    {"宽限期", -1, -1, "宽限期取值范围：[0,98]（年）"},
    {"宽限期", -1, 1.5, "宽限期应为整数"},
    {"宽限期", -1, 14, nullptr},
    {"长期借款年计息次数", -1, 3, "年计息次数只能为1、2、4或12！"},
    {"长期借款年计息次数", -1, 0, "年计息次数只能为1、2、4或12！"},
    {"长期借款年计息次数", -1, 4, nullptr},
    {"长期借款年计息次数", -1, 12, nullptr},
    {"建设期借款提款方式", -1, 2, "建设期借款提款方式只能为0或1！"},
    {"建设期借款提款方式", -1, 1, nullptr},
    {"修理费率各年不同", 5, 2, "修理费率各年不同取值范围：[0,1)"},
    {"建设期", -1, 0, "建设期至少为1年！"},
    {"建设期", -1, -1, "建设期至少为1年！"},
    {"建设期", -1, 1e12, "建设期取值范围：[1,10]（年）"},
    {"建设期", -1, 2.5, "建设期应为整数"},
    {"建设期", -1, 3, nullptr},
    {"运营期", -1, 1e9, "运营期取值范围：[1,99]（年）"},
    {"运营期", -1, 0.4, "运营期至少为1年！"},
    {"运营期", -1, 25, nullptr},
    {"建设起始月", -1, 13, "请输入合适的数值[1..12]！"},
    {"建设末年施工月数", -1, 8, "建设末年施工月数不能小于末年有装机月份！"},
    {"年有效利用小时数", -1, 9000, "年有效利用小时数取值范围：[0,8784]"},
    {"年有效利用小时数", -1, 2200, nullptr},
    {"合资企业个数", -1, 6, "合资企业个数取值范围：[2,5]"},
    {"并网发电方式", -1, 2, "并网发电方式只能为0或1！"},
    // The schedule: inside the construction window, the total balanced by
    // the last construction month.
    {"一月装机", 1, 1000, nullptr},
    {"一月装机", 0, 1000, "首年装机月份不能小于建设起始月！"},
    {"十月装机", 1, 1000, "装机月份不能大于建设末年施工月数！"},
    {"一月装机", 2, 1000, "装机进度只能输入建设期内各年的装机！"},
    {"九月装机", 1, 100, "建设期第2年9月是装机进度的平衡月份"},
    {"五月装机", 1, 56000, "装机进度合计不能大于装机容量50000 kW！平衡月份（建设期第2年9月）只剩8000 kW可以抵减。"},
    {"五月装机", -1, 100, "装机进度是逐年的数值"},
    {"经营成本", 3, 1e13, "绝对值不能大于1000000000000"},
    {"经营成本", 3, 12.5, nullptr},
};

TEST(InputRules, EveryCaseThroughTheRecordingOperations) {
  for (const TRuleCase& c : kRuleCases) {
    TRulesProject e;
    const std::string before = e.FileValues();
    const std::string message = e.Refusal(c.Name, c.Value, c.Year);
    SCOPED_TRACE(std::string(c.Name) + " " + FloatToStr(c.Value) + " year " + std::to_string(c.Year));
    if (!c.Message) {
      EXPECT_EQ("", message);
      EXPECT_EQ(1u, e.Project->UndoCmds().Count());
      continue;
    }
    EXPECT_NE(std::string::npos, message.find(c.Message)) << message;
    EXPECT_EQ(before, e.FileValues()) << "a refused value wrote something";
    EXPECT_TRUE(e.Project->UndoCmds().Empty());
  }
}

TEST(InputRules, EveryRuleNamesAParameterOfATemplateOnceWithSaneBounds) {
  TEngineProject sole(psSole), purchase(psPurchase);
  std::set<std::string> seen;
  for (const TInputRule& r : InputRules()) {
    SCOPED_TRACE(r.Name);
    EXPECT_TRUE(seen.insert(r.Name).second) << "listed twice";
    const TParameter* p = sole.PM->GetParamByName(r.Name);
    if (!p) p = purchase.PM->GetParamByName(r.Name);
    ASSERT_NE(nullptr, p) << "no such parameter";
    EXPECT_EQ(0, p->ParamType()) << "a rule for a result";
    EXPECT_LT(r.Min, r.Max);
    EXPECT_LE(r.Max, kMaxPlainValue);
    // The template's own value is accepted by its bounds.
    EXPECT_TRUE(p->HaveValueList() || (r.MinOpen ? p->Value() > r.Min : p->Value() >= r.Min)) << p->Value();
    EXPECT_TRUE(p->HaveValueList() || (r.MaxOpen ? p->Value() < r.Max : p->Value() <= r.Max)) << p->Value();
  }
  // Every input of the templates has its rule, except the rows that only
  // hold a name (a partner, a staff category).
  for (const TEngineProject* e : {&sole, &purchase}) {
    for (const TParameter* p : e->PM->Params())
      if (p->ParamType() == 0 && p->Explain().find("显示名称即计算提示中的企业名称") == std::string::npos &&
          p->Explain().find("显示名称即类别名称") == std::string::npos) {
        EXPECT_NE(nullptr, FindInputRule(p->Name())) << p->Name();
      }
  }
}

// What a control says when the user points at it: the name it shows, the
// meaning and unit from the catalogue, and what it accepts — a fraction
// says how to type it.
TEST(InputRules, EveryInputDescribesItsMeaningUnitAndRange) {
  TEngineProject sole(psSole);
  struct {
    const char* Name;
    std::vector<std::string> Says;
  } const cases[] = {
      {"应付利润比例", {"应付利润比例：各年应付利润上限占累计资本金的比例", "[0,1]", "0.049 表示 4.9%"}},
      {"修理费率各年相同", {"修理费率：修理费占固定资产原值", "[0,1)", "0.049 表示 4.9%"}},
      {"装机容量", {"单位：kW", "装机容量应大于0且不大于10000000（kW）"}},
      {"建设期", {"单位：年", "[1,10]"}},
  };
  for (const auto& c : cases) {
    const std::string text = InputDescription(sole.PM->Param(c.Name));
    for (const std::string& part : c.Says) EXPECT_NE(std::string::npos, text.find(part)) << c.Name << ": " << text;
    EXPECT_FALSE(text.ends_with("！")) << text;  // a description, not a refusal
  }
  // Every input explains itself beyond its name.
  for (const TParameter* p : sole.PM->Params())
    if (p->ParamType() == 0) {
      const std::string text = InputDescription(*p);
      EXPECT_NE(std::string::npos, text.find(p->Explain())) << p->Name();
      EXPECT_GT(text.size(), p->ShowName().size() + 3) << p->Name();
    }
}

TEST(InputRules, RoundingOfYearsIsTotal) {
  EXPECT_EQ(0, RoundYears(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_EQ(1'000'000, RoundYears(1e308));
  EXPECT_EQ(-1'000'000, RoundYears(-1e308));
  EXPECT_EQ(1'000'000, RoundYears(std::numeric_limits<double>::infinity()));
  EXPECT_EQ(1'000'000, RoundYears(3e9));
  EXPECT_EQ(2, RoundYears(2.5));
  EXPECT_EQ(4, RoundYears(3.5));
  EXPECT_EQ(-2, RoundYears(-2.4));
}

TEST(InputRules, AScheduleCellMovesTheBalancingMonthAndUndoRestoresBoth) {
  TRulesProject e;
  e.Edit("五月装机", 10000, 1);  // +2 000: September gives them
  EXPECT_EQ(10000, e.Y("五月装机", 1));
  EXPECT_EQ(6000, e.Y("九月装机", 1));
  EXPECT_EQ(50000, e.ScheduleTotal());
  e.Edit("四月装机", 0, 1);  // −6 000: September takes them
  EXPECT_EQ(12000, e.Y("九月装机", 1));
  EXPECT_EQ(50000, e.ScheduleTotal());
  ASSERT_TRUE(e.Project->Undo());
  ASSERT_TRUE(e.Project->Undo());
  EXPECT_EQ(8000, e.Y("五月装机", 1));
  EXPECT_EQ(8000, e.Y("九月装机", 1));
  ASSERT_TRUE(e.Project->Redo());
  EXPECT_EQ(6000, e.Y("九月装机", 1));
  EXPECT_EQ(50000, e.ScheduleTotal());
}

TEST(InputRules, UndoOfACapacityChangePutsTheScheduleBack) {
  TRulesProject e;
  e.Edit("装机容量", 60000);
  EXPECT_EQ(18000, e.Y("九月装机", 1));
  ASSERT_TRUE(e.Project->Undo());
  EXPECT_EQ(50000, e.V("装机容量"));
  EXPECT_EQ(8000, e.Y("九月装机", 1));
  EXPECT_EQ(50000, e.ScheduleTotal());
  ASSERT_TRUE(e.Project->Redo());
  EXPECT_EQ(18000, e.Y("九月装机", 1));  // not 28 000
  EXPECT_EQ(60000, e.ScheduleTotal());
  // A decrease empties the last months backwards; undo refills them.
  e.Edit("装机容量", 40000);
  EXPECT_EQ(0, e.Y("九月装机", 1));
  EXPECT_EQ(6000, e.Y("八月装机", 1));
  EXPECT_EQ(40000, e.ScheduleTotal());
  const std::string afterIncrease = e.MemoryValues();
  ASSERT_TRUE(e.Project->Undo());
  EXPECT_EQ(18000, e.Y("九月装机", 1));
  EXPECT_EQ(8000, e.Y("八月装机", 1));
  ASSERT_TRUE(e.Project->Redo());
  EXPECT_EQ(afterIncrease, e.MemoryValues());
}

TEST(InputRules, PartnerSharesBalanceWithTheLastShare) {
  TRulesProject e(psJoint);
  ASSERT_EQ(2, e.V("合资企业个数"));
  e.Edit("合资企业1股份", 0.7);
  EXPECT_EQ(0.3, static_cast<double>(e.V("合资企业2股份")));
  EXPECT_EQ("最后一个合资企业的股份比例由其他企业的股份比例自动平衡，不能直接修改！", e.Refusal("合资企业2股份", 0.5));
  EXPECT_EQ("股份比例取值范围：[0,1]", e.Refusal("合资企业1股份", 1.2));
  e.Edit("合资企业个数", 3);
  EXPECT_EQ(0.3334, static_cast<double>(e.V("合资企业3股份")));
  EXPECT_EQ("各合资企业股份比例之和不能大于1！", e.Refusal("合资企业1股份", 0.8));
  e.Edit("合资企业2股份", 0.5);  // +0.1667 from the last share
  EXPECT_NEAR(0.1667, static_cast<double>(e.V("合资企业3股份")), 1e-12);
  ASSERT_TRUE(e.Project->Undo());
  ASSERT_TRUE(e.Project->Undo());
  EXPECT_EQ(0.7, static_cast<double>(e.V("合资企业1股份")));
  EXPECT_EQ(0.3, static_cast<double>(e.V("合资企业2股份")));
}

TEST(InputRules, ALongerPeriodContinuesTheLastYearAndAShorterOneDropsItsRows) {
  TRulesProject e;
  TParameter& rate = e.P("修理费率各年不同");
  ASSERT_EQ(22, rate.ValueCount());
  e.Edit("修理费率各年不同", 0.02, 21);
  e.Edit("土地租用费", 15, 21);
  e.Edit("运营期", 23);  // three years more
  ASSERT_EQ(25, rate.ValueCount());
  for (int y = 22; y < 25; ++y) {
    EXPECT_EQ(0.02, static_cast<double>(e.Y("修理费率各年不同", y)));
    EXPECT_EQ(15, e.Y("土地租用费", y));
  }
  EXPECT_EQ(1, e.Y("折减后发电系数", 24));
  EXPECT_EQ(25, e.StoredRows("修理费率各年不同"));
  // Shorter: the rows beyond the period leave the file; undo brings them back.
  e.Edit("运营期", 5);
  EXPECT_EQ(7, e.StoredRows("修理费率各年不同"));
  EXPECT_EQ(7, rate.ValueCount());
  ASSERT_TRUE(e.Project->Undo());
  EXPECT_EQ(25, e.StoredRows("修理费率各年不同"));
  EXPECT_EQ(0.02, static_cast<double>(e.Y("修理费率各年不同", 24)));
  ASSERT_TRUE(e.Project->Undo());
  EXPECT_EQ(22, e.StoredRows("修理费率各年不同"));
  EXPECT_EQ(22, e.V("计算期"));
}

// An edit that fails between its steps — a kill, a full disk, a throwing
// hook here — leaves the file and memory exactly as they were.
struct TStepCase {
  const char* Name;
  Extended Value;
  const char* Step;
};
const TStepCase kStepCases[] = {
    {"运营期", 25, "运营期"},     {"运营期", 25, "需要重新计算"}, {"运营期", 5, "需要重新计算"},
    {"建设期", 3, "建设期"},      {"建设期", 1, "需要重新计算"}, {"装机容量", 60000, "装机容量"},
    {"装机容量", 30000, "需要重新计算"},
};

TEST(InputRules, AnEditInterruptedBetweenItsStepsLeavesNothingBehind) {
  for (const TStepCase& c : kStepCases) {
    SCOPED_TRACE(std::string(c.Name) + " at " + c.Step);
    TRulesProject e;
    e.Project->SetNeedCal(false);
    const std::string file = e.FileValues(), memory = e.MemoryValues();
    e.Project->SetEditStepHook([&](const std::string& step) {
      if (step == c.Step) throw std::runtime_error("killed");
    });
    EXPECT_THROW(e.Edit(c.Name, c.Value), std::runtime_error);
    EXPECT_EQ(file, e.FileValues());
    EXPECT_EQ(memory, e.MemoryValues());
    EXPECT_FALSE(e.Project->NeedCal());
    EXPECT_TRUE(e.Project->UndoCmds().Empty());
    // The same edit goes through afterwards.
    e.Project->SetEditStepHook({});
    e.Edit(c.Name, c.Value);
    EXPECT_EQ(c.Value, e.V(c.Name));
    EXPECT_EQ(e.V("建设期") + e.V("运营期"), e.V("计算期"));
    EXPECT_EQ(static_cast<int>(e.V("计算期")), e.StoredRows("修理费率各年不同"));
    EXPECT_TRUE(e.Project->NeedCal());
  }
}

TEST(InputRules, AFullDiskRefusesTheWholeEdit) {
  TRulesProject e;
  const std::string file = e.FileValues(), memory = e.MemoryValues();
  // The file may not grow: the longer period's rows do not fit.
  TStatement pages(e.Project->Connection(), "pragma page_count");
  ASSERT_TRUE(pages.Step());
  e.Project->Connection().Exec("pragma max_page_count=" + std::to_string(static_cast<long long>(pages.GetDouble(0))));
  EXPECT_THROW(e.Edit("运营期", 60), EDatabaseError);
  EXPECT_EQ(file, e.FileValues());
  EXPECT_EQ(memory, e.MemoryValues());
  EXPECT_EQ(20, e.V("运营期"));
  EXPECT_EQ(22, e.V("计算期"));
}

/// A schedule of the two construction years as a set of inputs: every
/// month's list, zero where `cells` (month 1–12, year, kW) gives nothing.
TInputSet Schedule(std::initializer_list<std::tuple<int, int, double>> cells) {
  TInputSet r;
  for (int m = 1; m <= 12; ++m) {
    std::vector<double> years(2, 0.0);
    for (auto [month, year, kw] : cells)
      if (month == m) years[static_cast<size_t>(year)] = kw;
    r.emplace_back(kMonthInstallNames[m - 1], years);
  }
  return r;
}

TInputSet With(TInputSet set, std::initializer_list<std::pair<std::string, TInputSetValue>> more) {
  set.insert(set.end(), more.begin(), more.end());
  return set;
}

struct TWholeCase {
  const char* Title;
  TInputSet Inputs;
  const char* Message;  // a part of the message; nullptr: accepted
  std::vector<std::tuple<const char*, int, double>> Stored;  // name, year (−1 scalar), value afterwards
};

// On the joint wind template: 2 partners of 0.5, capacity 50 000 kW,
// construction 2 years from April, 9 months in the last year.
TEST(InputRules, ASetIsJudgedAsAWhole) {
  const TWholeCase cases[] = {
      {"every share given, the last one too",
       {{"合资企业个数", 3.0}, {"合资企业1股份", 0.2}, {"合资企业2股份", 0.5}, {"合资企业3股份", 0.3}},
       nullptr,
       {{"合资企业1股份", -1, 0.2}, {"合资企业2股份", -1, 0.5}, {"合资企业3股份", -1, 0.3}}},
      {"shares given before their count",
       {{"合资企业1股份", 0.1}, {"合资企业2股份", 0.1}, {"合资企业3股份", 0.8}, {"合资企业个数", 3.0}},
       nullptr,
       {{"合资企业3股份", -1, 0.8}}},
      {"thirds: the last share takes up the rounding",
       {{"合资企业个数", 3.0}, {"合资企业1股份", 1.0 / 3}, {"合资企业2股份", 1.0 / 3}, {"合资企业3股份", 1.0 / 3}},
       nullptr,
       {{"合资企业1股份", -1, 0.3333}, {"合资企业3股份", -1, 0.3334}}},
      {"unused partners may hold 0",
       {{"合资企业1股份", 0.4}, {"合资企业2股份", 0.6}, {"合资企业4股份", 0.0}, {"合资企业5股份", 0.0}},
       nullptr,
       {{"合资企业2股份", -1, 0.6}}},
      {"shares above 1", {{"合资企业1股份", 0.5}, {"合资企业2股份", 0.6}}, "前2个合资企业的股份比例之和为1.1，应等于1！", {}},
      {"shares below 1", {{"合资企业1股份", 0.5}, {"合资企业2股份", 0.4}}, "参数“股份比例”", {}},
      {"a share out of its bounds", {{"合资企业1股份", 1.5}, {"合资企业2股份", -0.5}}, "参数“合资企业1股份”", {}},
      {"fewer last-year months with the schedule that fits them",
       With(Schedule({{4, 1, 20000}, {5, 1, 20000}, {6, 1, 10000}}), {{"建设末年施工月数", 6.0}}),
       nullptr,
       {{"建设末年施工月数", -1, 6}, {"六月装机", 1, 10000}, {"九月装机", 1, 0}}},
      {"fewer last-year months, the schedule left as it is", {{"建设末年施工月数", 6.0}},
       "参数“建设末年施工月数”的值“6”未被接受：建设末年施工月数不能小于末年有装机月份！", {}},
      {"a schedule short of the capacity", Schedule({{4, 1, 20000}, {5, 1, 20000}}),
       "参数“装机进度”未被接受：装机进度合计40000 kW应等于装机容量50000 kW！", {}},
      {"a new capacity with its schedule", With(Schedule({{4, 0, 30000}, {9, 1, 30000}}), {{"装机容量", 60000.0}}),
       nullptr,
       {{"装机容量", -1, 60000}, {"四月装机", 0, 30000}, {"九月装机", 1, 30000}, {"八月装机", 1, 0}}},
      {"a start month after the first installation, with the schedule",
       With(Schedule({{3, 0, 10000}, {9, 1, 40000}}), {{"建设起始月", 5.0}}),
       "参数“建设起始月”的值“5”未被接受：建设起始月不能小于首年有装机月份！", {}},
      {"a schedule that installs before the start month", Schedule({{3, 0, 10000}, {9, 1, 40000}}),
       "参数“装机进度”未被接受：三月装机第0年：首年装机月份不能小于建设起始月！", {}},
      {"one value refused among good ones", {{"年有效利用小时数", 2100.0}, {"资本金投入比例", 1.5}},
       "参数“资本金投入比例”的值“1.5”未被接受：资本金投入比例取值范围：[0,1]", {}},
      {"a schedule month as a scalar", {{"五月装机", 100.0}}, "是逐年的数值", {}},
  };
  for (const TWholeCase& c : cases) {
    SCOPED_TRACE(c.Title);
    TRulesProject e(psJoint);
    const std::string file = e.FileValues(), memory = e.MemoryValues();
    std::string message;
    try {
      RecordInputsAsWhole(*e.PM, c.Inputs);
    } catch (const EInputRefused& refused) {
      message = refused.what();
    }
    if (c.Message) {
      EXPECT_NE(std::string::npos, message.find(c.Message)) << message;
      EXPECT_EQ(file, e.FileValues()) << "a refused set wrote something";
      EXPECT_EQ(memory, e.MemoryValues()) << "memory does not follow the file";
      continue;
    }
    EXPECT_EQ("", message);
    EXPECT_FALSE(e.PM->InputsAsWhole());
    for (auto [name, year, value] : c.Stored)
      EXPECT_NEAR(value, static_cast<double>(year < 0 ? e.V(name) : e.Y(name, year)), 1e-12) << name << " " << year;
    // What the set left obeys every rule between parameters.
    EXPECT_EQ("", ScheduleRefusal(*e.PM));
    EXPECT_EQ(static_cast<double>(e.V("装机容量")), e.ScheduleTotal());
    double shares = 0;
    for (int p = 1; p <= RoundYears(e.V("合资企业个数")); ++p)
      shares += static_cast<double>(e.V(("合资企业" + std::to_string(p) + "股份").c_str()));
    EXPECT_NEAR(1.0, shares, 1e-12);
    // Memory holds what the file stores.
    const std::string held = e.MemoryValues();
    e.PM->ReloadValues();
    EXPECT_EQ(held, e.MemoryValues());
  }
}

}  // namespace
}  // namespace ravo::test
