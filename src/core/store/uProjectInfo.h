// The parameter model: every Params row of a project as a TParameter with
// its per-year values, the manager that loads, finds, resizes and saves
// them, and the undoable commands that change them.
#pragma once

#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "uFormulaItem.h"
#include "uCommand.h"
#include "uInputRules.h"
#include "uParamKey.h"
#include "uTypes.h"

namespace ravo {

class TDatabase;
class TStatement;
class TParamManager;
class TProject;

/// A parameter that the code needs is not in the project file.
class EParamNotFound : public std::runtime_error {
public:
  explicit EParamNotFound(const std::string& name)
      : std::runtime_error("项目文件中缺少参数“" + name + "”！"), FName(name) {}
  const std::string& Name() const { return FName; }

private:
  std::string FName;
};

/// One Params row as it stands in the file.
struct TParamRow {
  int ID = 0;
  std::string Name;
  std::string ShowName;
  int CalcOrder = 0;
  int ParamType = 0;
  bool HaveValueList = false;
  Extended Value = 0;
  double Factor = 1;
  int RoundUp = 0;
  std::string Explain;
  int GroupID = 0;
  std::string GroupName;
  int OrderID = 0;
};

/// One ParamsValueList row: the value of one parameter in one year.
class TParamValue : public TBase {
public:
  TParamValue() = default;
  TParamValue(int valueId, int paramId, Extended value) : FValueID(valueId), FParamID(paramId), FValue(value) {}

  int ParamID() const { return FParamID; }
  int ValueID() const { return FValueID; }
  Extended Value() const { return FValue; }
  bool IsCalced() const { return FIsCalced; }
  /// Sets the number only; nothing is written.
  void SetValue(Extended v) { FValue = v; }
  void SetIsCalced(bool v) { FIsCalced = v; }
  /// Writes the value into its ParamsValueList row.
  void SaveValue(TParamManager& manager) const;

private:
  friend class TParameter;
  friend class TParamManager;
  int FValueID = 0;
  int FParamID = 0;
  Extended FValue = 0;
  bool FIsCalced = false;
};

class TParameter : public TBase {
public:
  explicit TParameter(TParamManager* owner = nullptr) : FOwner(owner) {}

  int ID() const { return FID; }
  const std::string& Name() const { return FName; }
  const std::string& ShowName() const { return FShowName; }
  int CalcOrder() const { return FCalcOrder; }
  int ParamType() const { return FParamType; }
  bool HaveValueList() const { return FHaveValueList; }
  Extended Value() const { return FValue; }
  double Factor() const { return FFactor; }
  int RoundUp() const { return FRoundUp; }
  const std::string& Explain() const { return FExplain; }
  int GroupID() const { return FGroupID; }
  const std::string& GroupName() const { return FGroupName; }
  int OrderID() const { return FOrderID; }
  int ValueCount() const { return static_cast<int>(FValueList.size()); }
  /// The per-year values in year order.
  std::span<const TParamValue> ValueList() const { return FValueList; }
  int Index() const { return FIndex; }
  bool IsCalced() const { return FIsCalced; }
  bool IsStopCalc() const { return FIsStopCalc; }
  /// Marks the parameter as final for this run: its routine is not called again.
  void SetStopCalc(bool v) { FIsStopCalc = v; }
  /// The routine bound to the parameter (empty for an input), and its registry entry.
  const TInnerCal& InnerCal() const { return FInnerCal; }
  TFormulaItem* FormulaItem() const { return FFormulaItem; }
  /// The row as it stands in memory.
  TParamRow Row() const;
  /// Sum of the per-year values; 0 for an empty list.
  Extended TotalValue() const;

  void LoadFromRec(const TParamRow& row);
  /// Loads the per-year values of the first N years as they stand in the
  /// file (N = the calculation period); fewer when the file has fewer.
  void LoadValues();
  /// Resizes the per-year list to `num` years, appending missing rows to
  /// the file: an input's new years take the value of its last year before
  /// (1 for the generation coefficient of an empty list, 0 otherwise).
  void LoadValues(int num);

