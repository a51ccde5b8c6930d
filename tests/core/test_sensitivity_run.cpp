// The analysis run with stand-in routines: every routine of the template
// project does nothing except the after-tax project IRR, which a stand-in
// computes from the inputs a factor changes.  So what a run stores, how it
// changes and restores the parameters, and how it ends when stopped,
// cancelled or failing can be checked against numbers known by hand.
#include <cmath>
#include <cstring>
#include <map>

#include "engine/uNotDefined.h"
#include "engine_fixture.h"
#include "sensitivity/uSensitive.h"
#include "sensitivity/uSensitiveTables.h"

namespace ravo::test {
namespace {

const char* const kIrr = "所得税后项目投资财务内部收益率";
const char* const kAnalysisParams[] = {"敏感性计算方式选择", "敏感性系数1",   "敏感性系数2",   "敏感性系数3",
                                       "敏感性系数4",       "临界点1",       "临界点2",       "临界点3",
                                       "临界点4",           "临界点1不存在", "临界点2不存在", "临界点3不存在",
                                       "临界点4不存在"};

/// A template project whose routines are stand-ins.  The IRR stand-in is,
/// unless a test replaces it,
///   0.1 · (P/P0) · (H/H0) · (I0/I) − 0.2 · (R − R0)
/// with P the tariff "电价各年相同输入值", H "年有效利用小时数", I the sum of
/// "建设投资" and R "长期借款利率" (0 marks the template's values): 0.1 in
/// the base case; with the benchmark 0.08 the critical points are +25 %
/// (investment), −20 % (output and price) and none (interest, +204 %).
class TStandInProject {
public:
  explicit TStandInProject(TProjectType type = ptWindPower) : E(psSole, type == ptUnType ? ptWindPower : type) {
    if (type == ptUnType) {
      E.Projects.CloseProject(E.Project);
      TDatabase(E.File, kDefaultDatabaseKey).Execute("update ProjectInfo set Value2=0 where Name='ProjectType'");
      E.Project = E.Projects.OpenProject(E.File, nullptr);
      E.PM = E.Project->ParamManager();
      E.FM = E.Project->FormulaManager();
    }
    for (TParameter* p : E.PM->Params())
      if (p->InnerCal()) p->SetInnerCal([] {});
    TParameter& irr = E.P(kIrr);
    irr.SetInnerCal([this, &irr] {
      ++Calls;
      if (OnCalc) OnCalc();
      irr.SetValue(Irr());
    });
    P0 = E.V("电价各年相同输入值");
    H0 = E.V("年有效利用小时数");
    R0 = E.V("长期借款利率");
    I0 = Investment();
    Irr = [this] { return StandardIrr(); };
    Model = std::make_unique<TSensitiveManager>(E.Project, &E.Project->Connection());
    Model->LoadData();
  }

  Extended Investment() const {
    Extended s = 0;
    for (Extended v : E.Years("建设投资")) s += v;
    return s;
  }
  Extended StandardIrr() const {
    return 0.1 * (E.V("电价各年相同输入值") / P0) * (E.V("年有效利用小时数") / H0) * (I0 / Investment()) -
           0.2 * (E.V("长期借款利率") - R0);
  }
  TSensitiveRunResult Run(const TSensitiveChoices& c, ISensitiveProgress* progress = nullptr) {
    return Model->CalcAnalysis(c, progress);
  }
  TDatabase& Db() const { return E.Project->Connection(); }

