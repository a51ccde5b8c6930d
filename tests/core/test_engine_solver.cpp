// The tariff solved from a target rate of return: the candidates the search
// walks through, the tariff it ends on, its failures, and a calculation run
// that solves the tariff anew whenever the project changed.  Projects are
// the template's 50 MW wind farm or PV plant (2 + 20 years) unless a test
// changes them; the target rates are taken from a run with an entered
// tariff, so the tariff the solve must find is known.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/irr.h"
#include "engine_fixture.h"

namespace ravo::test {
namespace {

/// One kind of solve, with the rows it works on.
struct TKind {
  const char* Label;
  int Method;
  const char* Tariff;   // candidate / solved tariff
  const char* Target;   // target rate
  const char* NpvName;  // NPV result of the passes
  const char* Flow;     // the cash flow discounted
  const char* Irr;      // the indicator a run computes from that flow
  const char* Message;
};

const TKind kInvest{"project investment",
                    1,
                    "项目投资财务内部收益率试算电价",
                    "试算电价项目投资财务内部收益率",
                    "项目投资财务净现值累计",
                    "所得税后净现金流量",
                    "所得税后项目投资财务内部收益率",
                    "项目投资财务内部收益率试算电价失败！"};
const TKind kCapital{"equity",
                     2,
                     "资本金财务内部收益率试算电价",
                     "试算电价资本金财务内部收益率",
                     "资本金财务净现值累计",
                     "资本金净现金流量",
                     "项目资本金财务内部收益率",
                     "资本金财务内部收益率试算电价失败！"};

const char* TypeLabel(TProjectType type) { return type == ptPv ? "pv" : "wind"; }

/// Records every pass of the solver.
struct TPassLog {
  std::vector<TTariffPass> Passes;
  explicit TPassLog(TEngineProject& e) {
    e.FM->OnTariffPass = [this](const TTariffPass& p) { Passes.push_back(p); };
  }
  /// The tariffs whose NPV decided the next step (passes without a loan).
  std::vector<double> Candidates() const {
    std::vector<double> r;
    for (const auto& p : Passes)
      if (!p.LoanTaken) r.push_back(static_cast<double>(p.Tariff));
    return r;
  }
  int Loans() const {
    int k = 0;
    for (const auto& p : Passes) k += p.LoanTaken;
    return k;
  }
};

std::vector<double> Flow(const TEngineProject& e, const char* name) {
  std::vector<double> r;
  for (Extended v : e.Years(name)) r.push_back(static_cast<double>(v));
  return r;
}

/// Σ CF[i] · (1 + rate)^-(i+1).
double Npv(const std::vector<double>& flow, double rate) {
  double s = 0;
  for (size_t i = 0; i < flow.size(); ++i) s += flow[i] * std::pow(1 + rate, -static_cast<double>(i + 1));
  return s;
}

/// Enters one tariff for every year (the template's wind or PV defaults
/// otherwise: centralised PV, no two-stage tariff).
void EnterTariff(TEngineProject& e, double tariff) {
  e.Set("电价输入方式", 0);
  e.Set("两阶段电价", 0);
  e.Set("电价各年是否相同", 0);
  e.Set("电价各年相同输入值", tariff);
}

/// The rate of return of `kind`'s cash flow at an entered tariff, from a
/// complete run: the target at which the solve has to find that tariff.
double RateAt(TEngineProject& e, const TKind& kind, double tariff) {
  EnterTariff(e, tariff);
  if (!e.Project->CalcManager()->CalcAll(false)) throw std::runtime_error("reference run failed: " + e.Sink.Last());
  return static_cast<double>(e.V(kind.Irr));
}

/// Asks for the tariff solved for `kind` from `start`, at `target`.
void AskForSolve(TEngineProject& e, const TKind& kind, double target, double start) {
  e.Set("电价输入方式", kind.Method);
  e.Set(kind.Target, target);
  e.Set(kind.Tariff, start);
}

/// Each candidate follows from those before: up by 0.4 from the start while
/// every tariff so far was too low, halved while every one was too high;
/// once one of each is known, strictly between the highest tariff found too
/// low and the lowest found too high.
void ExpectSearchSteps(const TPassLog& log, double start) {
  double low = 0, high = 0, p = start;
  bool anyLow = false, anyHigh = false;
  int step = 0;
  for (const auto& pass : log.Passes) {
    SCOPED_TRACE("pass " + std::to_string(pass.Pass));
    const double tariff = static_cast<double>(pass.Tariff);
    if (anyLow && anyHigh) {
      EXPECT_GT(tariff, low);
      EXPECT_LT(tariff, high);
    } else {
      ASSERT_NEAR(p, tariff, 1e-15);
    }
    if (pass.LoanTaken) continue;
    ++step;
    const double r = static_cast<double>(RoundTo(pass.Npv, -2));
    if (r == 0) break;
    if (r < 0) {
      low = tariff;
      anyLow = true;
      p = tariff + 0.4;
    } else {
      high = tariff;
      anyHigh = true;
      p = tariff / 2;
    }
  }
  EXPECT_GT(step, 0);
}

// ---------------------------------------------------------------------------
// The search

TEST(SolverSearch, StepsUpFromTheStartThenClosesTheBracket) {
  struct TCase {
    TProjectType Type;
    const TKind* Kind;
    double Needed;  // the tariff whose rate of return is the target
    double Start;
    std::vector<double> First;  // the candidates up to the bracket, exactly
  };
  const TCase cases[] = {
      // From 0 to a project that needs 0.55: 0.8 is the first too high.
      {ptWindPower, &kInvest, 0.55, 0, {0, 0.4, 0.8}},
      {ptWindPower, &kCapital, 0.55, 0, {0, 0.4, 0.8}},
      // The template's PV plant needs more.
      {ptPv, &kCapital, 1.1, 0, {0, 0.4, 0.8, 1.2}},
      // A start that is too high is halved towards 0 until a tariff is too
      // low, then the bracket is closed.
      {ptWindPower, &kInvest, 0.3, 1.0, {1.0, 0.5, 0.25}},
      {ptPv, &kInvest, 0.7, 1.0, {1.0, 0.5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(TypeLabel(c.Type)) + ", " + c.Kind->Label + ", needs " + std::to_string(c.Needed));
    TEngineProject e(psSole, c.Type);
    const double target = RateAt(e, *c.Kind, c.Needed);
    AskForSolve(e, *c.Kind, target, c.Start);
    TPassLog log(e);
    ASSERT_TRUE(e.Project->CalcManager()->CalcAll(false)) << e.Sink.Last();
    const std::vector<double> got = log.Candidates();
    ASSERT_GE(got.size(), c.First.size());
    for (size_t i = 0; i < c.First.size(); ++i) EXPECT_NEAR(c.First[i], got[i], 1e-15) << "candidate " << i;
    ExpectSearchSteps(log, c.Start);
    // The search ends on a tariff whose NPV at the target is 0.00.
    EXPECT_EQ(0, RoundTo(log.Passes.back().Npv, -2));
    EXPECT_FALSE(log.Passes.back().LoanTaken);
    EXPECT_NEAR(c.Needed, static_cast<double>(e.V(c.Kind->Tariff)), 1e-5);
    EXPECT_EQ(e.V(c.Kind->Tariff), log.Passes.back().Tariff);
  }
}

// Low tariffs leave the financial plan in deficit: the passes take out
// short-term loans, repeat with the same tariff, and the loans that remain
// are those of the solved tariff.
TEST(SolverSearch, CandidatesInDeficitBorrowAndTheLoansBelongToTheSolvedTariff) {
  TEngineProject e;
  const double target = RateAt(e, kInvest, 0.3);
  const std::vector<Extended> referenceLoans = e.Years("短期借款");
  ASSERT_GT(*std::max_element(referenceLoans.begin(), referenceLoans.end()), 0) << "0.3 元/kWh should need loans";
  AskForSolve(e, kInvest, target, 0);
  TPassLog log(e);
  ASSERT_TRUE(e.Project->CalcManager()->CalcAll(false)) << e.Sink.Last();
  EXPECT_GT(log.Loans(), 0);
  // A pass that borrowed is followed by one with the same tariff.
  for (size_t i = 0; i + 1 < log.Passes.size(); ++i)
    if (log.Passes[i].LoanTaken) {
      EXPECT_EQ(log.Passes[i].Tariff, log.Passes[i + 1].Tariff);
    }
  ExpectSearchSteps(log, 0);
  EXPECT_NEAR(0.3, static_cast<double>(e.V(kInvest.Tariff)), 1e-5);
  const std::vector<Extended> loans = e.Years("短期借款");
  for (size_t i = 0; i < loans.size(); ++i)
    EXPECT_NEAR(static_cast<double>(referenceLoans[i]), static_cast<double>(loans[i]), 1e-3) << "year " << i;
  for (Extended v : e.Years("累计盈余资金")) EXPECT_GE(RoundTo(v, -4), 0);
}

// With subsidies large enough the NPV stays positive whatever the tariff:
// the search halves the tariff until it is 0.00 and then gives up.  The run
// stops; the years get the last candidate.
TEST(SolverSearch, FailsWhenTheNpvStaysPositiveAtATariffOfZero) {
  struct TCase {
    TProjectType Type;
    const TKind* Kind;
    double Start;
    std::vector<double> Candidates;
  };
  const std::vector<double> fromPoint6 = {0.6, 0.3, 0.15, 0.075, 0.0375, 0.01875, 0.009375, 0.0046875};
  const TCase cases[] = {
      {ptWindPower, &kInvest, 0.6, fromPoint6},
      {ptPv, &kCapital, 0.6, fromPoint6},
      {ptWindPower, &kCapital, 0, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(TypeLabel(c.Type)) + ", " + c.Kind->Label + ", from " + std::to_string(c.Start));
    TEngineProject e(psSole, c.Type);
    e.SetYears("补贴收入（万元）", {0, 0}, 100000);
    AskForSolve(e, *c.Kind, 0.08, c.Start);
    TPassLog log(e);
    EXPECT_FALSE(e.Project->CalcManager()->CalcAll(false));
    ASSERT_EQ(1u, e.Sink.Messages.size());
    EXPECT_EQ(c.Kind->Message, e.Sink.Messages[0]);
    EXPECT_TRUE(e.P(c.Kind->Tariff).IsStopCalc());
    const std::vector<double> got = log.Candidates();
    ASSERT_EQ(c.Candidates.size(), got.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(c.Candidates[i], got[i], 1e-15) << "candidate " << i;
    for (const auto& pass : log.Passes) EXPECT_GT(RoundTo(pass.Npv, -2), 0);
    for (Extended v : e.Years("电价（含增值税）")) EXPECT_NEAR(c.Candidates.back(), static_cast<double>(v), 1e-15);
  }
}

// Each pass re-runs the registry from the revenue to the last cash flow,
// in the registry's order, so that a routine registered there is part of
// the passes without a second list; the rows the pass computes itself are
// left out.
TEST(SolverSearch, EachPassReRunsTheRegistryFromTheRevenueToTheCashFlows) {
  for (TProjectSort sort : {psSole, psJoint}) {
    TEngineProject e(sort, ptWindPower);
    const auto routines = e.FM->TariffPassRoutines();
    std::vector<std::string> pass;
    for (const auto& r : routines) pass.push_back(r.Name);
    std::vector<std::string> registry;  // the registered rows of the range, in order
    bool inside = false;
    for (const auto& item : e.FM->Items()) {
      if (inside) registry.push_back(item->FName);
      if (item->FName == "销售收入") inside = true;
      if (item->FName == "资本金净现金流量") break;
    }
    const std::vector<std::string> computedByThePass = {"短期借款", "短期借款期初借款余额", "财务费用", "总成本费用"};
    std::vector<std::string> expected;
    for (const std::string& name : registry)
      if (std::find(computedByThePass.begin(), computedByThePass.end(), name) == computedByThePass.end())
        expected.push_back(name);
    EXPECT_EQ(expected, pass);
    // Both flows a solve is made on are in it, and the revenue is not.
    EXPECT_EQ("增值税", pass.front());
    EXPECT_NE(std::find(pass.begin(), pass.end(), "所得税后净现金流量"), pass.end());
    EXPECT_EQ("资本金净现金流量", pass.back());
    EXPECT_EQ(std::find(pass.begin(), pass.end(), "销售收入"), pass.end());
  }
}

// ---------------------------------------------------------------------------
// The solved tariff

// A complete run with a solved tariff: every year carries it, the flow it
// was solved on has an NPV of 0.00 at the target, and the rate of return
// the run computes from that flow is the target, as closely as an NPV
// tolerance of 0.005 万元 allows.
TEST(SolverResult, TheRateOfReturnOfTheSolvedTariffIsTheTarget) {
  for (TProjectType type : {ptWindPower, ptPv})
    for (const TKind* kind : {&kInvest, &kCapital}) {
      std::vector<Extended> tariffs;
      for (double target : {0.06, 0.1}) {
        SCOPED_TRACE(std::string(TypeLabel(type)) + ", " + kind->Label + ", target " + std::to_string(target));
        TEngineProject e(psSole, type);
        AskForSolve(e, *kind, target, 0.6);
        e.SetYears("两阶段各年电价", {}, 0.7);  // left from an entered two-stage tariff
        ASSERT_TRUE(e.Project->CalcManager()->CalcAll(false)) << e.Sink.Last();
        const Extended tariff = e.V(kind->Tariff);
        if (type == ptWindPower) {
          for (Extended v : e.Years("两阶段各年电价")) EXPECT_EQ(0, v);
        }
        for (Extended v : e.Years("电价（含增值税）")) EXPECT_EQ(tariff, v);
        for (Extended v : e.Years("电价（不含增值税）")) EXPECT_EQ(tariff / (1 + e.V("增值税率")), v);
        EXPECT_EQ(0, RoundTo(e.V(kind->NpvName), -2));

        const std::vector<double> flow = Flow(e, kind->Flow);
        const double npv = Npv(flow, target);
        EXPECT_LE(std::fabs(npv), 0.005 + 1e-9);
        const double h = 1e-6;
        const double slope = (Npv(flow, target + h) - Npv(flow, target - h)) / (2 * h);
        ASSERT_NE(0, slope);
        const double irr = static_cast<double>(e.V(kind->Irr));
        EXPECT_NEAR(target, irr, 0.005 / std::fabs(slope) + 1e-12);
        const TIrrResult again = SolveIrr(0.08, std::span<const double>(flow));
        ASSERT_TRUE(again.Ok());
        EXPECT_NEAR(irr, static_cast<double>(again.Rate), 1e-12);
        tariffs.push_back(tariff);
      }
      ASSERT_EQ(2u, tariffs.size());
      EXPECT_LT(tariffs[0], tariffs[1]) << "a higher target needs a higher tariff";
    }
}

// Market pricing: the mechanism price solved for the target (the bidder's
// question).  The target is the return of a run at a mechanism price of
// 0.4 (wind) or 0.7 (PV), so the solve must find it again; the market price and the years
// after the term are left as they are.
TEST(SolverMarket, TheSolvedMechanismPriceMeetsTheTarget) {
  for (TProjectType type : {ptWindPower, ptPv})
    for (const TKind* kind : {&kInvest, &kCapital}) {
      SCOPED_TRACE(std::string(TypeLabel(type)) + ", " + kind->Label);
      TEngineProject e(psSole, type);
      const double reference = type == ptPv ? 0.7 : 0.4;
      e.Set("年有效利用小时数", type == ptPv ? 1600 : 2600);
      e.Set("电价输入方式", 3);
      e.Set("机制电价计算方式", 0);
      e.Set("机制电量比例各年相同", 0.8);
      e.Set("机制电价执行年限", 12);
      e.Set("市场电价各年相同（含增值税）", 0.25);
      e.Set("机制电价（含增值税）", reference);
      ASSERT_TRUE(e.Project->CalcManager()->CalcAll(false)) << e.Sink.Last();
      const double target = static_cast<double>(e.V(kind->Irr));
      ASSERT_GT(target, 0.01);

      e.Set("机制电价计算方式", kind->Method);
      e.Set(kind->Target, target);
      e.Set("机制电价（含增值税）", 0.3);  // the start
      e.Set(kind->Tariff, 0.6);            // the flat tariff's row is not touched
      ASSERT_TRUE(e.Project->CalcManager()->CalcAll(false)) << e.Sink.Last();
      const double price = static_cast<double>(e.V("机制电价（含增值税）"));
      EXPECT_NEAR(reference, price, 1e-4);
      EXPECT_EQ(0.6, e.V(kind->Tariff));
      EXPECT_EQ(0, RoundTo(e.V(kind->NpvName), -2));
      const double npv = Npv(Flow(e, kind->Flow), target);
      EXPECT_LE(std::fabs(npv), 0.005 + 1e-9);
      // Years under the mechanism and after it.
      EXPECT_NEAR(0.8 * price + 0.2 * 0.25, static_cast<double>(e.Y("电价（含增值税）", 5)), 1e-12);
      EXPECT_EQ(0.25, e.Y("电价（含增值税）", 2 + 12));
    }
}

TEST(SolverMarket, FailsWithTheSolversMessageWithoutOutputAtTheMechanismPrice) {
  for (const TKind* kind : {&kInvest, &kCapital}) {
    SCOPED_TRACE(kind->Label);
    TEngineProject e;
    e.Set("电价输入方式", 3);
    e.Set("机制电价计算方式", kind->Method);
    e.Set("机制电价执行年限", 0);
    TPassLog log(e);
    EXPECT_FALSE(e.Project->CalcManager()->CalcAll(false));
    ASSERT_EQ(1u, e.Sink.Messages.size()) << e.Sink.Last();
    EXPECT_EQ(kind->Message, e.Sink.Messages[0]);
    EXPECT_TRUE(e.P("机制电价（含增值税）").IsStopCalc());
    EXPECT_TRUE(log.Passes.empty());
  }
}

// The run solves the tariff anew every time: the template's stored NPV of
// 0 does not keep the start tariff, a changed project gets a new tariff,
// and an unchanged one the same tariff from a single evaluation.
TEST(SolverResult, EveryRunSolvesTheTariffOfTheProjectAsItIs) {
  for (const TKind* kind : {&kInvest, &kCapital}) {
    SCOPED_TRACE(kind->Label);
    TEngineProject e;
    e.Set("电价输入方式", kind->Method);  // start 0.6, stored NPV 0, target as in the template
    ASSERT_EQ(0, e.V(kind->NpvName));
    TPassLog log(e);
    ASSERT_TRUE(e.Project->CalcManager()->CalcAll(true)) << e.Sink.Last();
    const Extended first = e.V(kind->Tariff);
    EXPECT_GT(log.Candidates().size(), 1u);
    EXPECT_NE(static_cast<Extended>(0.6), first);
    const Extended irr = e.V(kind->Irr);

    // Unchanged: one candidate, the stored tariff, and the same results.
    log.Passes.clear();
    ASSERT_TRUE(e.Project->CalcManager()->CalcAll(true)) << e.Sink.Last();
    EXPECT_EQ(std::vector<double>{static_cast<double>(first)}, log.Candidates());
    EXPECT_EQ(first, e.V(kind->Tariff));
    EXPECT_EQ(irr, e.V(kind->Irr));

    // Reopened from the file: still the same.
    e.Projects.CloseProject(e.Project);
    e.Project = e.Projects.OpenProject(e.File, nullptr);
    ASSERT_NE(nullptr, e.Project);
    e.PM = e.Project->ParamManager();
    e.FM = e.Project->FormulaManager();
    TPassLog reopened(e);
    ASSERT_TRUE(e.Project->CalcManager()->CalcAll(false)) << e.Sink.Last();
    // (The file holds the tariff as a double.)
    const Extended stored = static_cast<double>(first);
    EXPECT_EQ(std::vector<double>{static_cast<double>(first)}, reopened.Candidates());
    EXPECT_EQ(stored, e.V(kind->Tariff));

    // 10 % fewer full-load hours: a higher tariff meets the target again.
    e.Set("年有效利用小时数", e.V("年有效利用小时数") * 0.9);
    ASSERT_TRUE(e.Project->CalcManager()->CalcAll(false)) << e.Sink.Last();
    const Extended second = e.V(kind->Tariff);
    EXPECT_GT(second, first * 1.05);
    EXPECT_LE(std::fabs(Npv(Flow(e, kind->Flow), static_cast<double>(e.V(kind->Target)))), 0.005 + 1e-9);
  }
}

// The solver itself skips when the stored NPV already rounds to 0.00 or the
// method asks for the other kind of solve.
TEST(SolverResult, SkipsWhenTheStoredNpvIsZeroOrTheMethodIsAnother) {
  struct TCase {
    const TKind* Kind;
    int Method;
    double StoredNpv;
    bool Solves;
  };
  const TCase cases[] = {
      {&kInvest, 1, 0.004, false}, {&kInvest, 1, -0.004, false}, {&kInvest, 1, 0.006, true},
      {&kInvest, 1, -25, true},    {&kInvest, 2, 25, false},      {&kInvest, 0, 25, false},
      {&kCapital, 2, 0.004, false}, {&kCapital, 2, 25, true},     {&kCapital, 1, 25, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Kind->Label) + ", method " + std::to_string(c.Method) + ", NPV " +
                 std::to_string(c.StoredNpv));
    TEngineProject e;
    ASSERT_TRUE(e.Project->CalcManager()->CalcAll(false));  // every result of an entered tariff in place
    e.Set("电价输入方式", c.Method);
    e.Set(c.Kind->Tariff, 0.6);
    e.Set(c.Kind->NpvName, c.StoredNpv);
    TPassLog log(e);
    if (c.Kind == &kInvest)
      e.FM->CalFirrTryElecPrice();
    else
      e.FM->CalCapitalIrrElecPrice();
    EXPECT_EQ(c.Solves, !log.Passes.empty());
    if (!c.Solves) {
      EXPECT_EQ(static_cast<Extended>(0.6), e.V(c.Kind->Tariff));
      EXPECT_EQ(static_cast<Extended>(c.StoredNpv), e.V(c.Kind->NpvName));
    }
    EXPECT_FALSE(e.FM->StopRequested());
  }
}

// ---------------------------------------------------------------------------
// Failures inside the passes

TEST(SolverFailure, ShortTermLoanFailuresAndThePassLimitStopTheRun) {
  struct TCase {
    const char* Label;
    std::function<void(TEngineProject&)> Setup;
    const char* Message;
    const char* Stopped;
  };
  const TCase cases[] = {
      {"short-term rate of 100 %", [](TEngineProject& e) { e.Set("短期借款年利率", 1); },
       "计算出错，短期借款年利率不能为100%！", "短期借款"},
      {"surplus funds out of range",
       [](TEngineProject& e) { e.SetYears("其他收入", {0, 0, -2e9}); },
       "计算短期借款数值越界，请调整参数后重新计算！", "短期借款"},
      // A project that needs thousands of 元/kWh: the steps of 0.4 from 0
      // exhaust the 200 · N passes.
      {"pass limit", [](TEngineProject& e) { e.Set("年有效利用小时数", 0.5); },
       "计算短期借款数值越界，请调整参数后重新计算！", "短期借款"},
      // No NPV to compare at a target of -100 %.
      {"target of -100 %", [](TEngineProject& e) { e.Set(kInvest.Target, -1); }, kInvest.Message, kInvest.Tariff},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    TEngineProject e;
    AskForSolve(e, kInvest, 0.08, 0);
    c.Setup(e);
    TPassLog log(e);
    EXPECT_FALSE(e.Project->CalcManager()->CalcAll(false));
    ASSERT_EQ(1u, e.Sink.Messages.size()) << e.Sink.Last();
    EXPECT_EQ(c.Message, e.Sink.Messages[0]);
    EXPECT_TRUE(e.P(c.Stopped).IsStopCalc());
    if (std::string(c.Label) == "pass limit") {
      ASSERT_FALSE(log.Passes.empty());
      EXPECT_EQ(200 * 22 + 1, log.Passes.back().Pass);
      EXPECT_GT(log.Loans(), 0);  // loan passes and tariff steps share the limit
    }
  }
}

}  // namespace
}  // namespace ravo::test
