// The sensitivity analysis of a project: its factors (planes) with their
// schemes, the evaluation indicators (targets), the parameters the factors
// change, the stored results, and the analysis run that recomputes the
// project once per scheme and stores results, sensitivity coefficients and
// critical points.
//
// Tables: "Sensitive" (factors), "SensitiveValues" (schemes),
// "SensitiveParam2" (parameters of each factor), "SensitiveTarget"
// (indicators) and "SensitiveTargetResult" (results).  Parameters:
// "敏感性计算方式选择", "敏感性系数1".."敏感性系数6", "临界点1".."临界点6".
//
// How a run changes the project, and what the coefficient and the critical
// point are, is described in docs/ARCHITECTURE.md ("Sensitivity analysis").
#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "store/uCommand.h"
#include "store/uProjectInfo.h"
#include "store/uTypes.h"

namespace ravo {

class TDatabase;
class TProject;

/// A sensitivity result that cannot be shown or a run that cannot start;
/// the message is meant for the user.
class ESensitiveError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

/// Which kind of results the project holds ("敏感性计算方式选择").
enum class TSensitiveMode { smSingle = 0, smMulti = 1 };
using enum TSensitiveMode;

/// The factors by their position in "敏感性系数"f / "临界点"f;
/// sfOther for a factor of another name (changed, but given no
/// coefficient or critical point).  Curtailment and the market price apply
/// to some projects only (SensitiveFactorApplies).
enum class TSensitiveFactor {
  sfOther = 0,
  sfInvestment = 1,
  sfOutput = 2,
  sfPrice = 3,
  sfInterest = 4,
  sfCurtailment = 5,
  sfMarketPrice = 6
};
using enum TSensitiveFactor;

/// How many factors have a position (sfInvestment .. sfMarketPrice).
inline constexpr int kSensitiveFactorCount = 6;
/// The factors every project has (investment, output, price, interest);
/// the others follow them.
inline constexpr int kCommonSensitiveFactorCount = 4;

/// The factor names, investment first (index = factor position - 1).
extern const char* const kSensitiveFactorNames[kSensitiveFactorCount];

/// Whether a factor means something for the project of `pm`: curtailment
/// when the output deductions are worked out from the curtailment rate
/// ("发电折减计算方式" 1), the market price when the tariff is market
/// pricing ("电价输入方式" 3), every other factor always.
bool SensitiveFactorApplies(const TParamManager& pm, TSensitiveFactor factor);

/// Tag of a TSensitiveParam: where the entry comes from.
inline constexpr int kParamFromTable = 0;     // a row of SensitiveParam2
inline constexpr int kParamBuiltInTariff = 1; // a built-in tariff entry (IDs 999..1010)
inline constexpr int kParamBuiltInHours = 2;  // a built-in time-of-use hours entry

/// Multi-factor results are stored under this SensitiveID (no factor has
/// it), keyed by the scheme position 1..5 in SensitiveValueID, beside the
/// single-factor results of the factors' own schemes, so that a run of one
/// kind keeps the results of the other.  With them, one row per factor
/// changed at a position keeps the change the run used: Name = the
/// factor's name, ShowName = kMultiChangeShowName, Value = the change.
inline constexpr int kMultiFactorResultsID = 0;
inline constexpr const char* kMultiChangeShowName = "变化幅度";

/// A critical point of this value, during a run, means that no relative
/// change within ±100 % brings the after-tax project IRR to its benchmark.
/// It is never stored: the file gets 0 and the flag "临界点k不存在" = 1
/// (files of older versions that stored it are mended when they open).
inline constexpr double kNoCriticalPoint = std::numeric_limits<double>::infinity();

/// One scheme of a factor: a relative change (−0.1 is −10 %).
class TSensitiveValue {
public:
  int FID = 0;
  double FValue = 0;
  bool FSelected = false;
  /// The scheme's calculation stopped in the last run (no results stored);
  /// false when loaded.
  bool FIsBreak = false;

  int ID() const { return FID; }
  double Value() const { return FValue; }
  bool Selected() const { return FSelected; }
  bool IsBreak() const { return FIsBreak; }
};

/// An indicator, or the value of an indicator in one scheme.  Uses of the
/// parameter: ID, Name (the indicator's parameter name), ShowName (its
/// label), Value, Factor and RoundUp.
class TSensitiveTarget : public TParameter {
public:
  /// The scheme (SensitiveValues.ID) of a result; 0 for an indicator.
  int FSVID = 0;
  /// The rounding digit the value is shown with.
  int FRoundValue = 0;

  int SVID() const { return FSVID; }
  int RoundValue() const { return FRoundValue; }

  /// ID, Name, ShowName, Value, Factor and RoundUp of the record; RoundUp
  /// also gives the rounding digit.
  void LoadFromRec(const TParamRow& row);
  /// The value as the result tables show it: value ÷ factor (a factor of 0
  /// counts as 1), rounded to a multiple of 10^RoundValue with halves to
  /// even.  Throws ESensitiveError when the digit lies outside −20..20.
  Extended DisplayValue() const;
};

/// A parameter that a factor changes.
struct TSensitiveParam {
  int ParamID = 0;
  std::string ParamName;
  Extended Value = 0;
  std::vector<double> Values;
  /// kParamFromTable, kParamBuiltInTariff or kParamBuiltInHours.
  int Tag = kParamFromTable;
};

/// One factor with its schemes and stored results.
class TSensitivePlane : public TCommand {
public:
  TSensitivePlane(TDatabase* con, int sensitiveID, std::string name, bool selected);

