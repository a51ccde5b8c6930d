// The risk analysis: the distributions' samples against their analytic
// moments, the Latin hypercube's strata, repeatability over threads, the
// degenerate case, what a factor changes, indicators that do not exist,
// inputs left alone by cancelled and finished runs, the tornado and the
// stored result.
#include <cmath>
#include <cstring>
#include <numeric>

#include "engine/uCalcCopy.h"
#include "engine_fixture.h"
#include "risk/uRisk.h"
#include "../shared/param_bits.h"

namespace ravo::test {
namespace {

TRiskFactorChoice Triangular(TRiskFactor f, double min, double mode, double max) {
  return {f, rdTriangular, min, mode, max, 0};
}

double Mean(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0) / double(v.size()); }
double Sd(const std::vector<double>& v) {
  const double m = Mean(v);
  double s = 0;
  for (double x : v) s += (x - m) * (x - m);
  return std::sqrt(s / double(v.size() - 1));
}

TEST(RiskSampling, QuantileFunctionsAtKnownPoints) {
  EXPECT_NEAR(NormalQuantile(0.975), 1.959963984540054, 1e-12);
  EXPECT_NEAR(NormalQuantile(0.1), -1.2815515655446004, 1e-12);
  EXPECT_NEAR(NormalQuantile(1e-6), -4.753424308822899, 1e-9);
  EXPECT_EQ(NormalQuantile(0.5), 0.0);
  EXPECT_NEAR(NormalCdf(1.959963984540054), 0.975, 1e-15);
  // Triangular −20 %, 0, +10 %: F(0) = 2/3; below it a + √(u(b−a)(c−a)).
  const TRiskFactorChoice t = Triangular(rfInvestment, -0.2, 0, 0.1);
  EXPECT_NEAR(RiskQuantile(t, 0.5), -0.2 + std::sqrt(0.5 * 0.3 * 0.2), 1e-15);
  EXPECT_NEAR(RiskQuantile(t, 0.9), 0.1 - std::sqrt(0.1 * 0.3 * 0.1), 1e-15);
  EXPECT_NEAR(RiskQuantile(t, 2.0 / 3), 0.0, 1e-15);
  EXPECT_EQ(RiskQuantile({rfOutput, rdUniform, -0.2, 0, 0.2, 0}, 0.1), -0.2 + 0.1 * 0.4);
  EXPECT_EQ(RiskQuantile(Triangular(rfOutput, 0.05, 0.05, 0.05), 0.3), 0.05);
}

TEST(RiskSampling, SampleMomentsMatchTheDistributions) {
  struct TCase {
    TRiskFactorChoice Choice;
    double Mean, Sd;
  } cases[] = {
      // (a + b + c)/3 and √((a²+b²+c²−ab−ac−bc)/18)
      {Triangular(rfInvestment, -0.1, 0.05, 0.3), 0.25 / 3,
       std::sqrt((0.01 + 0.0025 + 0.09 + 0.005 + 0.03 - 0.015) / 18)},
      {{rfOutput, rdUniform, -0.2, 0, 0.1, 0}, -0.05, 0.3 / std::sqrt(12.0)},
      {{rfTariff, rdNormal, 0, 0, 0, 0.08}, 0, 0.08},
  };
  for (const TCase& c : cases) {
    TRiskSetup setup;
    setup.Factors = {c.Choice};
    setup.Runs = 20000;
    setup.Seed = 7;
    const std::vector<double> x = RiskSamples(setup);
    ASSERT_EQ(x.size(), 20000u);
    SCOPED_TRACE(RiskDistributionName(c.Choice.Distribution));
    // A Latin hypercube pins the moments far tighter than plain sampling.
    EXPECT_NEAR(Mean(x), c.Mean, 1e-4);
    EXPECT_NEAR(Sd(x), c.Sd, c.Sd * 2e-3);
  }
}

TEST(RiskSampling, EveryStratumHoldsOneSampleAndTheSeedFixesThem) {
  TRiskSetup setup;
  setup.Factors = {{rfOutput, rdUniform, 0, 0, 1, 0}, {rfTariff, rdUniform, 0, 0, 1, 0}};
  setup.Runs = 1000;
  setup.Seed = 42;
  const std::vector<double> x = RiskSamples(setup);
  for (size_t f = 0; f < 2; ++f) {
    std::vector<int> hits(1000, 0);
    for (size_t r = 0; r < 1000; ++r) ++hits[static_cast<size_t>(std::floor(x[r * 2 + f] * 1000))];
    EXPECT_EQ(std::count(hits.begin(), hits.end(), 1), 1000) << "factor " << f;
  }
  EXPECT_EQ(RiskSamples(setup), x);
  setup.Seed = 43;
  EXPECT_NE(RiskSamples(setup), x);
}

TEST(RiskSampling, OutputAndTariffCorrelateAsAsked) {
  for (double rho : {0.0, 0.8, -0.5}) {
    TRiskSetup setup;
    setup.Factors = {{rfOutput, rdNormal, 0, 0, 0, 0.1}, {rfInvestment, rdNormal, 0, 0, 0, 0.1},
                     {rfTariff, rdNormal, 0, 0, 0, 0.1}};
    setup.Runs = 20000;
    setup.OutputTariffCorrelation = rho;
    const std::vector<double> x = RiskSamples(setup);
    std::vector<double> a, b, c;
    for (size_t r = 0; r < 20000; ++r) {
      a.push_back(x[r * 3]);
      b.push_back(x[r * 3 + 1]);
      c.push_back(x[r * 3 + 2]);
    }
    auto corr = [](const std::vector<double>& u, const std::vector<double>& v) {
      const double mu = Mean(u), mv = Mean(v);
      double s = 0;
      for (size_t i = 0; i < u.size(); ++i) s += (u[i] - mu) * (v[i] - mv);
      return s / double(u.size() - 1) / Sd(u) / Sd(v);
    };
    SCOPED_TRACE(rho);
    EXPECT_NEAR(corr(a, c), rho, 0.02);
    EXPECT_NEAR(corr(a, b), 0, 0.02);  // the investment stays independent
    EXPECT_NEAR(Sd(c), 0.1, 0.002);    // the tariff keeps its distribution
  }
}

TEST(RiskSampling, RefusesWhatCannotRun) {
  struct TCase {
    const char* What;
    std::function<void(TRiskSetup&)> Change;
  } cases[] = {
      {"no runs", [](TRiskSetup& s) { s.Runs = 0; }},
      {"too many runs", [](TRiskSetup& s) { s.Runs = kRiskMaxRuns + 1; }},
      {"no factor", [](TRiskSetup& s) { s.Factors.clear(); }},
      {"mode below min", [](TRiskSetup& s) { s.Factors[0] = Triangular(rfInvestment, -0.1, -0.2, 0.1); }},
      {"below -99 %", [](TRiskSetup& s) { s.Factors[0] = Triangular(rfInvestment, -1.0, 0, 0.1); }},
      {"NaN", [](TRiskSetup& s) { s.Factors[0].Max = std::nan(""); }},
      {"twice", [](TRiskSetup& s) { s.Factors.push_back(s.Factors[0]); }},
      {"negative sd", [](TRiskSetup& s) { s.Factors[0] = {rfOutput, rdNormal, 0, 0, 0, -0.1}; }},
      {"correlation 1", [](TRiskSetup& s) { s.OutputTariffCorrelation = 1; }},
      {"uniform reversed", [](TRiskSetup& s) { s.Factors[0] = {rfOutput, rdUniform, 0.1, 0, -0.1, 0}; }},
  };
  TRiskSetup ok;
  ok.Factors = {Triangular(rfInvestment, -0.1, 0, 0.1)};
  EXPECT_EQ(RiskSetupRefusal(ok), "");
  for (const TCase& c : cases) {
    TRiskSetup s = ok;
    c.Change(s);
    EXPECT_NE(RiskSetupRefusal(s), "") << c.What;
  }
}

TEST(RiskSampling, PercentilesInterpolateBetweenNeighbours) {
  const std::vector<double> v = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  EXPECT_DOUBLE_EQ(RiskPercentile(v, 0.1), 2);
  EXPECT_DOUBLE_EQ(RiskPercentile(v, 0.5), 6);
  EXPECT_DOUBLE_EQ(RiskPercentile({0, 10}, 0.25), 2.5);
  EXPECT_EQ(RiskPercentile({}, 0.5), 0);
}

// ---------------------------------------------------------------- runs

class RiskRun : public ::testing::Test {
protected:
  TEngineProject E;
  TRiskSetup Setup() const {
    TRiskSetup s;
    s.Factors = {Triangular(rfInvestment, -0.1, 0, 0.15), {rfOutput, rdNormal, 0, 0, 0, 0.08},
                 {rfTariff, rdUniform, -0.1, 0, 0.05, 0}, Triangular(rfOperatingCost, -0.1, 0, 0.2),
                 Triangular(rfLoanRate, -0.2, 0, 0.2)};
    s.Runs = 300;
    s.Seed = 2026;
    s.OutputTariffCorrelation = 0.5;
    return s;
  }
};

TEST_F(RiskRun, SameSeedSameFiguresOnOneAndTwoThreads) {
  TRiskSetup s = Setup();
  s.Threads = 1;
  const TRiskResult one = RunRiskAnalysis(*E.Project, s);
  s.Threads = 2;
  const TRiskResult two = RunRiskAnalysis(*E.Project, s);
  ASSERT_EQ(one.Status, rrDone) << one.Message;
  ASSERT_EQ(two.Status, rrDone);
  ASSERT_EQ(one.Values.size(), 300u * kRiskIndicatorCount);
  EXPECT_TRUE(SameBits(one.Values, two.Values));
  for (int i = 0; i < kRiskIndicatorCount; ++i) {
    EXPECT_EQ(one.Indicators[i].Mean, two.Indicators[i].Mean);
    EXPECT_EQ(one.Indicators[i].P90, two.Indicators[i].P90);
  }
  // The runs spread: the project IRR moves, and a different seed moves it differently.
  const TRiskStatistics& irr = one.Of(riProjectIrr);
  EXPECT_EQ(irr.Defined, 300);
  EXPECT_GT(irr.StdDev, 0.001);
  EXPECT_LT(irr.P10, irr.P50);
  EXPECT_LT(irr.P50, irr.P90);
  s.Seed = 2027;
  EXPECT_NE(RunRiskAnalysis(*E.Project, s).Of(riProjectIrr).Mean, irr.Mean);
}

TEST_F(RiskRun, ZeroSpreadGivesTheBaseCaseInEveryRun) {
  ASSERT_TRUE(E.Project->CalcManager()->CalcAll(false));
  TRiskSetup s = Setup();
  for (TRiskFactorChoice& f : s.Factors) f = Triangular(f.Factor, 0, 0, 0);
  s.Factors[1] = {rfOutput, rdNormal, 0, 0, 0, 0};
  s.Runs = 40;
  const TRiskResult r = RunRiskAnalysis(*E.Project, s);
  ASSERT_EQ(r.Status, rrDone) << r.Message;
  for (int i = 0; i < kRiskIndicatorCount; ++i) {
    const TRiskStatistics& st = r.Indicators[i];
    const double calculated = static_cast<double>(E.V(RiskIndicatorInfo(TRiskIndicator(i)).Param));
    SCOPED_TRACE(RiskIndicatorInfo(TRiskIndicator(i)).Param);
    ASSERT_TRUE(st.BaseDefined);
    EXPECT_EQ(st.Base, calculated);
    for (int run = 0; run < 40; ++run) EXPECT_EQ(r.Values[size_t(run) * kRiskIndicatorCount + size_t(i)], calculated);
    EXPECT_EQ(st.StdDev, 0);
    EXPECT_EQ(st.P10, calculated);
    EXPECT_EQ(st.P90, calculated);
  }
  // The default project meets its benchmarks: every run reaches them.
  EXPECT_EQ(r.Of(riProjectIrr).BenchmarkProbability, 1.0);
  EXPECT_FALSE(r.Of(riLcoe).BenchmarkProbability.has_value());
}

TEST_F(RiskRun, IndicatorsThatDoNotExistAreCountedNotDropped) {
  // Operating costs ten times as high leave the after-tax flows negative
  // in every year: no IRR, an NPV far below 0.
  TRiskSetup s;
  s.Factors = {{rfOperatingCost, rdUniform, 9, 0, 10, 0}};
  s.Runs = 20;
  const TRiskResult r = RunRiskAnalysis(*E.Project, s);
  ASSERT_EQ(r.Status, rrDone) << r.Message;
  EXPECT_EQ(r.Stopped, 0);
  const TRiskStatistics& irr = r.Of(riProjectIrr);
  EXPECT_EQ(irr.Defined, 0);
  EXPECT_EQ(irr.NotDefined, 20);
  EXPECT_EQ(irr.NotDefinedShare, 1.0);
  EXPECT_EQ(irr.BenchmarkProbability, 0.0);
  EXPECT_TRUE(irr.BaseDefined);  // the base case has its IRR
  const TRiskStatistics& npv = r.Of(riNpv);
  EXPECT_EQ(npv.Defined, 20);
  EXPECT_LT(npv.P90, 0);
  EXPECT_EQ(npv.BenchmarkProbability, 0.0);
}

TEST_F(RiskRun, InputsUntouchedAfterFinishedAndCancelledRuns) {
  const std::vector<double> before = AllValues(*E.PM);
  TRiskSetup s = Setup();
  s.Threads = 2;
  ASSERT_EQ(RunRiskAnalysis(*E.Project, s).Status, rrDone);
  EXPECT_TRUE(SameBits(AllValues(*E.PM), before));

  struct TCancelAtOnce : IRiskProgress {
    int Calls = 0;
    int LastDone = -1;
    void Progress(int done, int) override {
      ++Calls;
      LastDone = done;
    }
    bool Cancelled() override { return true; }
  } cancel;
  s.Runs = kRiskMaxRuns;
  const TRiskResult r = RunRiskAnalysis(*E.Project, s, &cancel);
  EXPECT_EQ(r.Status, rrCancelled);
  EXPECT_GE(cancel.Calls, 1);
  EXPECT_LT(cancel.LastDone, kRiskMaxRuns);
  EXPECT_TRUE(r.Values.empty());
  EXPECT_TRUE(SameBits(AllValues(*E.PM), before));
}

TEST_F(RiskRun, OperatingCostFactorScalesEveryOperatingCost) {
  ASSERT_TRUE(E.Project->CalcManager()->CalcAll(false));
  const std::vector<Extended> base = E.Years("经营成本");
  TCalcCopy copy(*E.PM, E.Project->ProjectSort(), E.Project->ProjectType());
  for (const std::string& name : RiskFactorParameterNames(*E.Project, rfOperatingCost)) {
    TParameter& p = copy.Params().Param(name);
    p.MultiplyBy(1.1);
  }
  ASSERT_TRUE(copy.Calculate());
  const TParameter& cost = copy.Params().Param("经营成本");
  double operating = 0;
  for (size_t i = 0; i < base.size(); ++i) {
    EXPECT_NEAR(static_cast<double>(cost.GetParamValues(int(i))), 1.1 * base[i], 1e-9 * (1 + std::fabs(base[i])));
    operating += base[i];
  }
  EXPECT_GT(operating, 0);
  // The copy is the copy's: the project's operating cost did not move.
  EXPECT_EQ(E.Years("经营成本"), base);
}

// A market-priced wind farm (half its output at a mechanism price of 0.35
// for ten years, the rest and every later year at the market price of 0.5)
// with a curtailment rate per year: 20 % in the first four years, 80 % in
// the fifth, 10 % afterwards.
void MarketPricedAndCurtailed(TEngineProject& e) {
  e.Set("电价输入方式", 3);
  e.Set("机制电价计算方式", 0);
  e.Set("机制电量比例各年相同", 0.5);
  e.Set("机制电价（含增值税）", 0.35);
  e.Set("机制电价执行年限", 10);
  e.Set("市场电价各年是否相同", 0);
  e.Set("市场电价各年相同（含增值税）", 0.5);
  e.Set("发电折减计算方式", 1);
  e.Set("限电率各年是否相同", 1);
  e.SetYears("限电率各年不同", {0.2, 0.2, 0.2, 0.2, 0.8}, 0.1);
}

// Every run with the same change of the curtailment rate and the tariff is
// the project with those inputs changed by hand: the tariff factor of a
// market-priced project moves the market price only (the mechanism price is
// fixed by its auction), the curtailment rate stops at 100 %.
TEST_F(RiskRun, CurtailmentAndTheMarketPriceMoveAsByHand) {
  MarketPricedAndCurtailed(E);
  ASSERT_TRUE(RiskFactorApplies(*E.Project, rfCurtailment));
  const auto irrOfRuns = [&](double curtailment, double tariff) {
    TRiskSetup s;
    s.Factors = {Triangular(rfCurtailment, curtailment, curtailment, curtailment),
                 Triangular(rfTariff, tariff, tariff, tariff)};
    s.Runs = 4;
    const TRiskResult r = RunRiskAnalysis(*E.Project, s);
    EXPECT_EQ(r.Status, rrDone) << r.Message;
    std::vector<double> irr;
    for (int run = 0; run < r.Runs; ++run) irr.push_back(r.Values[size_t(run) * kRiskIndicatorCount]);
    return irr;
  };
  const auto byHand = [&](std::initializer_list<Extended> rates, Extended rest, Extended marketPrice) {
    TEngineProject hand;
    MarketPricedAndCurtailed(hand);
    hand.SetYears("限电率各年不同", rates, rest);
    hand.Set("市场电价各年相同（含增值税）", marketPrice);
    EXPECT_TRUE(hand.Project->CalcManager()->CalcAll(false)) << hand.Sink.Last();
    return static_cast<double>(hand.V("所得税后项目投资财务内部收益率"));
  };
  // No spread: the base case.
  ASSERT_TRUE(E.Project->CalcManager()->CalcAll(false));
  const double base = static_cast<double>(E.V("所得税后项目投资财务内部收益率"));
  ASSERT_GT(base, 0.01);
  EXPECT_EQ(irrOfRuns(0, 0), std::vector<double>(4, base));
  // Curtailment +50 %: 30 %, 100 % (not 120 %), 15 %; the market price +10 %: 0.55.
  const double shifted = byHand({0.3, 0.3, 0.3, 0.3, 1.0}, 0.15, 0.55);
  for (double irr : irrOfRuns(0.5, 0.1)) EXPECT_NEAR(irr, shifted, 1e-12);
  EXPECT_EQ(E.V("机制电价（含增值税）"), Extended(0.35));
  // Each moves the return the way an engineer expects.
  EXPECT_LT(irrOfRuns(0.5, 0)[0], base);
  EXPECT_GT(irrOfRuns(0, 0.1)[0], base);
}

// A project whose output deductions are typed coefficients has no
// curtailment rate to vary: the factor is refused, the others run.
TEST_F(RiskRun, CurtailmentIsAFactorOnlyWhereTheRateIsUsed) {
  EXPECT_FALSE(RiskFactorApplies(*E.Project, rfCurtailment));
  EXPECT_TRUE(RiskFactorParameterNames(*E.Project, rfCurtailment).empty());
  TRiskSetup s;
  s.Factors = {Triangular(rfCurtailment, -0.1, 0, 0.1)};
  s.Runs = 4;
  const TRiskResult r = RunRiskAnalysis(*E.Project, s);
  EXPECT_EQ(r.Status, rrFailed);
  EXPECT_EQ(r.Message, "本项目的发电量折减不按限电率计算，不能以“限电率”为风险因素！");
  // A fixed tariff: the tariff factor is the entered tariff, not a market price.
  const auto names = RiskFactorParameterNames(*E.Project, rfTariff);
  EXPECT_NE(std::find(names.begin(), names.end(), "电价各年相同输入值"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "市场电价各年相同（含增值税）"), names.end());
  EXPECT_EQ(RiskFactorByName("市场电价"), rfTariff);
  EXPECT_EQ(RiskFactorByName("限电率"), rfCurtailment);
}

TEST_F(RiskRun, TornadoSortsBySwingAroundTheBase) {
  const TTornadoResult t = RunTornado(*E.Project, Setup(), riProjectIrr, false, 0.1);
  ASSERT_EQ(t.Status, rrDone) << t.Message;
  ASSERT_TRUE(t.Base.has_value());
  ASSERT_EQ(t.Bars.size(), 5u);
  for (size_t i = 0; i < t.Bars.size(); ++i) {
    const TTornadoBar& b = t.Bars[i];
    EXPECT_EQ(b.LowChange, -0.1);
    EXPECT_EQ(b.HighChange, 0.1);
    ASSERT_TRUE(b.Low && b.High);
    EXPECT_DOUBLE_EQ(b.Swing, std::fabs(*b.High - *b.Low));
    if (i > 0) {
      EXPECT_GE(t.Bars[i - 1].Swing, b.Swing);
    }
    // Every factor moves the IRR, and the two ends lie on either side of the base.
    EXPECT_LT(std::min(*b.Low, *b.High), *t.Base);
    EXPECT_GT(std::max(*b.Low, *b.High), *t.Base);
    // More investment or cost lowers the IRR; more output or tariff raises
    // it.  (A higher loan rate raises the after-tax project IRR a little:
    // capitalised construction interest depreciates and lowers the tax.)
    if (b.Factor != rfLoanRate) {
      const bool raises = b.Factor == rfOutput || b.Factor == rfTariff;
      EXPECT_EQ(*b.High > *b.Low, raises) << RiskFactorName(b.Factor);
    }
  }
  // From the distributions: P10 and P90 of each.
  const TTornadoResult d = RunTornado(*E.Project, Setup(), riNpv, true);
  ASSERT_EQ(d.Status, rrDone);
  for (const TTornadoBar& b : d.Bars) {
    if (b.Factor != rfTariff) continue;
    EXPECT_NEAR(b.LowChange, -0.1 + 0.1 * 0.15, 1e-15);
    EXPECT_NEAR(b.HighChange, -0.1 + 0.9 * 0.15, 1e-15);
  }
}

TEST_F(RiskRun, StoredResultComesBackAndReplacesTheLastOne) {
  EXPECT_FALSE(LoadRiskResult(*E.Project).has_value());
  TRiskSetup s = Setup();
  s.Runs = 100;
  const TRiskResult first = RunRiskAnalysis(*E.Project, s);
  ASSERT_EQ(first.Status, rrDone);
  StoreRiskResult(*E.Project, first);
  s.Runs = 120;
  s.Seed = 5;
  s.Factors.resize(2);
  const TRiskResult r = RunRiskAnalysis(*E.Project, s);
  StoreRiskResult(*E.Project, r);
  const std::optional<TRiskResult> back = LoadRiskResult(*E.Project);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->Runs, 120);
  EXPECT_EQ(back->Setup.Seed, 5u);
  EXPECT_EQ(back->Setup.OutputTariffCorrelation, 0.5);
  ASSERT_EQ(back->Setup.Factors.size(), 2u);
  EXPECT_EQ(back->Setup.Factors[1].Factor, rfOutput);
  EXPECT_EQ(back->Setup.Factors[1].Distribution, rdNormal);
  EXPECT_EQ(back->Setup.Factors[1].StdDev, 0.08);
  for (int i = 0; i < kRiskIndicatorCount; ++i) {
    const TRiskStatistics &a = r.Indicators[i], &b = back->Indicators[i];
    EXPECT_EQ(a.Mean, b.Mean);
    EXPECT_EQ(a.StdDev, b.StdDev);
    EXPECT_EQ(a.P10, b.P10);
    EXPECT_EQ(a.P90, b.P90);
    EXPECT_EQ(a.Base, b.Base);
    EXPECT_EQ(a.Defined, b.Defined);
    EXPECT_EQ(a.BenchmarkProbability, b.BenchmarkProbability);
    ASSERT_EQ(b.Sorted.size(), 101u);
    EXPECT_EQ(b.Sorted.front(), a.Sorted.front());
    EXPECT_EQ(b.Sorted.back(), a.Sorted.back());
  }
  // One row set only: the first run's figures are gone.
  TStatement count(E.Project->Connection(), "select count(*) from RiskResult where Name='运行次数'");
  ASSERT_TRUE(count.Step());
  EXPECT_EQ(count.GetDouble(0), 1);
}