  TEngineProject E;
  Extended P0 = 0, H0 = 0, R0 = 0, I0 = 0;
  std::function<Extended()> Irr;
  std::function<void()> OnCalc;
  int Calls = 0;
  std::unique_ptr<TSensitiveManager> Model;
};

/// The rows of a query as text.
std::vector<std::string> Rows(TDatabase& db, const std::string& sql) {
  std::vector<std::string> r;
  TStatement st(db, sql);
  while (st.Step()) {
    std::string line;
    for (int c = 0; c < st.ColumnCount(); ++c) {
      if (c) line += '|';
      line += st.GetText(c);
    }
    r.push_back(line);
  }
  return r;
}

/// Everything the sensitivity analysis stores or must leave alone in the file.
std::vector<std::string> FileState(TDatabase& db) {
  std::vector<std::string> r;
  for (const char* sql :
       {"select * from Sensitive order by ID", "select * from SensitiveValues order by ID",
        "select * from SensitiveTargetResult order by ID", "select ID, Value from Params order by ID",
        "select * from ParamsValueList order by ParamID, ValueID", "select * from ProjectInfo order by Name"})
    for (auto& line : Rows(db, sql)) r.push_back(line);
  return r;
}

/// The file's inputs (ParamType 0 rows and their years).
std::vector<std::string> FileInputs(TDatabase& db) {
  auto r = Rows(db, "select ID, Value from Params where ParamType=0 order by ID");
  for (auto& line : Rows(db,
                         "select ParamID, ValueID, Value from ParamsValueList where ParamID in (select ID from Params "
                         "where ParamType=0) order by ParamID, ValueID"))
    r.push_back(line);
  return r;
}

/// The 80 significant bits of every parameter value, by parameter.
std::map<std::string, std::string> Bits(const TParamManager& pm, bool withAnalysisParams = true) {
  std::map<std::string, std::string> r;
  for (const TParameter* p : pm.Params()) {
    if (!withAnalysisParams &&
        std::find_if(std::begin(kAnalysisParams), std::end(kAnalysisParams),
                     [&](const char* n) { return p->Name() == n; }) != std::end(kAnalysisParams))
      continue;
    const auto bytes = [](Extended x) { return std::string(reinterpret_cast<const char*>(&x), sizeof x); };
    std::string s = bytes(p->Value());
    for (const TParamValue& v : p->ValueList()) s += bytes(v.Value());
    r[std::to_string(p->ID()) + " " + p->Name()] = s;
  }
  return r;
}

/// Plane selection, schemes and result counts of the model.
std::vector<std::string> ModelState(const TSensitiveManager& m) {
  std::vector<std::string> r;
  for (const auto& p : m.SensitivePlaneList()) {
    std::string s = p->Name();
    s += p->Selected() ? '+' : '-';
    s += std::to_string(p->ResultList().size());
    for (int k = 0; k < p->ValueItemCount(); ++k) {
      s += ' ';
      s += FloatToStr(p->Values(k));
      s += p->ValueItems(k)->Selected() ? '+' : '-';
    }
    r.push_back(s);
  }
  return r;
}

/// The stored change of one result row: the IRR of factor `sensitiveID`'s
/// scheme `svid`, from the file.
double StoredIrr(TDatabase& db, int sensitiveID, int svid) {
  TStatement st(db,
                "select Value from SensitiveTargetResult where SensitiveID=? and SensitiveValueID=? and Name=?");
  st.BindAll(sensitiveID, svid, kIrr);
  if (!st.Step()) return NAN;
  return st.GetDouble(0);
}

double FileValue(TDatabase& db, const char* name, int year = -1) {
  if (year < 0) {
    TStatement st(db, "select Value from Params where Name=?");
    st.BindAll(name);
    return st.Step() ? st.GetDouble(0) : NAN;
  }
  TStatement st(db,
                "select v.Value from ParamsValueList v join Params p on p.ID=v.ParamID where p.Name=? and v.ValueID=?");
  st.BindAll(name, year);
  return st.Step() ? st.GetDouble(0) : NAN;
}

/// Single-factor choices: for each listed factor, the template's schemes
/// with those at the given positions selected.
TSensitiveChoices Single(const TSensitiveManager& m, std::initializer_list<std::pair<int, std::vector<int>>> factors) {
  TSensitiveChoices c = m.StoredChoices(smSingle);
  for (auto& f : c.Factors) {
    f.Selected = false;
    for (auto& s : f.Schemes) s.Selected = false;
  }
  for (auto& [id, positions] : factors) {
    auto& f = c.Factors[static_cast<size_t>(id - 1)];
    f.Selected = true;
    for (int k : positions) f.Schemes[static_cast<size_t>(k)].Selected = true;
  }
  return c;
}

/// The IRR the standard stand-in gives when factor f changes by x.
double ExpectedIrr(int f, double x) {
  const Extended m = 1 + static_cast<Extended>(x);
  switch (f) {
    case 1: return static_cast<double>(0.1 / m);
    case 2:
    case 3: return static_cast<double>(0.1 * m);
    default: return static_cast<double>(0.1 - 0.2 * (0.049 * m - 0.049));
  }
}

/// Records the progress and cancels at a given poll.
struct TRecordingProgress : ISensitiveProgress {
  std::vector<std::tuple<int, int, std::string>> Steps;
  std::vector<std::string> Hints;
  int Polls = 0;
  int CancelAtPoll = -1;  // 1-based; -1 never
  int ThrowAtStep = -1;   // 1-based; -1 never
  void Progress(int done, int total, const std::string& text) override {
    Steps.emplace_back(done, total, text);
    if (static_cast<int>(Steps.size()) == ThrowAtStep) throw std::runtime_error("progress window gone");
  }
  bool Cancelled() override { return ++Polls == CancelAtPoll; }
  void Hint(const std::string& text) override { Hints.push_back(text); }
};

bool Contains(const std::vector<std::string>& lines, const std::string& part) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// ---------------------------------------------------------------------------

TEST(SensitivityRun, SingleFactorStoresOneResultPerFactorSchemeAndIndicator) {
  TStandInProject t;
  // Results of the other kind were there before.
  TParameter& mode = t.E.P("敏感性计算方式选择");
  t.E.PM->WriteParamValue(mode.ID(), 1);
  mode.SetValue(1);

  const TSensitiveRunResult r = t.Run(t.Model->StoredChoices(smSingle));
  ASSERT_EQ(srDone, r.Status);
  EXPECT_EQ(0, r.BrokenSchemes);
  EXPECT_EQ(r.Calculations, t.Calls);
  EXPECT_TRUE(t.E.Sink.Messages.empty()) << t.E.Sink.Last();

  // 4 factors × 5 schemes × 10 indicators, each with its indicator's label,
  // factor and rounding.
  EXPECT_EQ(200u, Rows(t.Db(), "select * from SensitiveTargetResult").size());
  EXPECT_EQ((std::vector<std::string>{"项目投资财务内部收益率（所得税后）（%）|0.01|-2"}),
            Rows(t.Db(), "select distinct ShowName, Factor, Roundup from SensitiveTargetResult where Name='" +
                             std::string(kIrr) + "'"));
  for (int f = 1; f <= 4; ++f) {
    const TSensitivePlane& plane = *t.Model->Items(f - 1);
    EXPECT_EQ(50u, plane.ResultList().size()) << f;
    for (int k = 0; k < 5; ++k) {
      const int svid = plane.ValueItems(k)->ID();
      const double expected = ExpectedIrr(f, plane.Values(k));
      EXPECT_NEAR(expected, StoredIrr(t.Db(), f, svid), 1e-15) << f << "/" << k;
      ASSERT_NE(nullptr, plane.FindResult(svid, kIrr));
      EXPECT_NEAR(expected, static_cast<double>(plane.FindResult(svid, kIrr)->Value()), 1e-15);
    }
  }
  EXPECT_EQ(0, mode.Value());
  EXPECT_EQ(0, FileValue(t.Db(), "敏感性计算方式选择"));
  // The base case is what the project shows and what the file holds.
  EXPECT_EQ(0.1, t.E.V(kIrr));
  EXPECT_DOUBLE_EQ(0.1, FileValue(t.Db(), kIrr));
  EXPECT_FALSE(t.E.Project->NeedCal());
}

TEST(SensitivityRun, CoefficientsAndCriticalPointsFollowTheirDefinitions) {
  TStandInProject t;
  ASSERT_EQ(srDone, t.Run(t.Model->StoredChoices(smSingle)).Status);
  const double changes[] = {-0.1, -0.05, 0.05, 0.1, 0.15};
  for (int f = 1; f <= 4; ++f) {
    const std::string name = "敏感性系数" + std::to_string(f);
    const TParameter& p = t.E.P(name.c_str());
    for (int k = 0; k < p.ValueCount(); ++k) {
      // (ΔIRR / IRR) / (Δfactor / factor); nothing beyond the schemes.
      const double expected = k < 5 ? (ExpectedIrr(f, changes[k]) - 0.1) / 0.1 / changes[k] : 0;
      EXPECT_NEAR(expected, static_cast<double>(p.GetParamValues(k)), 1e-9) << name << "[" << k << "]";
      EXPECT_EQ(static_cast<double>(p.GetParamValues(k)), FileValue(t.Db(), name.c_str(), k));
    }
  }
  EXPECT_NEAR(-1.0 / 0.9, static_cast<double>(t.E.Y("敏感性系数1", 0)), 1e-9);
  // Solved to a hundredth of a percent, with real recalculations.
  const double critical[] = {0.25, -0.2, -0.2};
  for (int f = 1; f <= 3; ++f) {
    const std::string name = "临界点" + std::to_string(f);
    EXPECT_NEAR(critical[f - 1], static_cast<double>(t.E.V(name.c_str())), 1e-4) << name;
    EXPECT_EQ(static_cast<double>(t.E.V(name.c_str())), FileValue(t.Db(), name.c_str()));
  }
  // The interest rate would have to rise by 204 %: no critical point, kept
  // as 0 with its flag; the factors that have one have no flag.
  EXPECT_EQ(0, t.E.V("临界点4"));
  EXPECT_EQ(0, FileValue(t.Db(), "临界点4"));
  EXPECT_EQ(1, FileValue(t.Db(), "临界点4不存在"));
  for (const char* flag : {"临界点1不存在", "临界点2不存在", "临界点3不存在"}) EXPECT_EQ(0, FileValue(t.Db(), flag)) << flag;
  EXPECT_TRUE(Contains(t.Model->Hints(), "利率变化分析：变化幅度在±100%以内"));
  // Nothing that is not a number reached the file (SQLite keeps a NaN as NULL).
  EXPECT_TRUE(Rows(t.Db(), "select Name from Params where Value is null or abs(Value) > 1e308").empty());
  // And after reopening, the same values come back.
  t.E.Projects.CloseProject(t.E.Project);
  TProject* again = t.E.Projects.OpenProject(t.E.File, nullptr);
  ASSERT_NE(nullptr, again);
  EXPECT_EQ(0, again->GetValueByName("临界点4"));
  EXPECT_TRUE(IsNotDefined(*again->ParamManager(), "临界点4"));
  EXPECT_FALSE(IsNotDefined(*again->ParamManager(), "临界点1"));
  EXPECT_NEAR(0.25, static_cast<double>(again->GetValueByName("临界点1")), 1e-4);
}

TEST(SensitivityRun, SavesTheChoicesAndComputesOnlyTheSelectedSchemes) {
  TStandInProject t;
  std::vector<std::string> changedInputs;
  t.OnCalc = [&] {
    if (t.E.V("年有效利用小时数") != t.H0) changedInputs.push_back("output");
    if (t.E.V("电价各年相同输入值") != t.P0) changedInputs.push_back("price");
    if (t.E.V("长期借款利率") != t.R0) changedInputs.push_back("interest");
  };
  TSensitiveChoices c;
  c.Mode = smSingle;
  // Investment: schemes 1 and 3, scheme 2's value edited but not selected.
  c.Factors.push_back({1, true, {{-0.1, true}, {-0.07, false}, {0.05, true}}});
  // Output ticked without a scheme; interest with a scheme but not ticked;
  // price not given at all.
  c.Factors.push_back({2, true, {{-0.1, false}}});
  c.Factors.push_back({4, false, {{-0.1, true}}});
  ASSERT_EQ(srDone, t.Run(c).Status);

  EXPECT_TRUE(changedInputs.empty());
  EXPECT_EQ((std::vector<std::string>{"1|1", "2|0", "3|0", "4|0", "5|0", "6|0"}),
            Rows(t.Db(), "select ID, Checked from Sensitive"));
  EXPECT_EQ((std::vector<std::string>{"1|-0.1|1", "2|-0.07|0", "3|0.05|1", "4|0.1|0", "5|0.15|0"}),
            Rows(t.Db(), "select ID, Value, Checked from SensitiveValues where SensitiveID=1 order by ID"));
  EXPECT_EQ((std::vector<std::string>{"0"}),
            Rows(t.Db(), "select count(*) from SensitiveValues where SensitiveID>1 and Checked<>0"));
  EXPECT_EQ((std::vector<std::string>{"1|1|10", "1|3|10"}),
            Rows(t.Db(),
                 "select SensitiveID, SensitiveValueID, count(*) from SensitiveTargetResult group by 1, 2 order by 1, 2"));
  EXPECT_NE(0, t.E.Y("敏感性系数1", 0));
  EXPECT_EQ(0, t.E.Y("敏感性系数1", 1));
  EXPECT_NE(0, t.E.Y("敏感性系数1", 2));
  for (const char* unselected : {"敏感性系数2", "敏感性系数3", "敏感性系数4"})
    for (Extended v : t.E.Years(unselected)) EXPECT_EQ(0, v) << unselected;
  for (const char* unselected : {"临界点2", "临界点3", "临界点4"}) EXPECT_EQ(0, t.E.V(unselected)) << unselected;
  // The model shows the same.
  EXPECT_EQ((std::vector<std::string>{"投资变化分析+20 -0.1+ -0.07- 0.05+ 0.1- 0.15-",
                                      "产量变化分析-0 -0.1- -0.05- 0.05- 0.1- 0.15-",
                                      "电价变化分析-0 -0.1- -0.05- 0.05- 0.1- 0.15-",
                                      "利率变化分析-0 -0.1- -0.05- 0.05- 0.1- 0.15-",
                                      "限电率变化分析-0 -0.1- -0.05- 0.05- 0.1- 0.15-",
                                      "市场电价变化分析-0 -0.1- -0.05- 0.05- 0.1- 0.15-"}),
            ModelState(*t.Model));
}

TEST(SensitivityRun, MultiFactorChangesTheChosenFactorsTogetherAndKeepsTheSingleFactorResults) {
  TStandInProject t;
  ASSERT_EQ(srDone, t.Run(t.Model->StoredChoices(smSingle)).Status);
  const auto singleRows = Rows(t.Db(), "select * from SensitiveTargetResult order by ID");
  const auto choices = Rows(t.Db(), "select * from SensitiveValues order by ID");
  const char* const coefficientRows =
      "select p.Name, v.ValueID, v.Value from ParamsValueList v join Params p on p.ID = v.ParamID "
      "where p.Name like '敏感性系数%' order by p.Name, v.ValueID";
  const auto coefficients = Rows(t.Db(), coefficientRows);
  ASSERT_FALSE(coefficients.empty());
  const double critical1 = t.E.V("临界点1");
  ASSERT_EQ(200u, singleRows.size());

  TSensitiveChoices c;
  c.Mode = smMulti;
  // Output ticks positions 1 and 3, price 1 and 2: positions 1 to 3 are
  // computed, each with both factors at their scheme of that position.
  c.Factors.push_back({2, true, {{-0.1, true}, {-0.05, false}, {0.05, true}}});
  c.Factors.push_back({3, true, {{-0.1, true}, {-0.04, true}, {0.05, false}}});
  const TSensitiveRunResult r = t.Run(c);
  ASSERT_EQ(srDone, r.Status);

  // Under no factor, by position: the two changes and the ten indicators.
  EXPECT_EQ((std::vector<std::string>{"0|1|12", "0|2|12", "0|3|12"}),
            Rows(t.Db(),
                 "select SensitiveID, SensitiveValueID, count(*) from SensitiveTargetResult where SensitiveID=0 "
                 "group by 1, 2 order by 1, 2"));
  EXPECT_EQ((std::vector<std::string>{"1|产量变化分析|-0.1", "1|电价变化分析|-0.1", "2|产量变化分析|-0.05",
                                      "2|电价变化分析|-0.04", "3|产量变化分析|0.05", "3|电价变化分析|0.05"}),
            Rows(t.Db(), "select SensitiveValueID, Name, Value from SensitiveTargetResult where SensitiveID=0 and "
                         "ShowName='变化幅度' order by 1, 2"));
  const double output[] = {-0.1, -0.05, 0.05}, price[] = {-0.1, -0.04, 0.05};
  for (int k = 0; k < 3; ++k) {
    const double expected =
        static_cast<double>(0.1 * (1 + static_cast<Extended>(output[k])) * (1 + static_cast<Extended>(price[k])));
    EXPECT_NEAR(expected, StoredIrr(t.Db(), 0, k + 1), 1e-15) << k;
  }
  EXPECT_EQ(1, t.E.V("敏感性计算方式选择"));
  // The single-factor run's results, choices, coefficients and critical
  // points are as it left them.
  EXPECT_EQ(singleRows, Rows(t.Db(), "select * from SensitiveTargetResult where SensitiveID<>0 order by ID"));
  EXPECT_EQ(choices, Rows(t.Db(), "select * from SensitiveValues order by ID"));
  EXPECT_EQ(coefficients, Rows(t.Db(), coefficientRows));
  EXPECT_EQ(critical1, t.E.V("临界点1"));
  EXPECT_EQ(50u, t.Model->Items(0)->ResultList().size());
  EXPECT_EQ(36u, t.Model->MultiResultList().size());

  // A single-factor run then keeps the multi-factor results.
  const auto multiRows = Rows(t.Db(), "select * from SensitiveTargetResult where SensitiveID=0 order by ID");
  ASSERT_EQ(srDone, t.Run(Single(*t.Model, {{1, {0}}})).Status);
  EXPECT_EQ(multiRows, Rows(t.Db(), "select * from SensitiveTargetResult where SensitiveID=0 order by ID"));
  EXPECT_EQ(10u, Rows(t.Db(), "select * from SensitiveTargetResult where SensitiveID<>0").size());
  EXPECT_EQ(0, t.E.V("敏感性计算方式选择"));
}

TEST(SensitivityRun, MultiFactorResultsOfAnOlderFileAreReplacedByEitherRun) {
  // Before they had a key of their own, multi-factor results were stored
  // under the first factor's schemes with "敏感性计算方式选择" = 1.
  for (const TSensitiveMode next : {smSingle, smMulti}) {
    TStandInProject t;
    ASSERT_EQ(srDone, t.Run(Single(*t.Model, {{1, {0, 1}}})).Status);
    t.E.PM->WriteParamValue(t.E.PM->GetParamByName("敏感性计算方式选择")->ID(), 1);
    t.E.PM->GetParamByName("敏感性计算方式选择")->SetValue(1);
    t.Model->LoadData();
    EXPECT_TRUE(HasMultiFactorResults(*t.E.Project, *t.Model));
    EXPECT_FALSE(HasSingleFactorResults(*t.E.Project, *t.Model));
    EXPECT_EQ("-10%", MultiFactorTable(*t.E.Project, *t.Model).Rows[0][1]);

    TSensitiveChoices c;
    if (next == smSingle) {
      c = Single(*t.Model, {{2, {0}}});
    } else {
      c.Mode = smMulti;
      c.Factors.push_back({2, true, {{-0.1, true}}});
    }
    ASSERT_EQ(srDone, t.Run(c).Status);
    // Only the new run's rows are left: the old ones could not be told apart.
    EXPECT_EQ((std::vector<std::string>{next == smSingle ? "2|10" : "0|11"}),
              Rows(t.Db(), "select SensitiveID, count(*) from SensitiveTargetResult group by 1"));
    EXPECT_EQ(next == smSingle, HasSingleFactorResults(*t.E.Project, *t.Model));
    EXPECT_EQ(next == smMulti, HasMultiFactorResults(*t.E.Project, *t.Model));
  }
}

TEST(SensitivityRun, EachFactorChangesItsOwnParametersByTheRelativeChange) {
  struct TCase {
    const char* What;
    TProjectType Type;
    int Factor;
    double Change;
    std::vector<const char*> Scaled;
    std::vector<const char*> Kept;
  };
  const TCase cases[] = {
      {"investment, with the equity amounts", ptWindPower, 1, 0.1,
       {"建设投资", "可抵扣的设备购置费", "无形资产", "其他资产", "投入资本金（金额）"},
       {"装机容量", "长期借款利率", "年有效利用小时数", "流动资金率"}},
      {"output of both methods, with the time-of-use hours", ptPv, 2, -0.05,
       {"年有效利用小时数", "上网电量（输入）", "尖峰小时数", "高峰小时数", "平段小时数", "低谷小时数"},
       {"尖峰电价（含增值税）", "装机容量", "第一阶段小时数", "折减后发电系数", "电价各年相同输入值"}},
      {"every tariff, the local tariff once", ptPv, 3, 0.15,
       {"电价各年相同输入值", "电价各年不同输入值", "第一阶段电价", "第二阶段电价", "本地电价（含增值税）",
        "尖峰电价（含增值税）", "高峰电价（含增值税）", "平段电价（含增值税）", "低谷电价（含增值税）",
        "脱硫燃煤收购电价（含增值税）"},
       {"尖峰小时数", "低谷小时数", "自发自用比例", "上网比例", "年有效利用小时数", "第一阶段小时数",
        "电价补贴1各年相同（应税）", "电价（含增值税）"}},
      {"the tariff itself where no routine computes it", ptUnType, 3, 0.1,
       {"电价各年相同输入值", "电价（含增值税）", "电价（不含增值税）"}, {"年有效利用小时数"}},
      {"the loan rates", ptWindPower, 4, -0.1, {"长期借款利率", "流动资金借款年利率", "短期借款年利率"},
       {"所得税后项目投资基准收益率", "资本成本率", "建设投资"}},
  };
  for (const TCase& c : cases) {
    TStandInProject t(c.Type);
    // The tariff rows of a project without a tariff routine are inputs.
    for (const char* n : {"电价（含增值税）", "电价（不含增值税）"})
      for (int i = 0; i < t.E.P(n).ValueCount(); ++i) t.E.P(n).SetParamValues(i, 0.6 + 0.01 * i);
    std::vector<std::map<std::string, std::vector<Extended>>> seen;  // per calculation
    auto values = [&](const char* n) {
      std::vector<Extended> v{t.E.V(n)};
      for (Extended y : t.E.Years(n)) v.push_back(y);
      return v;
    };
    t.OnCalc = [&] {
      std::map<std::string, std::vector<Extended>> now;
      for (auto* list : {&c.Scaled, &c.Kept})
        for (const char* n : *list) now[n] = values(n);
      seen.push_back(now);
    };
    TSensitiveChoices choices;
    choices.Factors.push_back({c.Factor, true, {{c.Change, true}}});
    ASSERT_EQ(srDone, t.Run(choices).Status) << c.What << ": " << t.E.Sink.Last();
    ASSERT_GE(seen.size(), 2u);
    // Calculation 0 is the base case, 1 the scheme.
    for (const char* n : c.Scaled) {
      const auto& base = seen[0].at(n);
      const auto& scheme = seen[1].at(n);
      bool anyNonZero = false;
      for (size_t i = 0; i < base.size(); ++i) {
        EXPECT_EQ(base[i] * (1 + static_cast<Extended>(c.Change)), scheme[i]) << c.What << ": " << n << " [" << i << "]";
        anyNonZero = anyNonZero || base[i] != 0;
      }
      EXPECT_TRUE(anyNonZero) << c.What << ": " << n << " is 0, the case proves nothing";
    }
    for (const char* n : c.Kept) EXPECT_EQ(seen[0].at(n), seen[1].at(n)) << c.What << ": " << n;
  }
}

// Market pricing (method 3) is held the same way: the price factor changes
// its yearly tariff, which the market inputs would otherwise keep.
TEST(SensitivityRun, ASolvedTariffIsHeldAtItsBaseCaseSolution) {
  for (int solvedMethod : {1, 3})
  for (TProjectType type : {ptWindPower, ptPv}) {
    SCOPED_TRACE("method " + std::to_string(solvedMethod));
    TStandInProject t(type);
    // The tariff routine solves 0.5 when asked to; otherwise it takes the
    // entered tariff (a distributed PV plant: a blend of its own).
    // Market pricing (method 3) sells everything at the mechanism price,
    // which it solves (0.5) when asked to.
    TParameter& tariff = *t.E.PM->GetParamByName("电价（含增值税）");
    tariff.SetInnerCal([&] {
      const Extended method = t.E.V("电价输入方式");
      Extended same = t.E.V("电价各年相同输入值");
      if (type == ptPv && t.E.V("并网光伏发电系统类别") != 0) same = 0.68;
      if (method == 3 && t.E.V("机制电价计算方式") != 0) t.E.Set("机制电价（含增值税）", 0.5);
      for (int i = 0; i < tariff.ValueCount(); ++i) {
        Extended v = t.E.V("电价各年是否相同") != 0 ? t.E.Y("电价各年不同输入值", i) : same;
        if (method == 1 || method == 2) v = 0.5;
        if (method == 3) v = t.E.V("机制电价（含增值税）");
        tariff.SetParamValues(i, v);
      }
    });
    t.Irr = [&] { return 0.1 * (tariff.GetParamValues(2) / 0.5) * (t.I0 / t.Investment()); };
    t.E.Set("电价输入方式", solvedMethod);
    t.E.Set("机制电价计算方式", solvedMethod == 3 ? 1 : 0);
    if (type == ptPv) t.E.Set("并网光伏发电系统类别", 1);
    ASSERT_EQ(srDone, t.Run(Single(*t.Model, {{1, {0, 4}}, {3, {0, 4}}})).Status) << t.E.Sink.Last();
    // The price changes the solved tariff; the investment keeps it.
    EXPECT_NEAR(0.09, StoredIrr(t.Db(), 3, 11), 1e-15);
    EXPECT_NEAR(0.115, StoredIrr(t.Db(), 3, 15), 1e-15);
    EXPECT_NEAR(0.1 / 0.9, StoredIrr(t.Db(), 1, 1), 1e-15);
    EXPECT_NEAR(0.1 / 1.15, StoredIrr(t.Db(), 1, 5), 1e-15);
    EXPECT_NEAR(-0.2, static_cast<double>(t.E.V("临界点3")), 1e-4);
    // The base case solves again, with the inputs as they were.
    EXPECT_EQ(solvedMethod, t.E.V("电价输入方式"));
    EXPECT_EQ(0, t.E.V("电价各年是否相同"));
    EXPECT_EQ(type == ptPv ? 1 : 0, t.E.V("并网光伏发电系统类别"));
    EXPECT_EQ(0.5, t.E.Y("电价（含增值税）", 5));
    EXPECT_EQ(solvedMethod == 3 ? 1 : 0, t.E.V("机制电价计算方式"));
  }
}

TEST(SensitivityRun, AStoppedOrFailingSchemeHasNoResultsAndIsReported) {
  struct TCase {
    const char* What;
    bool Throw;
    const char* Message;
  };
  for (const TCase& c : {TCase{"stops", false, "该现金流量不能计算项目投资财务内部收益率（所得税后）！"},
                         TCase{"throws", true, "计算出错：坏数据"}}) {
    TStandInProject t;
    t.Irr = [&]() -> Extended {
      // Investment above +8 % breaks the calculation.
      if (t.Investment() > 1.08 * t.I0) {
        if (c.Throw) throw std::runtime_error("坏数据");
        t.E.FM->Stop(t.E.P(kIrr), c.Message);
      }
      return t.StandardIrr();
    };
    t.E.Project->CalcManager()->CalcAll(false);
    const auto before = Bits(*t.E.PM, false);
    const TSensitiveRunResult r = t.Run(t.Model->StoredChoices(smSingle));
    ASSERT_EQ(srDone, r.Status) << c.What;
    EXPECT_EQ(2, r.BrokenSchemes) << c.What;
    // No box: the messages are hints of the run.
    EXPECT_TRUE(t.E.Sink.Messages.empty()) << c.What << ": " << t.E.Sink.Last();
    EXPECT_TRUE(Contains(t.Model->Hints(), std::string("投资变化分析 方案4（10%）：计算中止：") + c.Message))
        << c.What;
    EXPECT_EQ(180u, Rows(t.Db(), "select * from SensitiveTargetResult").size()) << c.What;
    EXPECT_TRUE(std::isnan(StoredIrr(t.Db(), 1, 4))) << c.What;
    const TSensitivePlane& inv = *t.Model->Items(0);
    EXPECT_EQ((std::vector<bool>{false, false, false, true, true}),
              (std::vector<bool>{inv.ValueItems(0)->IsBreak(), inv.ValueItems(1)->IsBreak(), inv.ValueItems(2)->IsBreak(),
                                 inv.ValueItems(3)->IsBreak(), inv.ValueItems(4)->IsBreak()}))
        << c.What;
    EXPECT_EQ(0, t.E.Y("敏感性系数1", 3)) << c.What;
    // The IRR cannot be computed beyond +8 %, so the +25 % is out of reach.
    EXPECT_EQ(0, t.E.V("临界点1")) << c.What;
    EXPECT_EQ(1, t.E.V("临界点1不存在")) << c.What;
    EXPECT_NEAR(-0.2, static_cast<double>(t.E.V("临界点2")), 1e-4) << c.What;
    EXPECT_EQ(before, Bits(*t.E.PM, false)) << c.What;
  }
}

TEST(SensitivityRun, AnUnfinishedRunLeavesParametersFileAndModelAsTheyWere) {
  struct TCase {
    const char* What;
    TSensitiveRunStatus Status;  // srFailed with Throws: an exception
    bool Throws;
    std::function<void(TStandInProject&, TRecordingProgress&)> Arrange;
    const char* Message;  // expected in the message box, or nullptr for none
  };
  const TCase cases[] = {
      {"the base case stops", srFailed, false,
       [](TStandInProject& t, TRecordingProgress&) {
         t.Irr = [&t] {
           t.E.FM->Stop(t.E.P(kIrr), "该现金流量不能计算项目投资财务内部收益率（所得税后）！");
           return Extended(0);
         };
       },
       "基本方案计算中止，未进行敏感性分析：该现金流量不能计算项目投资财务内部收益率（所得税后）！"},
      {"cancelled in the base case", srCancelled, false,
       [](TStandInProject&, TRecordingProgress& p) { p.CancelAtPoll = 1; }, nullptr},
      {"cancelled among the schemes", srCancelled, false,
       [](TStandInProject&, TRecordingProgress& p) { p.CancelAtPoll = 4; }, nullptr},
      {"cancelled while solving a critical point", srCancelled, false,
       [](TStandInProject&, TRecordingProgress& p) { p.CancelAtPoll = 24; }, nullptr},
      {"the progress display throws", srFailed, true,
       [](TStandInProject&, TRecordingProgress& p) { p.ThrowAtStep = 3; }, nullptr},
      {"storing fails half-way", srFailed, true,
       [](TStandInProject& t, TRecordingProgress&) {
         t.Db().Exec(
             "create trigger no_critical before update on Params when NEW.Name='临界点1' "
             "begin select raise(abort, 'disk says no'); end");
       },
       nullptr},
  };
  for (const TCase& c : cases) {
    TStandInProject t;
    // Earlier results, and the base case in memory.
    ASSERT_EQ(srDone, t.Run(t.Model->StoredChoices(smSingle)).Status) << c.What;
    TRecordingProgress progress;
    c.Arrange(t, progress);
    const auto bits = Bits(*t.E.PM);
    const auto file = FileState(t.Db());
    const auto model = ModelState(*t.Model);
    std::vector<std::unique_ptr<TParameter>> cached;  // what the store believes the file holds
    for (const char* n : kAnalysisParams) cached.push_back(t.E.PM->GetParam(n));
    t.E.Sink.Messages.clear();

    // The same analysis with other schemes: it would change every result.
    TSensitiveChoices other = t.Model->StoredChoices(smSingle);
    for (auto& f : other.Factors)
      for (auto& s : f.Schemes) s.Value += 0.01;
    if (c.Throws) {
      EXPECT_ANY_THROW(t.Run(other, &progress)) << c.What;
    } else {
      EXPECT_EQ(c.Status, t.Run(other, &progress).Status) << c.What;
    }

    EXPECT_EQ(bits, Bits(*t.E.PM)) << c.What;
    EXPECT_EQ(file, FileState(t.Db())) << c.What;
    EXPECT_EQ(model, ModelState(*t.Model)) << c.What;
    for (size_t i = 0; i < cached.size(); ++i) {
      auto now = t.E.PM->GetParam(kAnalysisParams[i]);
      EXPECT_EQ(cached[i]->Value(), now->Value()) << c.What << ": " << kAnalysisParams[i];
      for (int k = 0; k < now->ValueCount(); ++k)
        EXPECT_EQ(cached[i]->GetParamValues(k), now->GetParamValues(k)) << c.What << ": " << kAnalysisParams[i];
    }
    if (c.Message) {
      EXPECT_EQ((std::vector<std::string>{c.Message}), t.E.Sink.Messages) << c.What;
    } else {
      EXPECT_TRUE(t.E.Sink.Messages.empty()) << c.What << ": " << t.E.Sink.Last();
    }
    // The message sink is the caller's again.
    EXPECT_EQ(&t.E.Sink, Common::MessageSink()) << c.What;
  }
}

TEST(SensitivityRun, ReportsEachStepAndEachSchemeByName) {
  TStandInProject t;
  TRecordingProgress p;
  const TSensitiveRunResult r = t.Run(Single(*t.Model, {{1, {0, 2}}, {4, {4}}}), &p);
  ASSERT_EQ(srDone, r.Status);
  // Base, three schemes, two critical points, base again, then done.
  std::vector<std::string> texts;
  for (auto& [done, total, text] : p.Steps) {
    EXPECT_EQ(7, total);
    EXPECT_EQ(static_cast<int>(texts.size()), done);
    texts.push_back(text);
  }
  EXPECT_EQ((std::vector<std::string>{"基本方案", "投资变化分析 方案1（-10%）", "投资变化分析 方案3（5%）",
                                      "利率变化分析 方案5（15%）", "临界点 投资变化分析", "临界点 利率变化分析",
                                      "基本方案（恢复）", "完成"}),
            texts);
  EXPECT_EQ(t.Model->Hints(), p.Hints);
  EXPECT_EQ(r.Calculations, p.Polls);
}

TEST(SensitivityRun, RejectsChoicesItCannotRunAndChangesNothing) {
  struct TCase {
    const char* What;
    std::function<void(TSensitiveChoices&)> Edit;
    const char* Message;
  };
  const TCase cases[] = {
      {"a change below -100 %", [](TSensitiveChoices& c) { c.Factors[0].Schemes[1].Value = -1.5; },
       "敏感性因素“投资变化分析”的方案2：变化幅度应在-99%到1000%之间！"},
      {"a change of -100 %: nothing left to analyse", [](TSensitiveChoices& c) { c.Factors[0].Schemes[0].Value = -1; },
       "敏感性因素“投资变化分析”的方案1：变化幅度应在-99%到1000%之间！"},
      {"a change of 1e306", [](TSensitiveChoices& c) { c.Factors[1].Schemes[4].Value = 1e306; },
       "敏感性因素“产量变化分析”的方案5：变化幅度应在-99%到1000%之间！"},
      {"a change that is not a number", [](TSensitiveChoices& c) { c.Factors[2].Schemes[0].Value = NAN; },
       "敏感性因素“电价变化分析”的方案1：变化幅度应在-99%到1000%之间！"},
      {"an infinite change", [](TSensitiveChoices& c) { c.Factors[3].Schemes[2].Value = INFINITY; },
       "敏感性因素“利率变化分析”的方案3：变化幅度应在-99%到1000%之间！"},
      {"more schemes than the factor has", [](TSensitiveChoices& c) { c.Factors[1].Schemes.push_back({0.2, true}); },
       "敏感性因素“产量变化分析”只有5个方案！"},
      {"a factor twice", [](TSensitiveChoices& c) { c.Factors.push_back(c.Factors[0]); },
       "敏感性因素（ID 1）重复给出！"},
      {"an unknown factor", [](TSensitiveChoices& c) { c.Factors.push_back({9, true, {}}); },
       "敏感性因素（ID 9）不存在！"},
      {"nothing selected",
       [](TSensitiveChoices& c) {
         for (auto& f : c.Factors) f.Selected = false;
       },
       "请选择敏感性因素及其方案！"},
  };
  for (const TCase& c : cases) {
    TStandInProject t;
    const auto bits = Bits(*t.E.PM);
    const auto file = FileState(t.Db());
    TSensitiveChoices choices = t.Model->StoredChoices(smSingle);
    c.Edit(choices);
    EXPECT_EQ(srFailed, t.Run(choices).Status) << c.What;
    EXPECT_EQ(c.Message, t.E.Sink.Last()) << c.What;
    EXPECT_EQ(0, t.Calls) << c.What;
    EXPECT_EQ(bits, Bits(*t.E.PM)) << c.What;
    EXPECT_EQ(file, FileState(t.Db())) << c.What;
  }
}

TEST(SensitivityRun, RestoresEveryParameterBitForBitAndKeepsTheFileInputs) {
  TStandInProject t;
  // Inputs with values that do not survive a multiply-and-divide.
  t.E.PM->SaveParamValue(t.E.P("建设投资"), 0, 15000.1);
  t.E.PM->SaveParam(UpdateClass<TParamUpdate>, t.E.P("年有效利用小时数").ID(), 2011.3);
  ASSERT_TRUE(t.E.Project->CalcManager()->CalcAll(false));
  const auto bits = Bits(*t.E.PM, false);
  const auto inputs = FileInputs(t.Db());
  TSensitiveChoices c = t.Model->StoredChoices(smSingle);
  for (auto& f : c.Factors) f.Schemes[1].Value = -0.07;
  ASSERT_EQ(srDone, t.Run(c).Status);
  EXPECT_EQ(bits, Bits(*t.E.PM, false));
  EXPECT_EQ(inputs, FileInputs(t.Db()));
  // A second run starts from the same base and stores the same results.
  const auto results = Rows(t.Db(), "select SensitiveID, SensitiveValueID, Name, Value from SensitiveTargetResult");
  ASSERT_EQ(srDone, t.Run(c).Status);
  EXPECT_EQ(results, Rows(t.Db(), "select SensitiveID, SensitiveValueID, Name, Value from SensitiveTargetResult"));
}


// ------------------------------------------------------------ result tables

using TCells = std::vector<std::string>;

TEST(SensitivityTables, SingleFactorTablesShowTheSelectedSchemesOnly) {
  TStandInProject t;
  ASSERT_EQ(srDone, t.Run(Single(*t.Model, {{1, {0, 2}}, {3, {4}}})).Status);
  const TSensitiveTable single = SingleFactorTable(*t.E.Project, *t.Model);
  EXPECT_EQ("单因素敏感性分析", single.Title);
  EXPECT_EQ((TCells{"Name", "T1", "T3", "D5"}), single.Fields);
  EXPECT_EQ((TCells{"指标", "投资变化分析|方案1", "投资变化分析|方案3", "电价变化分析|方案5"}), single.Columns);
  ASSERT_EQ(11u, single.Rows.size());
  EXPECT_EQ((TCells{"变化幅度（%）", "-10", "5", "15"}), single.Rows[0]);
  // 0.1/0.9, 0.1/1.05 and 0.115, in percent to two decimals.
  // Every figure with the decimals of its rounding digit.
  EXPECT_EQ((TCells{"项目投资财务内部收益率（所得税后）（%）", "11.11", "9.52", "11.50"}), single.Rows[3]);
  EXPECT_EQ((TCells{"投资回收期（所得税后）（年）", "0.00", "0.00", "0.00"}), single.Rows[1]);

  const TSensitiveTable coefficients = CoefficientTable(*t.E.Project, *t.Model);
  EXPECT_EQ((TCells{"敏感性因素", "变化幅度（%）", "内部收益率（%）", "敏感度系数", "临界点（%）"}), coefficients.Columns);
  EXPECT_EQ((std::vector<TCells>{{"基本方案", "", "10.00", "", ""},
                                 {"投资变化分析", "-10", "11.11", "-1.1111", "25.00"},
                                 {"投资变化分析", "5", "9.52", "-0.9524", "25.00"},
                                 {"电价变化分析", "15", "11.50", "1.0000", "-20.00"}}),
            coefficients.Rows);

  // No multi-factor results: the template.
  const TSensitiveTable multi = MultiFactorTable(*t.E.Project, *t.Model);
  ASSERT_EQ(15u, multi.Rows.size());
  EXPECT_EQ((TCells{"投资变化幅度", "", "", "", "", ""}), multi.Rows[0]);
  EXPECT_EQ(std::string(14, ' ') + "评价指标", multi.Rows[4][0]);
  EXPECT_EQ("投资回收期（所得税后）（年）", multi.Rows[5][0]);
  for (const auto& row : multi.Rows) EXPECT_EQ((TCells(5, "")), TCells(row.begin() + 1, row.end())) << row[0];
}

// A scheme whose IRR does not exist is a result: the run completes, the
// scheme keeps its other indicators, its IRR cell (and its coefficient) is
// "—", and the file holds the flag row instead of a value.
TEST(SensitivityTables, ASchemeThatLosesTheIrrShowsADash) {
  TStandInProject t;
  TParameter& irr = t.E.P(kIrr);
  irr.SetInnerCal([&t, &irr] {
    // The price −10 % leaves no rate of return; every other case keeps one.
    const bool lost = t.E.V("电价各年相同输入值") < 0.92 * t.P0;
    SetNotDefined(*t.E.PM, kIrr, lost);
    irr.SetValue(lost ? 0 : t.StandardIrr());
  });
  const TSensitiveRunResult r = t.Run(Single(*t.Model, {{3, {0, 4}}}));
  ASSERT_EQ(srDone, r.Status);
  EXPECT_EQ(0, r.BrokenSchemes);
  EXPECT_TRUE(t.E.Sink.Messages.empty()) << t.E.Sink.Last();

  const TSensitivePlane& price = *t.Model->Items(2);
  const int lostSvid = price.ValueItems(0)->ID();
  EXPECT_EQ(nullptr, price.FindResult(lostSvid, kIrr));
  EXPECT_TRUE(price.ResultNotDefined(lostSvid, kIrr));
  EXPECT_FALSE(price.ResultNotDefined(price.ValueItems(4)->ID(), kIrr));
  EXPECT_EQ((std::vector<std::string>{"1.0"}),
            Rows(t.Db(), "select Value from SensitiveTargetResult where SensitiveValueID=" + std::to_string(lostSvid) +
                             " and Name='" + std::string(kIrr) + "不存在'"));

  const TSensitiveTable single = SingleFactorTable(*t.E.Project, *t.Model);
  EXPECT_EQ((TCells{"Name", "D1", "D5"}), single.Fields);
  EXPECT_EQ((TCells{"项目投资财务内部收益率（所得税后）（%）", "—", "11.50"}), single.Rows[3]);
  EXPECT_EQ((TCells{"投资回收期（所得税后）（年）", "0.00", "0.00"}), single.Rows[1]);  // the other indicators are kept
  const TSensitiveTable coefficients = CoefficientTable(*t.E.Project, *t.Model);
  // The rate would meet the benchmark 8 % at −20 %, where this stand-in has
  // no rate: no critical point within ±100 % ("—", stored as before).
  EXPECT_EQ((std::vector<TCells>{{"基本方案", "", "10.00", "", ""},
                                 {"电价变化分析", "-10", "—", "—", "—"},
                                 {"电价变化分析", "15", "11.50", "1.0000", "—"}}),
            coefficients.Rows);
}

TEST(SensitivityTables, MultiFactorTableShowsThePositionsAndTheOthersTheirTemplates) {
  TStandInProject t;
  TSensitiveChoices c;
  c.Mode = smMulti;
  c.Factors.push_back({2, true, {{-0.1, true}, {0.1, true}}});
  c.Factors.push_back({3, true, {{-0.05, true}, {0.15, true}}});
  ASSERT_EQ(srDone, t.Run(c).Status);
  const TSensitiveTable multi = MultiFactorTable(*t.E.Project, *t.Model);
  EXPECT_EQ((TCells{"敏感性因素及评价指标", "方案1", "方案2", "方案3", "方案4", "方案5"}), multi.Columns);
  EXPECT_EQ((TCells{"投资变化幅度", "", "", "", "", ""}), multi.Rows[0]);
  EXPECT_EQ((TCells{"产量变化幅度", "-10%", "10%", "", "", ""}), multi.Rows[1]);
  EXPECT_EQ((TCells{"电价变化幅度", "-5%", "15%", "", "", ""}), multi.Rows[2]);
  // 0.1 · 0.9 · 0.95 and 0.1 · 1.1 · 1.15.
  EXPECT_EQ((TCells{"项目投资财务内部收益率（所得税后）（%）", "8.55", "12.65", "", "", ""}), multi.Rows[7]);

  const TSensitiveTable single = SingleFactorTable(*t.E.Project, *t.Model);
  EXPECT_EQ(21u, single.Columns.size());
  ASSERT_EQ(11u, single.Rows.size());
  EXPECT_EQ("投资回收期(所得税后) (年)", single.Rows[1][0]);
  for (const auto& row : single.Rows) EXPECT_EQ((TCells(20, "")), TCells(row.begin() + 1, row.end())) << row[0];
  const TSensitiveTable coefficients = CoefficientTable(*t.E.Project, *t.Model);
  ASSERT_EQ(21u, coefficients.Rows.size());
  EXPECT_EQ((TCells{"基本方案", "", "", "", ""}), coefficients.Rows[0]);
  EXPECT_EQ((TCells{"利率变化分析", "", "", "", ""}), coefficients.Rows[20]);
}

// The net present values name the rate they are discounted at, as the
// reports do, in the results and in the templates of both tables; a changed
// benchmark rate changes the label at once, without a new run.
TEST(SensitivityTables, NetPresentValuesCarryTheirBenchmarkRate) {
  TStandInProject t;
  ASSERT_EQ(srDone, t.Run(Single(*t.Model, {{1, {0}}})).Status);
  const auto labels = [&t] {
    const TSensitiveTable single = SingleFactorTable(*t.E.Project, *t.Model);
    const TSensitiveTable multi = MultiFactorTable(*t.E.Project, *t.Model);  // its template
    return TCells{single.Rows[5][0], single.Rows[6][0], multi.Rows[9][0], multi.Rows[10][0], single.Rows[3][0]};
  };
  t.E.Set("所得税后项目投资基准收益率", 0.08);
  t.E.Set("项目资本金基准收益率", 0.1);
  EXPECT_EQ((TCells{"项目投资财务净现值（所得税后）(ic=8%)（万元）", "资本金财务净现值(ic=10%)（万元）",
                    "项目投资财务净现值（所得税后）(ic=8%)（万元）", "资本金财务净现值(ic=10%)（万元）",
                    "项目投资财务内部收益率（所得税后）（%）"}),
            labels());
  t.E.Set("所得税后项目投资基准收益率", 0.065);
  t.E.Set("项目资本金基准收益率", 0.1225);
  EXPECT_EQ((TCells{"项目投资财务净现值（所得税后）(ic=6.5%)（万元）", "资本金财务净现值(ic=12.25%)（万元）",
                    "项目投资财务净现值（所得税后）(ic=6.5%)（万元）", "资本金财务净现值(ic=12.25%)（万元）",
                    "项目投资财务内部收益率（所得税后）（%）"}),
            labels());
  EXPECT_EQ("资本金财务净现值(ic=12.25%)（万元）",
            SensitiveTemplateLabels(*t.E.Project, smSingle)[5]);
}

}  // namespace
}  // namespace ravo::test