  const std::string& Name() const { return FName; }
  int SensitiveID() const { return FSensitiveID; }
  bool Selected() const { return FSelected; }
  void SetSelected(bool v) { FSelected = v; }
  const std::vector<std::string>& ParameterNames() const { return FParameterNames; }
  const std::vector<std::unique_ptr<TSensitiveTarget>>& ResultList() const { return FResultList; }

  /// The scheme at `index`, nullptr outside the list.
  TSensitiveValue* ValueItems(int index) const;
  /// The change of the scheme at `index`, 0 outside the list.
  double Values(int index) const;
  int ValueItemCount() const { return static_cast<int>(FValueList.size()); }
  void AddValueItem(std::unique_ptr<TSensitiveValue> item) { FValueList.push_back(std::move(item)); }
  void AddResultParam(std::unique_ptr<TSensitiveTarget> result) { FResultList.push_back(std::move(result)); }
  void AddParameterName(std::string name) { FParameterNames.push_back(std::move(name)); }

  /// The result of indicator `name` for scheme `svid`: the first stored
  /// match (the single- and multi-factor tables) or the last (the
  /// coefficient table); nullptr when there is none.
  const TSensitiveTarget* FindResult(int svid, std::string_view name, bool last = false) const;
  /// Whether indicator `name` does not exist in scheme `svid` (the run
  /// stored the row of its "not defined" flag instead of a value).
  bool ResultNotDefined(int svid, std::string_view name) const;

private:
  friend class TSensitiveManager;
  std::string FName;
  int FSensitiveID;
  std::vector<std::string> FParameterNames;
  std::vector<std::unique_ptr<TSensitiveTarget>> FResultList;
  std::vector<std::unique_ptr<TSensitiveValue>> FValueList;
  bool FSelected;
};

// ------------------------------------------------------------------ the run

/// What the set-up dialog (or the command line) asks the run to do.
struct TSensitiveSchemeChoice {
  double Value = 0;  ///< relative change, a fraction
  bool Selected = false;
};

/// The changes a scheme may make, as fractions: from −99 % (−100 % would
/// leave no investment, output or tariff to analyse) to +1000 %.
constexpr double kMinSchemeChange = -0.99;
constexpr double kMaxSchemeChange = 10.0;
/// Empty when `change` (a fraction) is a scheme the analysis accepts;
/// otherwise the message that says why not (also for NaN and infinity).
std::string SchemeChangeRefusal(double change);

struct TSensitiveFactorChoice {
  int SensitiveID = 0;
  bool Selected = false;
  /// The factor's schemes in their stored order; fewer entries leave the
  /// remaining schemes' values as stored and unselected.  Only the first
  /// five take part (the dialog shows five).
  std::vector<TSensitiveSchemeChoice> Schemes;
};

struct TSensitiveChoices {
  TSensitiveMode Mode = smSingle;
  /// Factors not listed are not selected.
  std::vector<TSensitiveFactorChoice> Factors;
};

/// Progress and cancellation of a run.  Every call comes from inside the run,
/// on the caller's thread.
class ISensitiveProgress {
public:
  virtual ~ISensitiveProgress() = default;
  /// Before each step: `done` of `total` steps are finished, `text` names
  /// the next one; done == total once at the end.
  virtual void Progress(int done, int total, const std::string& text) = 0;
  /// Polled before every recalculation; true stops the run.
  virtual bool Cancelled() { return false; }
  /// A message of the run (for the set-up dialog's memo).
  virtual void Hint(const std::string& text) { (void)text; }
};

enum class TSensitiveRunStatus {
  srDone,       ///< results stored
  srCancelled,  ///< stopped through ISensitiveProgress::Cancelled; nothing stored
  srFailed,     ///< nothing could be analysed; the reason went to Common::MsgBox
};
using enum TSensitiveRunStatus;

struct TSensitiveRunResult {
  TSensitiveRunStatus Status = srFailed;
  /// Schemes (or, multi-factor, scheme positions) whose calculation stopped.
  int BrokenSchemes = 0;
  /// Recalculations made, the base case included.
  int Calculations = 0;
};

/// The project's sensitivity model.
class TSensitiveManager : public TCommand {
public:
  TSensitiveManager(TProject* project, TDatabase* con);
  ~TSensitiveManager() override;

  /// Loads the whole model from the tables.  Called again (after a run) it
  /// refreshes the model; planes of the same IDs keep their objects, their
  /// schemes and results are new objects.
  void LoadData();