  TParamValue* GetValues(int index) {
    return static_cast<unsigned>(index) < FValueList.size() ? &FValueList[static_cast<size_t>(index)] : nullptr;
  }
  const TParamValue* GetValues(int index) const {
    return static_cast<unsigned>(index) < FValueList.size() ? &FValueList[static_cast<size_t>(index)] : nullptr;
  }
  /// The value of year `index`, or 0 outside the list.
  Extended GetParamValues(int index) const {
    return static_cast<unsigned>(index) < FValueList.size() ? FValueList[static_cast<size_t>(index)].FValue : 0;
  }
  /// Writes the per-year values from slot 0; slots beyond the list get 0.
  void ToArray(std::span<double> a) const;
  /// Sets the scalar only; nothing is written.
  void SetValue(Extended v) { FValue = v; }
  /// Sets the display name only; nothing is written.
  void SetShowName(const std::string& s) { FShowName = s; }
  /// Sets the display factor only; nothing is written.
  void SetFactor(double f) { FFactor = f; }
  /// Replaces the per-year list in memory only (a parameter of no file).
  void SetValueList(std::vector<TParamValue> values) { FValueList = std::move(values); }
  /// Replaces the routine a run calls for this parameter.
  void SetInnerCal(TInnerCal routine) { FInnerCal = std::move(routine); }
  /// Multiplies the scalar and every per-year value in memory by `m`.
  void MultiplyBy(Extended m);
  /// Writes the scalar into the Params row.
  void SaveValue();
  /// SaveValue, then every per-year value.
  void SaveAll();

  // Operations of the calculation run.
  /// Clears the calculated flags (scalar and years) to `isCalced` and the stop flag.
  void Reset(bool isCalced);
  /// Sets the value of year `index` in memory; ignored outside the list.
  void SetParamValues(int index, Extended v) {
    if (static_cast<unsigned>(index) < FValueList.size()) FValueList[static_cast<size_t>(index)].FValue = v;
  }
  bool GetIsCalced(int index) const;
  void SetIsCalced(int index, bool v);

  TParamManager* Owner() const { return FOwner; }

private:
  friend class TParamManager;
  TParamManager* FOwner;
  // Row fields.
  int FCalcOrder = 0;
  std::string FName;
  std::string FShowName;
  bool FHaveValueList = false;
  std::string FExplain;
  int FGroupID = 0;
  int FID = 0;
  int FParamType = 0;
  int FOrderID = 0;
  std::string FGroupName;
  std::vector<TParamValue> FValueList;
  int FIndex = -1;
  bool FIsCalced = false;
  TInnerCal FInnerCal;
  double FFactor = 1;
  int FRoundUp = 0;
  TFormulaItem* FFormulaItem = nullptr;
  bool FIsStopCalc = false;
  Extended FValue = 0;
};

/// Hash and equality that accept a string_view, so that a look-up by name
/// neither copies nor allocates.
struct TNameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
struct TNameEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept { return a == b; }
};

class TParamUpdate;
class TParamValueUpdate;
/// A command class as a value: makes a new command of that class.
using TParamUpdateClass = std::shared_ptr<TParamUpdate> (*)();
using TParamValueUpdateClass = std::shared_ptr<TParamValueUpdate> (*)();
template <class T>
std::shared_ptr<TParamUpdate> UpdateClass() {
  return std::make_shared<T>();
}
template <class T>
std::shared_ptr<TParamValueUpdate> ValueUpdateClass() {
  return std::make_shared<T>();
}

class TParamManager : public TCommand {
public:
  TParamManager(TProject* project, TDatabase* con);
  ~TParamManager() override;

  /// Loads every Params and ParamsValueList row, creates the parameters in
  /// the order CalcOrder, ID and binds each to its registered routine.
  void LoadData(IFormulaRegistry* registry = nullptr);

  /// A copy of every parameter as it stands in memory (values, per-year
  /// lists, rows), bound to the routines of `registry` and to no file: it
  /// has no connection and must only be calculated, never written.  A risk
  /// run gives each thread its own copy, so runs share no mutable state.
  std::unique_ptr<TParamManager> CloneDetached(IFormulaRegistry* registry) const;

