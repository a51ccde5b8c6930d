// Internal rate of return of a series of yearly net cash flows: the rate
// r > -1 at which sum CF[i] * (1 + r)^-i = 0 (year 0 undiscounted).  Knows
// nothing of parameters; the project indicators, the joint-venture parties
// and the tariff solver all call it with the flows of one cash-flow row.
#pragma once

#include <span>

#include "store/uTypes.h"

namespace ravo {

/// Why no rate could be found.
enum class TIrrFailure {
  ifNone,             // a rate was found (possibly -1, see SolveIrr)
  ifGuessOutOfRange,  // the start needed the guess, and it is not a finite number > -1
  ifNonFiniteFlow,    // a flow is infinite or not a number
  ifAllZero,          // every flow is 0 (or there are none): every rate is a root
  ifFlatSlope,        // the slope vanished away from a root: no Newton step exists
  ifOutOfRange,       // a step led to discount factors that cannot be represented
  ifNoConvergence,    // fifteen steps without convergence (no root, or none near the start)
};
using enum TIrrFailure;

struct TIrrResult {
  TIrrFailure Failure = ifNone;
  /// The rate (a fraction); meaningful only when Ok().
  Extended Rate = 0;
  /// Newton steps taken (0 for the one-signed result -1).
  int Steps = 0;

  bool Ok() const { return Failure == ifNone; }
};

/// A short description of the failure, for diagnostics.
const char* IrrFailureText(TIrrFailure f);

/// The internal rate of return of `flows` (one per year, year 0 first),
/// solved by Newton's method in t = -ln(1 + r):
/// - start: with K the index after the last negative flow, K > 0 and the
///   running sum of the flows 0..K-1 negative throughout, the iteration
///   starts at r = 0; otherwise at r = `guess`, which must then be > -1;
/// - flows of one sign only (all >= 0, or all <= 0, not all 0) give -1,
///   the conventional "no return" result, not a failure;
/// - all flows 0 fail; at most 15 steps, converged when the step in t is
///   below 1e-15 + 1e-12 |t|.
TIrrResult SolveIrr(double guess, std::span<const double> flows);

/// The same on flows held with extended precision: each is first rounded
/// to double, the precision the rate is defined on.
TIrrResult SolveIrr(double guess, std::span<const Extended> flows);

}  // namespace ravo
