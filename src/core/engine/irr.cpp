#include "irr.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace ravo {

namespace {

constexpr int kMaxSteps = 15;

TIrrResult Failed(TIrrFailure f, int steps) {
  TIrrResult r;
  r.Failure = f;
  r.Steps = steps;
  return r;
}

bool Finite(Extended v) { return std::isfinite(v); }

// The grid the bracketed search and the uniqueness check scan, in
// t = -ln(1 + r): from r = +100 000 % (t = -6.91) to r = -99 % (t = 4.61).
constexpr Extended kGridLow = -6.9087548;  // -ln(1001)
constexpr Extended kGridHigh = 4.6051702;  // -ln(0.01)
constexpr Extended kGridStep = 0.005;

/// The sign of the present value sum CF[i] e^(t i): -1, 0 or +1.  The terms
/// are scaled by e^-(max t i) so that none overflows; the sign is unchanged.
int PresentValueSign(std::span<const double> flows, Extended t) {
  const Extended top = std::max<Extended>(0, t * static_cast<Extended>(flows.size() - 1));
  Extended pv = 0;
  for (size_t i = 0; i < flows.size(); ++i)
    if (flows[i] != 0) pv += static_cast<Extended>(flows[i]) * std::exp(t * static_cast<Extended>(i) - top);
  return pv > 0 ? 1 : pv < 0 ? -1 : 0;
}

/// One interval of the grid on which the present value has a root: the
/// ends (equal when the grid point itself is a root).
struct TBracket {
  Extended Low;
  Extended High;
};

/// Every interval of the grid where the present value changes sign or is 0.
std::vector<TBracket> ScanRoots(std::span<const double> flows) {
  std::vector<TBracket> roots;
  const int points = static_cast<int>(std::ceil((kGridHigh - kGridLow) / kGridStep));
  Extended previousT = kGridLow;
  int previous = PresentValueSign(flows, previousT);
  if (previous == 0) roots.push_back({previousT, previousT});
  for (int k = 1; k <= points; ++k) {
    const Extended t = k == points ? kGridHigh : kGridLow + kGridStep * k;
    const int sign = PresentValueSign(flows, t);
    if (sign == 0)
      roots.push_back({t, t});
    else if (previous != 0 && sign != previous)
      roots.push_back({previousT, t});
    previous = sign;
    previousT = t;
  }
  return roots;
}

/// Bisects a bracket of the present value down to the Newton tolerance.
Extended Bisect(std::span<const double> flows, TBracket b) {
  Extended low = b.Low, high = b.High;
  int lowSign = PresentValueSign(flows, low);
  for (int i = 0; i < 200 && lowSign != 0; ++i) {
    const Extended mid = (low + high) / 2;
    if (high - low < 1e-15 + 1e-12 * std::fabs(mid)) break;
    const int sign = PresentValueSign(flows, mid);
    if (sign == 0) return mid;
    if (sign == lowSign)
      low = mid;
    else
      high = mid;
  }
  return lowSign == 0 ? low : (low + high) / 2;
}

/// The log-ratio ln(-NEG/POS) of the present value's negative and positive
/// parts at t, and its slope in t (see SolveIrr); 0 at a root.  Both parts
/// are scaled by e^-(max t i), which leaves the ratio unchanged.  False when
/// a part is missing or not finite at t.
bool LogRatio(std::span<const double> flows, Extended t, Extended& value, Extended& slope) {
  const Extended top = std::max<Extended>(0, t * static_cast<Extended>(flows.size() - 1));
  Extended neg = 0, pos = 0, dneg = 0, dpos = 0;
  for (size_t i = 0; i < flows.size(); ++i) {
    if (flows[i] == 0) continue;
    const Extended term = static_cast<Extended>(flows[i]) * std::exp(t * static_cast<Extended>(i) - top);
    if (flows[i] < 0) {
      neg += term;
      dneg += static_cast<Extended>(i) * term;
    } else {
      pos += term;
      dpos += static_cast<Extended>(i) * term;
    }
  }
  if (!Finite(neg) || !Finite(pos) || !Finite(dneg) || !Finite(dpos) || neg >= 0 || pos <= 0) return false;
  value = std::log(-neg / pos);
  slope = dneg / neg - dpos / pos;
  return Finite(value) && Finite(slope);
}

/// How far the log-ratio may stay from 0 at a point where the present value
/// touches 0 without changing sign (a double root): flows rounded to double
/// move a true double root by about this much, and a near miss that stays
/// farther away has no root.
constexpr Extended kTouchTolerance = 1e-10;

/// The present value touches 0 without changing sign (the flows' polynomial
/// has a root of even order, as -1, 2.2, -1.21 = -(1 - 1.1 x)^2 at r = 10 %):
/// no grid interval brackets it.  The log-ratio then has a local minimum of
/// its absolute value at the root, where its slope changes sign: every such
/// grid minimum is bisected on the slope's sign, and one whose log-ratio is
/// within kTouchTolerance of 0 is a root.  The touching point nearest to
/// `start`; nullopt when there is none.
std::optional<Extended> FindTouchingRoot(std::span<const double> flows, Extended start) {
  const int points = static_cast<int>(std::ceil((kGridHigh - kGridLow) / kGridStep));
  auto gridT = [points](int k) { return k == points ? kGridHigh : kGridLow + kGridStep * k; };
  std::vector<Extended> magnitude(static_cast<size_t>(points) + 1);
  for (int k = 0; k <= points; ++k) {
    Extended value = 0, slope = 0;
    magnitude[static_cast<size_t>(k)] =
        LogRatio(flows, gridT(k), value, slope) ? std::fabs(value) : std::numeric_limits<Extended>::infinity();
  }
  std::optional<Extended> best;
  for (int k = 1; k < points; ++k) {
    const Extended here = magnitude[static_cast<size_t>(k)];
    if (!Finite(here) || here > magnitude[static_cast<size_t>(k - 1)] || here > magnitude[static_cast<size_t>(k + 1)])
      continue;
    // The slope of |log-ratio| goes from falling to rising between the
    // neighbours; bisect on the sign of the log-ratio's slope times its sign.
    Extended low = gridT(k - 1), high = gridT(k + 1), value = 0, slope = 0;
    if (!LogRatio(flows, low, value, slope)) continue;
    const int side = value >= 0 ? 1 : -1;  // the log-ratio keeps its sign here
    for (int i = 0; i < 200; ++i) {
      const Extended mid = (low + high) / 2;
      if (high - low < 1e-15 + 1e-12 * std::fabs(mid)) break;
      if (!LogRatio(flows, mid, value, slope)) break;
      if (slope * side < 0)
        low = mid;
      else
        high = mid;
    }
    const Extended t = (low + high) / 2;
    if (!LogRatio(flows, t, value, slope) || std::fabs(value) > kTouchTolerance) continue;
    if (!best || std::fabs(t - start) < std::fabs(*best - start)) best = t;
  }
  return best;
}

/// How often the signs of the non-zero flows change.
int SignChanges(std::span<const double> flows) {
  int changes = 0, last = 0;
  for (double f : flows) {
    const int sign = f > 0 ? 1 : f < 0 ? -1 : 0;
    if (sign == 0) continue;
    if (last != 0 && sign != last) ++changes;
    last = sign;
  }
  return changes;
}

/// The result of a root at t, with the uniqueness check of flows that
/// change sign more than once.
TIrrResult Found(std::span<const double> flows, Extended t, int steps, bool bracketed) {
  TIrrResult r;
  r.Rate = std::expm1(-t);
  r.Steps = steps;
  r.Bracketed = bracketed;
  if (SignChanges(flows) > 1) r.NotUnique = ScanRoots(flows).size() > 1;
  return r;
}

/// Newton failed from `start` (the slope vanished away from a root, a step
/// left the representable discount factors, or fifteen steps did not
/// converge): the root of the grid's bracket nearest to the start.
TIrrResult SearchBracketed(std::span<const double> flows, Extended start, int steps) {
  const std::vector<TBracket> roots = ScanRoots(flows);
  if (roots.empty()) {
    if (const std::optional<Extended> touch = FindTouchingRoot(flows, start)) return Found(flows, *touch, steps, true);
    return Failed(ifNoRoot, steps);
  }
  const TBracket* best = &roots.front();
  auto distance = [start](const TBracket& b) {
    return start < b.Low ? b.Low - start : start > b.High ? start - b.High : Extended(0);
  };
  for (const TBracket& b : roots)
    if (distance(b) < distance(*best)) best = &b;
  return Found(flows, Bisect(flows, *best), steps, true);
}

}  // namespace

