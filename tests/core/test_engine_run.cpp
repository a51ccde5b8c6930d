// The registry and the calculation run itself (routines are replaced by
// small stand-ins where the test is about the driver, not a formula).
#include <algorithm>

#include "engine/uNotDefined.h"
#include "engine_fixture.h"
#include "store/uDatabase.h"
#include "store/uFileVersion.h"

namespace ravo::test {
namespace {

int Registered(const TEngineProject& e) { return static_cast<int>(e.FM->Items().size()); }

TEST(Run, RegistryDependsOnTypeAndBindsTheTariffPairToOneRoutine) {
  TEngineProject wind(psSole, ptWindPower), pv(psSole, ptPv), none(psSole, ptUnType);
  // A file that does not say its plant type.
  none.Projects.CloseProject(none.Project);
  TDatabase(none.File, kDefaultDatabaseKey).Execute("update ProjectInfo set Value2=0 where Name='ProjectType'");
  none.Project = none.Projects.OpenProject(none.File, nullptr);
  none.PM = none.Project->ParamManager();
  none.FM = none.Project->FormulaManager();
  EXPECT_EQ(80, Registered(wind));
  EXPECT_EQ(80, Registered(pv));
  EXPECT_EQ(79, Registered(none));
  // A joint venture adds its lease fees and its parties' cash flows.
  TEngineProject jointWind(psJoint, ptWindPower), jointPv(psJoint, ptPv);
  EXPECT_EQ(82, Registered(jointWind));
  EXPECT_EQ(82, Registered(jointPv));
  for (const char* name : {"合资企业租赁费", "合资企业1实分利润"}) {
    EXPECT_EQ(nullptr, wind.FM->GetCal(name)) << name;
    EXPECT_NE(nullptr, jointWind.FM->GetCal(name)) << name;
  }
  // An acquisition replaces the labour, maintenance and other-cost routines
  // with those of its two sides and adds six of its own.
  TEngineProject purchase(psPurchase, ptWindPower);
  EXPECT_EQ(86, Registered(purchase));
  for (const char* name : {"年初借款余额（长期2）", "年初借款余额（长期1）", "固定资产净值（资产表）", "S净资产收益率",
                           "S营业收入", "目标企业价值"}) {
    EXPECT_NE(nullptr, purchase.FM->GetCal(name)) << name;
  }
  EXPECT_EQ(nullptr, purchase.FM->GetCal("合资企业租赁费"));
  EXPECT_EQ(nullptr, wind.FM->GetCal("目标企业价值"));
  EXPECT_EQ(nullptr, wind.FM->GetCal("没有这个参数"));
  EXPECT_EQ(nullptr, none.FM->GetCal("电价（含增值税）"));
  // Both rows of the tariff carry the one entry; the entry refers to the later row.
  for (TEngineProject* e : {&wind, &pv}) {
    std::vector<TParameter*> rows;
    for (TParameter* p : e->PM->Params())
      if (p->Name() == "电价（含增值税）") rows.push_back(p);
    ASSERT_EQ(2u, rows.size());
    TFormulaItem* item = e->FM->GetCal("电价（含增值税）");
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(item, rows[0]->FormulaItem());
    EXPECT_EQ(item, rows[1]->FormulaItem());
    EXPECT_EQ(rows[1], item->FParam);
    EXPECT_TRUE(rows[0]->InnerCal());
  }
  for (TParameter* p : none.PM->Params()) {
    if (p->Name() == "电价（含增值税）") {
      EXPECT_FALSE(p->InnerCal());
    }
  }
  // An input keeps no routine; a copy of a result gets the routine only.
  EXPECT_FALSE(wind.P("装机容量").InnerCal());
  auto copy = wind.PM->GetParam("销售收入");
  EXPECT_TRUE(copy->InnerCal());
  EXPECT_EQ(nullptr, copy->FormulaItem());
}

TEST(Run, StopsAtTheFailingRoutineAndLeavesTheFileAsItWas) {
  TEngineProject e;
  std::vector<std::string> called;
  for (TParameter* p : e.PM->Params())
    if (p->InnerCal()) p->SetInnerCal([&called, p] { called.push_back(p->Name()); });
  TParameter& failing = e.P("销售收入");
  failing.SetInnerCal([&] {
    called.push_back("销售收入");
    e.P("装机容量").SetValue(1);  // a change the stopped run must not keep
    e.FM->Stop(e.P("短期借款"), "计算短期借款数值越界，请调整参数后重新计算！");
  });
  EXPECT_FALSE(e.Project->CalcManager()->CalcAll(true));
  EXPECT_TRUE(e.Project->CalcManager()->CalStop());
  EXPECT_EQ("销售收入", called.back());
  EXPECT_EQ(std::count(called.begin(), called.end(), "总成本费用"), 0);  // registered after it
  EXPECT_EQ("计算短期借款数值越界，请调整参数后重新计算！", e.Sink.Last());
  EXPECT_TRUE(e.P("短期借款").IsStopCalc());
  EXPECT_EQ(50000, e.V("装机容量"));  // memory back to the file
  EXPECT_TRUE(e.Project->NeedCal());
  // The next run starts clean.
  failing.SetInnerCal([] {});
  called.clear();
  EXPECT_TRUE(e.Project->CalcManager()->CalcAll(false));
  EXPECT_FALSE(e.P("短期借款").IsStopCalc());
  EXPECT_GT(called.size(), 60u);
}

TEST(Run, WithoutSavingTheFileIsUntouchedWithSavingEverythingIsWritten) {
  TEngineProject e;
  for (TParameter* p : e.PM->Params())
    if (p->InnerCal()) p->SetInnerCal([] {});
  e.P("销售收入").SetInnerCal([&] {
    for (int i = 0; i < e.P("销售收入").ValueCount(); ++i) e.P("销售收入").SetParamValues(i, 100 + i);
    e.P("所得税前项目投资财务内部收益率").SetValue(0.0825);
  });
  const std::string before = ReadText(e.File);
  ASSERT_TRUE(e.Project->CalcManager()->CalcAll(false));
  EXPECT_EQ(121, e.Y("销售收入", 21));
  EXPECT_EQ(before, ReadText(e.File));
  EXPECT_EQ(0, e.PM->GetParam("销售收入")->GetParamValues(21));
  ASSERT_TRUE(e.Project->CalcManager()->CalcAll(true));
  EXPECT_FALSE(e.Project->NeedCal());
  e.Projects.CloseProject(e.Project);
  TProject* again = e.Projects.OpenProject(e.File, nullptr);
  ASSERT_NE(nullptr, again);
  EXPECT_EQ(121, again->GetArrayByName("销售收入", 21));
  EXPECT_EQ(0.0825, static_cast<double>(again->GetValueByName("所得税前项目投资财务内部收益率")));
}

TEST(Run, ABrokenFileStopsBeforeAnyRoutineWithTheParameterNamed) {
  struct TCase {
    const char* Sql;
    const char* Named;
  };
  const TCase cases[] = {
      {"delete from ParamsValueList where ParamID=(select ID from Params where Name='经营成本') and ValueID>=20",
       "经营成本"},
      {"delete from Params where Name='折旧年限'", "折旧年限"},
      {"update Params set Value=0 where Name='运营期'", "运营期"},
  };
  for (const auto& c : cases) {
    TEngineProject e;
    e.Projects.CloseProject(e.Project);
    TDatabase(e.File, kDefaultDatabaseKey).Execute(c.Sql);
    TProject* p = e.Projects.OpenProject(e.File, nullptr);
    ASSERT_NE(nullptr, p) << c.Sql;
    bool anyCalled = false;
    for (TParameter* param : p->ParamManager()->Params())
      if (param->InnerCal()) param->SetInnerCal([&] { anyCalled = true; });
    EXPECT_FALSE(p->CalcManager()->CalcAll(true)) << c.Sql;
    EXPECT_FALSE(anyCalled);
    EXPECT_NE(std::string::npos, e.Sink.Last().find(c.Named)) << e.Sink.Last();
  }
}

// A file of catalogue version 2 lacks the discounted paybacks and the
// levelised cost; opening it adds them, and a calculation fills them in.
TEST(Run, AFileOfTheSecondCatalogueGainsTheDiscountedPaybackAndTheLcoeOnOpen) {
  TEngineProject e;
  e.Projects.CloseProject(e.Project);
  const char* const added[] = {"所得税前动态投资回收期",     "所得税后动态投资回收期",   "所得税前动态投资回收期不存在",
                               "所得税后动态投资回收期不存在", "平准化度电成本不存在",     "平准化度电成本（不含增值税）",
                               "平准化度电成本（含增值税）",   "平准化度电成本（投资）",   "平准化度电成本（运维）",
                               "平准化度电成本（税费）"};
  {
    TDatabase db(e.File, kDefaultDatabaseKey);
    for (const char* name : added) EXPECT_EQ(1, db.Execute("delete from Params where Name=?", name)) << name;
    SetFileCatalogueVersion(db, 2);
  }
  TProject* p = e.Projects.OpenProject(e.File, nullptr);
  ASSERT_NE(nullptr, p) << e.Sink.Last();
  for (const char* name : added) ASSERT_NE(nullptr, p->ParamManager()->GetParamByName(name)) << name;
  ASSERT_TRUE(p->CalcManager()->CalcAll(true)) << e.Sink.Last();
  EXPECT_GT(p->GetValueByName("平准化度电成本（不含增值税）"), 0.1);
  EXPECT_GT(p->GetValueByName("所得税后动态投资回收期"), p->GetValueByName("所得税后项目投资回收期"));
}

}  // namespace
}  // namespace ravo::test