  /// The shared object of a row; nullptr when no row has that name / ID.
  /// With several rows of one name, the one with the lowest ID.
  TParameter* GetParamByName(std::string_view name) const;
  TParameter* GetParamByID(int id) const;
  /// As above but throws EParamNotFound instead of returning nullptr.
  TParameter& Param(std::string_view name) const;
  /// The parameter of a compile-time key (mapped once at load); throws
  /// EParamNotFound when this project has no row of that name.
  TParameter& Param(TParamKey key) const;
  /// The same, nullptr when the project has no such row.
  TParameter* Find(TParamKey key) const { return key.Index < FByKey.size() ? FByKey[key.Index] : nullptr; }
  /// A fresh copy loaded from the row as it stands in the file, owned by
  /// the caller (with the registered routine copied for the by-name form).
  std::unique_ptr<TParameter> GetParam(std::string_view name) const;
  std::unique_ptr<TParameter> GetParam(int id) const;
  std::unique_ptr<TParameter> BuildYear() const { return GetParam("建设期"); }
  std::unique_ptr<TParameter> BuildYearStart() const { return GetParam("建设起始年"); }
  std::unique_ptr<TParameter> CalcYear() const { return GetParam("计算期"); }

  /// Scalar of the shared object (throws EParamNotFound for an unknown name).
  Extended GetParamValueByName(std::string_view name) const;
  /// Year `index` of the shared object, 0 outside the list.
  Extended GetParamValueByName(std::string_view name, int index) const;

  /// The three recording operations: build a command of the given class,
  /// execute it and push it on the project's undo stack when it changes
  /// something.  Return whether a command was recorded.
  bool SaveParam(TParamUpdateClass cls, int paramId, const TVariant& value);
  bool SaveParamDisplayName(TParamUpdateClass cls, int paramId, const std::string& displayName);
  bool SaveParamValue(TParamValueUpdateClass cls, int paramId, int valueId, const TVariant& valueNew,
                      const TVariant& valueOld);

  /// A per-year value as it was before a command changed or removed it.
  struct TChangedValue {
    int ParamID;
    int ValueID;
    Extended Old;
  };
  /// Resizes every per-year list to construction + operation period N: the
  /// years a longer period adds take the value of the last year before
  /// (inputs; results start at 0), and the rows of years ≥ N are deleted
  /// from the file.  Returns the deleted rows, so that an undo can put them
  /// back (RestoreValueRows).
  std::vector<TChangedValue> RefreshParamByCalcYear();
  /// Writes rows a shorter period had deleted back (file and lists).
  void RestoreValueRows(const std::vector<TChangedValue>& rows);
  /// Reads every value and display name again from the file (after a
  /// rolled-back edit); the parameter objects stay the same.
  void ReloadValues();
  /// Zeroes the construction-year inputs beyond the construction period.
  /// Returns what it changed (parameter ID, year, old value) so an undo can
  /// put it back.
  std::vector<TChangedValue> RefreshParamByBuildYear();

  /// Year `col` of `param` in memory only.
  void SetParamValue(TParameter& param, int col, Extended v);
  /// Year `col` of `param` in memory and in the file.
  void SaveParamValue(TParameter& param, int col, Extended v);
  /// Puts every parameter back to the values of the file (after a run that
  /// did not save).
  void RefreshParamFromTable();
  /// Writes every scalar and per-year value in one transaction.
  void SaveAll();

  /// Parameters in load order (the file's "CalcOrder", then ID).
  const std::vector<TParameter*>& Params() const { return FOrder; }
  /// The parameters bound to a routine, in the registry's order: the order
  /// a run calls them in.  The stored "CalcOrder" does not decide it, so a
  /// file whose rows were added or renumbered runs in the same order.
  const std::vector<TParameter*>& RunOrder() const { return FRunOrder; }
  /// Rows as they stand in the file, in load order.
  const TParamRow* FindRow(int id) const;

  /// The change log of an edit: from BeginChangeLog on, every row write
  /// notes its parameter; EndChangeLog returns the IDs (once each, in the
  /// order first written) and stops.  An edit run inside another adds to
  /// the outer one's log, which the outer EndChangeLog returns.
  void BeginChangeLog();
  std::vector<int> EndChangeLog();