const char* IrrFailureText(TIrrFailure f) {
  switch (f) {
    case ifNone: return "no failure";
    case ifGuessOutOfRange: return "the guess is not a number greater than -1";
    case ifNonFiniteFlow: return "a cash flow is infinite or not a number";
    case ifAllZero: return "every cash flow is zero";
    case ifOneSigned: return "the cash flows are of one sign";
    case ifNoRoot: return "no rate makes the present value zero";
  }
  return "unknown failure";
}

TIrrResult SolveIrr(double guess, std::span<const double> flows) {
  const size_t n = flows.size();
  bool anyNegative = false;
  bool anyPositive = false;
  for (double f : flows) {
    if (!std::isfinite(f)) return Failed(ifNonFiniteFlow, 0);
    anyNegative |= f < 0;
    anyPositive |= f > 0;
  }

  // Start value.  K is the index after the last negative flow; when the
  // flows up to there stay negative in their running sum (an investment
  // followed by returns) the iteration starts at r = 0, otherwise at the
  // caller's guess.
  size_t k = 0;
  for (size_t i = 0; i < n; ++i)
    if (flows[i] < 0) k = i + 1;
  if (k > 0) {
    Extended sum = 0;
    for (size_t i = 0; i < k; ++i) {
      sum += flows[i];
      if (sum >= 0) {
        k = 0;
        break;
      }
    }
  }
  Extended t = 0;
  if (k == 0) {
    if (!(std::isfinite(guess) && guess > -1)) return Failed(ifGuessOutOfRange, 0);
    t = -std::log1p(static_cast<Extended>(guess));
  }

  // Whether a root can exist at all: the present value is a sum of a
  // negative part NEG and a non-negative part POS, both of one sign for
  // every discount factor x > 0; with only one of them it is never 0.
  if (!anyNegative && !anyPositive) return Failed(ifAllZero, 0);
  if (!anyNegative || !anyPositive) {
    TIrrResult r = Failed(ifOneSigned, 0);
    r.Rate = -1;
    return r;
  }
  const Extended start = t;

  // Newton's method on f(t) = ln(-NEG(x)) - ln(POS(x)), x = e^t, whose root
  // is the root of the present value; its slope is DNEG/NEG - DPOS/POS with
  // DNEG = x NEG'(x) = sum i CF[i] x^i over the negative flows (DPOS alike).
  for (int step = 1; step <= kMaxSteps; ++step) {
    Extended neg = 0, pos = 0, dneg = 0, dpos = 0;
    for (size_t i = 0; i < n; ++i) {
      if (flows[i] == 0) continue;  // adds nothing (and 0 * an overflowed x^i would be NaN)
      const Extended term = static_cast<Extended>(flows[i]) * std::exp(t * static_cast<Extended>(i));
      if (flows[i] < 0) {
        neg += term;
        dneg += static_cast<Extended>(i) * term;
      } else {
        pos += term;
        dpos += static_cast<Extended>(i) * term;
      }
    }
    // Both parts are known to exist (checked above); a part that vanished
    // or overflowed here did so because x^i left the representable range.
    if (!Finite(neg) || !Finite(pos) || !Finite(dneg) || !Finite(dpos) || neg >= 0 || pos <= 0)
      return SearchBracketed(flows, start, step);
    const Extended f = std::log(-neg / pos);
    const Extended slope = dneg / neg - dpos / pos;
    Extended y = 0;
    if (f != 0) {
      // f = 0 means t is a root already (even where the slope is 0, as at a
      // double root); otherwise a flat slope allows no step.
      if (slope == 0) return SearchBracketed(flows, start, step);
      y = f / slope;
      if (!Finite(y)) return SearchBracketed(flows, start, step);
    }
    t -= y;
    if (std::fabs(y) < 1e-15 + 1e-12 * std::fabs(t)) return Found(flows, t, step, false);
  }
  return SearchBracketed(flows, start, kMaxSteps);
}

}  // namespace ravo
