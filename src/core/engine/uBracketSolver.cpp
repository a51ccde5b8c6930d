#include "uBracketSolver.h"

#include <algorithm>
#include <cmath>

namespace ravo {

namespace {

int Sign(double v) { return (v > 0) - (v < 0); }

/// The root of the line through (a, fa) and (b, fb), kept inside [a, b].
double Interpolate(double a, double fa, double b, double fb) {
  const double x = (a * fb - b * fa) / (fb - fa);
  return std::clamp(x, std::min(a, b), std::max(a, b));
}

}  // namespace

std::optional<double> SolveBracketed(const TRootFunction& f, double a, double fa, double b, double fb,
                                     const TBracketRules& rules) {
  auto isRoot = [&rules](double v) { return rules.IsRoot ? rules.IsRoot(v) : v == 0; };
  auto exhausted = [&rules] { return rules.Exhausted && rules.Exhausted(); };
  if (isRoot(fa)) return a;
  if (isRoot(fb)) return b;
  int retained = 0;  // which end stayed last time: -1 a, +1 b
  for (;;) {
    const double width = std::fabs(b - a);
    if (width <= rules.Width) return Interpolate(a, fa, b, fb);
    if (exhausted()) return std::nullopt;
    double c = (a * fb - b * fa) / (fb - fa);
    // Regula falsi creeps towards the root from one side; a point just
    // inside the far end of the tolerance closes the bracket instead.
    const double lo = std::min(a, b), hi = std::max(a, b), nudge = rules.Width / 2;
    if (!(c > lo && c < hi)) c = (a + b) / 2;
    if (c - lo < nudge) c = lo + nudge;
    if (hi - c < nudge) c = hi - nudge;
    std::optional<double> fc = f(c);
    if (!fc) {
      // A point that cannot be evaluated inside a bracket whose ends could:
      // try the middle once, else give up.
      c = (a + b) / 2;
      if (exhausted() || !(fc = f(c))) return std::nullopt;
    }
    if (isRoot(*fc)) return c;
    // Illinois: the end that stays for a second time has its value halved.
    if (Sign(*fc) == Sign(fb)) {
      b = c;
      fb = *fc;
      if (retained == -1) fa /= 2;
      retained = -1;
    } else {
      a = c;
      fa = *fc;
      if (retained == +1) fb /= 2;
      retained = +1;
    }
  }
}

}  // namespace ravo
