// The parameter commands: what each does to the parameters.  Which
// parameters an edit changed is noted by the parameter manager's row writes
// and announced by the project once the edit committed.
#include <cmath>

#include <algorithm>

#include "uDatabase.h"
#include "uProject.h"
#include "uProjectInfo.h"

namespace ravo {

namespace {

// Compares case-insensitively by lowering both copies byte by byte with std::tolower, so only
// single-byte letters fold; multibyte text must match exactly.
bool SameText(const std::string& a, const char* b) {
  std::string x = a, y = b;
  for (auto& c : x) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (auto& c : y) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return x == y;
}

}  // namespace

// ----------------------------------------------------------------- TParamUpdate

void TParamUpdate::Apply(const TVariant& v) {
  // The manager's in-memory parameter with the same ID, looked up by ID rather than through
  // FParam; it may be null, in which case only the file is written.
  TParameter* shared = FParamManager->GetParamByID(FParam->ID());
  // The file first: when the write fails nothing in memory has changed.
  if (SameText(FFieldName, "Value")) {
    const Extended x = VarToNumber(v);
    FParamManager->WriteParamValue(FParam->ID(), x);
    if (shared) shared->SetValue(x);
  } else if (SameText(FFieldName, "ShowName")) {
    const std::string s = VarToStr(v);
    FParamManager->WriteShowName(FParam->ID(), s);
    if (shared) shared->SetShowName(s);
  }
}

void TParamUpdate::Execute() {
  // The description is built before the value is applied, from the old and new values the command
  // holds.
  FDescription = "编辑 " + FParam->ShowName() + " [" + VarToStr(FOldValue) + "]修改为[" + VarToStr(FNewValue) + "]";
  Apply(FNewValue);
}

// Undo sends the old value through the same file-then-memory path as Execute.
void TParamUpdate::UnExecute() { Apply(FOldValue); }

// Sets 计算期 to 运营期 + 建设期 as currently stored and saves it. For example, 20 operation years and 3
// construction years give 23. Callers run it after the changed period is written so that the sum
// uses the new value.
void TParamUpdate::RecomputeCalcYear() const {
  TParameter& calc = FParamManager->Param("计算期");
  calc.SetValue(FParamManager->GetParamValueByName("运营期") + FParamManager->GetParamValueByName("建设期"));
  calc.SaveValue();
}

// ------------------------------------------------------------ TParamValueUpdate

void TParamValueUpdate::Apply(const TVariant& v) {
  const Extended x = VarToNumber(v);
  FParamManager->WriteValueRow(FParamID, FValueID, x);
  if (TParameter* shared = FParamManager->GetParamByID(FParamID)) shared->SetParamValues(FValueID, x);
}

void TParamValueUpdate::Execute() {
  TParameter* shared = FParamManager->GetParamByID(FParamID);
  FDescription = "编辑 " + (shared ? shared->ShowName() : std::string()) + "第" + std::to_string(FValueID) + "年" + " [" +
                 VarToStr(FOldValue) + "]修改为[" + VarToStr(FNewValue) + "]";
  Apply(FNewValue);
}

void TParamValueUpdate::UnExecute() { Apply(FOldValue); }

// --------------------------------------------------------- TParamBuildYearUpdate

void TParamBuildYearUpdate::AfterPeriodChange(bool undo) {
  // Every step below runs in one transaction, and Commit is reached only when none of them throws.
  TDatabase& db = *FParamManager->Connection();
  TTransaction tr(db);
  RecomputeCalcYear();
  // The lists take the new length first, so that every construction year
  // of the new period exists before the schedule is completed.
  if (!undo) {
    // FRemoved keeps the value rows dropped by a shorter calculation period, and FTrimmed keeps
    // the construction-year cells that shrinking zeroed; undo needs both to put them back.
    FRemoved = FParamManager->RefreshParamByCalcYear();
    FTrimmed = FParamManager->RefreshParamByBuildYear();
  } else {
    // On undo the lists are lengthened back first, so the restored rows and cells have years to
    // land in.
    FParamManager->RefreshParamByCalcYear();
    FParamManager->RestoreValueRows(FRemoved);
    // Put back what shrinking the period had zeroed, then trim to the
    // restored period (which may be shorter than the one undone).
    for (auto& c : FTrimmed)
      if (TParameter* p = FParamManager->GetParamByID(c.ParamID)) FParamManager->SaveParamValue(*p, c.ValueID, c.Old);
    FParamManager->RefreshParamByBuildYear();
  }
  // Tops up December of the last construction year when the schedule falls short of the capacity.
  CompleteInstallSchedule(*FParamManager);
  tr.Commit();
}

void TParamBuildYearUpdate::Execute() {
  // A one-year construction runs from the start month to December.
  FLastMonthsSet = false;
  // This runs only when switching to a one-year construction. With 建设起始月 at 4, the month count
  // becomes 13 − 4 = 9, which is April to December. FLastMonthsSet tells undo whether there is an
  // old count to restore.
  if (VarToNumber(FNewValue) == 1 && RoundYears(VarToNumber(FOldValue)) != 1) {
    if (TParameter* last = FParamManager->GetParamByName("建设末年施工月数")) {
      FOldLastMonths = last->Value();
      const Extended months = 13 - FParamManager->GetParamValueByName("建设起始月");
      FParamManager->WriteParamValue(last->ID(), months);
      last->SetValue(months);
      FLastMonthsSet = true;
    }
  }
  // The period is written before EditStep and before the lists are resized, because
  // AfterPeriodChange reads the stored period.
  TParamUpdate::Execute();
  FProject->EditStep("建设期");
  AfterPeriodChange(false);
}

void TParamBuildYearUpdate::UnExecute() {
  // The old period is written first, then the month count, so AfterPeriodChange recomputes from
  // the restored values.
  TParamUpdate::UnExecute();
  if (FLastMonthsSet)
    if (TParameter* last = FParamManager->GetParamByName("建设末年施工月数")) {
      FParamManager->WriteParamValue(last->ID(), FOldLastMonths);
      last->SetValue(FOldLastMonths);
    }
  AfterPeriodChange(true);
}

// --------------------------------------------------- TParamOperationPeriodUpdate

void TParamOperationPeriodUpdate::Execute() {
  // Only the calculation period changes here, so the installation schedule is left as it is.
  TTransaction tr(*FParamManager->Connection());
  TParamUpdate::Execute();
  FProject->EditStep("运营期");
  RecomputeCalcYear();
  FRemoved = FParamManager->RefreshParamByCalcYear();
  tr.Commit();
}

void TParamOperationPeriodUpdate::UnExecute() {
  TTransaction tr(*FParamManager->Connection());
  TParamUpdate::UnExecute();
  RecomputeCalcYear();
  FParamManager->RefreshParamByCalcYear();
  // The rows removed by Execute are restored after RefreshParamByCalcYear has lengthened the lists
  // again.
  FParamManager->RestoreValueRows(FRemoved);
  tr.Commit();
}

// ---------------------------------------------------------------- TParamCapacity

void TParamCapacity::Execute() {
  TParamManager& pm = *FParamManager;
  TTransaction tr(*pm.Connection());
  TParamUpdate::Execute();
  FMoved.clear();
  const int b = RoundYears(pm.GetParamValueByName("建设期"));
  // y is the zero-based index of the last construction year. With no construction years it is −1,
  // and an increase then moves no cell.
  const int y = b - 1;
  const double newCap = static_cast<double>(VarToNumber(FNewValue));
  const double oldCap = static_cast<double>(VarToNumber(FOldValue));
  // The size of the capacity change. Whether it is added or removed is decided by comparing newCap
  // with oldCap.
  const double d = std::fabs(newCap - oldCap);
  // Records each cell's value before saving it, so undo can put it back.
  auto move = [&](TParameter& month, int year, Extended v) {
    FMoved.push_back({month.ID(), year, month.GetParamValues(year)});
    pm.SaveParamValue(month, year, v);
  };
  // An increase goes entirely to the last construction month of the last year. With one
  // construction year the month count starts at the start month, so the month number is count +
  // start − 1: a start of 4 and a count of 9 give 12, December.
  if (newCap > oldCap && y >= 0) {
    int m = RoundYears(pm.GetParamValueByName("建设末年施工月数"));
    if (b == 1) m = RoundYears(pm.GetParamValueByName("建设末年施工月数") + pm.GetParamValueByName("建设起始月") - 1);
    // A start month and month count that run past December have no month
    // of their own: the increase goes to the nearest month that exists.
    m = std::clamp(m, 1, 12);
    TParameter& month = pm.Param(kMonthInstallNames[m - 1]);
    move(month, y, month.GetParamValues(y) + d);
  } else if (newCap < oldCap) {
    double r = d;
    for (int year = y; year >= 0 && r > 0; --year) {
      for (int m = 12; m >= 1 && r > 0; --m) {
        TParameter& month = pm.Param(kMonthInstallNames[m - 1]);
        const double v = static_cast<double>(month.GetParamValues(year));
        if (v == 0) continue;
        if (v > r) {
          move(month, year, v - r);
          r = 0;
        } else {
          move(month, year, 0);
          r -= v;
        }
      }
    }
  }
  FProject->EditStep("装机容量");
  tr.Commit();
}

void TParamCapacity::UnExecute() {
  TParamManager& pm = *FParamManager;
  TTransaction tr(*pm.Connection());
  TParamUpdate::UnExecute();
  // Back in the opposite order, so a cell changed twice gets its first value.
  for (auto it = FMoved.rbegin(); it != FMoved.rend(); ++it)
    if (TParameter* p = pm.GetParamByID(it->ParamID)) pm.SaveParamValue(*p, it->ValueID, it->Old);
  tr.Commit();
}

// ------------------------------------------------------------ TParamValueInstall

void TParamValueInstall::PrePare() {
  const TParameter* p = FParamManager->GetParamByID(FParamID);
  // In whole-input mode no balancing is computed, so FBalance stays empty and only the edited cell
  // changes.
  if (!p || FParamManager->InputsAsWhole()) return;
  const std::string refused =
      BalanceInstall(*FParamManager, *p, FValueID, static_cast<double>(VarToNumber(FNewValue)), FBalance);
  // A refusal aborts the command before Execute runs; the message is what BalanceInstall returned.
  if (!refused.empty()) throw EInputRefused(refused);
}

bool TParamValueInstall::CanUpdate() const {
  // The command is still worth running when its own cell is unchanged but the balancing cell would
  // move.
  return TParamValueUpdate::CanUpdate() || (FBalance.ParamID != 0 && FBalance.Old != FBalance.New);
}

void TParamValueInstall::SetBalance(Extended v) {
  // With ParamID 0 no other cell moves.
  if (FBalance.ParamID == 0) return;
  if (TParameter* p = FParamManager->GetParamByID(FBalance.ParamID)) FParamManager->SaveParamValue(*p, FBalance.ValueID, v);
}

void TParamValueInstall::Execute() {
  {
    TTransaction tr(*FParamManager->Connection());
    TParamValueUpdate::Execute();
    FProject->EditStep("装机进度");
    // The balancing cell is written after the edited cell in the same transaction, and undo
    // reverses this order.
    SetBalance(FBalance.New);
    tr.Commit();
  }
}

void TParamValueInstall::UnExecute() {
  {
    TTransaction tr(*FParamManager->Connection());
    SetBalance(FBalance.Old);
    TParamValueUpdate::UnExecute();
    tr.Commit();
  }
}

// ------------------------------------------------------------------ TParamJVShare

void TParamJVShare::PrePare() {
  // Rounded to four decimals before balancing, so the last partner's share is computed from the
  // value that will actually be stored.
  FNewValue = RoundShare(VarToNumber(FNewValue));
  const TParameter* p = FParamManager->GetParamByID(FParam->ID());
  if (!p || FParamManager->InputsAsWhole()) return;
  const std::string refused =
      BalanceShare(*FParamManager, *p, static_cast<double>(VarToNumber(FNewValue)), FBalance);
  if (!refused.empty()) throw EInputRefused(refused);
}

bool TParamJVShare::CanUpdate() const {
  return TParamUpdate::CanUpdate() || (FBalance.ParamID != 0 && FBalance.Old != FBalance.New);
}

void TParamJVShare::SetBalance(Extended v) {
  if (FBalance.ParamID == 0) return;
  // Like Apply: the file is written first, then the in-memory copy if it exists.
  FParamManager->WriteParamValue(FBalance.ParamID, v);
  if (TParameter* p = FParamManager->GetParamByID(FBalance.ParamID)) p->SetValue(v);
}

void TParamJVShare::Execute() {
  {
    TTransaction tr(*FParamManager->Connection());
    TParamUpdate::Execute();
    FProject->EditStep("股份比例");
    SetBalance(FBalance.New);
    tr.Commit();
  }
}

void TParamJVShare::UnExecute() {
  {
    TTransaction tr(*FParamManager->Connection());
    SetBalance(FBalance.Old);
    TParamUpdate::UnExecute();
    tr.Commit();
  }
}

// ------------------------------------------------------- TParamJVEnterpriseShares

namespace {
std::string ShareName(int partner) { return "合资企业" + std::to_string(partner) + "股份"; }
}  // namespace

std::vector<Extended> TParamJVEnterpriseShares::EqualShares(int count) {
  switch (count) {
    case 2: return {0.5, 0.5};
    // With three partners the last share is 0.3334, so the shares add up to exactly 1 at four
    // decimals. Counts outside 2 to 5 give an empty list, which leaves every share as it was.
    case 3: return {0.3333, 0.3333, 0.3334};
    case 4: return {0.25, 0.25, 0.25, 0.25};
    case 5: return {0.2, 0.2, 0.2, 0.2, 0.2};
    default: return {};
  }
}

void TParamJVEnterpriseShares::Execute() {
  TParamManager& pm = *FParamManager;
  TTransaction tr(*pm.Connection());
  // All five old shares are captured only on the first Execute, so a redo does not record the
  // values that this command itself wrote.
  if (!FTaken) {
    for (int e = 1; e <= 5; ++e)
      if (const TParameter* p = pm.GetParamByName(ShareName(e))) FOld.push_back({p->ID(), p->Value()});
    FTaken = true;
  }
  // The partner count is rounded to a whole number before choosing the equal shares.
  const std::vector<Extended> shares = EqualShares(RoundYears(VarToNumber(FNewValue)));
  for (size_t e = 0; e < shares.size(); ++e)
    if (TParameter* p = pm.GetParamByName(ShareName(static_cast<int>(e) + 1))) {
      pm.WriteParamValue(p->ID(), shares[e]);
      p->SetValue(shares[e]);
    }
  TParamUpdate::Execute();
  tr.Commit();
}

void TParamJVEnterpriseShares::UnExecute() {
  TParamManager& pm = *FParamManager;
  TTransaction tr(*pm.Connection());
  // Restores every captured share, including those beyond the new count that Execute left
  // unchanged.
  for (auto& [id, v] : FOld) {
    pm.WriteParamValue(id, v);
    if (TParameter* p = pm.GetParamByID(id)) p->SetValue(v);
  }
  TParamUpdate::UnExecute();
  tr.Commit();
}

// ---------------------------------------------------------- installation helper

bool CompleteInstallSchedule(TParamManager& pm) {
  // Sums every month's installation over years 0 to b − 1 and, when that is below 装机容量, adds the
  // shortfall to December of the last construction year. It returns true only when it added
  // something.
  const int b = RoundYears(pm.GetParamValueByName("建设期"));
  if (b < 1) return false;
  double total = 0;
  for (const char* name : kMonthInstallNames) {
    const TParameter& p = pm.Param(name);
    for (int y = 0; y < b; ++y) total += static_cast<double>(p.GetParamValues(y));
  }
  const double capacity = static_cast<double>(pm.GetParamValueByName("装机容量"));
  // The schedule is only ever topped up; an excess over the capacity is left in place.
  if (capacity <= total) return false;
  TParameter& dec = pm.Param("十二月装机");
  if (b - 1 >= dec.ValueCount()) return false;
  // For example, a capacity of 100 with a schedule total of 85 adds 15 to December of year b − 1.
  pm.SaveParamValue(dec, b - 1, dec.GetParamValues(b - 1) + (capacity - total));
  return true;
}

}  // namespace ravo
