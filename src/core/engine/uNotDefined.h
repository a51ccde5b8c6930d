// Indicators that may not exist for a project: an internal rate of return
// of flows without a root, a payback that never comes, a ratio whose divisor
// is 0.  Such an indicator is a result, not a failure: its parameter holds 0
// and a flag parameter of its own ("<indicator>不存在", 1 = not defined)
// says that the 0 is no figure.  Reports, tables and the command line show
// it as "—".  A project file that lacks a flag row treats the indicator as
// defined (the file-upgrade on open adds the rows).
#pragma once

#include <span>
#include <string_view>

namespace ravo {

class TParamManager;

/// The text shown for an indicator that does not exist.
inline constexpr const char* kNotDefinedText = "—";

struct TNotDefinedFlag {
  const char* Indicator;  ///< the indicator's parameter
  const char* Flag;       ///< its flag parameter
};

/// Every indicator that can be not defined, with its flag parameter.
extern const std::span<const TNotDefinedFlag> kNotDefinedFlags;

/// The flag parameter of `indicator`, or nullptr when it has none.
const char* NotDefinedFlagName(std::string_view indicator);

/// Whether the project holds `indicator` as not defined (its flag is 1).
bool IsNotDefined(const TParamManager& pm, std::string_view indicator);

/// Marks `indicator` as (not) defined; nothing when the file has no flag.
void SetNotDefined(TParamManager& pm, std::string_view indicator, bool notDefined);

// Per-year indicators whose figure of a year may not exist.  The coverage
// ratios "利息备付率" and "偿债备付率" are computed only in the repayment
// years (建设期 .. 建设期 + 预定还款期 - 1, 0-based) and only where something
// is due (利息支出, resp. 借款本金偿还 + 利息支出, not 0); every other year
// holds 0, which is no figure.  The rule reads the stored results, so no
// flag is stored: the engine and every view ask this one function.

/// Whether `indicator` has years that may not be defined.
bool HasYearsNotDefined(std::string_view indicator);

/// Whether the figure of year `year` (0-based) of `indicator` is no figure;
/// false for every other parameter and for a parameter the project lacks.
bool IsYearNotDefined(const TParamManager& pm, std::string_view indicator, int year);

}  // namespace ravo
