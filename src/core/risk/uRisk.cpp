/*
 * Runs a Monte Carlo risk analysis and a tornado analysis of a project's indicators by
 * recalculating project copies with the risk factors' parameters scaled. RunRiskAnalysis checks
 * the setup and lets Prepare compute the base case and shared data. It then draws each run's
 * changes in RiskSamples, spreads the runs over threads in RunAll (each thread owning a TWorker
 * with its own copy) and condenses the results in Summarise. Changes travel as a runs-by-factors
 * row-major array, and results as a runs-by-indicators array with NaN for a missing figure.
 * RunTornado reuses Prepare and RunAll with one factor changed per run, and the table functions
 * turn results into text.
 */
#include "uRisk.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <numbers>
#include <numeric>
#include <set>
#include <thread>

#include "engine/uCalcCopy.h"
#include "engine/uNotDefined.h"
#include "sensitivity/uSensitive.h"
#include "store/uParamSnapshot.h"
#include "store/uProject.h"
#include "store/uPubFunc.h"
#include "store/uRateLabel.h"

namespace ravo {

namespace {

// Marks an indicator a run did not produce; Summarise keeps only finite values, so NaN never
// enters the statistics.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Indexed by the TRiskFactor value, so its order must follow that enumeration; RiskFactorName
// gives an empty name outside it, which RiskSetupRefusal refuses as an unknown factor.
const char* const kFactorNames[kRiskFactorCount] = {"静态投资", "发电量（利用小时数）", "电价",
                                                    "经营成本", "借款利率",             "限电率"};

/// Rates that a change cannot take beyond 0–100 % (a curtailment above
/// 100 % is a fully curtailed year).
const char* const kBoundedRates[] = {"限电率各年相同", "限电率各年不同"};

/// The inputs of every operating cost: each cost is proportional to its
/// input, so scaling them all scales the operating cost.
const char* const kOperatingCostInputs[] = {
    "人工工资", "人工费（金额）", "材料费率", "材料费（金额）", "修理费率各年相同", "修理费率各年不同",
    "保险费率各年相同", "保险费率各年不同", "其他费用率", "海域使用金", "土地租用费", "储能运维费率",
    // an acquisition's target and acquirer sides
    "维修率各年相同", "维修率各年不同", "M维修率各年相同", "M维修率各年不同", "人工年平均工资", "人工年平均工资2",
    "人工年平均工资3", "人工年平均工资4", "人工年平均工资5", "M人工年平均工资", "M人工年平均工资2", "M人工年平均工资3",
    "M人工年平均工资4", "M人工年平均工资5", "目标企业人工工资及福利", "目标企业人工工资及福利2",
    "目标企业人工工资及福利3", "目标企业人工工资及福利4", "目标企业人工工资及福利5", "收购后企业人工工资及福利",
    "M企业人工工资及福利2", "M企业人工工资及福利3", "M企业人工工资及福利4", "M企业人工工资及福利5"};

// Indexed by the TRiskIndicator value, so the order must follow that enumeration. Each entry names
// the result parameter, the caption, the unit and the benchmark parameter; a null benchmark makes
// Prepare record 0 as the benchmark.
const TRiskIndicatorInfo kIndicators[kRiskIndicatorCount] = {
    {"所得税后项目投资财务内部收益率", "项目投资财务内部收益率（所得税后）", "%", "所得税后项目投资基准收益率", true},
    {"项目资本金财务内部收益率", "资本金财务内部收益率", "%", "项目资本金基准收益率", true},
    {"所得税后项目投资财务净现值Last", "项目投资财务净现值（所得税后）", "万元", nullptr, true},
    {"平准化度电成本（不含增值税）", "平准化度电成本（不含增值税）", "元/kWh", nullptr, false},
};

// True for the two rates of return: Run discards their values at or below −1, and Summarise gives
// them, as well as the net present value, a benchmark probability.
bool IsIrr(TRiskIndicator i) { return i == riProjectIrr || i == riEquityIrr; }

/// SplitMix64: a small generator whose sequence is fixed by its seed on
/// every system (the standard distributions are not).
class TSplitMix {
public:
  explicit TSplitMix(std::uint64_t seed) : FState(seed) {}
  // Each call advances the state by a fixed step and mixes it, so the whole sequence follows from
  // the seed alone; RiskSamples relies on this for repeatable samples.
  std::uint64_t Next() {
    std::uint64_t z = (FState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  /// In (0, 1): the 53-bit grid's midpoints, never 0 or 1.
  double Open01() { return (static_cast<double>(Next() >> 11) + 0.5) * 0x1.0p-53; }
  /// In [0, n).
  std::uint64_t Below(std::uint64_t n) { return Next() % n; }

private:
  std::uint64_t FState;
};

// Keeps a change within [kRiskMinChange, kRiskMaxChange]; applied to every sampled change and to
// both tornado changes, the same limits RiskSetupRefusal checks on the inputs.
double Clamp(double change) { return std::clamp(change, kRiskMinChange, kRiskMaxChange); }

bool Finite(double v) { return std::isfinite(v); }

/// "-99%", "12.5%": a fraction as a percentage with at most two decimals.
std::string Percent(double fraction) {
  // Example: 0.125 gives 12.50, the trailing zero is cut to 12.5, then 12.5%; −0.99 gives −99.00,
  // cut to −99. and the dot removed, −99%. The loop always stops at the dot the two decimals put
  // there.
  std::string text = FormatFixed(fraction * 100, 2);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text + "%";
}

/// One thread's calculation state: its copy of the project, the snapshot
/// every run starts from, the parameters each factor changes.
class TWorker : public IMessageSink {
public:
  // The snapshot is taken from the fresh copy before any change, so each Run can return to the
  // unchanged inputs. Each parameter named by any factor is listed once in FScaled with every
  // factor index that names it, so a parameter shared by two factors gets both changes; names the
  // project lacks are skipped. A bounded rate is listed once however many factors name it.
  // Indicator parameters and their not-defined flags are looked up once here, null when absent.
  TWorker(TProject& project, TProjectType type, const std::vector<std::vector<std::string>>& factorNames,
          const std::optional<TSolvedTariffHold>& hold)
      : FCopy(*project.ParamManager(), project.ProjectSort(), type), FSnapshot(FCopy.Params()), FHold(hold) {
    TParamManager& pm = FCopy.Params();
    for (size_t f = 0; f < factorNames.size(); ++f) {
      for (const std::string& name : factorNames[f]) {
        TParameter* p = pm.GetParamByName(name);
        if (!p) continue;
        auto it = std::find_if(FScaled.begin(), FScaled.end(), [p](const auto& s) { return s.first == p; });
        if (it == FScaled.end()) it = FScaled.insert(FScaled.end(), {p, {}});
        it->second.push_back(f);
        if (std::find(std::begin(kBoundedRates), std::end(kBoundedRates), name) != std::end(kBoundedRates) &&
            std::find(FBounded.begin(), FBounded.end(), p) == FBounded.end())
          FBounded.push_back(p);
      }
    }
    for (int i = 0; i < kRiskIndicatorCount; ++i) {
      FIndicators[static_cast<size_t>(i)] = pm.GetParamByName(kIndicators[i].Param);
      const char* flag = NotDefinedFlagName(kIndicators[i].Param);
      FFlags[static_cast<size_t>(i)] = flag ? pm.GetParamByName(flag) : nullptr;
    }
  }

  // Keeps only the first message of a run for Message() and returns the type's default answer in
  // place of asking, so the calculation goes on without the user.
  int MsgBox(const std::string& text, TMsgType type) override {
    if (FMessage.empty()) FMessage = text;
    return Common::MsgDefaultResult(type);
  }

  /// One recalculation with the factors' changes (one per factor, in the
  /// order of the names given); its indicators into `out` (NaN: none).
  /// False when it stopped.
  bool Run(const double* changes, double* out) {
    // Restoring first keeps changes from accumulating across runs on one worker; the held tariff
    // is applied next, and only then do the factors scale. Example: factors 0 and 2 both scale p
    // with changes 0.1 and −0.2, so p is multiplied by 1.1 × 0.8 = 0.88.
    FSnapshot.Restore();
    if (FHold) FHold->Apply(FCopy.Params());
    for (auto& [p, factors] : FScaled) {
      Extended m = 1;
      for (size_t f : factors) m *= 1 + static_cast<Extended>(changes[f]);
      p->MultiplyBy(m);
    }
    // Clamped after scaling, both the single value and each per-year value: a rate of 0.6 raised
    // by 80 % becomes 1.08 and is held at 1.
    for (TParameter* p : FBounded) {
      p->SetValue(std::clamp(p->Value(), Extended(0), Extended(1)));
      for (int i = 0; i < p->ValueCount(); ++i)
        p->SetParamValues(i, std::clamp(p->GetParamValues(i), Extended(0), Extended(1)));
    }
    FMessage.clear();
    // Messages raised on this thread during Calculate come to MsgBox; the previous sink is put
    // back on both the normal and the exception path, so the thread is left as found.
    IMessageSink* previous = Common::SetThreadMessageSink(this);
    bool ok = false;
    try {
      ok = FCopy.Calculate();
    } catch (...) {
      Common::SetThreadMessageSink(previous);
      throw;
    }
    Common::SetThreadMessageSink(previous);
    // An indicator is NaN when the calculation stopped, its parameter is absent, its not-defined
    // flag is 1, its value is not finite, or it is a rate of return at or below −1.
    for (int i = 0; i < kRiskIndicatorCount; ++i) {
      const size_t k = static_cast<size_t>(i);
      double v = kNaN;
      if (ok && FIndicators[k] && !(FFlags[k] && FFlags[k]->Value() == 1)) {
        v = static_cast<double>(FIndicators[k]->Value());
        if (!Finite(v) || (IsIrr(static_cast<TRiskIndicator>(i)) && v <= -1)) v = kNaN;
      }
      out[k] = v;
    }
    return ok;
  }

  // Lets Prepare read the base run's calculated parameters for the tariff hold and the benchmarks.
  TParamManager& Params() { return FCopy.Params(); }
  const std::string& Message() const { return FMessage; }

private:
  TCalcCopy FCopy;
  TParamSnapshot FSnapshot;
  std::optional<TSolvedTariffHold> FHold;
  // Each changed parameter with the indices of the factors that scale it.
  std::vector<std::pair<TParameter*, std::vector<size_t>>> FScaled;
  // Rates clamped to [0, 1] after scaling.
  std::vector<TParameter*> FBounded;
  // Result parameter per indicator, null when the project lacks it.
  std::array<const TParameter*, kRiskIndicatorCount> FIndicators{};
  // Not-defined flag per indicator, null when there is none.
  std::array<const TParameter*, kRiskIndicatorCount> FFlags{};
  std::string FMessage;
};

/// What every run of one analysis shares: the factor names, the base case,
/// the held tariff, the benchmarks.
struct TPrepared {
  TProjectType Type = ptUnType;
  // One list of parameter names per chosen factor, in the setup's order, matching the columns of
  // the changes.
  std::vector<std::vector<std::string>> FactorNames;
  std::optional<TSolvedTariffHold> Hold;
  // Indicators of the base case, NaN where it has none.
  std::array<double, kRiskIndicatorCount> Base{};
  std::array<double, kRiskIndicatorCount> Benchmarks{};
  // Non-empty when preparation stopped; the other fields are then incomplete.
  std::string Failure;
};

// Checks, in order, that each factor applies and has parameters and that every indicator parameter
// exists, stopping at the first problem. It then runs the base case on a worker with no factors
// and no hold, so the inputs stay as they are. The hold is taken from that run's calculated
// parameters, and every sample worker applies it after restoring. The benchmarks are read from the
// same parameters.
TPrepared Prepare(TProject& project, const TRiskSetup& setup) {
  TPrepared prep;
  prep.Type = project.ProjectType();
  for (const TRiskFactorChoice& choice : setup.Factors) {
    if (!RiskFactorApplies(project, choice.Factor)) {
      prep.Failure = std::string("本项目的发电量折减不按限电率计算，不能以“") + RiskFactorName(choice.Factor) +
                     "”为风险因素！";
      return prep;
    }
    std::vector<std::string> names = RiskFactorParameterNames(project, choice.Factor);
    if (names.empty()) {
      prep.Failure = std::string("项目中没有风险因素“") + RiskFactorName(choice.Factor) + "”可以改变的参数！";
      return prep;
    }
    prep.FactorNames.push_back(std::move(names));
  }
  for (const TRiskIndicatorInfo& info : kIndicators) {
    if (!project.ParamManager()->GetParamByName(info.Param)) {
      prep.Failure = std::string("项目中缺少参数“") + info.Param + "”，无法进行风险分析！";
      return prep;
    }
  }
  // The base case: the inputs as they are, the tariff solved where it is.
  TWorker base(project, prep.Type, {}, std::nullopt);
  // One zero per factor so Run has a change to read for each; the base worker scales nothing.
  const std::vector<double> none(setup.Factors.size(), 0.0);
  if (!base.Run(none.data(), prep.Base.data())) {
    prep.Failure = "基本方案计算中止，未进行风险分析" + (base.Message().empty() ? std::string("！") : "：" + base.Message());
    return prep;
  }
  TParamManager& pm = base.Params();
  prep.Hold = TSolvedTariffHold::Of(pm, prep.Type);
  for (int i = 0; i < kRiskIndicatorCount; ++i) {
    const char* b = kIndicators[i].Benchmark;
    // 0 when the indicator has no benchmark parameter or the project lacks it.
    prep.Benchmarks[static_cast<size_t>(i)] = b && pm.GetParamByName(b) ? static_cast<double>(pm.GetParamByName(b)->Value()) : 0;
  }
  return prep;
}

// Example: Threads 0 on an 8-core machine with 5 runs gives 5, and with 1000 runs gives 8. The
// count never exceeds the runs or 64, and a hardware count of 0 still gives one thread.
int ThreadCount(const TRiskSetup& setup, int runs) {
  int n = setup.Threads > 0 ? setup.Threads : static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(n, 1, std::max(1, std::min(runs, 64)));
}

/// Runs `count` recalculations on `threads` workers: run r takes the
/// changes at changes[r * factors] and writes its indicators at
/// out[r * kRiskIndicatorCount]; stopped[r] says whether it stopped.
/// Returns false when cancelled.  Each result depends on its changes only,
/// so the figures are the same on any number of threads.
bool RunAll(TProject& project, const TPrepared& prep, const std::vector<double>& changes, size_t factors, int count,
            int threads, IRiskProgress* progress, std::vector<double>& out, std::vector<char>& stopped,
            std::string& stopMessage) {
  // Every slot starts as NaN and not stopped, so a run skipped after a cancel or failure reads as
  // having no value.
  out.assign(static_cast<size_t>(count) * kRiskIndicatorCount, kNaN);
  stopped.assign(static_cast<size_t>(count), 0);
  std::atomic<int> next{0}, done{0}, running{threads};
  std::atomic<bool> stop{false};
  std::exception_ptr failure;
  std::mutex mutex;
  int firstStopped = count;
  // Workers claim runs 16 at a time from next: with 40 runs, claims start at 0, 16 and 32, and a
  // claim at 48 ends the worker.
  constexpr int kChunk = 16;
  auto work = [&] {
    try {
      // Each thread builds its own worker, hence its own project copy, so no calculation state is
      // shared between threads; a failure while building it is caught like one during a run.
      TWorker worker(project, prep.Type, prep.FactorNames, prep.Hold);
      for (;;) {
        const int begin = next.fetch_add(kChunk);
        if (begin >= count || stop.load()) break;
        const int end = std::min(count, begin + kChunk);
        for (int r = begin; r < end && !stop.load(); ++r) {
          const size_t ri = static_cast<size_t>(r);
          if (!worker.Run(changes.data() + ri * factors, out.data() + ri * kRiskIndicatorCount)) {
            stopped[ri] = 1;
            std::lock_guard lock(mutex);
            // The message of the first run that stopped, whichever thread ran it.
            if (r < firstStopped) {
              // Keeping the lowest stopped run makes the message the same on any number of
              // threads.
              firstStopped = r;
              stopMessage = worker.Message();
            }
          }
          done.fetch_add(1);
        }
      }
    } catch (...) {
      // Only the first exception is kept; stop makes the other workers leave after their current
      // run.
      std::lock_guard lock(mutex);
      if (!failure) failure = std::current_exception();
      stop.store(true);
    }
    // Decremented on both paths, so the polling loop below always ends.
    running.fetch_sub(1);
  };
  std::vector<std::thread> pool;
  pool.reserve(static_cast<size_t>(threads));
  for (int t = 0; t < threads; ++t) pool.emplace_back(work);
  bool cancelled = false;
  // Polls every 20 ms to report progress and to ask about cancelling until a cancel is seen; a
  // cancel only sets stop, and runs already started finish.
  while (running.load() > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (progress) {
      progress->Progress(done.load(), count);
      if (!cancelled && progress->Cancelled()) {
        cancelled = true;
        stop.store(true);
      }
    }
  }
  for (std::thread& t : pool) t.join();
  // A worker's exception reaches the caller only after all threads are joined.
  if (failure) std::rethrow_exception(failure);
  if (cancelled) return false;
  // A last report of all runs done, since the polling loop can end before showing the final count.
  if (progress) progress->Progress(count, count);
  return true;
}

// Fills one TRiskStatistics per indicator from r.Values. Runs that stopped give NaN and count
// neither as defined nor as not defined; NotDefined is the completed runs without a finite value.
// Example: 100 runs, 4 stopped and 90 finite values give complete 96, Defined 90, NotDefined 6 and
// NotDefinedShare 6/96.
void Summarise(TRiskResult& r, const TPrepared& prep) {
  const int complete = r.Runs - r.Stopped;
  for (int i = 0; i < kRiskIndicatorCount; ++i) {
    TRiskStatistics& s = r.Indicators[static_cast<size_t>(i)];
    s.Base = prep.Base[static_cast<size_t>(i)];
    s.BaseDefined = Finite(s.Base);
    // A base case without a value is shown through BaseDefined, and its figure is set to 0.
    if (!s.BaseDefined) s.Base = 0;
    s.Benchmark = prep.Benchmarks[static_cast<size_t>(i)];
    std::vector<double>& v = s.Sorted;
    v.clear();
    for (int run = 0; run < r.Runs; ++run) {
      const double x = r.Values[static_cast<size_t>(run) * kRiskIndicatorCount + static_cast<size_t>(i)];
      if (Finite(x)) v.push_back(x);
    }
    s.Defined = static_cast<int>(v.size());
    s.NotDefined = complete - s.Defined;
    std::sort(v.begin(), v.end());
    if (!v.empty()) {
      // Sums in ascending order (the same figures whatever the run order),
      // of the deviations from the least value: runs that all give one value
      // have it as their mean, with no spread.
      const double least = v.front();
      double deviations = 0;
      for (double x : v) deviations += x - least;
      // Example: 5, 5, 5 give deviations 0 and a mean of exactly 5.
      const double mean = least + deviations / static_cast<double>(v.size());
      double squares = 0;
      for (double x : v) squares += (x - mean) * (x - mean);
      s.Mean = mean;
      // Sample standard deviation, dividing by n − 1; a single value gets 0.
      s.StdDev = v.size() > 1 ? std::sqrt(squares / static_cast<double>(v.size() - 1)) : 0;
      s.P10 = RiskPercentile(v, 0.1);
      s.P50 = RiskPercentile(v, 0.5);
      s.P90 = RiskPercentile(v, 0.9);
    }
    s.NotDefinedShare = complete > 0 ? static_cast<double>(s.NotDefined) / complete : 0;
    const TRiskIndicator ind = static_cast<TRiskIndicator>(i);
    // Only the rates of return and the net present value get a probability. The share is over all
    // complete runs, so runs without a value count as not reaching the benchmark. Example: 96
    // complete runs with 60 at or above the benchmark give 0.625.
    if (IsIrr(ind) || ind == riNpv) {
      const double bench = s.Benchmark;
      const auto reaching = std::count_if(v.begin(), v.end(), [bench](double x) { return x >= bench; });
      s.BenchmarkProbability = complete > 0 ? static_cast<double>(reaching) / complete : 0.0;
    }
  }
}

}  // namespace

const char* RiskFactorName(TRiskFactor f) {
  const int i = static_cast<int>(f);
  // Any value outside the enumeration gives an empty name.
  return i >= 0 && i < kRiskFactorCount ? kFactorNames[i] : "";
}

std::optional<TRiskFactor> RiskFactorByName(const std::string& name) {
  // Exact, case-sensitive matches only, with several words for each factor; 市场电价 also gives the
  // tariff factor, and anything else gives nullopt.
  static const std::pair<const char*, TRiskFactor> kAliases[] = {
      {"静态投资", rfInvestment}, {"投资", rfInvestment},     {"investment", rfInvestment},
      {"发电量（利用小时数）", rfOutput}, {"发电量", rfOutput}, {"产量", rfOutput}, {"利用小时数", rfOutput},
      {"output", rfOutput},       {"电价", rfTariff},         {"tariff", rfTariff},
      {"经营成本", rfOperatingCost}, {"成本", rfOperatingCost}, {"cost", rfOperatingCost},
      {"借款利率", rfLoanRate},   {"利率", rfLoanRate},       {"rate", rfLoanRate},
      {"市场电价", rfTariff},     {"限电率", rfCurtailment},  {"限电", rfCurtailment},
      {"curtailment", rfCurtailment}};
  for (const auto& [alias, f] : kAliases)
    if (name == alias) return f;
  return std::nullopt;
}

const char* RiskDistributionName(TRiskDistribution d) {
  switch (d) {
    case rdTriangular: return "三角分布";
    case rdNormal: return "正态分布";
    case rdUniform: return "均匀分布";
  }
  // Reached only for a value outside the three distributions.
  return "";
}

// Indexes kIndicators directly, so i must be one of the kRiskIndicatorCount indicators.
const TRiskIndicatorInfo& RiskIndicatorInfo(TRiskIndicator i) { return kIndicators[static_cast<int>(i)]; }

// Returns the first problem as the message to show, or empty. Each test is written so that a NaN
// fails it: the correlation test refuses a NaN, as do inRange and the ordering tests. A normal
// factor is checked only on its standard deviation, since RiskQuantile centres it at no change and
// ignores Min, Mode and Max.
std::string RiskSetupRefusal(const TRiskSetup& setup) {
  if (setup.Runs < 1 || setup.Runs > kRiskMaxRuns)
    return "运行次数取值范围：[1," + std::to_string(kRiskMaxRuns) + "]！";
  if (setup.Seed > (std::uint64_t{1} << 53)) return "随机种子取值范围：[0,9007199254740992]！";
  if (setup.Factors.empty()) return "请选择风险因素！";
  if (!(std::fabs(setup.OutputTariffCorrelation) <= 0.99)) return "发电量与电价的相关系数取值范围：[-0.99,0.99]！";
  std::set<TRiskFactor> seen;
  for (const TRiskFactorChoice& f : setup.Factors) {
    const std::string name = RiskFactorName(f.Factor);
    if (name.empty()) return "未知的风险因素！";
    // A factor given twice is refused, so each factor has one column of changes.
    if (!seen.insert(f.Factor).second) return "风险因素“" + name + "”重复给出！";
    const std::string range = "应在" + Percent(kRiskMinChange) + "到" + Percent(kRiskMaxChange) + "之间！";
    auto inRange = [](double x) { return std::isfinite(x) && x >= kRiskMinChange && x <= kRiskMaxChange; };
    switch (f.Distribution) {
      case rdTriangular:
        if (!inRange(f.Min) || !inRange(f.Mode) || !inRange(f.Max)) return "风险因素“" + name + "”的变化幅度" + range;
        if (!(f.Min <= f.Mode && f.Mode <= f.Max))
          return "风险因素“" + name + "”的三角分布应满足：最小值 ≤ 最可能值 ≤ 最大值！";
        break;
      case rdUniform:
        if (!inRange(f.Min) || !inRange(f.Max)) return "风险因素“" + name + "”的变化幅度" + range;
        if (!(f.Min <= f.Max)) return "风险因素“" + name + "”的均匀分布应满足：最小值 ≤ 最大值！";
        break;
      case rdNormal:
        if (!(std::isfinite(f.StdDev) && f.StdDev >= 0 && f.StdDev <= 1))
          return "风险因素“" + name + "”的标准差取值范围：[0%,100%]！";
        break;
      default: return "风险因素“" + name + "”的分布未知！";
    }
  }
  return {};
}

// The standard normal distribution function written through erfc, which stays accurate far into
// the lower tail.
double NormalCdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

// u at or below 0, or NaN, gives −∞, and u at or above 1 gives +∞. Otherwise a rational
// approximation is taken on one of three regions: the lower tail below 0.02425, the centre, and
// the upper tail, which mirrors the lower one using 1 − u. Example: u = 0.5 gives q = 0, x = 0,
// error 0, and the result 0 exactly.
double NormalQuantile(double u) {
  if (!(u > 0)) return -std::numeric_limits<double>::infinity();
  if (!(u < 1)) return std::numeric_limits<double>::infinity();
  // A rational approximation (relative error below 1.2e-9), then one step
  // of Halley's method on the exact distribution function.
  static const double a[] = {-3.969683028665376e+01, 2.209460984245205e+02, -2.759285104469687e+02,
                             1.383577518672690e+02,  -3.066479806614716e+01, 2.506628277459239e+00};
  static const double b[] = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                             6.680131188771972e+01,  -1.328068155288572e+01};
  static const double c[] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                             -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
  static const double d[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                             3.754408661907416e+00};
  const double low = 0.02425;
  double x;
  if (u < low) {
    const double q = std::sqrt(-2 * std::log(u));
    x = (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
        ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
  } else if (u <= 1 - low) {
    const double q = u - 0.5, r = q * q;
    x = (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
        (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
  } else {
    const double q = std::sqrt(-2 * std::log(1 - u));
    x = -(((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
        ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
  }
  // e divided by the density 1/(√(2π)·e^(x²/2)) is the Newton step; the denominator adds Halley's
  // second-order term.
  const double e = NormalCdf(x) - u;
  const double step = e * std::sqrt(2 * std::numbers::pi) * std::exp(x * x / 2);
  return x - step / (1 + x * step / 2);
}

// Inverse distribution function of a factor's change. Triangular example: Min −0.1, Mode 0 and Max
// 0.2 give fc = 0.1/0.3 = 1/3. u = 0.5 lies above it, so the change is 0.2 − √(0.5 × 0.3 × 0.2) =
// 0.2 − 0.1732 ≈ 0.027. When Max is not above Min, every u gives Min.
double RiskQuantile(const TRiskFactorChoice& choice, double u) {
  switch (choice.Distribution) {
    case rdTriangular: {
      const double a = choice.Min, c = choice.Mode, b = choice.Max;
      if (!(b > a)) return a;
      const double fc = (c - a) / (b - a);
      if (u < fc) return a + std::sqrt(u * (b - a) * (c - a));
      return b - std::sqrt((1 - u) * (b - a) * (b - c));
    }
    case rdUniform: return choice.Min + u * (choice.Max - choice.Min);
    // A normal change is centred at no change, StdDev × z; a zero standard deviation gives 0
    // without calling NormalQuantile.
    case rdNormal: return choice.StdDev == 0 ? 0 : choice.StdDev * NormalQuantile(u);
  }
  return 0;
}

// Returns Runs rows of one change per factor, row-major at r × k + f, as RunAll reads them.
// Factors draw from one generator in setup order, so a seed and factor list always give the same
// changes.
std::vector<double> RiskSamples(const TRiskSetup& setup) {
  const size_t n = static_cast<size_t>(std::max(setup.Runs, 0));
  const size_t k = setup.Factors.size();
  TSplitMix rng(setup.Seed);
  // Uniforms of the Latin hypercube: factor f's runs each take one stratum.
  std::vector<double> u(n * k);
  std::vector<size_t> strata(n);
  for (size_t f = 0; f < k; ++f) {
    std::iota(strata.begin(), strata.end(), size_t{0});
    // Shuffles the stratum numbers so each run takes a different one: with 4 runs and order 2, 0,
    // 3, 1, run 0 draws u in (0.5, 0.75) and run 1 in (0, 0.25).
    for (size_t i = n; i > 1; --i) std::swap(strata[i - 1], strata[static_cast<size_t>(rng.Below(i))]);
    for (size_t r = 0; r < n; ++r) u[r * k + f] = (static_cast<double>(strata[r]) + rng.Open01()) / static_cast<double>(n);
  }
  // Output and tariff correlated through a normal copula: the tariff's
  // normal score leans on the output's.
  const double rho = setup.OutputTariffCorrelation;
  auto index = [&](TRiskFactor f) -> std::optional<size_t> {
    for (size_t i = 0; i < k; ++i)
      if (setup.Factors[i].Factor == f) return i;
    return std::nullopt;
  };
  const auto out = index(rfOutput), tariff = index(rfTariff);
  // Applies only when both output and tariff are chosen and ρ is not 0. Example: ρ = 0.5, z1 = 1
  // and z2 = 0 give Φ(0.5) ≈ 0.69 for the tariff. The clamp keeps the result inside (0, 1), so the
  // tariff's quantile stays finite.
  if (rho != 0 && out && tariff) {
    for (size_t r = 0; r < n; ++r) {
      const double z1 = NormalQuantile(u[r * k + *out]), z2 = NormalQuantile(u[r * k + *tariff]);
      const double v = NormalCdf(rho * z1 + std::sqrt(1 - rho * rho) * z2);
      u[r * k + *tariff] = std::clamp(v, 0x1.0p-53, 1 - 0x1.0p-53);
    }
  }
  // Each uniform becomes its factor's change through RiskQuantile, then Clamp holds it within the
  // allowed changes.
  for (size_t r = 0; r < n; ++r)
    for (size_t f = 0; f < k; ++f) u[r * k + f] = Clamp(RiskQuantile(setup.Factors[f], u[r * k + f]));
  return u;
}

// Linear interpolation between neighbouring sorted values; q is clamped to [0, 1] and an empty
// list gives 0. Example: {1, 2, 3, 4, 5} with q = 0.9 gives pos = 3.6, lo = 3 and hi = 4, so the
// result is 4 + 0.6 × 1 = 4.6.
double RiskPercentile(const std::vector<double>& sorted, double q) {
  if (sorted.empty()) return 0;
  const double pos = std::clamp(q, 0.0, 1.0) * static_cast<double>(sorted.size() - 1);
  const size_t lo = static_cast<size_t>(std::floor(pos));
  const size_t hi = std::min(lo + 1, sorted.size() - 1);
  return sorted[lo] + (pos - static_cast<double>(lo)) * (sorted[hi] - sorted[lo]);
}

bool RiskFactorApplies(TProject& project, TRiskFactor factor) {
  // Only curtailment depends on the project: it applies when SensitiveFactorApplies accepts
  // sfCurtailment for the project's parameters.
  return factor != rfCurtailment || SensitiveFactorApplies(*project.ParamManager(), sfCurtailment);
}

// Operating cost takes the fixed list of cost inputs. The other factors take the parameters the
// sensitivity model gives for the matching plane, with the tariff using the market-price plane
// when that applies. No model, no plane or a curtailment that does not apply gives no names. The
// result keeps only names the project has, and only one name when two reach the same parameter.
std::vector<std::string> RiskFactorParameterNames(TProject& project, TRiskFactor factor) {
  TParamManager& pm = *project.ParamManager();
  std::vector<std::string> names;
  if (factor == rfOperatingCost) {
    for (const char* n : kOperatingCostInputs) names.push_back(n);
  } else {
    const TSensitiveManager* model = project.SensitiveManager();
    // A market-priced project's tariff factor is its market price.
    const bool market = SensitiveFactorApplies(pm, sfMarketPrice);
    const TSensitiveFactor kind = factor == rfInvestment    ? sfInvestment
                                  : factor == rfOutput      ? sfOutput
                                  : factor == rfTariff      ? (market ? sfMarketPrice : sfPrice)
                                  : factor == rfCurtailment ? sfCurtailment
                                                            : sfInterest;
    if (!RiskFactorApplies(project, factor)) return {};
    if (const TSensitivePlane* plane = model ? model->FactorPlane(kind) : nullptr)
      names = model->FactorParameterNames(*plane, TariffIsInput(pm));
  }
  std::vector<std::string> present;
  std::set<const TParameter*> seen;
  for (const std::string& n : names)
    if (const TParameter* p = pm.GetParamByName(n); p && seen.insert(p).second) present.push_back(n);
  return present;
}

// Failures show an information message and return rrFailed with that message. A cancel returns
// rrCancelled with Values cleared and Runs not set, and an exception from a worker leaves this
// function. Runs and Stopped are set only on the way to rrDone, before Summarise reads them.
TRiskResult RunRiskAnalysis(TProject& project, const TRiskSetup& setup, IRiskProgress* progress) {
  TRiskResult r;
  r.Setup = setup;
  auto fail = [&](const std::string& message) {
    r.Status = rrFailed;
    r.Message = message;
    Common::MsgBox(message, mtInfo);
    return r;
  };
  if (std::string refused = RiskSetupRefusal(setup); !refused.empty()) return fail(refused);
  const TPrepared prep = Prepare(project, setup);
  if (!prep.Failure.empty()) return fail(prep.Failure);
  const std::vector<double> changes = RiskSamples(setup);
  std::vector<char> stopped;
  const int threads = ThreadCount(setup, setup.Runs);
  if (!RunAll(project, prep, changes, setup.Factors.size(), setup.Runs, threads, progress, r.Values, stopped,
              r.StopMessage)) {
    r.Status = rrCancelled;
    r.Values.clear();
    return r;
  }
  r.Runs = setup.Runs;
  r.Stopped = static_cast<int>(std::count(stopped.begin(), stopped.end(), 1));
  Summarise(r, prep);
  r.Status = rrDone;
  return r;
}

// ------------------------------------------------------------------ tornado

std::pair<double, double> TornadoChanges(const TRiskFactorChoice& choice, bool fromDistribution, double percent) {
  // With fromDistribution, the changes are the factor's 10th and 90th percentiles: a uniform
  // factor from −0.2 to 0.1 gives −0.2 + 0.1 × 0.3 = −0.17 and −0.2 + 0.9 × 0.3 = 0.07. Otherwise
  // the changes are ±percent; both cases are clamped to the allowed changes.
  if (!fromDistribution) return {Clamp(-percent), Clamp(percent)};
  return {Clamp(RiskQuantile(choice, 0.1)), Clamp(RiskQuantile(choice, 0.9))};
}

// Checks the setup with Runs set to 1, since the tornado does not use it, and checks percent in
// (0, 1] only when the changes are fixed. It then runs 2k recalculations on one thread with no
// progress, so RunAll cannot be cancelled and its result needs no check. Bars are sorted by swing,
// largest first, and the stable sort keeps the setup's order for equal swings.
TTornadoResult RunTornado(TProject& project, const TRiskSetup& setup, TRiskIndicator indicator, bool fromDistribution,
                          double percent) {
  TTornadoResult t;
  t.Indicator = indicator;
  auto fail = [&](const std::string& message) {
    t.Status = rrFailed;
    t.Message = message;
    Common::MsgBox(message, mtInfo);
    return t;
  };
  TRiskSetup checked = setup;
  checked.Runs = 1;
  if (std::string refused = RiskSetupRefusal(checked); !refused.empty()) return fail(refused);
  if (!fromDistribution && !(std::isfinite(percent) && percent > 0 && percent <= 1))
    return fail("龙卷风图的变化幅度取值范围：(0%,100%]！");
  const TPrepared prep = Prepare(project, setup);
  if (!prep.Failure.empty()) return fail(prep.Failure);
  const size_t k = setup.Factors.size();
  const size_t ind = static_cast<size_t>(indicator);
  if (Finite(prep.Base[ind])) t.Base = prep.Base[ind];
  // Two runs per factor: the low change, then the high one.
  std::vector<double> changes(2 * k * k, 0.0);
  for (size_t f = 0; f < k; ++f) {
    const auto [low, high] = TornadoChanges(setup.Factors[f], fromDistribution, percent);
    changes[(2 * f) * k + f] = low;
    changes[(2 * f + 1) * k + f] = high;
  }
  std::vector<double> out;
  std::vector<char> stopped;
  std::string stopMessage;
  RunAll(project, prep, changes, k, static_cast<int>(2 * k), 1, nullptr, out, stopped, stopMessage);
  const double base = t.Base.value_or(0);
  for (size_t f = 0; f < k; ++f) {
    TTornadoBar bar;
    bar.Factor = setup.Factors[f].Factor;
    bar.LowChange = changes[(2 * f) * k + f];
    bar.HighChange = changes[(2 * f + 1) * k + f];
    const double low = out[(2 * f) * kRiskIndicatorCount + ind], high = out[(2 * f + 1) * kRiskIndicatorCount + ind];
    if (Finite(low)) bar.Low = low;
    if (Finite(high)) bar.High = high;
    // A side without a value counts as the base, and the base counts as 0 when it has none, so
    // such a bar's swing comes from its other side only.
    bar.Swing = std::fabs(bar.High.value_or(base) - bar.Low.value_or(base));
    t.Bars.push_back(bar);
  }
  std::stable_sort(t.Bars.begin(), t.Bars.end(), [](const TTornadoBar& a, const TTornadoBar& b) { return a.Swing > b.Swing; });
  t.Status = rrDone;
  return t;
}

// ------------------------------------------------------------------ tables

std::string RiskFigureText(TRiskIndicator indicator, double value) {
  // Percent indicators are shown ×100, so an IRR of 0.0812 reads 8.12; riLcoe keeps four decimals
  // and the others two.
  const bool percent = RiskIndicatorInfo(indicator).Unit == std::string("%");
  return FormatFixed(percent ? value * 100 : value, indicator == riLcoe ? 4 : 2);
}

std::string RiskIndicatorCaption(TRiskIndicator i, const TParamManager& pm) {
  const TRiskIndicatorInfo& info = RiskIndicatorInfo(i);
  // The indicator's caption joined by WithRateLabel with the label NpvRateLabel gives for its
  // parameter.
  return WithRateLabel(info.Caption, NpvRateLabel(pm, info.Param));
}

// One row per indicator in kIndicators order. Figure cells read kNotDefinedText when no run gave a
// value, the base cell does so when BaseDefined is false, and the benchmark columns do so when the
// indicator has no benchmark probability. The standard deviation uses the indicator's format, so a
// rate's spread is shown ×100 as well. Shares are percentages with one decimal: 0.625 reads 62.5%.
TRiskTable RiskResultTable(const TRiskResult& r, const TParamManager& pm) {
  TRiskTable t;
  t.Title = "风险分析结果";
  t.Columns = {"指标", "单位", "基本方案", "平均值", "标准差", "P10", "P50", "P90", "基准", "达到基准的概率", "指标不存在的比例"};
  auto share = [](double v) { return FormatFixed(v * 100, 1) + "%"; };
  for (int k = 0; k < kRiskIndicatorCount; ++k) {
    const TRiskIndicator i = static_cast<TRiskIndicator>(k);
    const TRiskStatistics& st = r.Of(i);
    const TRiskIndicatorInfo& info = RiskIndicatorInfo(i);
    const bool any = st.Defined > 0;
    auto cell = [&](double v) { return any ? RiskFigureText(i, v) : std::string(kNotDefinedText); };
    t.Rows.push_back({RiskIndicatorCaption(i, pm), info.Unit, st.BaseDefined ? RiskFigureText(i, st.Base) : kNotDefinedText,
                      cell(st.Mean), cell(st.StdDev), cell(st.P10), cell(st.P50), cell(st.P90),
                      st.BenchmarkProbability ? RiskFigureText(i, st.Benchmark) : kNotDefinedText,
                      st.BenchmarkProbability ? share(*st.BenchmarkProbability) : kNotDefinedText,
                      share(st.NotDefinedShare)});
  }
  return t;
}

// Rows follow the bars' order, largest swing first. Changes are percentages with two decimals, so
// −0.17 reads -17.00%, and the swing uses the indicator's format.
TRiskTable TornadoTable(const TTornadoResult& tornado, const TParamManager& pm) {
  TRiskTable t;
  const TRiskIndicator i = tornado.Indicator;
  t.Title = std::string("龙卷风图：") + RiskIndicatorCaption(i, pm) + "（" + RiskIndicatorInfo(i).Unit + "），基本方案 " +
            (tornado.Base ? RiskFigureText(i, *tornado.Base) : kNotDefinedText);
  t.Columns = {"风险因素", "低值变化", "高值变化", "低值时", "高值时", "变动范围"};
  for (const TTornadoBar& b : tornado.Bars)
    t.Rows.push_back({RiskFactorName(b.Factor), FormatFixed(b.LowChange * 100, 2) + "%",
                      FormatFixed(b.HighChange * 100, 2) + "%", b.Low ? RiskFigureText(i, *b.Low) : kNotDefinedText,
                      b.High ? RiskFigureText(i, *b.High) : kNotDefinedText, RiskFigureText(i, b.Swing)});
  return t;
}

}  // namespace ravo