  // Row writes used by parameters and commands; each is one statement.
  void WriteParamValue(int id, Extended v);
  void WriteShowName(int id, const std::string& s);
  void WriteValueRow(int paramId, int valueId, Extended v);
  /// The stored per-year rows of a parameter (ValueID -> value).
  const std::map<int, Extended>* ValueRows(int paramId) const;

  TProject* Project() const { return FProject; }
  IFormulaRegistry* Registry() const { return FRegistry; }
  /// Finalises the statements kept for repeated writes (before the
  /// connection is closed and reopened).
  void DropPreparedStatements();

  /// While set (RecordInputsAsWhole), values are checked against their own
  /// bounds only, schedule cells and partner shares are recorded without
  /// their balancing cell; the rules between parameters are applied once
  /// every value of the set is in.
  bool InputsAsWhole() const { return FInputsAsWhole; }
  void SetInputsAsWhole(bool v) { FInputsAsWhole = v; }
  /// Throws EInputRefused with the rule's message when the rules refuse
  /// `value` for year `year` (−1: the scalar) of the parameter.
  void Check(int paramId, int year, Extended value) const;

private:
  TStatement& Stmt(std::unique_ptr<TStatement>& slot, const char* sql);
  /// SaveParam / SaveParamDisplayName: snapshot, command, record.
  bool RecordUpdate(TParamUpdateClass cls, int paramId, const char* field, const TVariant& value);

  TProject* FProject;
  IFormulaRegistry* FRegistry = nullptr;
  std::vector<std::unique_ptr<TParameter>> FParams;
  std::vector<TParameter*> FOrder;
  std::vector<TParameter*> FRunOrder;
  std::vector<TParamRow> FRows;
  std::unordered_map<int, size_t> FRowByID;
  std::unordered_map<std::string, TParameter*, TNameHash, TNameEqual> FByName;
  // The object of each compile-time key (index of kParamKeyNames), nullptr
  // where the project has no row of that name.
  std::vector<TParameter*> FByKey;
  // The routines address parameters by string literals, thousands of times
  // per run: remembering the object per literal address saves hashing the
  // name.  A hit is confirmed by comparing the name, so a reused address of
  // a temporary string can never return the wrong parameter.
  mutable std::unordered_map<const char*, TParameter*> FLiteralCache;
  std::unordered_map<int, TParameter*> FByID;
  std::unordered_map<int, std::map<int, Extended>> FValueRows;
  std::unique_ptr<TStatement> FUpdValue, FUpdShowName, FUpdYear, FInsYear, FDelYears;
  bool FInputsAsWhole = false;
  int FChangeLogDepth = 0;
  std::vector<int> FChangeLog;
  std::unordered_set<int> FLogged;
  void NoteChanged(int paramId);
  friend class TParameter;
};

// ------------------------------------------------------------------ commands

/// Changes one column ("Value" or "ShowName") of one Params row.
class TParamUpdate : public TCommand {
public:
  TVariant FNewValue;
  TVariant FOldValue;
  std::unique_ptr<TParameter> FParam;  // snapshot taken when the command was made
  std::string FFieldName;
  TParamManager* FParamManager = nullptr;
  TProject* FProject = nullptr;

  void Execute() override;
  void UnExecute() override;
  virtual bool CanUpdate() const { return !VarEquals(FNewValue, FOldValue); }

protected:
  void Apply(const TVariant& v);
  /// "计算期" := "运营期" + "建设期", in memory and in the file.
  void RecomputeCalcYear() const;
};

/// Changes one ParamsValueList row.
class TParamValueUpdate : public TCommand {
public:
  TVariant FNewValue;
  TVariant FOldValue;
  TParamManager* FParamManager = nullptr;
  TProject* FProject = nullptr;
  int FValueID = 0;
  int FParamID = 0;

  void Execute() override;
  void UnExecute() override;
  virtual bool CanUpdate() const { return !VarEquals(FNewValue, FOldValue); }

protected:
  void Apply(const TVariant& v);
};

