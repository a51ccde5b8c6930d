// The sensitivity model as loaded from a project file: factors, schemes,
// indicators, the parameters the factors change, stored results, look-ups
// and the display of a result.
#include <cmath>

#include "engine_fixture.h"
#include "sensitivity/uSensitive.h"

namespace ravo::test {
namespace {

/// A project from the real template with its sensitivity model; `sql` is
/// run on the file before the project opens.
struct TModelProject {
  // The project is closed before the statements run, so they change the file itself, and it is
  // then reopened so the loader reads the edited rows; with no statements the template file is
  // used as it is.
  explicit TModelProject(const std::vector<std::string>& sql = {}) {
    if (!sql.empty()) {
      E.Projects.CloseProject(E.Project);
      {
        // The database handle is closed at the end of this block, before the project opens the
        // file again.
        TDatabase db(E.File, kDefaultDatabaseKey);
        for (const auto& s : sql) db.Exec(s);
      }
      // A failed reopen leaves no project, so the test stops here with the last message of the
      // sink.
      E.Project = E.Projects.OpenProject(E.File, nullptr);
      if (!E.Project) throw std::runtime_error("reopen failed: " + E.Sink.Last());
    }
    Model = std::make_unique<TSensitiveManager>(E.Project, &E.Project->Connection());
    Model->LoadData();
  }
  TEngineProject E;
  std::unique_ptr<TSensitiveManager> Model;
};

TEST(SensitivityModel, LoadsFactorsSchemesIndicatorsAndParametersOfTheTemplate) {
  TModelProject t;
  const TSensitiveManager& m = *t.Model;

  // The template has six factors: investment, output, tariff and interest, then curtailment and
  // the market price.
  ASSERT_EQ(6, m.SensitiveCount());
  const char* names[] = {"投资变化分析", "产量变化分析", "电价变化分析", "利率变化分析", "限电率变化分析", "市场电价变化分析"};
  const double changes[] = {-0.1, -0.05, 0.05, 0.1, 0.15};
  for (int f = 0; f < 6; ++f) {
    const TSensitivePlane* p = m.Items(f);
    EXPECT_EQ(names[f], p->Name());
    EXPECT_EQ(f + 1, p->SensitiveID());
    EXPECT_TRUE(p->Selected());
    EXPECT_EQ(static_cast<TSensitiveFactor>(f + 1), TSensitiveManager::FactorOf(*p));
    ASSERT_EQ(5, p->ValueItemCount());
    for (int k = 0; k < 5; ++k) {
      // Scheme IDs run on across factors, five per factor: factor index 2, scheme 0 has ID 5·2+0+1
      // = 11.
      EXPECT_EQ(5 * f + k + 1, p->ValueItems(k)->ID());
      EXPECT_EQ(changes[k], p->Values(k));
      EXPECT_TRUE(p->ValueItems(k)->Selected());
      EXPECT_FALSE(p->ValueItems(k)->IsBreak());
    }
    EXPECT_TRUE(p->ResultList().empty());
  }
  EXPECT_EQ((std::vector<std::string>{"建设投资", "可抵扣的设备购置费", "无形资产", "其他资产"}),
            m.Items(0)->ParameterNames());
  // These names come in ParamID order, not in the order the template lists them.
  EXPECT_EQ((std::vector<std::string>{"流动资金借款年利率", "短期借款年利率", "长期借款利率"}),  // by ParamID
            m.Items(3)->ParameterNames());
  EXPECT_EQ((std::vector<std::string>{"限电率各年相同", "限电率各年不同"}), m.Items(4)->ParameterNames());
  EXPECT_EQ((std::vector<std::string>{"市场电价各年相同（含增值税）", "市场电价各年不同（含增值税）"}),
            m.Items(5)->ParameterNames());

  // Outside the lists: no plane, no scheme, change 0.
  EXPECT_EQ(nullptr, m.Items(-1));
  // Positions outside the lists give null or a change of 0 rather than throwing.
  EXPECT_EQ(nullptr, m.Items(6));
  EXPECT_EQ(nullptr, m.Items(0)->ValueItems(5));
  EXPECT_EQ(nullptr, m.Items(0)->ValueItems(-1));
  EXPECT_EQ(0, m.Items(0)->Values(5));
  EXPECT_EQ(0, m.Items(0)->Values(-1));

  ASSERT_EQ(10u, m.SensitiveTargetList().size());
  const TSensitiveTarget& irr = *m.SensitiveTargetList()[2];
  EXPECT_EQ(3, irr.ID());
  EXPECT_EQ("所得税后项目投资财务内部收益率", irr.Name());
  EXPECT_EQ("项目投资财务内部收益率（所得税后）（%）", irr.ShowName());
  // A factor of 0.01 with rounding digit −2 shows the rate in percent to two decimals: 0.0982 /
  // 0.01 gives 9.82.
  EXPECT_EQ(0.01, irr.Factor());
  EXPECT_EQ(-2, irr.RoundValue());
  EXPECT_EQ(0, irr.SVID());

  // The SensitiveParam2 rows, then the twelve built-in tariff entries.
  const auto& params = m.SensitiveParamList();
  // There are 16 stored rows plus 12 built-in entries with IDs 999 to 1010; the local tariff
  // appears twice, at 1000 and at 1005.
  ASSERT_EQ(16u + 12u, params.size());
  EXPECT_EQ(101, params[0].ParamID);
  EXPECT_EQ("建设投资", params[0].ParamName);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(999 + i, params[16 + static_cast<size_t>(i)].ParamID);
  EXPECT_EQ("本地电价（含增值税）", params[16 + 1].ParamName);
  EXPECT_EQ("本地电价（含增值税）", params[16 + 6].ParamName);
  EXPECT_EQ(1000, params[16 + 1].ParamID);
  EXPECT_EQ(1005, params[16 + 6].ParamID);
  EXPECT_EQ("低谷小时数", params.back().ParamName);
  EXPECT_EQ(kParamBuiltInHours, params.back().Tag);
  EXPECT_EQ(kParamBuiltInTariff, params[16].Tag);
}

TEST(SensitivityModel, ReadsStoredResultsSparseSchemesAndLenientValues) {
  TModelProject t({
      // Output has no schemes; a NULL change and a NULL flag read as 0.
      "delete from SensitiveValues where SensitiveID=2",
      "update SensitiveValues set Value=NULL, Checked=NULL where ID=3",
      "update Sensitive set Checked='false' where ID=3",
      "insert into SensitiveTargetResult (ID, SensitiveID, SensitiveValueID, Name, ShowName, Value, Factor, Roundup) "
      "values (7, 1, 2, '所得税后项目投资财务内部收益率', 'IRR', 0.0982, 0.01, -2),"
      " (8, 1, 2, '所得税后项目投资财务内部收益率', 'IRR', 0.0977, 0.01, -2),"
      " (9, 4, 17, '资本金财务净现值Last', 'NPV', NULL, 1, -2)",
  });
  const TSensitiveManager& m = *t.Model;
  // With its SensitiveValues rows deleted, the output plane has no schemes and any position gives
  // null.
  EXPECT_EQ(0, m.Items(1)->ValueItemCount());
  EXPECT_EQ(nullptr, m.Items(1)->ValueItems(0));
  // Scheme ID 3 is investment's third scheme; its NULL change reads as 0 and its NULL flag as
  // unselected.
  EXPECT_EQ(0, m.Items(0)->Values(2));
  EXPECT_FALSE(m.Items(0)->ValueItems(2)->Selected());
  // Sensitive ID 3 is the tariff plane, and the text 'false' reads as not selected.
  EXPECT_FALSE(m.Items(2)->Selected());

  const TSensitivePlane& inv = *m.Items(0);
  ASSERT_EQ(2u, inv.ResultList().size());
  EXPECT_EQ(2, inv.ResultList()[0]->SVID());
  // Two rows match this scheme and indicator: by default the first (ID 7) is found; with true the
  // later one (ID 8).
  EXPECT_EQ(7, inv.FindResult(2, "所得税后项目投资财务内部收益率")->ID());
  EXPECT_EQ(8, inv.FindResult(2, "所得税后项目投资财务内部收益率", true)->ID());
  EXPECT_EQ(nullptr, inv.FindResult(1, "所得税后项目投资财务内部收益率"));
  EXPECT_EQ(nullptr, inv.FindResult(2, "项目资本金财务内部收益率"));
  EXPECT_DOUBLE_EQ(9.82, static_cast<double>(inv.FindResult(2, "所得税后项目投资财务内部收益率")->DisplayValue()));
  // A stored NULL value reads as 0, and the row is still found.
  const TSensitiveTarget* npv = m.Items(3)->FindResult(17, "资本金财务净现值Last");
  ASSERT_NE(nullptr, npv);
  EXPECT_EQ(0, npv->Value());
  EXPECT_TRUE(m.Items(2)->ResultList().empty());
}

TEST(SensitivityModel, FindsPlanesByNameIgnoringCaseAndKeepsPlaneObjectsOnReload) {
  // After the rename, name lookups ignore case, the old name is no longer found, and the plane is
  // no longer recognised as the interest factor.
  TModelProject t({"update Sensitive set Name='Rate' where ID=4"});
  TSensitiveManager& m = *t.Model;
  EXPECT_EQ(m.Items(3), m.FindSensitivePlaneByName("rATE"));
  EXPECT_EQ(m.Items(0), m.FindSensitivePlaneByName("投资变化分析"));
  EXPECT_EQ(nullptr, m.FindSensitivePlaneByName("利率变化分析"));
  EXPECT_EQ(nullptr, m.FactorPlane(sfInterest));
  EXPECT_EQ(sfOther, TSensitiveManager::FactorOf(*m.Items(3)));

  // The plane's address is kept to show that a reload updates the same object.
  TSensitivePlane* before = m.Items(2);
  // ID 11 is the tariff plane's first scheme, so after the reload its change reads 0.2.
  t.E.Project->Connection().Execute("update SensitiveValues set Value=? where ID=?", 0.2, 11);
  m.LoadData();
  EXPECT_EQ(before, m.Items(2));
  EXPECT_EQ(0.2, m.Items(2)->Values(0));
  // Reloading replaces the indicator and parameter lists rather than appending to them: there are
  // still 10 and 28.
  EXPECT_EQ(10u, m.SensitiveTargetList().size());
  EXPECT_EQ(28u, m.SensitiveParamList().size());
}

TEST(SensitivityModel, AResultIsShownDividedByItsFactorAndRoundedHalvesToEven) {
  struct TCase {
    double Value;
    double Factor;
    int Round;
    double Shown;
  };
  // Halves go to the even digit: 0.125 gives 0.12 but 0.375 gives 0.38. Rounding digit 2 gives
  // hundreds, so 1250 becomes 1200. Digit 20 turns 123 into 0.
  const TCase cases[] = {
      {0.125, 1, -2, 0.12},   {0.375, 1, -2, 0.38},  {0.0982, 0.01, -2, 9.82}, {-0.001234, 0.01, -2, -0.12},
      {12345.5, 1, 0, 12346}, {12344.5, 1, 0, 12344}, {1250, 1, 2, 1200},       {7.5, 0, 0, 8},  // factor 0 counts as 1
      {1e-7, 1, -20, 1e-7},   {123, 1, 20, 0},
  };
  for (const TCase& c : cases) {
    TSensitiveTarget r;
    r.SetValue(c.Value);
    r.SetFactor(c.Factor);
    r.FRoundValue = c.Round;
    EXPECT_DOUBLE_EQ(c.Shown, static_cast<double>(r.DisplayValue())) << c.Value << " / " << c.Factor << " @ " << c.Round;
  }
  // Rounding digits outside −20 to 20 throw instead of giving a value.
  for (int digit : {-21, 21}) {
    TSensitiveTarget r;
    r.SetValue(1);
    r.FRoundValue = digit;
    EXPECT_THROW(r.DisplayValue(), ESensitiveError) << digit;
  }
  // The stored "no critical point" shows as a dash. Other points are divided by the factor and
  // shown to two decimals: −0.123456 gives −12.35, and a tiny negative gives "0.00" without a
  // sign.
  EXPECT_EQ("—", CriticalPointText(kNoCriticalPoint, 0.01));
  EXPECT_EQ("-12.35", CriticalPointText(-0.123456, 0.01));
  EXPECT_EQ("0.00", CriticalPointText(-0.0000001, 0.01));
  EXPECT_EQ("25.00", CriticalPointText(0.25, 0.01));
}

TEST(SensitivityModel, AMissingColumnFailsTheLoadAndKeepsTheModel) {
  TModelProject t;
  TSensitiveManager& m = *t.Model;
  // The replacement table has no Roundup column, so reading the results fails.
  t.E.Project->Connection().Exec(
      "drop table SensitiveTargetResult; create table SensitiveTargetResult (ID INTEGER PRIMARY KEY, SensitiveID "
      "INTEGER, SensitiveValueID INTEGER, Name TEXT, ShowName TEXT, Value REAL, Factor REAL)");
  EXPECT_THROW(m.LoadData(), EDatabaseError);
  // The failed load leaves the earlier planes and schemes in place.
  EXPECT_EQ(6, m.SensitiveCount());
  EXPECT_EQ(5, m.Items(0)->ValueItemCount());
}

}  // namespace
}  // namespace ravo::test
