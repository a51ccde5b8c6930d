// The Monte Carlo risk analysis of the template's wind farm: 10 000 runs of
// the five factors, Latin hypercube samples, on one thread and on two
// (goal: at most 1 s with two threads on a 2-core machine).  The tornado of
// the five factors beside it.
#include <benchmark/benchmark.h>

#include "bench_fixture.h"
#include "risk/uRisk.h"
#include "store/uProject.h"

using namespace ravo;

namespace {

TRiskSetup FiveFactors(int runs, int threads) {
  TRiskSetup s;
  s.Factors = {{rfInvestment, rdTriangular, -0.1, 0, 0.15, 0}, {rfOutput, rdNormal, 0, 0, 0, 0.08},
               {rfTariff, rdUniform, -0.1, 0, 0.05, 0},         {rfOperatingCost, rdTriangular, -0.1, 0, 0.2, 0},
               {rfLoanRate, rdTriangular, -0.2, 0, 0.2, 0}};
  s.Runs = runs;
  s.Seed = 1;
  s.OutputTariffCorrelation = 0.5;
  s.Threads = threads;
  return s;
}

void BM_RiskMonteCarloWind(benchmark::State& state) {
  bench::TBenchProject w(psSole, ptWindPower, "risk");
  if (!w.Project) return state.SkipWithError("no project");
  const TRiskSetup setup = FiveFactors(10000, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const TRiskResult r = RunRiskAnalysis(*w.Project, setup);
    if (r.Status != rrDone) return state.SkipWithError("analysis failed");
    benchmark::DoNotOptimize(r.Of(riProjectIrr).Mean);
  }
}
BENCHMARK(BM_RiskMonteCarloWind)->ArgName("threads")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RiskTornadoWind(benchmark::State& state) {
  bench::TBenchProject w(psSole, ptWindPower, "tornado");
  if (!w.Project) return state.SkipWithError("no project");
  const TRiskSetup setup = FiveFactors(1, 1);
  for (auto _ : state) {
    const TTornadoResult t = RunTornado(*w.Project, setup, riProjectIrr, true);
    if (t.Status != rrDone) return state.SkipWithError("tornado failed");
  }
}
BENCHMARK(BM_RiskTornadoWind)->Unit(benchmark::kMillisecond);

}  // namespace
