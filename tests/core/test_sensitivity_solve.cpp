// The critical-point search on gap functions whose root is known: where it
// lies, how many recalculations the search spends, and what it answers
// where no change within ±100 % reaches the benchmark.
#include <gtest/gtest.h>

#include <cmath>

#include "sensitivity/uSensitiveSolve.h"

namespace ravo::test {
namespace {

using TGap = std::function<std::optional<double>(double)>;

const std::vector<double> kTemplateSchemes = {-0.1, -0.05, 0.05, 0.1, 0.15};

/// The gap at the schemes already computed (by default the template's
/// −10 %, −5 %, +5 %, +10 %, +15 %), where it can be computed.
std::vector<std::pair<double, double>> Schemes(const TGap& g, const std::vector<double>& at = kTemplateSchemes) {
  std::vector<std::pair<double, double>> r;
  for (double x : at)
    if (auto v = g(x)) r.push_back({x, *v});
  return r;
}

TEST(SensitivitySolve, FindsTheChangeAtWhichTheIrrMeetsTheBenchmark) {
  struct TCase {
    const char* What;
    TGap Gap;
    std::vector<double> Known;   // changes already computed
    std::optional<double> Root;  // nullopt: none within ±100 %
  };
  const TCase cases[] = {
      {"investment: IRR 0.1/(1+x), benchmark 0.08", [](double x) { return 0.1 / (1 + x) - 0.08; }, kTemplateSchemes, 0.25},
      {"root between two schemes", [](double x) { return 0.02 - 0.2 * x; }, kTemplateSchemes, 0.1},
      {"price falls to the benchmark", [](double x) { return 0.1 * (1 + x) * (1 + x) - 0.08; }, kTemplateSchemes,
       std::sqrt(0.8) - 1},
      {"base below the benchmark: the factor must rise", [](double x) { return -0.01 + 0.05 * x; }, kTemplateSchemes, 0.2},
      {"no schemes computed: from the base alone", [](double x) { return 0.03 - 0.1 * x; }, {}, 0.3},
      {"schemes on one side only, root on the other", [](double x) { return 0.02 + 0.1 * x; }, {0.05, 0.1}, -0.2},
      {"at the end of the range", [](double x) { return 0.02 - 0.02 * x; }, kTemplateSchemes, 1.0},
      {"a jump: the first change at which the sign turns", [](double x) { return x < 0.3 ? 0.02 : -0.01; }, kTemplateSchemes,
       0.3},
      {"an IRR unaffected by the factor", [](double) { return 0.02; }, kTemplateSchemes, std::nullopt},
      {"the benchmark lies beyond +100 %", [](double x) { return 0.02 - 0.01 * x; }, kTemplateSchemes, std::nullopt},
      {"the IRR moves away from the benchmark both ways", [](double x) { return 0.02 + x * x; }, kTemplateSchemes, std::nullopt},
      {"root where the IRR cannot be computed",
       [](double x) -> std::optional<double> {
         if (x < -0.15) return std::nullopt;
         return 0.02 + 0.1 * x;
       },
       kTemplateSchemes, std::nullopt},
      {"root before the region where it cannot be computed",
       [](double x) -> std::optional<double> {
         if (x > 0.5) return std::nullopt;
         return 0.03 - 0.1 * x;
       },
       kTemplateSchemes, 0.3},
      {"infinite gap beyond the root counts as not computed",
       [](double x) -> std::optional<double> { return x > 0.5 ? std::optional<double>(INFINITY) : 0.03 - 0.1 * x; },
       kTemplateSchemes, 0.3},
  };
  for (const TCase& c : cases) {
    std::vector<double> calls;
    const TGap counted = [&](double x) {
      calls.push_back(x);
      return c.Gap(x);
    };
    const auto known = Schemes(c.Gap, c.Known);
    const TCriticalPoint r = SolveCriticalPoint(counted, *c.Gap(0), known);
    EXPECT_EQ(static_cast<int>(calls.size()), r.Evaluations) << c.What;
    EXPECT_LE(r.Evaluations, 25) << c.What;  // a jump costs about as much as bisection
    for (double x : calls) EXPECT_TRUE(x >= -1 && x <= 1) << c.What << ": evaluated at " << x;
    ASSERT_EQ(c.Root.has_value(), r.Found) << c.What << " -> " << r.Change;
    if (c.Root) {
      EXPECT_NEAR(*c.Root, r.Change, 1e-4) << c.What;
    }
  }
}

TEST(SensitivitySolve, SpendsFewRecalculations) {
  // A smooth IRR with the schemes known: a bracket in one or two steps,
  // then a handful of regula-falsi steps.
  const TGap g = [](double x) { return 0.1 / (1 + x) - 0.08; };
  const TCriticalPoint r = SolveCriticalPoint(g, *g(0), Schemes(g));
  EXPECT_TRUE(r.Found);
  EXPECT_LE(r.Evaluations, 8);
  // Flat: one look at each end of the range.
  const TGap flat = [](double) { return 0.02; };
  EXPECT_LE(SolveCriticalPoint(flat, 0.02, Schemes(flat)).Evaluations, 2);
}

TEST(SensitivitySolve, ABaseAtTheBenchmarkIsItsOwnCriticalPoint) {
  int calls = 0;
  const TCriticalPoint r = SolveCriticalPoint(
      [&](double) {
        ++calls;
        return std::optional<double>(1.0);
      },
      0.0, {});
  EXPECT_TRUE(r.Found);
  EXPECT_EQ(0, r.Change);
  EXPECT_EQ(0, calls);
}

TEST(SensitivitySolve, MeetsTheToleranceOnAnAsymmetricCurve) {
  // Strongly curved: regula falsi alone would creep from one side.
  for (double root : {0.013, 0.4, 0.77}) {
    const TGap g = [root](double x) { return std::exp(8 * (root - x)) - 1; };
    const TCriticalPoint r = SolveCriticalPoint(g, *g(0), Schemes(g));
    ASSERT_TRUE(r.Found) << root;
    EXPECT_NEAR(root, r.Change, kCriticalTolerance) << root;
    EXPECT_LE(r.Evaluations, 25) << root;
  }
}

}  // namespace
}  // namespace ravo::test
