// Risk analysis of a project: a Monte Carlo run over uncertain inputs
// (Latin hypercube sampling, a seed, spread over threads), the tornado of
// one factor at a time, and what is stored of them in the project.
//
// Every recalculation works on a copy of the project's parameters made for
// its thread (TCalcCopy): the project's own parameters are only read, so
// they are untouched afterwards bit for bit, however the run ends.  A run
// starts from the base case's inputs (a snapshot put back before each
// recalculation), multiplies the parameters of each factor by (1 + change)
// as the sensitivity analysis does, and calculates without saving.  A
// tariff solved from a target return is solved for the base case and held
// in every recalculation (the tariff factor changes it).
//
// How the figures are defined is described in docs/ARCHITECTURE.md
// ("Risk analysis").
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/uTypes.h"

namespace ravo {

class TProject;
class TParamManager;

/// The uncertain inputs a run can vary.  Each changes a set of parameters
/// by one relative change:
/// - rfInvestment: the sensitivity analysis's investment factor (construction
///   investment, deductible equipment, intangible and other assets, equity
///   given as amounts);
/// - rfOutput: its output factor (full-load hours, entered output,
///   time-of-use hours);
/// - rfTariff: its price factor (every entered tariff of every method); a
///   market-priced project's market price (every year's) instead: the
///   mechanism price is fixed by its auction, the market price is what is
///   uncertain;
/// - rfOperatingCost: the inputs of every operating cost (wages or labour
///   amount, material rate or amount, maintenance and insurance rates, the
///   other-cost rate, land rent and sea-use fee, the storage's O&M rate,
///   both sides of an acquisition), so that each cost, and the operating
///   cost, moves by the change;
/// - rfLoanRate: the sensitivity analysis's interest factor (long-term,
///   working-capital and short-term loan rates);
/// - rfCurtailment: the sensitivity analysis's curtailment factor (the
///   curtailment rate, same or per year, kept within 0–100 %), for a
///   project whose output deductions use the curtailment rate only
///   (RiskFactorApplies).
/// RiskFactorParameterNames says what each changes.
enum class TRiskFactor { rfInvestment = 0, rfOutput, rfTariff, rfOperatingCost, rfLoanRate, rfCurtailment };
using enum TRiskFactor;
inline constexpr int kRiskFactorCount = 6;

/// The factor's caption ("静态投资", "发电量（利用小时数）", "电价", "经营成本", "借款利率", "限电率").
const char* RiskFactorName(TRiskFactor f);
/// The factor of a caption or a short name ("投资", "产量", "发电量",
/// "电价", "市场电价", "成本", "经营成本", "利率", "借款利率", "限电")
/// or of the English key ("investment", "output", "tariff", "cost", "rate",
/// "curtailment"); nothing when none.
std::optional<TRiskFactor> RiskFactorByName(const std::string& name);
/// Whether `factor` can vary anything in `project` (curtailment: only when
/// the output deductions are worked out from the curtailment rate).
bool RiskFactorApplies(TProject& project, TRiskFactor factor);

/// The distribution of a factor's relative change (fractions: −0.1 = −10 %).
enum class TRiskDistribution { rdTriangular = 0, rdNormal, rdUniform };
using enum TRiskDistribution;
const char* RiskDistributionName(TRiskDistribution d);  // "三角分布", "正态分布", "均匀分布"

struct TRiskFactorChoice {
  TRiskFactor Factor = rfInvestment;
  TRiskDistribution Distribution = rdTriangular;
  /// Triangular: least, most likely, greatest change; uniform: Min..Max.
  double Min = -0.1;
  double Mode = 0;
  double Max = 0.1;
  /// Normal: mean 0, this standard deviation.
  double StdDev = 0.05;
};

/// The smallest and greatest change a sample may make (a normal sample
/// beyond them is taken as the bound): −99 % (nothing left to analyse at
/// −100 %) to +1000 %, as the sensitivity schemes.
inline constexpr double kRiskMinChange = -0.99;
inline constexpr double kRiskMaxChange = 10.0;
inline constexpr int kRiskDefaultRuns = 5000;
inline constexpr int kRiskMaxRuns = 100000;

struct TRiskSetup {
  std::vector<TRiskFactorChoice> Factors;
  int Runs = kRiskDefaultRuns;
  std::uint64_t Seed = 1;
  /// Rank correlation of the output and tariff changes through a normal
  /// copula, −0.99..0.99; used when both factors are chosen.
  double OutputTariffCorrelation = 0;
  /// Worker threads; 0: one per processor core.  The results do not
  /// depend on it.
  int Threads = 0;
};

/// Empty when the setup can run; otherwise the message that says why not.
std::string RiskSetupRefusal(const TRiskSetup& setup);

/// The quantile function of a distribution at probability u in (0, 1): the
/// change it gives (before the bounds kRiskMinChange..kRiskMaxChange).
double RiskQuantile(const TRiskFactorChoice& choice, double u);
/// The standard normal distribution's quantile and distribution functions.
double NormalQuantile(double u);
double NormalCdf(double x);

/// The sampled changes: run r, factor f (the setup's order) at
/// [r * factors + f].  Latin hypercube: each factor's N samples fall one
/// into each of N equal-probability strata, the strata in random order;
/// the generator is the seed's own (SplitMix64), so a seed gives the same
/// samples on every system.
std::vector<double> RiskSamples(const TRiskSetup& setup);

/// The indicators a run gathers, with their parameter names.
enum class TRiskIndicator { riProjectIrr = 0, riEquityIrr, riNpv, riLcoe };
using enum TRiskIndicator;
inline constexpr int kRiskIndicatorCount = 4;
struct TRiskIndicatorInfo {
  const char* Param;      ///< the result parameter
  const char* Caption;    ///< as the tables show it
  const char* Unit;       ///< "%", "万元", "元/kWh"
  const char* Benchmark;  ///< the parameter of its benchmark rate; nullptr: none (NPV: 0)
  bool HigherIsBetter;
};
const TRiskIndicatorInfo& RiskIndicatorInfo(TRiskIndicator i);
/// The caption as the tables print it: a net present value names the rate
/// it is discounted at ("项目投资财务净现值（所得税后）(ic=8%)").
std::string RiskIndicatorCaption(TRiskIndicator i, const TParamManager& pm);

/// What a run gives for one indicator.  Figures are those of the parameter
/// (IRRs as fractions, NPV in 万元, LCOE in 元/kWh without VAT).
struct TRiskStatistics {
  /// Recalculations in which the indicator exists / does not exist; runs
  /// that stopped count in neither (TRiskResult::Stopped).
  int Defined = 0;
  int NotDefined = 0;
  double Base = 0;          ///< the base case's value
  bool BaseDefined = false;
  double Mean = 0, StdDev = 0, P10 = 0, P50 = 0, P90 = 0;  ///< over the runs where it exists
  /// Share of the complete runs reaching the benchmark (IRR ≥ its benchmark
  /// rate, NPV ≥ 0); a run without the indicator does not reach it.  None
  /// for the LCOE.
  std::optional<double> BenchmarkProbability;
  double Benchmark = 0;  ///< the benchmark rate (0 for the NPV)
  /// Share of the complete runs without the indicator.
  double NotDefinedShare = 0;
  /// The values of the runs where it exists, ascending (for the charts).
  std::vector<double> Sorted;
};

/// The value at probability q (0..1) of ascending values, linear between
/// neighbours (q·(n−1)); 0 for no values.
double RiskPercentile(const std::vector<double>& sorted, double q);

/// Progress and cancellation; every call comes from the thread that
/// started the run (the workers never call it).
class IRiskProgress {
public:
  virtual ~IRiskProgress() = default;
  virtual void Progress(int done, int total) = 0;
  /// Polled while the run goes on; true stops it.
  virtual bool Cancelled() { return false; }
};

enum class TRiskRunStatus { rrDone, rrCancelled, rrFailed };
using enum TRiskRunStatus;

struct TRiskResult {
  TRiskRunStatus Status = rrFailed;
  /// Why it failed (also sent to Common::MsgBox).
  std::string Message;
  TRiskSetup Setup;
  int Runs = 0;
  /// Recalculations that stopped (their message in StopMessage); they
  /// give no indicator.
  int Stopped = 0;
  std::string StopMessage;
  std::array<TRiskStatistics, kRiskIndicatorCount> Indicators;
  /// Each run's indicators (NaN where the indicator does not exist or the
  /// run stopped): run r, indicator i at [r * kRiskIndicatorCount + i].
  std::vector<double> Values;
  const TRiskStatistics& Of(TRiskIndicator i) const { return Indicators[static_cast<size_t>(i)]; }
};

/// The names of the parameters `factor` changes in `project`: only those
/// the project has, each once.
std::vector<std::string> RiskFactorParameterNames(TProject& project, TRiskFactor factor);

/// Runs the Monte Carlo analysis.  The project must be loaded; it is only
/// read.  Cancelled or failed, nothing is stored; done, nothing is stored
/// either (StoreRiskResult does it).
TRiskResult RunRiskAnalysis(TProject& project, const TRiskSetup& setup, IRiskProgress* progress = nullptr);

// ------------------------------------------------------------------ tornado

/// One factor of the tornado: the indicator with the factor at its low and
/// its high change, the others at their base.
struct TTornadoBar {
  TRiskFactor Factor = rfInvestment;
  double LowChange = 0, HighChange = 0;
  std::optional<double> Low, High;  ///< nothing: the indicator does not exist or the run stopped
  /// |High − Low| (a missing end counts as the base value).
  double Swing = 0;
};
struct TTornadoResult {
  TRiskRunStatus Status = rrFailed;
  std::string Message;
  TRiskIndicator Indicator = riProjectIrr;
  std::optional<double> Base;
  /// Sorted by swing, the greatest first (ties in factor order).
  std::vector<TTornadoBar> Bars;
};

/// The low and high change of a factor: P10 and P90 of its distribution
/// (`fromDistribution`), else −`percent` and +`percent`.
std::pair<double, double> TornadoChanges(const TRiskFactorChoice& choice, bool fromDistribution, double percent);

/// Moves every factor of `setup` to its low and high change one at a time
/// and gathers `indicator`.  The project is only read.
TTornadoResult RunTornado(TProject& project, const TRiskSetup& setup, TRiskIndicator indicator,
                          bool fromDistribution, double percent = 0.1);

// ------------------------------------------------------------------ tables

/// A result as text, the same in the program's grids, its workbooks and on
/// the command line: IRRs in % and NPV in 万元 with two decimals, LCOE in
/// 元/kWh with four, shares in % with one; "—" where there is no figure.
struct TRiskTable {
  std::string Title;
  std::vector<std::string> Columns;
  std::vector<std::vector<std::string>> Rows;
};
/// One row per indicator: 指标, 单位, 基本方案, 平均值, 标准差, P10, P50, P90,
/// 基准, 达到基准的概率, 指标不存在的比例.
TRiskTable RiskResultTable(const TRiskResult& result, const TParamManager& pm);
/// One row per factor in the order of the bars: 风险因素, 低值变化, 高值变化,
/// 低值时, 高值时, 变动范围.
TRiskTable TornadoTable(const TTornadoResult& tornado, const TParamManager& pm);
/// The text of a figure of `indicator` (see TRiskTable).
std::string RiskFigureText(TRiskIndicator indicator, double value);

// ------------------------------------------------------------------ storing

/// Stores a finished run in the project in one transaction (the table
/// "RiskResult", made when the file lacks it), replacing the earlier one.
/// Throws EDatabaseError / EProjectReadOnly; nothing is written then.
void StoreRiskResult(TProject& project, const TRiskResult& result);
/// The stored run: the setup, the statistics, and for the charts 101
/// percentiles (0 %, 1 %, …, 100 %) in Sorted; nothing when none is stored.
std::optional<TRiskResult> LoadRiskResult(TProject& project);

/// Stores a finished tornado in one transaction (the table "TornadoResult",
/// made when the file lacks it), replacing the earlier one, so that the
/// project shows it again when it is opened.  Throws EDatabaseError /
/// EProjectReadOnly; nothing is written then.
void StoreTornadoResult(TProject& project, const TTornadoResult& tornado);
/// The stored tornado; nothing when none is stored.
std::optional<TTornadoResult> LoadTornadoResult(TProject& project);

}  // namespace ravo
