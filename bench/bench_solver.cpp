// A complete calculation of the template's 50 MW wind farm (2 + 20 years)
// with the tariff solved from the target project-investment rate of return
// (method 1) or equity rate of return (method 2).  Every iteration starts
// the solve from the template's start tariff of 0.6 元/kWh, so each one
// walks the whole search; "passes" counts the solver's passes per run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/ProjectCalc.h"
#include "engine/uFormula.h"
#include "store/uDatabase.h"
#include "store/uProject.h"
#include "bench_fixture.h"
#include "store/uPubFunc.h"
#include "store/uSysConfig.h"

using namespace ravo;

namespace {

using bench::TQuietSink;

std::string SolverBenchDir() {
  static std::string dir = [] {
    auto d = std::filesystem::temp_directory_path() / "ravo-bench-solver";
    std::filesystem::create_directories(d);
    return d.string();
  }();
  return dir;
}

/// A new wind project made from the template beside the program.
std::string NewWindProject() {
  const std::string file = SolverBenchDir() + "/solver.ravo";
  std::filesystem::remove(file);
  if (!CopyFileTo(Common::GetStandProjectFileName(psSole), file, false)) return {};
  if (!InitProject(file, psSole, ptWindPower, "基准测试", kDefaultDatabaseKey)) return {};
  return file;
}

void BM_CalcWithSolvedTariff(benchmark::State& state) {
  const int method = static_cast<int>(state.range(0));
  const bool save = state.range(1) != 0;
  const char* const start = method == 1 ? "项目投资财务内部收益率试算电价" : "资本金财务内部收益率试算电价";
  TQuietSink sink;
  Common::SetMessageSink(&sink);
  TSysConfig config(SolverBenchDir() + "/SysConfig.ini");
  TProjects projects(config);
  const std::string file = NewWindProject();
  TProject* p = file.empty() ? nullptr : projects.OpenProject(file, nullptr);
  if (!p) {
    state.SkipWithError("no project from the template");
    Common::SetMessageSink(nullptr);
    return;
  }
  TParamManager& pm = *p->ParamManager();
  pm.Param("电价输入方式").SetValue(method);
  long passes = 0;
  p->FormulaManager()->OnTariffPass = [&passes](const TTariffPass&) { ++passes; };
  for (auto _ : state) {
    pm.Param(start).SetValue(0.6);
    if (!p->CalcManager()->CalcAll(save)) {
      state.SkipWithError("the calculation stopped");
      break;
    }
  }
  state.counters["passes"] = benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kAvgIterations);
  state.counters["tariff"] = static_cast<double>(pm.Param(start).Value());
  projects.CloseProject(p);
  Common::SetMessageSink(nullptr);
}
BENCHMARK(BM_CalcWithSolvedTariff)
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 1})
    ->ArgNames({"method", "save"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
