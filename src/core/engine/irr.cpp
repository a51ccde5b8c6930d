#include "irr.h"

#include <cmath>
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

}  // namespace

const char* IrrFailureText(TIrrFailure f) {
  switch (f) {
    case ifNone: return "no failure";
    case ifGuessOutOfRange: return "the guess is not a number greater than -1";
    case ifNonFiniteFlow: return "a cash flow is infinite or not a number";
    case ifAllZero: return "every cash flow is zero";
    case ifFlatSlope: return "the slope of the present value vanished away from a root";
    case ifOutOfRange: return "the iteration left the range of representable discount factors";
    case ifNoConvergence: return "no convergence within 15 steps";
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
    TIrrResult r;
    r.Rate = -1;
    return r;
  }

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
      return Failed(ifOutOfRange, step);
    const Extended f = std::log(-neg / pos);
    const Extended slope = dneg / neg - dpos / pos;
    Extended y = 0;
    if (f != 0) {
      // f = 0 means t is a root already (even where the slope is 0, as at a
      // double root); otherwise a flat slope allows no step.
      if (slope == 0) return Failed(ifFlatSlope, step);
      y = f / slope;
      if (!Finite(y)) return Failed(ifOutOfRange, step);
    }
    t -= y;
    if (std::fabs(y) < 1e-15L + 1e-12L * std::fabs(t)) {
      TIrrResult r;
      r.Rate = std::expm1(-t);
      r.Steps = step;
      return r;
    }
  }
  return Failed(ifNoConvergence, kMaxSteps);
}

TIrrResult SolveIrr(double guess, std::span<const Extended> flows) {
  std::vector<double> d(flows.size());
  for (size_t i = 0; i < flows.size(); ++i) d[i] = static_cast<double>(flows[i]);
  return SolveIrr(guess, d);
}

}  // namespace ravo
