// The sensitivity analysis of the template's wind farm: a single-factor run
// over the four factors × five schemes, critical points included, results
// stored (goal: under 50 ms).  A multi-factor run of five positions beside it.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "sensitivity/uSensitive.h"
#include "store/uDatabase.h"
#include "store/uProject.h"
#include "store/uProjectInfo.h"
#include "store/uSysConfig.h"

using namespace ravo;

namespace {

struct TQuietSink : IMessageSink {
  int MsgBox(const std::string&, TMsgType) override { return mrOk; }
};

/// A new wind project from the template, opened, with its sensitivity model.
struct TWindProject {
  TQuietSink Sink;
  std::string Dir = (std::filesystem::temp_directory_path() / "ravo-bench-sensitivity").string();
  TSysConfig Config{Dir + "/SysConfig.ini"};
  TProjects Projects{Config};
  TProject* Project = nullptr;
  std::unique_ptr<TSensitiveManager> Model;

  TWindProject() {
    Common::SetMessageSink(&Sink);
    std::filesystem::create_directories(Dir);
    const std::string file = Dir + "/wind.ravo";
    CopyFileTo(Common::GetStandProjectFileName(psSole), file, false);
    InitProject(file, psSole, ptWindPower, "wind", Config.DatabaseKey());
    Project = Projects.OpenProject(file, nullptr);
    if (!Project) return;
    Model = std::make_unique<TSensitiveManager>(Project, &Project->Connection());
    Model->LoadData();
  }
  ~TWindProject() { Common::SetMessageSink(nullptr); }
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
