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
  ifNone,             // a rate was found
  ifGuessOutOfRange,  // the start needed the guess, and it is not a finite number > -1
  ifNonFiniteFlow,    // a flow is infinite or not a number
  ifAllZero,          // every flow is 0 (or there are none): every rate is a root
  ifOneSigned,        // the flows are of one sign (not all 0): no rate makes their present value 0
  ifNoRoot,           // Newton failed and no rate in the searched range changes the present value's sign
};
using enum TIrrFailure;

struct TIrrResult {
  TIrrFailure Failure = ifNone;
  /// The rate (a fraction); meaningful only when Ok().
  Extended Rate = 0;
  /// Newton steps taken.
  int Steps = 0;
  /// The flows change sign more than once and the present value has more
  /// than one root: Rate is the root the start rule leads to, one of several.
  bool NotUnique = false;
  /// Newton failed from the start; Rate was found by the bracketed search.
  bool Bracketed = false;

  bool Ok() const { return Failure == ifNone; }
};

/// A short description of the failure, for diagnostics.
const char* IrrFailureText(TIrrFailure f);

/// The internal rate of return of `flows` (one per year, year 0 first),
/// solved by Newton's method in t = -ln(1 + r):
/// - start: with K the index after the last negative flow, K > 0 and the
///   running sum of the flows 0..K-1 negative throughout, the iteration
///   starts at r = 0; otherwise at r = `guess`, which must then be > -1;
/// - flows of one sign only (all >= 0, or all <= 0, not all 0) have no
///   rate (ifOneSigned; Rate -1);
/// - all flows 0 fail; at most 15 steps, converged when the step in t is
///   below 1e-15 + 1e-12 |t|;
/// - when Newton fails (flat slope, leaving the range, no convergence) the
///   present value is scanned on a grid of t over rates from -99 % to
///   +100 000 %; the sign change nearest the start is bisected to the same
///   tolerance (Bracketed); without a sign change, a point where the
///   present value touches 0 (a double root, found as a minimum of
///   |ln(-NEG/POS)| within 1e-10 of 0) is the rate (Bracketed); none of
///   either gives ifNoRoot;
/// - flows whose sign changes more than once are scanned on the same grid:
///   more than one sign change of the present value sets NotUnique.
TIrrResult SolveIrr(double guess, std::span<const double> flows);

}  // namespace ravo
