// The parameter model: load order, look-ups, per-year lists and resizing,
// and that every write reaches the file at once.
#include "fixture.h"

namespace ravo::test {
namespace {

/// An open fixture project with its parameters loaded.
struct TOpenFixture {
  TTempDir Dir;
  std::string File = Dir.File("p.ravo");
  TRecordingSink Sink;
  TSysConfig Config{Dir.File("SysConfig.ini")};
  TProjects Projects{Config};
  TProject* Project = nullptr;
  TParamManager* PM = nullptr;

  explicit TOpenFixture(void (*tweak)(TDatabase&) = nullptr) {
    MakeFixtureProject(File);
    if (tweak) {
      TDatabase db(File, kDefaultDatabaseKey);
      tweak(db);
    }
    Reopen();
  }
  void Reopen() {
    if (Project) Projects.CloseProject(Project);
    Project = Projects.OpenProject(File, nullptr);
    if (!Project) throw std::runtime_error("fixture did not open: " + Sink.Last());
    PM = Project->ParamManager();
  }
  /// A value as it stands in the file, read on a connection of its own.
  double Stored(int paramId, int valueId = -1) const {
    TDatabase db(File, kDefaultDatabaseKey);
    if (valueId < 0) {
      TStatement st(db, "select Value from Params where ID=?");
      st.Bind(1, paramId);
      return st.Step() ? st.GetDouble(0) : -999;
    }
    TStatement st(db, "select Value from ParamsValueList where ParamID=? and ValueID=?");
    st.BindAll(paramId, valueId);
    return st.Step() ? st.GetDouble(0) : -999;
  }
  int StoredRows(int paramId) const {
    TDatabase db(File, kDefaultDatabaseKey);
    TStatement st(db, "select count(*) from ParamsValueList where ParamID=?");
    st.Bind(1, paramId);
    st.Step();
    return static_cast<int>(st.GetInt(0));
  }
};

TEST(ParamModel, LoadsInCalcOrderThenIdAndFindsTheFirstOfADuplicatedName) {
  TOpenFixture f([](TDatabase& db) {
    // Reorder: ID 16 first; and a second row named like ID 8, later in order.
    db.Execute("update Params set CalcOrder=-1 where ID=16");
    db.Execute(
        "insert into Params (ID, Name, ShowName, CalcOrder, HaveValueList, Value) values (500, '电价各年相同输入值', "
        "'第二行', 9999, 0, 0.9)");
  });
  const auto& ps = f.PM->Params();
  ASSERT_EQ(FixtureParams().size() + 1, ps.size());
  EXPECT_EQ(16, ps.front()->ID());
  EXPECT_EQ(500, ps.back()->ID());
  EXPECT_EQ(8, f.PM->GetParamByName("电价各年相同输入值")->ID());
  EXPECT_EQ(500, f.PM->GetParamByID(500)->ID());
  EXPECT_EQ(nullptr, f.PM->GetParamByName("没有这个参数"));
  EXPECT_EQ(nullptr, f.PM->GetParamByID(12345));
  EXPECT_THROW(f.PM->GetParamValueByName("没有这个参数"), EParamNotFound);
}

TEST(ParamModel, LoadsOnlyTheYearsOfTheCalculationPeriod) {
  // The file holds 8 years of "经营成本" while N = 5: only 5 load, and an
  // open for editing deletes the rows beyond the period that an older
  // version left behind.
  TOpenFixture f([](TDatabase& db) {
    for (int y = 5; y < 8; ++y) db.Execute("insert into ParamsValueList values (16, ?, 77)", y);
  });
  TParameter& p = *f.PM->GetParamByName("经营成本");
  EXPECT_EQ(5, p.ValueCount());
  EXPECT_EQ(5, f.StoredRows(16));
}

TEST(ParamModel, OutOfRangeReadsAreZeroAndToArrayPads) {
  TOpenFixture f;
  TParameter& inv = *f.PM->GetParamByName("建设投资");
  EXPECT_EQ(0, f.PM->GetParamValueByName("建设投资", -1));
  EXPECT_EQ(0, f.PM->GetParamValueByName("建设投资", 5));
  EXPECT_EQ(400, f.PM->GetParamValueByName("建设投资", 0));
  EXPECT_EQ(nullptr, inv.GetValues(5));
  EXPECT_EQ(700, inv.TotalValue());
  // Three values into five slots: the values, then zeros.
  TParameter three;
  three.SetValueList({TParamValue(0, 0, 1.5), TParamValue(1, 0, 2.5), TParamValue(2, 0, 3.5)});
  double a[5] = {9, 9, 9, 9, 9};
  three.ToArray(a);
  EXPECT_EQ((std::vector<double>{1.5, 2.5, 3.5, 0, 0}), std::vector<double>(a, a + 5));
  EXPECT_EQ(0, TParameter().TotalValue());
}

TEST(ParamModel, GrowingThePeriodContinuesTheLastYearAndShrinkingDropsTheRows) {
  TOpenFixture f;
  TParameter& coef = *f.PM->GetParamByName("折减后发电系数");
  TParameter& cost = *f.PM->GetParamByName("经营成本");
  const Extended lastCost = cost.GetParamValues(4);
  // Two more operation years: one row more per year and per-year parameter;
  // an input's new years continue its last year.
  f.PM->GetParamByName("运营期")->SetValue(5);
  EXPECT_TRUE(f.PM->RefreshParamByCalcYear().empty());
  ASSERT_EQ(7, coef.ValueCount());
  EXPECT_EQ(coef.GetParamValues(4), coef.GetParamValues(6));
  EXPECT_EQ(lastCost, cost.GetParamValues(6));
  EXPECT_EQ(7, f.StoredRows(16));
  // Back to 3: the rows of years 5 and 6 leave the file and are handed back
  // for an undo, which writes them again.
  f.PM->WriteValueRow(16, 6, 42);
  f.PM->GetParamByName("运营期")->SetValue(3);
  const auto removed = f.PM->RefreshParamByCalcYear();
  EXPECT_EQ(5, cost.ValueCount());
  EXPECT_EQ(5, f.StoredRows(16));
  EXPECT_EQ(1, std::count_if(removed.begin(), removed.end(),
                             [](auto& r) { return r.ParamID == 16 && r.ValueID == 6 && r.Old == 42; }));
  f.PM->GetParamByName("运营期")->SetValue(5);
  f.PM->RefreshParamByCalcYear();
  f.PM->RestoreValueRows(removed);
  EXPECT_EQ(42, cost.GetParamValues(6));
  EXPECT_EQ(42, f.Stored(16, 6));
}

TEST(ParamModel, AListWithoutAnyRowIsCreatedWhenResized) {
  TOpenFixture f([](TDatabase& db) { db.Execute("delete from ParamsValueList where ParamID=16"); });
  EXPECT_EQ(0, f.PM->GetParamByName("经营成本")->ValueCount());
  f.PM->RefreshParamByCalcYear();
  EXPECT_EQ(5, f.PM->GetParamByName("经营成本")->ValueCount());
  EXPECT_EQ(5, f.StoredRows(16));
}

TEST(ParamModel, ShorterConstructionPeriodZeroesTheConstructionInputsOfLaterYears) {
  TOpenFixture f([](TDatabase& db) {
    db.Execute("update Params set Value=3 where ID=1");  // B = 3, N = 6
    db.Execute("update Params set Value=6 where ID=3");
    for (int id : {11, 12, 13, 14, 15, 16, 110}) db.Execute("insert into ParamsValueList values (?, 5, 0)", id);
    db.Execute("update ParamsValueList set Value=250 where ParamID in (11, 110) and ValueID=2");
  });
  f.PM->GetParamByName("建设期")->SetValue(2);
  auto changed = f.PM->RefreshParamByBuildYear();
  EXPECT_EQ(0, f.PM->GetParamValueByName("建设投资", 2));
  EXPECT_EQ(0, f.Stored(11, 2));
  EXPECT_EQ(0, f.Stored(110, 2));
  EXPECT_EQ(400, f.Stored(11, 0));  // inside the new period: kept
  EXPECT_EQ(2u, changed.size());
  // A parameter outside the seventeen is left alone.
  EXPECT_EQ(20, f.Stored(16, 2));
}

TEST(ParamModel, CopiesReadTheFileAndSaveAllIsOneTransaction) {
  TOpenFixture f;
  TParameter& cap = *f.PM->GetParamByName("装机容量");
  cap.SetValue(1234);  // memory only
  EXPECT_EQ(1000, f.PM->GetParam("装机容量")->Value());
  EXPECT_EQ(1000, f.Stored(7));
  f.PM->GetParamByName("经营成本")->SetParamValues(3, 99);
  f.PM->SaveAll();
  EXPECT_EQ(1234, f.Stored(7));
  EXPECT_EQ(99, f.Stored(16, 3));
  // A run that did not save is undone from the file.
  cap.SetValue(1);
  f.PM->RefreshParamFromTable();
  EXPECT_EQ(1234, cap.Value());
  // Reopening sees every write.
  f.Reopen();
  EXPECT_EQ(1234, f.PM->GetParamValueByName("装机容量"));
  EXPECT_EQ(99, f.PM->GetParamValueByName("经营成本", 3));
}

TEST(ParamModel, NonNumericTextInTheFileIsAConversionErrorAndEmptyIsZero) {
  TTempDir dir;
  TRecordingSink sink;
  const auto file = dir.File("p.ravo");
  MakeFixtureProject(file);
  {
    TDatabase db(file, kDefaultDatabaseKey);
    db.Execute("update Params set Value='' where ID=9");
  }
  TSysConfig cfg(dir.File("SysConfig.ini"));
  TProjects projects(cfg);
  TProject* p = projects.OpenProject(file, nullptr);
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(0, p->GetValueByName("年有效利用小时数"));
  projects.CloseProject(p);
  {
    TDatabase db(file, kDefaultDatabaseKey);
    db.Execute("update Params set Value='abc' where ID=9");
  }
  // A damaged row: the project does not open, half-loaded or otherwise.
  EXPECT_EQ(nullptr, projects.OpenProject(file, nullptr));
  EXPECT_EQ("无效的项目文件！", sink.Last());
  EXPECT_EQ(0, projects.Count());
  EXPECT_EQ(nullptr, projects.ActiveProject());
}

}  // namespace
}  // namespace ravo::test
