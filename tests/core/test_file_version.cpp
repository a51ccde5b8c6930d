// File versions: a file of an older catalogue is upgraded when opened (with
// a backup beside it, in one transaction), a newer one is refused untouched,
// and the calculation order comes from the registry, not from the file.
#include <cmath>
#include <limits>

#include "engine/ProjectCalc.h"
#include "fixture.h"
#include "store/uFileVersion.h"

namespace ravo::test {
namespace {

/// A new project from the real template, its operation period changed to
/// 25 years (N = 27) through the input command, closed again.
std::string MakeTemplateProject(const TTempDir& dir, const std::string& name, TSysConfig& config) {
  const std::string file = dir.File(name);
  if (!CopyFileTo(Common::GetStandProjectFileName(psSole), file, false)) throw std::runtime_error("no template");
  if (!InitProject(file, psSole, ptWindPower, "升级测试", kDefaultDatabaseKey)) throw std::runtime_error("init");
  TProjects projects(config);
  TProject* p = projects.OpenProject(file, nullptr);
  if (!p) throw std::runtime_error("open");
  TParamManager& pm = *p->ParamManager();
  pm.SaveParam(UpdateClass<TParamOperationPeriodUpdate>, pm.Param("运营期").ID(), 25.0);
  return file;
}

// An input scalar, a per-year input and two results: what a file of the
// previous catalogue could lack.
const char* const kRemoved[] = {"其他费用率", "折减后发电系数", "EVA", "投资利税率"};

/// Makes `file` look like a file of version 0 that lacks the parameters of
/// kRemoved, with a "CalcOrder" column that runs the routines backwards.
void MakeItOld(const std::string& file) {
  TDatabase db(file, kDefaultDatabaseKey);
  TTransaction tr(db);
  for (const char* name : kRemoved) {
    db.Execute("delete from ParamsValueList where ParamID in (select ID from Params where Name=?)", name);
    db.Execute("delete from Params where Name=?", name);
  }
  db.Execute("update Params set CalcOrder = 100000 - CalcOrder where CalcOrder >= 1000");
  SetFileCatalogueVersion(db, 0);
  tr.Commit();
}

int CountRows(const std::string& file, const char* name) {
  TDatabase db(file, kDefaultDatabaseKey);
  TStatement st(db, "select count(*) from Params where Name=?");
  st.Bind(1, name);
  st.Step();
  return static_cast<int>(st.GetInt(0));
}

struct TFileVersionTest : ::testing::Test {
  TTempDir Dir;
  TRecordingSink Sink;
  TSysConfig Config{Dir.File("SysConfig.ini")};
};

TEST_F(TFileVersionTest, TemplatesAndNewProjectsCarryTheCurrentVersion) {
  for (TProjectSort sort : {psSole, psPurchase}) {
    TDatabase db(Common::GetStandProjectFileName(sort), kDefaultDatabaseKey);
    EXPECT_EQ(kCatalogueVersion, FileCatalogueVersion(db));
  }
  const std::string file = MakeTemplateProject(Dir, "新建.ravo", Config);
  TDatabase db(file, kDefaultDatabaseKey);
  EXPECT_EQ(kCatalogueVersion, FileCatalogueVersion(db));
  // Opening a current file makes no backup.
  for (auto& entry : std::filesystem::directory_iterator(Dir.Path()))
    EXPECT_NE(".bak", entry.path().extension().string()) << entry.path();
}

TEST_F(TFileVersionTest, AnOlderFileIsUpgradedAndCalculatesLikeANewOne) {
  const std::string reference = MakeTemplateProject(Dir, "参照.ravo", Config);
  const std::string old = MakeTemplateProject(Dir, "旧版.ravo", Config);
  MakeItOld(old);
  const std::string backup = old + ".v0.bak";

  TProjects projects(Config);
  TProject* upgraded = projects.OpenProject(old, nullptr);
  ASSERT_NE(nullptr, upgraded) << Sink.Last();
  EXPECT_TRUE(Sink.Messages.empty()) << Sink.Last();
  EXPECT_TRUE(upgraded->NeedCal());
  TParamManager& pm = *upgraded->ParamManager();
  // The added rows carry the template's defaults for the file's 27 years.
  EXPECT_EQ(30, pm.GetParamValueByName("其他费用率"));
  ASSERT_EQ(27, pm.Param("折减后发电系数").ValueCount());
  for (int y = 0; y < 27; ++y) EXPECT_EQ(1, pm.GetParamValueByName("折减后发电系数", y)) << y;
  EXPECT_EQ(27, pm.Param("EVA").ValueCount());
  {
    TDatabase db(old, kDefaultDatabaseKey);
    EXPECT_EQ(kCatalogueVersion, FileCatalogueVersion(db));
  }

  TProject* fresh = projects.OpenProject(reference, nullptr);
  ASSERT_NE(nullptr, fresh);
  ASSERT_TRUE(upgraded->CalcManager()->CalcAll(true)) << Sink.Last();
  ASSERT_TRUE(fresh->CalcManager()->CalcAll(true)) << Sink.Last();
  EXPECT_FALSE(upgraded->NeedCal());
  // Every parameter, scalar and year, as the new project has it (the run
  // follows the registry, not the reversed "CalcOrder"); the IRR
  // shows that there is something to compare.
  EXPECT_GT(fresh->GetValueByName("所得税后项目投资财务内部收益率"), 0.01);
  const TParamManager& ref = *fresh->ParamManager();
  ASSERT_EQ(ref.Params().size(), pm.Params().size());
  for (const TParameter* r : ref.Params()) {
    // The rows added got the template's IDs back (they were free).
    const TParameter* u = pm.GetParamByID(r->ID());
    ASSERT_NE(nullptr, u) << r->Name();
    ASSERT_EQ(r->Name(), u->Name());
    const double tol = 1e-9 * std::max(1.0, std::fabs(static_cast<double>(r->Value())));
    EXPECT_NEAR(static_cast<double>(r->Value()), static_cast<double>(u->Value()), tol) << r->Name();
    ASSERT_EQ(r->ValueCount(), u->ValueCount()) << r->Name();
    for (int y = 0; y < r->ValueCount(); ++y)
      EXPECT_NEAR(static_cast<double>(r->GetParamValues(y)), static_cast<double>(u->GetParamValues(y)),
                  1e-9 * std::max(1.0, std::fabs(static_cast<double>(r->GetParamValues(y)))))
          << r->Name() << " year " << y;
  }

  // The backup is the old file: version 0, the rows missing, still a project.
  ASSERT_TRUE(std::filesystem::exists(backup));
  {
    TDatabase db(backup, kDefaultDatabaseKey);
    EXPECT_EQ(0, FileCatalogueVersion(db));
  }
  for (const char* name : kRemoved) EXPECT_EQ(0, CountRows(backup, name)) << name;
  std::string pwd;
  EXPECT_TRUE(projects.ProjectIsValid(backup, pwd));
}

// An acquisition project saved before the appraisal increment and the
// loan push-down existed gains both on open, with the template's defaults,
// and calculates with them.
TEST_F(TFileVersionTest, AnAcquisitionFileOfVersionTwoGainsTheValuationRows) {
  const std::string file = Dir.File("收购.ravo");
  ASSERT_TRUE(CopyFileTo(Common::GetStandProjectFileName(psPurchase), file, false));
  ASSERT_TRUE(InitProject(file, psPurchase, ptWindPower, "收购升级", kDefaultDatabaseKey));
  {
    TDatabase db(file, kDefaultDatabaseKey);
    TTransaction tr(db);
    for (const char* name : {"净资产评估增值", "收购借款下推"}) {
      db.Execute("delete from ParamsValueList where ParamID in (select ID from Params where Name=?)", name);
      db.Execute("delete from Params where Name=?", name);
    }
    SetFileCatalogueVersion(db, 2);
    tr.Commit();
  }
  EXPECT_EQ(0, CountRows(file, "净资产评估增值"));
  TProjects projects(Config);
  TProject* p = projects.OpenProject(file, nullptr);
  ASSERT_NE(nullptr, p) << Sink.Last();
  EXPECT_TRUE(p->NeedCal());
  TParamManager& pm = *p->ParamManager();
  ASSERT_NE(nullptr, pm.GetParamByName("净资产评估增值"));
  EXPECT_EQ(0, pm.GetParamValueByName("净资产评估增值"));
  EXPECT_EQ(22, pm.Param("收购借款下推").ValueCount());
  EXPECT_TRUE(std::filesystem::exists(file + ".v2.bak"));
  EXPECT_EQ(90000, pm.GetParamValueByName("人工年平均工资2"));  // in 元 already: left alone
  pm.Param("净资产评估增值").SetValue(1000);
  ASSERT_TRUE(p->CalcManager()->CalcAll(false)) << Sink.Last();
  const int book = static_cast<int>(pm.GetParamValueByName("收购发生于")) - 2;
  EXPECT_NEAR(pm.GetParamValueByName("所有者权益", book) + 1000, pm.GetParamValueByName("公允价值"), 1e-9);
}

// Acquisition files before version 5 held the wages of categories 2–5 in
// 万元: opening converts them to 元 once, so the labour cost stays the same.
TEST_F(TFileVersionTest, AcquisitionWagesInWanAreConvertedToYuanOnce) {
  const std::string file = Dir.File("收购工资.ravo");
  ASSERT_TRUE(CopyFileTo(Common::GetStandProjectFileName(psPurchase), file, false));
  ASSERT_TRUE(InitProject(file, psPurchase, ptWindPower, "收购工资", kDefaultDatabaseKey));
  const char* const wages[] = {"人工年平均工资2", "M人工年平均工资3"};
  {
    TDatabase db(file, kDefaultDatabaseKey);
    TTransaction tr(db);
    db.Execute("update Params set Value=9.5, ShowName='类别2年平均工资（万元）' where Name=?", wages[0]);
    db.Execute("update Params set Value=11, ShowName='类别3年平均工资（万元）' where Name=?", wages[1]);
    // A row an earlier upgrade already converted keeps its value.
    db.Execute("update Params set Value=120000 where Name='人工年平均工资3'");
    SetFileCatalogueVersion(db, 4);
    tr.Commit();
  }
  TProjects projects(Config);
  TProject* p = projects.OpenProject(file, nullptr);
  ASSERT_NE(nullptr, p) << Sink.Last();
  TParamManager& pm = *p->ParamManager();
  EXPECT_EQ(95000, pm.GetParamValueByName(wages[0]));
  EXPECT_EQ(110000, pm.GetParamValueByName(wages[1]));
  EXPECT_EQ(120000, pm.GetParamValueByName("人工年平均工资3"));
  EXPECT_EQ("类别2年平均工资（元）", pm.Param(wages[0]).ShowName());
  EXPECT_EQ(70000, pm.GetParamValueByName("人工年平均工资"));  // the first category was in 元 already
  projects.CloseProject(p);
  // Opened again (now of the current version): nothing is converted twice.
  p = projects.OpenProject(file, nullptr);
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(95000, p->ParamManager()->GetParamValueByName(wages[0]));
}

TEST_F(TFileVersionTest, AnExistingBackupIsKept) {
  const std::string old = MakeTemplateProject(Dir, "旧版.ravo", Config);
  MakeItOld(old);
  WriteText(old + ".v0.bak", "an earlier backup");
  TProjects projects(Config);
  ASSERT_NE(nullptr, projects.OpenProject(old, nullptr)) << Sink.Last();
  EXPECT_EQ("an earlier backup", ReadText(old + ".v0.bak"));
  ASSERT_TRUE(std::filesystem::exists(old + ".v0-2.bak"));
  EXPECT_EQ(0, CountRows(old + ".v0-2.bak", "EVA"));
}

TEST_F(TFileVersionTest, ANewerFileIsRefusedAndLeftUntouched) {
  const std::string file = MakeTemplateProject(Dir, "新版.ravo", Config);
  {
    TDatabase db(file, kDefaultDatabaseKey);
    SetFileCatalogueVersion(db, kCatalogueVersion + 1);
  }
  const std::string before = ReadText(file);
  TProjects projects(Config);
  EXPECT_EQ(nullptr, projects.OpenProject(file, nullptr));
  EXPECT_NE(std::string::npos, Sink.Last().find("较新版本")) << Sink.Last();
  EXPECT_EQ(0, projects.Count());
  EXPECT_EQ(before, ReadText(file));
  for (const char* extra : {".v1.bak", ".v2.bak", "-wal", "-shm", "-journal"})
    EXPECT_FALSE(std::filesystem::exists(file + extra)) << extra;
}

TEST_F(TFileVersionTest, AFailureDuringTheUpgradeLeavesTheFileAsItWas) {
  const std::string old = MakeTemplateProject(Dir, "旧版.ravo", Config);
  MakeItOld(old);
  {
    TDatabase db(old, kDefaultDatabaseKey);
    int calls = 0;
    try {
      UpgradeProjectFile(db, kDefaultDatabaseKey, {}, [&] {
        ++calls;
        throw std::runtime_error("killed");
      });
      ADD_FAILURE() << "the upgrade went through";
    } catch (const EProjectOpenError& e) {
      EXPECT_NE(std::string::npos, std::string(e.what()).find("升级到新版本失败")) << e.what();
      EXPECT_NE(std::string::npos, std::string(e.what()).find("旧版.ravo.v0.bak")) << e.what();
    }
    EXPECT_EQ(1, calls);
    EXPECT_EQ(0, FileCatalogueVersion(db));
  }
  for (const char* name : kRemoved) EXPECT_EQ(0, CountRows(old, name)) << name;
  EXPECT_TRUE(std::filesystem::exists(old + ".v0.bak"));
  // The file still opens, and is upgraded then (a second backup: the first is kept).
  TProjects projects(Config);
  TProject* p = projects.OpenProject(old, nullptr);
  ASSERT_NE(nullptr, p) << Sink.Last();
  EXPECT_NE(nullptr, p->ParamManager()->GetParamByName("EVA"));
  EXPECT_TRUE(std::filesystem::exists(old + ".v0-2.bak"));
}

TEST_F(TFileVersionTest, WithoutItsTemplateAnOlderFileIsRefusedUnchanged) {
  const std::string old = MakeTemplateProject(Dir, "旧版.ravo", Config);
  MakeItOld(old);
  const std::string before = ReadText(old);
  TDatabase db(old, kDefaultDatabaseKey);
  EXPECT_THROW(UpgradeProjectFile(db, kDefaultDatabaseKey, [&](TProjectSort) { return Dir.File("无此模板.vte"); }),
               EProjectOpenError);
  EXPECT_FALSE(std::filesystem::exists(old + ".v0.bak"));
  EXPECT_EQ(before, ReadText(old));
}

TEST_F(TFileVersionTest, AnInfiniteCriticalPointOfAnOlderFileBecomesItsFlag) {
  // Files before the flags stored "no critical point" as +∞ in 临界点k.
  const std::string old = MakeTemplateProject(Dir, "旧版.ravo", Config);
  {
    TDatabase db(old, kDefaultDatabaseKey);
    TTransaction tr(db);
    db.Execute("delete from Params where Name like '临界点_不存在'");
    db.Execute("update Params set Value=? where Name='临界点2'", std::numeric_limits<double>::infinity());
    db.Execute("update Params set Value=-0.125 where Name='临界点3'");
    SetFileCatalogueVersion(db, 6);
    tr.Commit();
  }
  TProjects projects(Config);
  TProject* p = projects.OpenProject(old, nullptr);
  ASSERT_NE(nullptr, p) << Sink.Last();
  const TParamManager& pm = *p->ParamManager();
  EXPECT_EQ(0, pm.Param("临界点2").Value());
  EXPECT_EQ(1, pm.Param("临界点2不存在").Value());
  EXPECT_EQ(-0.125, pm.Param("临界点3").Value());
  EXPECT_EQ(0, pm.Param("临界点3不存在").Value());
  EXPECT_EQ(0, pm.Param("临界点1不存在").Value());
}

// A file written before curtailment and the market price were sensitivity
// factors gains both on open, not chosen and wired to the file's own rows of
// the curtailment rate and the market price; its stored choices stay.
TEST_F(TFileVersionTest, AnOlderFileGainsTheCurtailmentAndMarketPriceFactorsUnchosen) {
  const std::string old = MakeTemplateProject(Dir, "旧版.ravo", Config);
  {
    TDatabase db(old, kDefaultDatabaseKey);
    TTransaction tr(db);
    db.Execute("delete from SensitiveParam2 where SensitiveID in (5, 6)");
    db.Execute("delete from SensitiveValues where SensitiveID in (5, 6)");
    db.Execute("delete from Sensitive where ID in (5, 6)");
    db.Execute("delete from ParamsValueList where ParamID in (4015, 4016)");
    db.Execute("delete from Params where ID in (4015, 4016, 4031, 4032, 4033, 4034)");
    // A choice of the user that the upgrade keeps.
    db.Execute("update Sensitive set Checked=0 where ID=4");
    SetFileCatalogueVersion(db, 12);
    tr.Commit();
  }
  TProjects projects(Config);
  TProject* p = projects.OpenProject(old, nullptr);
  ASSERT_NE(nullptr, p) << Sink.Last();
  ASSERT_NE(nullptr, p->ParamManager()->GetParamByName("临界点6不存在"));
  EXPECT_EQ(27, p->ParamManager()->Param("敏感性系数5").ValueCount());
  TDatabase db(old, kDefaultDatabaseKey);
  std::string factors, schemes, params;
  for (TStatement st(db, "select ID, Name, Checked from Sensitive order by ID"); st.Step();)
    factors += st.GetText(0) + " " + st.GetText(1) + " " + st.GetText(2) + "\n";
  EXPECT_EQ("1 投资变化分析 1\n2 产量变化分析 1\n3 电价变化分析 1\n4 利率变化分析 0\n"
            "5 限电率变化分析 0\n6 市场电价变化分析 0\n",
            factors);
  for (TStatement st(db, "select ID, Value from SensitiveValues where SensitiveID=6 order by ID"); st.Step();)
    schemes += st.GetText(0) + ":" + st.GetText(1) + " ";
  EXPECT_EQ("26:-0.1 27:-0.05 28:0.05 29:0.1 30:0.15 ", schemes);
  for (TStatement st(db,
                     "select s.SensitiveID, s.ParamName from SensitiveParam2 s join Params p on p.ID=s.ParamID and "
                     "p.Name=s.ParamName where s.SensitiveID>4 order by s.SensitiveID, s.ParamID");
       st.Step();)
    params += st.GetText(0) + " " + st.GetText(1) + "\n";
  EXPECT_EQ("5 限电率各年相同\n5 限电率各年不同\n6 市场电价各年相同（含增值税）\n6 市场电价各年不同（含增值税）\n", params);
}

/// The per-year rows of a file as text, and how many lie at or beyond `n`.
std::pair<std::string, int> YearRows(const std::string& file, int n) {
  TDatabase db(file, kDefaultDatabaseKey);
  std::string below;
  int beyond = 0;
  TStatement st(db, "select ParamID, ValueID, Value from ParamsValueList order by ParamID, ValueID");
  while (st.Step()) {
    if (st.GetInt(1) >= n) ++beyond;
    else below += st.GetText(0) + "|" + st.GetText(1) + "|" + st.GetText(2) + "\n";
  }
  return {below, beyond};
}

TEST_F(TFileVersionTest, RowsBeyondThePeriodGoWhenTheFileIsOpenedForEditing) {
  const std::string file = MakeTemplateProject(Dir, "多余年份.ravo", Config);  // 27 years
  // What an older version left after 运营期 60 and back to 25: years 27–61
  // of every per-year parameter, with values of their own.
  {
    TDatabase db(file, kDefaultDatabaseKey);
    TTransaction tr(db);
    for (int y = 27; y < 62; ++y)
      db.Execute("insert into ParamsValueList (ParamID, ValueID, Value) select ParamID, ?, Value + 1 "
                 "from ParamsValueList where ValueID=26",
                 y);
    tr.Commit();
  }
  const auto [kept, extra] = YearRows(file, 27);
  ASSERT_GT(extra, 35 * 100);

  TProjects projects(Config);
  // Reading changes nothing.
  TProject* reading = projects.OpenProject(file, nullptr, true);
  ASSERT_NE(nullptr, reading) << Sink.Last();
  EXPECT_EQ(27, reading->ParamManager()->Param("修理费率各年不同").ValueCount());
  projects.CloseProject(reading);
  EXPECT_EQ(extra, YearRows(file, 27).second);

  // Editing trims them, and only them, before anything is loaded.
  TProject* editing = projects.OpenProject(file, nullptr);
  ASSERT_NE(nullptr, editing) << Sink.Last();
  EXPECT_EQ(0, YearRows(file, 27).second);
  EXPECT_EQ(kept, YearRows(file, 27).first);
  TParamManager& pm = *editing->ParamManager();
  EXPECT_EQ(27, pm.Param("修理费率各年不同").ValueCount());
  // A longer period now continues the last year, not the stale rows.
  const Extended last = pm.GetParamValueByName("修理费率各年不同", 26);
  pm.SaveParam(UpdateClass<TParamOperationPeriodUpdate>, pm.Param("运营期").ID(), 30.0);
  EXPECT_EQ(last, pm.GetParamValueByName("修理费率各年不同", 31));
  ASSERT_TRUE(editing->Undo());
  projects.CloseProject(editing);
  EXPECT_EQ(kept, YearRows(file, 27).first);
  EXPECT_EQ(0, YearRows(file, 27).second);
}

}  // namespace
}  // namespace ravo::test