namespace ravo::test {
namespace {

TEST(Run, WarningsAreStoredWithTheCalculation) {
  TEngineProject e;
  ASSERT_TRUE(e.Project->CalcManager()->CalcAll(true));
  EXPECT_TRUE(e.Sink.Messages.empty()) << e.Sink.Last();
  EXPECT_TRUE(e.Project->CalcManager()->Warnings().empty());
  EXPECT_TRUE(e.Project->CalcWarnings().empty());
  // A free liability without a counterpart unbalances the sheet from year 6:
  // a warning of the run, not a message box.
  e.SetYears("其他流动负债", {0, 0, 0, 0, 0, 100, 100});
  ASSERT_TRUE(e.Project->CalcManager()->CalcAll(true));
  EXPECT_TRUE(e.Sink.Messages.empty()) << e.Sink.Last();
  const std::vector<std::string> stored = e.Project->CalcWarnings();
  ASSERT_EQ(1u, stored.size());
  EXPECT_EQ(0u, stored[0].find("资产负债表不平衡：第6年")) << stored[0];
  EXPECT_EQ(stored, e.Project->CalcManager()->Warnings());
  // Runs that do not save (the sensitivity schemes) keep the stored list.
  e.SetYears("其他流动负债", {});
  ASSERT_TRUE(e.Project->CalcManager()->CalcAll(false));
  EXPECT_TRUE(e.Project->CalcManager()->Warnings().empty());
  EXPECT_EQ(stored, e.Project->CalcWarnings());
  // The file holds them: reopened, the project shows them again.
  e.Projects.CloseProject(e.Project);
  TProject* again = e.Projects.OpenProject(e.File, nullptr);
  ASSERT_NE(nullptr, again);
  EXPECT_EQ(stored, again->CalcWarnings());
}

// The warnings a run adds from its results and inputs, with year and amount.
TEST(Run, WarningsOfResultsAndInputs) {
  TEngineProject e;  // wind, 2 construction + 20 operation years
  // A forgotten column: the labour cost entered per year, 0 in year 8.
  e.Set("人工费计算方式", 1);
  TParameter& labour = e.P("人工费（金额）");
  for (int i = 2; i < 22; ++i) labour.SetParamValues(i, i == 7 ? 0 : 120);
  e.Set("年有效利用小时数", 4600);
  ASSERT_TRUE(e.Project->CalcManager()->CalcAll(false)) << e.Sink.Last();
  const auto& w = e.Project->CalcManager()->Warnings();
  auto has = [&](const std::string& line) { return std::find(w.begin(), w.end(), line) != w.end(); };
  EXPECT_TRUE(has("第8年“" + labour.ShowName() + "”为0，而上一年为120，是否漏填了这一年？"));
  EXPECT_TRUE(has("年有效利用小时数为4600小时，超出风电场通常范围（不超过4500小时），请核对"));
  // The years after the gap are not 0: one warning, not one per year.
  EXPECT_EQ(1, std::count_if(w.begin(), w.end(), [](const std::string& x) { return x.find("漏填") != std::string::npos; }));

  // Entered amounts that the mode does not use are not looked at.
  e.Set("人工费计算方式", 0);
  ASSERT_TRUE(e.Project->CalcManager()->CalcAll(false)) << e.Sink.Last();
  EXPECT_EQ(0, std::count_if(w.begin(), w.end(), [](const std::string& x) { return x.find("漏填") != std::string::npos; }));
}

// A generation coefficient of 0 after a year that is not: a forgotten column
// when the user types the coefficients, a fully curtailed year when the engine
// works them out from the curtailment rate (nothing to warn about then).
TEST(Run, AZeroGenerationCoefficientIsAForgottenColumnOnlyWhenTyped) {
  TEngineProject e;  // wind, 2 construction + 20 operation years
  const auto forgotten = [&] {
    const auto& w = e.Project->CalcManager()->Warnings();
    return std::count_if(w.begin(), w.end(), [](const std::string& x) { return x.find("漏填") != std::string::npos; });
  };
  e.SetYears("折减后发电系数", {1, 1, 1, 1, 1, 1, 1, 0}, 1);
  ASSERT_TRUE(e.Project->CalcManager()->CalcAll(false)) << e.Sink.Last();
  EXPECT_EQ(1, forgotten());

  e.Set("发电折减计算方式", 1);
  e.Set("限电率各年是否相同", 1);
  e.SetYears("限电率各年不同", {0, 0, 0, 0, 0, 0, 0, 1}, 0);
  ASSERT_TRUE(e.Project->CalcManager()->CalcAll(false)) << e.Sink.Last();
  ASSERT_EQ(0, e.Y("折减后发电系数", 7));  // computed: year 8 fully curtailed
  EXPECT_EQ(0, e.Y("年上网电量", 7));
  EXPECT_EQ(0, forgotten());
}

}  // namespace
}  // namespace ravo::test

