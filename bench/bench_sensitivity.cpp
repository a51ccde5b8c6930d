// The sensitivity analysis of the template's wind farm: a single-factor run
// over the four factors × five schemes, critical points included, results
// stored (goal: under 50 ms).  A multi-factor run of five positions beside it.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench_fixture.h"
#include "sensitivity/uSensitive.h"
#include "store/uDatabase.h"
#include "store/uProject.h"
#include "store/uProjectInfo.h"
#include "store/uSysConfig.h"

using namespace ravo;

namespace {

/// A new wind project from the template, opened, with its sensitivity model.
struct TWindProject : bench::TBenchProject {
  std::unique_ptr<TSensitiveManager> Model;

  TWindProject() : TBenchProject(psSole, ptWindPower, "sensitivity") {
    if (!Project) return;
    Model = std::make_unique<TSensitiveManager>(Project, &Project->Connection());
    Model->LoadData();
  }
};

void Run(benchmark::State& state, TSensitiveMode mode) {
  TWindProject w;
  if (!w.Project) return state.SkipWithError("no project");
  const TSensitiveChoices choices = w.Model->StoredChoices(mode);
  int calculations = 0;
  for (auto _ : state) {
    const TSensitiveRunResult r = w.Model->CalcAnalysis(choices);
    if (r.Status != srDone) return state.SkipWithError("analysis failed");
    calculations = r.Calculations;
  }
  state.counters["calculations"] = calculations;
}

void BM_SensitivitySingleFactor(benchmark::State& state) { Run(state, smSingle); }
BENCHMARK(BM_SensitivitySingleFactor)->Unit(benchmark::kMillisecond);

void BM_SensitivityMultiFactor(benchmark::State& state) { Run(state, smMulti); }
BENCHMARK(BM_SensitivityMultiFactor)->Unit(benchmark::kMillisecond);

}  // namespace
