// The engine's bracketed root finder, on functions whose roots are known.
// The tariff solver and the critical points of the sensitivity analysis
// close their brackets with it; their own tests cover how they use it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/uBracketSolver.h"

namespace ravo::test {
namespace {

/// f with a record of the points it was evaluated at.
struct TCounted {
  std::function<double(double)> F;
  std::vector<double> Points;
  TRootFunction Function() {
    return [this](double x) -> std::optional<double> {
      Points.push_back(x);
      return F(x);
    };
  }
};

TEST(BracketSolver, FindsTheKnownRootQuicklyAndInsideTheBracket) {
  struct TCase {
    const char* What;
    std::function<double(double)> F;
    double A, B, Root;
  };
  const TCase cases[] = {
      {"a line", [](double x) { return 2 * x - 0.6; }, 0, 1, 0.3},
      {"a line, the ends given high to low", [](double x) { return 0.6 - 2 * x; }, 1, 0, 0.3},
      // Plain regula falsi keeps the end at 0 for hundreds of steps on a
      // function this convex; halving the kept end's value ends that.
      {"steep near one end", [](double x) { return std::pow(x, 10) - 0.5; }, 0, 1, std::pow(0.5, 0.1)},
      {"an exponential", [](double x) { return std::exp(x) - 3; }, -5, 5, std::log(3.0)},
      {"a cubic with the root at 0", [](double x) { return x * x * x + x; }, -1, 2, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TCounted f{c.F, {}};
    TBracketRules rules;
    rules.IsRoot = [](double v) { return std::fabs(v) < 1e-13; };
    const std::optional<double> x = SolveBracketed(f.Function(), c.A, c.F(c.A), c.B, c.F(c.B), rules);
    ASSERT_TRUE(x.has_value());
    EXPECT_NEAR(c.Root, *x, 1e-12);
    // The answer is the point evaluated last, and every point lay inside.
    ASSERT_FALSE(f.Points.empty());
    EXPECT_EQ(f.Points.back(), *x);
    for (double p : f.Points) {
      EXPECT_GT(p, std::min(c.A, c.B));
      EXPECT_LT(p, std::max(c.A, c.B));
    }
    EXPECT_LT(f.Points.size(), 40u) << "the bracket closes from one side only";
  }
}

TEST(BracketSolver, StopsAtTheRuleTheCallerGives) {
  // The tariff solver's rule: a value that rounds to 0.00 is a root.  The
  // line crosses 0 at 0.55; any point within 0.005 / 1000 of it will do.
  auto line = [](double x) { return 1000 * (x - 0.55); };
  TCounted f{line, {}};
  TBracketRules rules;
  rules.IsRoot = [](double v) { return std::fabs(v) < 0.005; };
  const std::optional<double> x = SolveBracketed(f.Function(), 0.4, line(0.4), 0.8, line(0.8), rules);
  ASSERT_TRUE(x.has_value());
  EXPECT_LT(std::fabs(line(*x)), 0.005);
  EXPECT_EQ(f.Points.back(), *x);

  // The critical points' rule: a bracket narrower than the width ends the
  // search with the interpolated point, which is not evaluated, and no point
  // is evaluated nearer than half the width to an end.
  auto curve = [](double x) { return std::exp(3 * x) - 2; };
  TCounted g{curve, {}};
  TBracketRules narrow;
  narrow.Width = 1e-5;
  const std::optional<double> y = SolveBracketed(g.Function(), -1, curve(-1), 1, curve(1), narrow);
  ASSERT_TRUE(y.has_value());
  EXPECT_NEAR(std::log(2.0) / 3, *y, 1e-5);
  for (double p : g.Points) {
    EXPECT_GE(p, -1 + 0.5e-5);
    EXPECT_LE(p, 1 - 0.5e-5);
  }
}

TEST(BracketSolver, AnEndThatIsARootNeedsNoEvaluation) {
  TCounted f{[](double x) { return x; }, {}};
  EXPECT_EQ(0.0, SolveBracketed(f.Function(), 0, 0, 1, 1));
  EXPECT_EQ(1.0, SolveBracketed(f.Function(), -1, -1, 1, 0));
  EXPECT_TRUE(f.Points.empty());
}

TEST(BracketSolver, GivesUpWhenSpentOrWhenNothingInsideCanBeEvaluated) {
  struct TCase {
    const char* What;
    TRootFunction F;
    int Budget;  // evaluations allowed
    bool Found;
  };
  const TCase cases[] = {
      {"budget spent", [](double x) { return std::optional<double>(std::pow(x, 10) - 0.36); }, 3, false},
      // The first interpolated point (1/3) fails, the middle computes.
      {"one point fails, the middle computes",
       [](double x) { return x > 0.3 && x < 0.4 ? std::nullopt : std::optional<double>(x * x - 0.36); }, 40, true},
      {"the middle fails too",
       [](double x) { return x > 0 && x < 1 ? std::nullopt : std::optional<double>(x * x - 0.36); }, 40, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    int evaluations = 0;
    const TRootFunction counted = [&](double x) {
      ++evaluations;
      return c.F(x);
    };
    TBracketRules rules;
    rules.Width = 1e-9;
    rules.Exhausted = [&] { return evaluations >= c.Budget; };
    const std::optional<double> x = SolveBracketed(counted, 0, *c.F(0), 1, *c.F(1), rules);
    EXPECT_EQ(c.Found, x.has_value());
    if (x) {
      EXPECT_NEAR(0.6, *x, 1e-8);
    }
    EXPECT_LE(evaluations, c.Budget);
  }
}

}  // namespace
}  // namespace ravo::test
