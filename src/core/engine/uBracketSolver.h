// The one bracketed root finder of the engine: the Illinois variant of
// regula falsi.  Given two points whose values have opposite signs it
// interpolates between them and, when the same end stays twice in a row,
// halves that end's value so that the bracket closes from both sides.
// Every evaluation may be a whole recalculation of a project (the tariff
// solver, the critical points of the sensitivity analysis), so the finder
// takes its stopping rules from the caller: what counts as a root, how
// narrow a bracket is narrow enough, and when the evaluations are spent.
#pragma once

#include <functional>
#include <optional>

namespace ravo {

/// f(x); nullopt where f cannot be evaluated.
using TRootFunction = std::function<std::optional<double>(double x)>;

struct TBracketRules {
  /// A bracket this narrow ends the search with the point interpolated
  /// between its ends (not evaluated); 0: only a root ends it.
  double Width = 0;
  /// Whether a value is close enough to 0 (unset: exactly 0).
  std::function<bool(double fx)> IsRoot;
  /// Whether no further evaluation may be made (unset: never).
  std::function<bool()> Exhausted;
};

/// The root of f inside [a, b], where fa = f(a) and fb = f(b) have opposite
/// signs or one of them is a root.  The result is an end that is a root,
/// the last point evaluated when its value is a root, or the point
/// interpolated in a bracket narrower than `rules.Width`.  nullopt when the
/// evaluations are spent, or when a point inside cannot be evaluated and
/// neither can the middle of the bracket.  Points are kept at least
/// Width / 2 inside the bracket's ends.
std::optional<double> SolveBracketed(const TRootFunction& f, double a, double fa, double b, double fb,
                                     const TBracketRules& rules = {});

}  // namespace ravo
