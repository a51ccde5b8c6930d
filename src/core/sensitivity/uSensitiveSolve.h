// The critical point of a factor: the relative change x within [−1, 1] at
// which the after-tax project IRR meets its benchmark, i.e. where
// gap(x) = IRR(x) − benchmark is 0.  Every gap(x) is a real recalculation of
// the project, so the search spends as few of them as it can: it starts from
// the schemes already computed, extrapolates towards the benchmark, and
// closes the bracket it finds with the engine's bracketed solver
// (engine/uBracketSolver.h).
#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace ravo {

/// IRR − benchmark at a relative change; nullopt where the project's IRR
/// cannot be computed (the calculation stopped or gave no rate).
using TIrrGap = std::function<std::optional<double>(double change)>;

/// The change is found to within this width (a thousandth of a percent).
inline constexpr double kCriticalTolerance = 1e-5;
/// A search never recalculates more often than this.
inline constexpr int kCriticalMaxEvaluations = 40;

struct TCriticalPoint {
  bool Found = false;
  /// The change at which the gap is 0 (when Found).
  double Change = 0;
  /// Calls of the gap function made by the search.
  int Evaluations = 0;
};

/// Solves gap(x) = 0 for the x nearest to 0 on the side towards which the
/// IRR approaches its benchmark (the IRR of each factor is taken to move
/// one way as the factor grows).  `baseGap` is gap(0); `known` holds further
/// (change, gap) pairs already computed, which are not computed again.
/// Not found when no change within ±100 % (or within the range where the IRR
/// can be computed) reaches the benchmark.
TCriticalPoint SolveCriticalPoint(const TIrrGap& gap, double baseGap, const std::vector<std::pair<double, double>>& known,
                                  double tolerance = kCriticalTolerance);

}  // namespace ravo
