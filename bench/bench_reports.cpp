// Report benchmarks on the calculated default wind project: building every
// report of its kind, and exporting all of them into one workbook.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/ProjectCalc.h"
#include "reports/uReport.h"
#include "reports/uXlsxExport.h"
#include "store/uProject.h"
#include "store/uSysConfig.h"

using namespace ravo;

namespace {

struct TQuietSink : IMessageSink {
  int MsgBox(const std::string&, TMsgType) override { return mrOk; }
};

struct TCalculatedProject {
  TQuietSink Sink;
  std::string Dir = (std::filesystem::temp_directory_path() / "ravo-bench-reports").string();
  TSysConfig Config{Dir + "/SysConfig.ini"};
  TProjects Projects{Config};
  TProject* Project = nullptr;
  std::vector<int> Ids;

  TCalculatedProject() {
    Common::SetMessageSink(&Sink);
    std::filesystem::create_directories(Dir);
    const std::string file = Dir + "/wind.ravo";
    CopyFileTo(Common::GetStandProjectFileName(psSole), file, false);
    InitProject(file, psSole, ptWindPower, "wind", Config.DatabaseKey());
    Project = Projects.OpenProject(file, nullptr);
    if (Project) Project->CalcManager()->CalcAll(true);
    for (int id : ReportsOfSort(psSole))
      if (!IsSensitivityReport(id)) Ids.push_back(id);
  }
  ~TCalculatedProject() { Common::SetMessageSink(nullptr); }
};

void BM_BuildEveryReport(benchmark::State& state) {
  TCalculatedProject p;
  if (!p.Project) return state.SkipWithError("no project");
  const TReportOptions options = TReportOptions::FromConfig(p.Config);
  for (auto _ : state)
    for (int id : p.Ids) benchmark::DoNotOptimize(BuildReport(*p.Project, id, options));
  state.counters["reports"] = static_cast<double>(p.Ids.size());
}
BENCHMARK(BM_BuildEveryReport)->Unit(benchmark::kMillisecond);

void BM_ExportEveryReport(benchmark::State& state) {
  TCalculatedProject p;
  if (!p.Project) return state.SkipWithError("no project");
  const TReportOptions options = TReportOptions::FromConfig(p.Config);
  const std::string out = p.Dir + "/all.xlsx";
  for (auto _ : state)
    if (!ExportProjectReports(*p.Project, p.Ids, options, out).empty()) state.SkipWithError("export failed");
}
BENCHMARK(BM_ExportEveryReport)->Unit(benchmark::kMillisecond);

}  // namespace
