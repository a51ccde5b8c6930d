// Report benchmarks on the calculated default wind project: building every
// report of its kind, and exporting all of them into one workbook.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench_fixture.h"
#include "engine/ProjectCalc.h"
#include "reports/uReport.h"
#include "reports/uXlsxExport.h"
#include "store/uProject.h"
#include "store/uSysConfig.h"

using namespace ravo;

namespace {

// Opens the template's wind project and runs CalcAll(true) once, before any timing, so every
// report reads results of a completed calculation; Ids keeps the report ids of the sole kind
// except the sensitivity reports, and is filled even when no project opened.
struct TCalculatedProject : bench::TBenchProject {
  std::vector<int> Ids;

  TCalculatedProject() : TBenchProject(psSole, ptWindPower, "reports") {
    if (Project) Project->CalcManager()->CalcAll(true);
    for (int id : ReportsOfSort(psSole))
      if (!IsSensitivityReport(id)) Ids.push_back(id);
  }
};

// Each iteration builds every report in Ids; DoNotOptimize keeps each built report from being
// discarded, and the "reports" counter records how many reports one iteration builds.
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
  // Every iteration writes the same workbook path again; a non-empty text returned by the export
  // counts as failure.
  const std::string out = p.Dir + "/all.xlsx";
  for (auto _ : state)
    if (!ExportProjectReports(*p.Project, p.Ids, options, out).empty()) state.SkipWithError("export failed");
}
BENCHMARK(BM_ExportEveryReport)->Unit(benchmark::kMillisecond);

}  // namespace
