// The input rules: one table of what every input parameter accepts (whole
// number or decimal, bounds, the rules between parameters) with the message
// a refused value shows.  Every way of changing a project — the input
// frames, the year grids, the fill dialog, `ravo-cli set` and
// `ravo-cli set --json` — records through TParamManager, which checks the
// value here before anything is written.
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "uTypes.h"

namespace ravo {

class TParamManager;
class TParameter;

/// A value refused by the input rules; what() is the message to show.
class EInputRefused : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

enum class TNumberKind { nkDecimal, nkInteger };
using enum TNumberKind;

/// A rule between parameters: the message when `value` (for year `year`,
/// −1 for the scalar) cannot go with what the project now holds; empty
/// when it can.
using TRelationRule = std::string (*)(const TParamManager& pm, const TParameter& param, int year, double value);

struct TInputRule {
  const char* Name;             ///< parameter name
  TNumberKind Kind;             ///< whole number or decimal
  double Min;                   ///< lower bound
  double Max;                   ///< upper bound
  bool MinOpen;                 ///< the lower bound itself is refused
  bool MaxOpen;                 ///< the upper bound itself is refused
  const char* Message;          ///< shown for a value outside the bounds (or not whole)
  const char* MessageLow;       ///< shown below the lower bound instead, when given
  TRelationRule Relation;       ///< the rule between parameters, when any
};

/// Every rule, in the order of the input views.
std::span<const TInputRule> InputRules();
/// The rule of a parameter; nullptr when it has none (a result, a name).
const TInputRule* FindInputRule(std::string_view name);

/// Values without a rule of their own (results written through the CLI,
/// per-year amounts) must lie within ±kMaxPlainValue.
constexpr double kMaxPlainValue = 1e12;

/// The message of the first rule `value` breaks as the new value of
/// `param` (year `year`, −1 for the scalar) in the project as it is now
/// stored; empty when every rule accepts it.  Every value must be a finite
/// number as the file stores it (a double).
std::string CheckInput(const TParamManager& pm, const TParameter& param, int year, Extended value);

/// What a control bound to `param` tells the user when asked (a tooltip):
/// its name, its meaning and unit as the catalogue explains them, and what
/// it accepts (the range, and for a fraction "0.049 表示 4.9%").
std::string InputDescription(const TParameter& param);

/// The cell a balancing edit moves with it: the schedule month that keeps
/// the schedule total equal to the capacity, or the last partner's share
/// that keeps the shares adding up to 1.  ParamID 0: nothing moves.
struct TBalancingChange {
  int ParamID = 0;
  int ValueID = -1;  ///< year; −1 for a scalar
  Extended Old = 0;
  Extended New = 0;
};

/// Schedule cell `month`[year] := value: the balancing month of the last
/// construction year takes up the difference.  Returns the message of a
/// refusal (empty when accepted) and sets `change`.
std::string BalanceInstall(const TParamManager& pm, const TParameter& month, int year, double value,
                           TBalancingChange& change);
/// The schedule as a whole (after `ravo-cli set --json` gave several
/// cells at once, checked cell by cell without balancing): every
/// installation inside the construction window and the total equal to the
/// capacity.  Message or empty.
std::string ScheduleRefusal(const TParamManager& pm);
/// Partner share := value (kept with four decimals): the last partner's
/// share takes up the difference.  Message or empty, and `change`.
std::string BalanceShare(const TParamManager& pm, const TParameter& share, double value, TBalancingChange& change);
/// How far (万元) the plan of principal may miss the loan: the last
/// repayment year takes up that difference.
constexpr double kRepaymentPlanSlack = 0.01;
/// Repaying by the user's plan ("借款还本付息方式" 3): the message when the
/// planned principal of the years of the repayment period does not add up
/// to the long-term loan at the start of repayment (everything drawn during
/// construction, capitalised interest included, as the project holds it:
/// during a calculation the run's own figure, else the last calculation's);
/// empty when it does or another method is chosen.
std::string RepaymentPlanRefusal(const TParamManager& pm);
/// A share as it is kept: four decimals.
Extended RoundShare(Extended v);

}  // namespace ravo