TEST_F(RiskRun, StoredTornadoComesBackAndReplacesTheLastOne) {
  EXPECT_FALSE(LoadTornadoResult(*E.Project).has_value());
  StoreTornadoResult(*E.Project, RunTornado(*E.Project, Setup(), riProjectIrr, false, 0.1));
  // The second replaces the first; a bar without its high end keeps it missing.
  TTornadoResult t = RunTornado(*E.Project, Setup(), riNpv, true);
  ASSERT_EQ(t.Status, rrDone);
  t.Bars[1].High.reset();
  StoreTornadoResult(*E.Project, t);
  const std::string file = E.File;
  E.Projects.CloseProject(E.Project);
  TProject* again = E.Projects.OpenProject(file, nullptr);
  ASSERT_NE(again, nullptr);
  const std::optional<TTornadoResult> back = LoadTornadoResult(*again);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->Status, rrDone);
  EXPECT_EQ(back->Indicator, riNpv);
  EXPECT_EQ(back->Base, t.Base);
  ASSERT_EQ(back->Bars.size(), t.Bars.size());
  for (size_t i = 0; i < t.Bars.size(); ++i) {
    const TTornadoBar &a = t.Bars[i], &b = back->Bars[i];
    EXPECT_EQ(a.Factor, b.Factor);
    EXPECT_EQ(a.LowChange, b.LowChange);
    EXPECT_EQ(a.HighChange, b.HighChange);
    EXPECT_EQ(a.Low, b.Low);
    EXPECT_EQ(a.High, b.High);
    EXPECT_EQ(a.Swing, b.Swing);
  }
  EXPECT_FALSE(back->Bars[1].High.has_value());
}

}  // namespace
}  // namespace ravo::test
