// Named scenarios of a project: each a set of input changes over the base
// case ("低风速": full-load hours ×0.9; "高电价": the tariff + 0.05), kept in
// the project file, calculated on a copy of the project's parameters
// (TCalcCopy) so that the base inputs are never changed, and compared with
// the base case on the main indicators.
//
// Kept in the tables "Scenario" (Seq, Name) and "ScenarioChange"
// (Scenario, Seq, Param, Kind, Year, Value); new projects have them from
// the template, older files get them when they are upgraded on open.
// Every edit is an undoable command recorded on the project (one
// transaction); it marks no result out of date (the inputs stay as they
// are).
#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "risk/uRisk.h"

namespace ravo {

class TProject;

/// How a change sets its parameter.
enum class TScenarioChangeKind {
  skValue = 0,  ///< a scalar input takes the value
  skYear,       ///< one year of a per-year input takes the value
  skScale,      ///< the value (a per-year input: every year) is multiplied by it
  skAdd         ///< the value (a per-year input: every year) is increased by it
};
using enum TScenarioChangeKind;

struct TScenarioChange {
  std::string Param;  ///< the parameter's name
  TScenarioChangeKind Kind = skValue;
  int Year = 0;  ///< skYear: the year, 1 = the first year of the calculation period
  double Value = 0;
  bool operator==(const TScenarioChange&) const = default;
};

struct TScenario {
  std::string Name;
  std::vector<TScenarioChange> Changes;
  bool operator==(const TScenario&) const = default;
};

/// The longest scenario name, in characters.
inline constexpr int kScenarioNameMaxLength = 30;

/// An edit that cannot be made; what() is the message for the user.
class EScenarioRefused : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

/// Why `name` cannot name a scenario among `scenarios` (empty, only
/// blanks, longer than kScenarioNameMaxLength characters, taken by another
/// scenario than the one at `self`); empty when it can.
std::string ScenarioNameRefusal(const std::vector<TScenario>& scenarios, const std::string& name, int self = -1);

/// Why `change` cannot be made to `project` as it stands (no such
/// parameter, not an input, the calculation period, a year outside the
/// period, a single value for a per-year input or a year of a scalar one, a
/// value that is no finite number); empty when it can.
std::string ScenarioChangeRefusal(TProject& project, const TScenarioChange& change);

/// The change as text, the form ParseScenarioChange reads:
/// "名称=值", "名称[年]=值", "名称*=系数", "名称+=增量".
std::string ScenarioChangeText(const TScenarioChange& change);
/// The change a text of that form describes; nothing, with `error` set, when
/// the text is none.
std::optional<TScenarioChange> ParseScenarioChange(const std::string& text, std::string& error);

/// The project's scenarios in their order; none when the file has no table.
std::vector<TScenario> LoadScenarios(TProject& project);

/// The edits: each checks what it is given, then records one undoable
/// command on the project.  Throw EScenarioRefused with the reason (nothing
/// is written then), EProjectReadOnly, EDatabaseError.
void AddScenario(TProject& project, const TScenario& scenario);
void RenameScenario(TProject& project, const std::string& name, const std::string& newName);
void RemoveScenario(TProject& project, const std::string& name);
void SetScenarioChanges(TProject& project, const std::string& name, const std::vector<TScenarioChange>& changes);

// ------------------------------------------------------------ comparison

/// The indicators the comparison shows.
enum class TScenarioIndicator {
  siProjectIrr = 0,  ///< after-tax project IRR
  siEquityIrr,
  siNpv,  ///< after-tax project NPV at the benchmark rate
  siPayback,  ///< after-tax static payback
  siLcoe,
  siMinDscr,
  siTotalInvestment,  ///< the sum of the years of 项目总投资
  siAverageTariff     ///< the operating period's average tariff with VAT
};
using enum TScenarioIndicator;
inline constexpr int kScenarioIndicatorCount = 8;
struct TScenarioIndicatorInfo {
  const char* Param;
  const char* Caption;
  const char* Unit;
};
const TScenarioIndicatorInfo& ScenarioIndicatorInfo(TScenarioIndicator i);

/// One column of the comparison: the base case or a scenario.
struct TScenarioOutcome {
  std::string Name;
  /// False when the scenario could not be calculated; Message says why.
  bool Done = false;
  std::string Message;
  /// Nothing where the indicator does not exist (or the project has none).
  std::array<std::optional<double>, kScenarioIndicatorCount> Values;
  std::optional<double> Of(TScenarioIndicator i) const { return Values[static_cast<size_t>(i)]; }
};

/// Calculates the base case (`scenario` nullptr) or a scenario on a copy
/// of the project's parameters; the project is only read.  A change that
/// cannot be made, or a calculation that stops, gives an outcome that is
/// not Done with the reason.
TScenarioOutcome CalculateScenario(TProject& project, const TScenario* scenario);

/// The base case first, then every scenario in the order given.
std::vector<TScenarioOutcome> CompareScenarios(TProject& project, const std::vector<TScenario>& scenarios);

/// The comparison as text: 指标, 单位, then one column per outcome; one row
/// per indicator (IRRs in % with two decimals, NPV and investment in 万元
/// with two, payback in years with two, LCOE and tariff in 元/kWh with
/// four, the DSCR with two; "—" where there is no figure), and a last row
/// "说明" with the reason of an outcome not calculated.
TRiskTable ScenarioComparisonTable(const std::vector<TScenarioOutcome>& outcomes, const TParamManager& pm);

}  // namespace ravo