  /// The plane at `index` (database ID order), nullptr outside the list.
  TSensitivePlane* Items(int index) const;
  int SensitiveCount() const { return static_cast<int>(FSensitivePlaneList.size()); }
  const std::vector<std::unique_ptr<TSensitiveTarget>>& SensitiveTargetList() const { return FSensitiveTargetList; }
  const std::vector<TSensitiveParam>& SensitiveParamList() const { return FSensitiveParamList; }
  const std::vector<std::unique_ptr<TSensitivePlane>>& SensitivePlaneList() const { return FSensitivePlaneList; }
  /// The first plane whose name equals `name`, ASCII letters compared
  /// ignoring case; nullptr when there is none.
  TSensitivePlane* FindSensitivePlaneByName(std::string_view name) const;
  /// The plane of one of the four factors (by its fixed name), or nullptr.
  TSensitivePlane* FactorPlane(TSensitiveFactor f) const;
  /// The factor a plane stands for, by its name.
  static TSensitiveFactor FactorOf(const TSensitivePlane& plane);
  /// Whether the project is analysed for the factor of `plane` (see
  /// SensitiveFactorApplies); a plane of another name always is.
  bool Applies(const TSensitivePlane& plane) const;
  /// Whether the tables and charts show the factor of `plane`: it applies,
  /// or the file holds results of it from when it did.
  bool Shown(const TSensitivePlane& plane) const;

  /// The names of the parameters a factor changes: its rows of
  /// "SensitiveParam2" and what moves with them (equity given as amounts
  /// with the investment, the time-of-use hours with the full-load hours,
  /// every built-in tariff with the price, and the tariff itself when it is
  /// an input, `tariffIsInput`).  A name may occur twice.
  std::vector<std::string> FactorParameterNames(const TSensitivePlane& plane, bool tariffIsInput) const;

  /// The stored choices (values and flags as in the tables).
  TSensitiveChoices StoredChoices(TSensitiveMode mode) const;

  /// The stored multi-factor results and their change rows (SensitiveID
  /// kMultiFactorResultsID), in stored order.
  const std::vector<std::unique_ptr<TSensitiveTarget>>& MultiResultList() const { return FMultiResultList; }
  /// The multi-factor result of indicator (or factor) `name` at scheme
  /// position `position` (1..5); nullptr when there is none.
  const TSensitiveTarget* FindMultiResult(int position, std::string_view name) const;

  /// Runs the analysis: recomputes the project for every chosen scheme
  /// (single-factor) or scheme position (multi-factor) with calculation
  /// runs that do not save, restores every parameter, recomputes the base
  /// case, and stores in one transaction "敏感性计算方式选择" and, single-
  /// factor, the choices, the results (the earlier single-factor results
  /// replaced), the sensitivity coefficients and critical points, or,
  /// multi-factor, the results with the changes they were computed with
  /// (the earlier multi-factor results replaced); then saves the base
  /// case's results and refreshes the model.  A run of one kind keeps the
  /// results of the other.
  ///
  /// Cancelled or failed, the parameters are as before the call (bit for
  /// bit) and the file and the model are unchanged.  A database error while
  /// storing is rethrown after the same restoration.
  TSensitiveRunResult CalcAnalysis(const TSensitiveChoices& choices, ISensitiveProgress* progress = nullptr);

  /// The messages of the last run.
  const std::vector<std::string>& Hints() const { return FHints; }
  void AppendHint(const std::string& content);

  TProject* Project() const { return FProject; }

private:
  class TRun;
  friend class TRun;

  TProject* FProject;
  std::vector<std::unique_ptr<TSensitiveTarget>> FSensitiveTargetList;
  std::vector<TSensitiveParam> FSensitiveParamList;
  std::vector<std::unique_ptr<TSensitivePlane>> FSensitivePlaneList;
  std::vector<std::unique_ptr<TSensitiveTarget>> FMultiResultList;
  std::vector<std::string> FHints;
  ISensitiveProgress* FProgress = nullptr;
};

/// Whether the tariff of `pm` is an input (no routine computes it: the plant
/// type is unknown).
bool TariffIsInput(const TParamManager& pm);

/// A tariff solved from a target rate of return, held at the value the base
/// case solved in every recalculation of an analysis (re-solving would hold
/// the target return whatever the change, and hide all sensitivity).
struct TSolvedTariffHold {
  std::vector<Extended> Tariffs;
  bool Pv = false;
  /// Market pricing: the mechanism price the base case solved.  The blend of
  /// the mechanism and market prices is worked out in every recalculation,
  /// so a change of the market price reaches the revenue.
  std::optional<Extended> MechanismPrice;
  /// The tariff the last calculation of `pm` solved; nothing when the
  /// project's tariff is not solved.
  static std::optional<TSolvedTariffHold> Of(const TParamManager& pm, TProjectType type);
  /// Sets the tariff method to "entered, every year its own value" with the
  /// held values; market pricing keeps its method and gets the held
  /// mechanism price as an entered one.
  void Apply(TParamManager& pm) const;
};

/// The text of a critical point as the coefficient table shows it: the
/// stored fraction ÷ `factor` with two decimals ("-12.34", "25.00"), or "—"
/// when there is none (`notDefined`, the flag "临界点k不存在"; or a value that
/// is not finite).
std::string CriticalPointText(Extended stored, double factor, bool notDefined = false);

}  // namespace ravo
