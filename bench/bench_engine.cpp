// Calculation benchmarks on the default projects of the templates: a full
// run without saving (the short-term loan iteration included) and SaveAll
// after it.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench_fixture.h"
#include "engine/ProjectCalc.h"
#include "engine/uFormula.h"
#include "store/uDatabase.h"
#include "store/uProject.h"
#include "store/uProjectInfo.h"
#include "store/uSysConfig.h"

using namespace ravo;

namespace {

/// A new project of the given kind from the template, opened.
struct TDefaultProject : bench::TBenchProject {
  using TBenchProject::TBenchProject;
};

void BM_CalcAllWind(benchmark::State& state) {
  TDefaultProject d(psSole, ptWindPower, "wind");
  if (!d.Project) return state.SkipWithError("no project");
  for (auto _ : state)
    if (!d.Project->CalcManager()->CalcAll(false)) state.SkipWithError("run stopped");
}
BENCHMARK(BM_CalcAllWind)->Unit(benchmark::kMicrosecond);

void BM_CalcAllPv(benchmark::State& state) {
  TDefaultProject d(psSole, ptPv, "pv");
  if (!d.Project) return state.SkipWithError("no project");
  for (auto _ : state)
    if (!d.Project->CalcManager()->CalcAll(false)) state.SkipWithError("run stopped");
}
BENCHMARK(BM_CalcAllPv)->Unit(benchmark::kMicrosecond);

// A project whose surplus funds turn negative: the short-term loan
// iteration re-runs the cash-flow routines until the loans settle.
void BM_CalcAllWithShortTermLoans(benchmark::State& state) {
  TDefaultProject d(psSole, ptWindPower, "loans");
  if (!d.Project) return state.SkipWithError("no project");
  TParamManager& pm = *d.Project->ParamManager();
  TParameter& out = pm.Param("经营活动其他流出");
  out.SetParamValues(4, 7000);
  for (auto _ : state)
    if (!d.Project->CalcManager()->CalcAll(false)) state.SkipWithError("run stopped");
  int loans = 0;
  for (int i = 0; i < pm.Param("短期借款").ValueCount(); ++i) loans += pm.Param("短期借款").GetParamValues(i) > 0;
  state.counters["loan_years"] = loans;
}
BENCHMARK(BM_CalcAllWithShortTermLoans)->Unit(benchmark::kMicrosecond);

// Saving after a run: every result differs from the file (the values are
// nudged between iterations so each save really writes).
void BM_SaveAllAfterCalc(benchmark::State& state) {
  TDefaultProject d(psSole, ptWindPower, "save");
  if (!d.Project) return state.SkipWithError("no project");
  TParameter& cost = d.Project->ParamManager()->Param("经营成本");
  (void)cost;
  double hours = 2000;
  for (auto _ : state) {
    state.PauseTiming();
    d.Project->ParamManager()->Param("年有效利用小时数").SetValue(hours += 0.5);
    d.Project->CalcManager()->CalcAll(false);
    state.ResumeTiming();
    d.Project->CalcManager()->SaveAll();
  }
}
BENCHMARK(BM_SaveAllAfterCalc)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Only the routines of construction, investment, costs, revenue, taxes and
// profit, in registration order, as one pass of a run calls them.
void BM_StatementRoutinesUpToProfit(benchmark::State& state) {
  TDefaultProject d(psSole, ptWindPower, "partial");
  if (!d.Project || !d.Project->CalcManager()->CalcAll(false)) return state.SkipWithError("no project");
  TFormulaManager& f = *d.Project->FormulaManager();
  for (auto _ : state) {
    f.CalRunningPeriod(); f.CalInstalledSum(); f.CalProductionRate(); f.CalPartitionCoefficient();
    f.CalConstructionInterest(); f.CalWorkingCapital(); f.CalProjectInvestment(); f.CalProjectCapital();
    f.CalLoan(); f.CalFinancing(); f.CalBuildDeductibleTax();
    f.CalMaterialFee(); f.CalLaborCost(); f.CalDepreciationFee(); f.CalMaintenanceFee(); f.CalInsuranceFee();
    f.CalOtherFee(); f.CalAmortizationFee(); f.CalOperateCost(); f.CalDeductibleVAT(); f.CalNetElec();
    f.CalElecSubsidyIncomeTax(); f.CalCDMIncome(); f.CalElecSubsidyIncome(); f.CalSubsidyIncomeNoTax();
    f.CalElecPrice(); f.CalSaleIncome(); f.CalVAT(); f.CalIncomeTaxRate(); f.CalSubsidyIncomePayable();
    f.CalSubsidyIncome(); f.CalTotalCost(); f.CalTotalProfit(); f.CalIncomeTax(); f.CalNetProfit();
    f.CalProfitDistribution(); f.CalAvgElecPrice();
  }
}
BENCHMARK(BM_StatementRoutinesUpToProfit)->Unit(benchmark::kMicrosecond);

}  // namespace
