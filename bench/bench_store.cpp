// Store benchmarks on a project of 600 parameters, 400 of them per-year
// over 30 years: open and load, one recorded edit, SaveAll.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "store/uDatabase.h"
#include "store/uFileVersion.h"
#include "store/uProject.h"
#include "store/uProjectInfo.h"
#include "store/uSysConfig.h"

using namespace ravo;

namespace {

// Answers every message with mrOk at once, so no message waits for a person during a measurement.
struct TQuietSink : IMessageSink {
  int MsgBox(const std::string&, TMsgType) override { return mrOk; }
};

// The directory is made on the first call only; the function-local static keeps its path for every
// later call in the process.
std::string BenchDir() {
  static std::string dir = [] {
    auto d = std::filesystem::temp_directory_path() / "ravo-bench";
    std::filesystem::create_directories(d);
    return d.string();
  }();
  return dir;
}

/// Builds (once) the benchmark project from the shared schema.
std::string BenchProject() {
  // The project file is built once per process: any file left from an earlier process is removed,
  // then a new database is filled inside one transaction and the path is cached for every later
  // call.
  static std::string file = [] {
    const std::string f = BenchDir() + "/bench.ravo";
    std::filesystem::remove(f);
    TDatabase db(f, kDefaultDatabaseKey, TDatabase::TOpenMode::omCreate);
    TTransaction tr(db);
    // The schema comes from the source tree named by RAVO_SOURCE_DIR, so the benchmark must run on
    // a machine that has that tree.
    std::ifstream in(std::string(RAVO_SOURCE_DIR) + "/data/templates/schema.sql");
    std::stringstream ss;
    ss << in.rdbuf();
    db.Exec(ss.str());
    const int years = 30;
    // Adds one parameter row, whose CalcOrder equals its ID; a per-year parameter also gets one
    // row per year, rising by 0.5 a year, e.g. ID 200 with value 150 gets 150, 150.5, … up to
    // 164.5 in year 29.
    auto add = [&](int id, const std::string& name, double value, bool perYear) {
      db.Execute("insert into Params (ID, Name, ShowName, CalcOrder, ParamType, HaveValueList, Value, Factor, RoundUp, "
                 "Explain, GroupID, GroupName, OrderID) values (?,?,?,?,0,?,?,1,-2,'说明',1,'组',0)",
                 id, name, name, id, perYear ? 1 : 0, value);
      if (perYear)
        for (int y = 0; y < years; ++y)
          db.Execute("insert into ParamsValueList values (?,?,?)", id, y, value + y * 0.5);
    };
    // The periods agree with each other: 2 construction years plus 28 operating years give the 30
    // years of every per-year list.
    add(1, "建设期", 2, false);
    add(2, "运营期", 28, false);
    add(3, "计算期", 30, false);
    add(4, "年有效利用小时数", 2000, false);
    // IDs 5 to 199 give 195 scalars and IDs 200 to 599 give 400 per-year parameters, each with 30
    // values, so the names used below, "标量参数10" and "逐年参数300", exist.
    for (int i = 5; i < 200; ++i) add(i, "标量参数" + std::to_string(i), i * 1.25, false);
    for (int i = 200; i < 600; ++i) add(i, "逐年参数" + std::to_string(i), i * 0.75, true);
    for (auto [n, v2] : std::vector<std::pair<const char*, int>>{{"PassWord", 1}, {"NeedCal", 0}, {"Type", 101},
                                                                 {"ProjectType", 1}, {"项目名称", 0}})
      db.Execute("insert into ProjectInfo (Name, Value1, Value2) values (?, '', ?)", n, v2);
    SetFileCatalogueVersion(db, kCatalogueVersion);  // measured as it is, not upgraded
    tr.Commit();
    return f;
  }();
  return file;
}

// Installs the quiet sink for as long as the environment lives and removes it on destruction;
// Config is declared before Projects, so it is constructed first and Projects receives a finished
// object.
struct TBenchEnv {
  TQuietSink Sink;
  TSysConfig Config{BenchDir() + "/SysConfig.ini"};
  TProjects Projects{Config};
  TBenchEnv() { Common::SetMessageSink(&Sink); }
  ~TBenchEnv() { Common::SetMessageSink(nullptr); }
};

// Each iteration opens and closes the same file, so the time covers a full open and load of every
// parameter.
void BM_OpenProject(benchmark::State& state) {
  const auto file = BenchProject();
  TBenchEnv env;
  for (auto _ : state) {
    TProject* p = env.Projects.OpenProject(file, nullptr);
    if (!p) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(p);
    env.Projects.CloseProject(p);
  }
}
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond);

// With the argument 0 each edit records the scalar "标量参数10"; with 1 it records year 7 of
// "逐年参数300", passing that year's current value as well; v grows by 1 per iteration, so no edit
// repeats the stored value.
void BM_RecordedEdit(benchmark::State& state) {
  const auto file = BenchProject();
  TBenchEnv env;
  TProject* p = env.Projects.OpenProject(file, nullptr);
  TParamManager& pm = *p->ParamManager();
  const int scalar = pm.GetParamByName("标量参数10")->ID();
  const int perYear = pm.GetParamByName("逐年参数300")->ID();
  Extended v = 1;
  for (auto _ : state) {
    v += 1;
    if (state.range(0) == 0)
      pm.SaveParam(UpdateClass<TParamUpdate>, scalar, v);
    else
      pm.SaveParamValue(ValueUpdateClass<TParamValueUpdate>, perYear, 7, v, pm.GetParamValueByName("逐年参数300", 7));
  }
  env.Projects.CloseProject(p);
}
BENCHMARK(BM_RecordedEdit)->Arg(0)->Arg(1)->ArgNames({"perYear"})->Unit(benchmark::kMillisecond);

void BM_SaveAll(benchmark::State& state) {
  const auto file = BenchProject();
  TBenchEnv env;
  TProject* p = env.Projects.OpenProject(file, nullptr);
  TParamManager& pm = *p->ParamManager();
  // bump grows each iteration and is added again to values already raised, e.g. after two
  // iterations every value is 1 + 2 = 3 above the file, so each SaveAll has changes to write.
  Extended bump = 0;
  for (auto _ : state) {
    // Every value changed, as after a calculation that touched everything.
    bump += 1;
    for (TParameter* param : pm.Params()) {
      param->SetValue(param->Value() + bump);
      for (int i = 0; i < param->ValueCount(); ++i) param->SetParamValues(i, param->GetParamValues(i) + bump);
    }
    pm.SaveAll();
  }
  env.Projects.CloseProject(p);
}
BENCHMARK(BM_SaveAll)->Unit(benchmark::kMillisecond);

}  // namespace
