#include "uSensitiveSolve.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/uBracketSolver.h"

namespace ravo {

namespace {

int Sign(double v) { return (v > 0) - (v < 0); }

/// The search's state: the gap function and every point it has seen.
class TSearch {
public:
  TSearch(const TIrrGap& gap, double tolerance) : FGap(gap), FTolerance(tolerance) {}

  int Evaluations() const { return FEvaluations; }
  bool Exhausted() const { return FEvaluations >= kCriticalMaxEvaluations; }
  double Tolerance() const { return FTolerance; }

  std::optional<double> Eval(double x) {
    ++FEvaluations;
    std::optional<double> g = FGap(x);
    if (g && !std::isfinite(*g)) g.reset();
    return g;
  }

  /// The root inside the bracket [a, b] (gaps of opposite signs, or one of
  /// them 0), narrowed to the tolerance; nullopt when a point inside could
  /// not be computed or the budget ran out.
  std::optional<double> Refine(double a, double ga, double b, double gb) {
    TBracketRules rules;
    rules.Width = FTolerance;
    rules.Exhausted = [this] { return Exhausted(); };
    return SolveBracketed([this](double x) { return Eval(x); }, a, ga, b, gb, rules);
  }

private:
  const TIrrGap& FGap;
  double FTolerance;
  int FEvaluations = 0;
};

struct TPoint {
  double X;
  double G;
};

/// Walks outwards on side `dir` (+1 or −1) from the outermost known point
/// of that side, extrapolating the gap to 0, until the sign changes (then
/// refines) or the end of the range is reached.
std::optional<double> Walk(TSearch& s, const std::vector<TPoint>& side, const TPoint& base, int dir) {
  TPoint p = side.empty() ? base : side.back();
  std::optional<TPoint> q;  // the point before p, towards 0, for the slope
  if (side.size() >= 2) q = side[side.size() - 2];
  else if (!side.empty()) q = base;
  double limit = dir;       // the end of the range, or the nearest point known not to compute
  bool limitComputes = true;
  int jumps = 0;            // proposals made without an estimate pointing outwards
  const double minStep = 0.01;
  while (!s.Exhausted()) {
    const double room = (limit - p.X) * dir;  // distance left to the limit
    if (room <= (limitComputes ? 1e-12 : 1e-3)) return std::nullopt;
    double x;
    double slope = q && q->X != p.X ? (p.G - q->G) / (p.X - q->X) : std::nan("");
    const double estimate = std::isfinite(slope) && slope != 0 ? -p.G / slope : std::nan("");
    if (std::isfinite(estimate) && estimate * dir > 0) {
      // The gap shrinks outwards: aim a quarter past the estimate so that
      // the next point likely lies beyond the root.
      x = p.X + dir * std::max(std::fabs(estimate) * 1.25, minStep);
      jumps = 0;
    } else if (!q) {
      x = p.X + dir * 0.1;  // nothing to extrapolate from yet
    } else {
      // The gap does not shrink outwards here; look at the far end once or
      // twice before giving this side up.
      if (++jumps > 2) return std::nullopt;
      x = limit;
    }
    if ((x - limit) * dir > 0) x = limit;
    // Never at or too near a point known not to compute: halfway at most.
    if (!limitComputes && std::fabs(x - limit) < std::fabs(limit - p.X) / 2) x = (p.X + limit) / 2;
    const std::optional<double> g = s.Eval(x);
    if (!g) {
      limit = x;
      limitComputes = false;
      continue;
    }
    if (Sign(*g) != Sign(p.G)) return s.Refine(p.X, p.G, x, *g);
    q = p;
    p = TPoint{x, *g};
  }
  return std::nullopt;
}

}  // namespace

TCriticalPoint SolveCriticalPoint(const TIrrGap& gap, double baseGap, const std::vector<std::pair<double, double>>& known,
                                  double tolerance) {
  TCriticalPoint result;
  if (baseGap == 0) {
    result.Found = true;
    return result;
  }
  if (!std::isfinite(baseGap)) return result;
  TSearch s(gap, tolerance);
  const TPoint base{0, baseGap};
  // The known points of each side, ordered outwards.
  std::map<double, double> byX;
  for (auto [x, g] : known)
    if (x != 0 && std::fabs(x) <= 1 && std::isfinite(g)) byX.emplace(x, g);
  std::vector<TPoint> sides[2];  // [0] positive, [1] negative
  for (auto [x, g] : byX)
    if (x > 0) sides[0].push_back({x, g});
  for (auto it = byX.rbegin(); it != byX.rend(); ++it)
    if (it->first < 0) sides[1].push_back({it->first, it->second});

  auto finish = [&](std::optional<double> x) {
    result.Evaluations = s.Evaluations();
    if (x) {
      result.Found = true;
      result.Change = *x;
    }
    return result;
  };

  // A sign change among the known points: the first one outwards on each side.
  std::optional<double> roots[2];
  for (int i = 0; i < 2; ++i) {
    TPoint prev = base;
    for (const TPoint& p : sides[i]) {
      if (Sign(p.G) != Sign(prev.G)) {
        roots[i] = s.Refine(prev.X, prev.G, p.X, p.G);
        break;
      }
      prev = p;
    }
  }
  if (roots[0] || roots[1]) {
    if (roots[0] && roots[1]) return finish(std::fabs(*roots[0]) <= std::fabs(*roots[1]) ? roots[0] : roots[1]);
    return finish(roots[0] ? roots[0] : roots[1]);
  }

  // None: walk outwards, first on the side where the gap shrinks.
  auto promise = [&](int i) {
    if (sides[i].empty()) return 1;  // unknown
    const double outer = std::fabs(sides[i].back().G);
    if (outer < std::fabs(baseGap)) return 0;  // approaches the benchmark
    return outer == std::fabs(baseGap) ? 2 : 3;
  };
  int order[2] = {0, 1};
  if (promise(1) < promise(0)) std::swap(order[0], order[1]);
  for (int i : order) {
    // A side without known points extrapolates from the other side's slope.
    std::vector<TPoint> side = sides[i];
    if (side.empty() && !sides[1 - i].empty()) {
      const TPoint& other = sides[1 - i].front();
      const double slope = (other.G - baseGap) / other.X;
      if (slope != 0 && std::isfinite(slope)) {
        const double estimate = -baseGap / slope;
        if (estimate * (i == 0 ? 1 : -1) > 0 && std::fabs(estimate) <= 1) {
          // A first point a quarter past the mirrored estimate.
          const double x = std::clamp(estimate * 1.25, -1.0, 1.0);
          if (std::optional<double> g = s.Eval(x)) {
            if (Sign(*g) != Sign(baseGap)) return finish(s.Refine(0, baseGap, x, *g));
            side.push_back({x, *g});
          }
        }
      }
    }
    if (std::optional<double> r = Walk(s, side, base, i == 0 ? 1 : -1)) return finish(r);
    if (s.Exhausted()) break;
  }
  return finish(std::nullopt);
}

}  // namespace ravo