/// Construction period: recomputes the calculation period, trims the
/// construction-year inputs, completes the installation schedule and resizes
/// every per-year list.  Undo puts the trimmed values back.
class TParamBuildYearUpdate : public TParamUpdate {
public:
  void Execute() override;
  void UnExecute() override;

private:
  std::vector<TParamManager::TChangedValue> FTrimmed;
  std::vector<TParamManager::TChangedValue> FRemoved;  // rows of years beyond a shorter period
  // A change to a one-year construction sets "建设末年施工月数" to the
  // months from the start month to December; undo puts the old count back.
  bool FLastMonthsSet = false;
  Extended FOldLastMonths = 0;
  void AfterPeriodChange(bool undo);
};

/// Operation period: recomputes the calculation period and resizes the
/// per-year lists; undo puts back the years a shorter period removed.
class TParamOperationPeriodUpdate : public TParamUpdate {
public:
  void Execute() override;
  void UnExecute() override;

private:
  std::vector<TParamManager::TChangedValue> FRemoved;
};

/// Installed capacity: spreads the change over the monthly installation
/// (an increase goes to the balancing month, a decrease is taken from the
/// last months backwards).  Undo puts every month back.
class TParamCapacity : public TParamUpdate {
public:
  void Execute() override;
  void UnExecute() override;

private:
  std::vector<TParamManager::TChangedValue> FMoved;
};

/// A cell of the installation schedule together with the balancing month
/// that keeps the schedule total equal to the installed capacity: execute,
/// undo and redo change both.  PrePare finds the balancing cell (the rule
/// table has refused what cannot be balanced).
class TParamValueInstall : public TParamValueUpdate {
public:
  void PrePare() override;
  bool CanUpdate() const override;
  void Execute() override;
  void UnExecute() override;

private:
  TBalancingChange FBalance;
  void SetBalance(Extended v);
};

/// A partner's share together with the last partner's, which balances it:
/// execute, undo and redo change both, so the shares keep adding up to 1.
/// Shares are kept with four decimals.
class TParamJVShare : public TParamUpdate {
public:
  void PrePare() override;
  bool CanUpdate() const override;
  void Execute() override;
  void UnExecute() override;

private:
  TBalancingChange FBalance;
  void SetBalance(Extended v);
};

/// A new number of partners: every partner of the new count starts from an
/// equal share; undo puts back the shares the user had entered.
class TParamJVEnterpriseShares : public TParamUpdate {
public:
  void Execute() override;
  void UnExecute() override;
  /// The equal shares of `count` partners (four decimals; the last takes
  /// the rounding rest); empty for a count outside 1..5.
  static std::vector<Extended> EqualShares(int count);

private:
  std::vector<std::pair<int, Extended>> FOld;
  bool FTaken = false;
};

/// The months' parameter names, January first.
extern const char* const kMonthInstallNames[12];

/// Adds to "十二月装机" of the last construction year whatever the schedule
/// lacks of the installed capacity; returns whether it changed anything.
bool CompleteInstallSchedule(TParamManager& pm);

/// The command class a parameter's input view records a scalar with, so
/// that a value set outside the views has the same side effects.
TParamUpdateClass InputCommandClass(std::string_view name);
/// The command class of a per-year value (the schedule balances its month).
TParamValueUpdateClass InputValueCommandClass(const TParameter& param);

/// Records one value (year −1: the scalar) with the class its input view
/// uses.  A value the rules refuse writes nothing and throws EInputRefused
/// with a message naming the parameter (and the year).
void RecordInput(TParamManager& pm, TParameter& param, int year, Extended value);

/// A set of inputs given at once: scalars, or the values of years 0, 1, …
using TInputSetValue = std::variant<double, std::vector<double>>;
using TInputSet = std::vector<std::pair<std::string, TInputSetValue>>;

/// Records a set of inputs as a whole, in one transaction: the values go in
/// without the rules between parameters (the parameters whose edits rewrite
/// others first: periods, construction months, partner count, capacity),
/// then the project as it stands afterwards must obey those rules — every
/// given scalar's, the schedule's when it was touched (every installation in
/// the construction window, the total equal to the capacity) and the
/// partner shares' (adding up to 1; the last share takes up what keeping
/// four decimals leaves).  A refusal throws EInputRefused naming the
/// parameter; the file and the parameters are then as before.  For a
/// caller without undo (the command line): the recorded steps stay on the
/// undo stack even when the set is refused.
void RecordInputsAsWhole(TParamManager& pm, const TInputSet& inputs);

}  // namespace ravo