namespace ravo::test {
namespace {

// A file of catalogue version 1 lacks the "not defined" flags and the
// warnings row; opening it adds them, so its indicators can be marked.
TEST(Run, AFileOfTheFirstCatalogueGainsTheFlagsOnOpen) {
  TEngineProject e;
  e.Projects.CloseProject(e.Project);
  {
    TDatabase db(e.File, kDefaultDatabaseKey);
    db.Execute("delete from Params where ID between 2781 and 2795");
    db.Execute("delete from ProjectInfo where Name='CalcWarnings'");
    SetFileCatalogueVersion(db, 1);
  }
  TProject* p = e.Projects.OpenProject(e.File, nullptr);
  ASSERT_NE(nullptr, p) << e.Sink.Last();
  for (const TNotDefinedFlag& f : kNotDefinedFlags) {
    const TParameter* flag = p->ParamManager()->GetParamByName(f.Flag);
    ASSERT_NE(nullptr, flag) << f.Flag;
    EXPECT_EQ(0, flag->Value()) << f.Flag;
  }
  ASSERT_TRUE(p->CalcManager()->CalcAll(true)) << e.Sink.Last();
  TDatabase db(e.File, kDefaultDatabaseKey);
  TStatement st(db, "select count(*) from ProjectInfo where Name='CalcWarnings'");
  ASSERT_TRUE(st.Step());
  EXPECT_EQ(1, st.GetInt(0));
}

}  // namespace
}  // namespace ravo::test
