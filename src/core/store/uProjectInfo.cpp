/*
 * Loads a project's Params and ParamsValueList tables into row caches (FRows, FValueRows) and into
 * TParameter objects indexed by name, ID and key, then links those parameters to formula items
 * from a registry. Every write goes through cached prepared statements and updates the row caches
 * in the same step, so the caches stay equal to what a reload of the file would read. A TParameter
 * holds one scalar value plus an optional per-year list, and its manager backs that list. Changes
 * to the construction or calculation period trim or extend the per-year rows, and return the old
 * values so RestoreValueRows can write them back. User edits become update commands that are
 * validated by Check and handed to the project to record.
 */
#include "uProjectInfo.h"

#include <algorithm>
#include <cmath>

#include "uDatabase.h"
#include "uProject.h"

namespace ravo {

namespace {

/// A numeric column as the store reads it: NULL or empty text is 0, text
/// that is not a number is a conversion error.
Extended ReadNumber(const TStatement& st, int col) {
  // A negative column index reads as 0, the same as NULL.
  if (col < 0 || st.IsNull(col)) return 0;
  if (st.IsNumeric(col)) return st.GetDouble(col);
  return StrToNumber(st.GetText(col));
}

// The value is rounded, not truncated: a stored 2.9999999 becomes 3, and 2.5 also becomes 3.
int ReadInt(const TStatement& st, int col) { return static_cast<int>(std::llround(static_cast<double>(ReadNumber(st, col)))); }

std::string ReadText(const TStatement& st, int col) { return col < 0 ? std::string() : st.GetText(col); }

// Name of the parameter whose newly added years start at 1 instead of 0 in LoadValues(num).
const char* const kGenerationCoefficient = "折减后发电系数";

// The construction-year inputs trimmed when the construction period shrinks.
const char* const kConstructionParams[] = {"建设投资",           "可抵扣的设备购置费", "无形资产",
                                          "其他资产",           "建设投资中可抵扣增值税", "投入资本金（金额）"};

/// A value as the project file keeps it (a double): a number typed as
/// text and read at extended precision ("0.08") equals the stored 0.08,
/// so retyping a value records nothing.
Extended AsStored(Extended v) { return static_cast<Extended>(static_cast<double>(v)); }

}  // namespace

// These twelve names are trimmed together with kConstructionParams in RefreshParamByBuildYear.
const char* const kMonthInstallNames[12] = {"一月装机", "二月装机", "三月装机", "四月装机",   "五月装机",   "六月装机",
                                            "七月装机", "八月装机", "九月装机", "十月装机", "十一月装机", "十二月装机"};

// ---------------------------------------------------------------- TParamValue

void TParamValue::SaveValue(TParamManager& manager) const { manager.WriteValueRow(FParamID, FValueID, FValue); }

// ----------------------------------------------------------------- TParameter

Extended TParameter::TotalValue() const {
  // The sum covers every loaded year, and an empty list gives 0.
  Extended s = 0;
  for (auto& v : FValueList) s += v.FValue;
  return s;
}

void TParameter::LoadFromRec(const TParamRow& r) {
  FID = r.ID;
  FName = r.Name;
  FShowName = r.ShowName;
  FCalcOrder = r.CalcOrder;
  FParamType = r.ParamType;
  FHaveValueList = r.HaveValueList;
  FValue = r.Value;
  FFactor = r.Factor;
  FRoundUp = r.RoundUp;
  FExplain = r.Explain;
  FGroupID = r.GroupID;
  FGroupName = r.GroupName;
  FOrderID = r.OrderID;
}

TParamRow TParameter::Row() const {
  return {FID, FName, FShowName, FCalcOrder, FParamType, FHaveValueList, FValue, FFactor, FRoundUp, FExplain, FGroupID,
          FGroupName, FOrderID};
}

// Only memory is scaled here; the file changes only when the values are saved later.
void TParameter::MultiplyBy(Extended m) {
  FValue *= m;
  for (TParamValue& v : FValueList) v.FValue *= m;
}

void TParameter::LoadValues() {
  if (!FHaveValueList || !FOwner) return;
  FValueList.clear();
  // The list and FIndex are reset before the rows are looked up, so a parameter with no stored
  // years ends with an empty list and FIndex -1.
  FIndex = -1;
  const auto* rows = FOwner->ValueRows(FID);
  if (!rows || rows->empty()) return;
  // A missing "计算期" gives 0, which stops the loop after the first row. With "计算期" 10 and stored
  // rows 0..14, rows 0..9 load and the loop stops at valueId 9, because 10 <= 10.
  const Extended calcYear = FOwner->GetParamByName("计算期") ? FOwner->GetParamByName("计算期")->FValue : 0;
  // The map is ordered, so FIndex is the lowest stored year ID.
  FIndex = rows->begin()->first;
  for (auto& [valueId, value] : *rows) {
    FValueList.push_back(TParamValue{});
    auto& pv = FValueList.back();
    pv.FParamID = FID;
    pv.FValueID = valueId;
    pv.FValue = value;
    // Years loaded here are marked as calculated. LoadValues(num) marks them as not calculated.
    pv.FIsCalced = true;
    if (calcYear <= valueId + 1) break;
  }
}

void TParameter::LoadValues(int num) {
  if (!FHaveValueList || !FOwner) return;
  FValueList.clear();
  if (num <= 0) return;
  int last = -1;
  if (const auto* rows = FOwner->ValueRows(FID)) {
    for (auto& [valueId, value] : *rows) {
      TParamValue pv;
      pv.FParamID = FID;
      pv.FValueID = valueId;
      pv.FValue = value;
      pv.FIsCalced = false;
      FValueList.push_back(pv);
      last = valueId;
      // With num 5 and stored rows 0..7, rows 0..4 load and the function returns without writing
      // anything.
      if (valueId + 1 >= num) return;
    }
  }
  // The file has fewer years than the period: append rows to it.  An
  // input's added years continue its last year; a result starts at 0.
  Extended fill = FName == kGenerationCoefficient ? 1 : 0;
  // ParamType 0 marks an input here. An input with years 0..2 at 5.0 and num 5 gets years 3 and 4
  // at 5.0, while a result gets 0 (or 1 for the generation coefficient).
  if (!FValueList.empty() && FParamType == 0) fill = FValueList.back().FValue;
  for (int valueId = last + 1; valueId < num; ++valueId) {
    // Each added year is also written to the file and the value-row cache, so the list, the cache
    // and the file agree.
    FOwner->WriteValueRow(FID, valueId, fill);
    TParamValue pv;
    pv.FParamID = FID;
    pv.FValueID = valueId;
    pv.FValue = fill;
    FValueList.push_back(pv);
  }
}

void TParameter::ToArray(std::span<double> a) const {
  // The span's length, not the list's, decides how many years are read.
  for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<double>(GetParamValues(static_cast<int>(i)));
}

void TParameter::SaveValue() {
  // Only a parameter whose ID has a Params row is written; any other parameter stays in memory
  // only.
  if (FOwner && FOwner->FindRow(FID)) FOwner->WriteParamValue(FID, FValue);
}

void TParameter::SaveAll() {
  if (!FOwner) return;
  // The scalar and all of the years commit together, or none of them do.
  TTransaction tr(*FOwner->Connection());
  SaveValue();
  for (auto& v : FValueList) v.SaveValue(*FOwner);
  tr.Commit();
}

void TParameter::Reset(bool isCalced) {
  FIsCalced = isCalced;
  // The stop flag is always cleared, whatever isCalced is.
  FIsStopCalc = false;
  for (auto& v : FValueList) v.FIsCalced = isCalced;
}

bool TParameter::GetIsCalced(int index) const {
  const auto* v = GetValues(index);
  // An index with no value reads as not calculated.
  return v && v->FIsCalced;
}

void TParameter::SetIsCalced(int index, bool v) {
  if (auto* pv = GetValues(index)) pv->FIsCalced = v;
}

// -------------------------------------------------------------- TParamManager

TParamManager::TParamManager(TProject* project, TDatabase* con) : TCommand(con), FProject(project) {}
TParamManager::~TParamManager() = default;

TStatement& TParamManager::Stmt(std::unique_ptr<TStatement>& slot, const char* sql) {
  // Each slot is prepared once, on first use, with the SQL it is first given, so every caller of a
  // slot must pass the same SQL.
  if (!slot) slot = std::make_unique<TStatement>(*FConnection, sql);
  // The reset clears the previous run's step state before the statement is reused.
  slot->Reset();
  return *slot;
}

void TParamManager::DropPreparedStatements() {
  // Releases the cached statements; the next Stmt call on a released slot prepares it again.
  FUpdValue.reset();
  FUpdShowName.reset();
  FUpdYear.reset();
  FInsYear.reset();
}

void TParamManager::LoadData(IFormulaRegistry* registry) {
  FRegistry = registry;
  // Every cache and index is emptied, so a reload never mixes with earlier data. Pointers to the
  // previous TParameter objects become invalid here.
  FParams.clear();
  FOrder.clear();
  FRunOrder.clear();
  FRows.clear();
  FRowByID.clear();
  FByName.clear();
  FByKey.clear();
  FLiteralCache.clear();
  FByID.clear();
  FValueRows.clear();
  {
    // The value rows load first, so the per-year lists can read them when the parameters are
    // built.
    TStatement st(*FConnection, " Select * From ParamsValueList order by ParamID,ValueID ");
    const int cP = st.ColumnIndex("ParamID"), cV = st.ColumnIndex("ValueID"), cX = st.ColumnIndex("Value");
    while (st.Step()) FValueRows[ReadInt(st, cP)][ReadInt(st, cV)] = ReadNumber(st, cX);
  }
  {
    TStatement st(*FConnection, " select * from [Params] order by CalcOrder,ID");
    const int cID = st.ColumnIndex("ID"), cName = st.ColumnIndex("Name"), cShow = st.ColumnIndex("ShowName"),
              cOrder = st.ColumnIndex("CalcOrder"), cType = st.ColumnIndex("ParamType"),
              cHave = st.ColumnIndex("HaveValueList"), cValue = st.ColumnIndex("Value"),
              cFactor = st.ColumnIndex("Factor"), cRound = st.ColumnIndex("RoundUp"),
              cExplain = st.ColumnIndex("Explain"), cGroup = st.ColumnIndex("GroupID"),
              cGroupName = st.ColumnIndex("GroupName"), cOrderID = st.ColumnIndex("OrderID");
    while (st.Step()) {
      TParamRow r;
      r.ID = ReadInt(st, cID);
      r.Name = ReadText(st, cName);
      r.ShowName = ReadText(st, cShow);
      r.CalcOrder = ReadInt(st, cOrder);
      r.ParamType = ReadInt(st, cType);
      r.HaveValueList = ReadNumber(st, cHave) != 0;
      r.Value = ReadNumber(st, cValue);
      r.Factor = static_cast<double>(ReadNumber(st, cFactor));
      r.RoundUp = ReadInt(st, cRound);
      r.Explain = ReadText(st, cExplain);
      r.GroupID = ReadInt(st, cGroup);
      r.GroupName = ReadText(st, cGroupName);
      r.OrderID = ReadInt(st, cOrderID);
      // FRowByID maps an ID to its index in FRows. For a duplicated ID, the first row in CalcOrder
      // keeps the entry.
      FRowByID.emplace(r.ID, FRows.size());
      FRows.push_back(std::move(r));
    }
  }
  FParams.reserve(FRows.size());
  FOrder.reserve(FRows.size());
  // Scalars first, so that "计算期" is known when the per-year lists load.
  for (auto& r : FRows) {
    // FParams owns each parameter, and all of the indexes hold raw pointers into it.
    auto p = std::make_unique<TParameter>(this);
    p->FIsCalced = true;
    p->LoadFromRec(r);
    // Of several rows with one name the lowest ID wins, whatever order the
    // file's "CalcOrder" loads them in.
    if (auto [it, fresh] = FByName.try_emplace(p->FName, p.get()); !fresh && it->second->FID > p->FID)
      it->second = p.get();
    // For a duplicated ID, FByID keeps the first parameter in CalcOrder, which is not necessarily
    // the one with the lowest ID.
    FByID.try_emplace(p->FID, p.get());
    FOrder.push_back(p.get());
    FParams.push_back(std::move(p));
  }
  // FByKey has one slot per key. A key whose name is absent from the file stays null, and
  // Param(key) throws for it.
  FByKey.assign(ParamKeyCount(), nullptr);
  for (const auto& [name, param] : FByName)
    if (TParamKey key; FindParamKey(name, key)) FByKey[key.Index] = param;
  for (auto* p : FOrder) {
    p->LoadValues();
    if (registry) {
      // A parameter with a formula item is linked in both directions, and it is queued to run.
      if (TFormulaItem* item = registry->GetCal(p->FName)) {
        p->FFormulaItem = item;
        p->FInnerCal = item->FInnerCal;
        item->FParam = p;
        FRunOrder.push_back(p);
      }
    }
  }
  // stable_sort keeps CalcOrder among parameters that share an FRunIndex.
  std::stable_sort(FRunOrder.begin(), FRunOrder.end(), [](const TParameter* a, const TParameter* b) {
    return a->FFormulaItem->FRunIndex < b->FFormulaItem->FRunIndex;
  });
}

std::unique_ptr<TParamManager> TParamManager::CloneDetached(IFormulaRegistry* registry) const {
  // The copy gets no connection, and FValueRows is not copied, so its year lists come only from
  // the copied parameters.
  auto copy = std::make_unique<TParamManager>(FProject, nullptr);
  copy->FRegistry = registry;
  copy->FRows = FRows;
  copy->FRowByID = FRowByID;
  std::unordered_map<const TParameter*, TParameter*> mapped;
  copy->FParams.reserve(FParams.size());
  copy->FOrder.reserve(FOrder.size());
  for (const TParameter* source : FOrder) {
    // Each parameter is copied by value and then re-pointed to the copy, and its formula links are
    // cleared so it shares no item with the source.
    auto p = std::make_unique<TParameter>(*source);
    p->FOwner = copy.get();
    p->FFormulaItem = nullptr;
    p->FInnerCal = nullptr;
    mapped.emplace(source, p.get());
    copy->FOrder.push_back(p.get());
    copy->FParams.push_back(std::move(p));
  }
  // Every pointer in the indexes comes from FOrder, so at() finds it.
  auto remap = [&](const TParameter* p) { return p ? mapped.at(p) : nullptr; };
  for (const auto& [name, p] : FByName) copy->FByName.emplace(name, remap(p));
  for (const auto& [id, p] : FByID) copy->FByID.emplace(id, remap(p));
  copy->FByKey.reserve(FByKey.size());
  for (const TParameter* p : FByKey) copy->FByKey.push_back(remap(p));
  if (registry) {
    for (TParameter* p : copy->FOrder) {
      if (TFormulaItem* item = registry->GetCal(p->FName)) {
        p->FFormulaItem = item;
        p->FInnerCal = item->FInnerCal;
        // After this, the registry's items point into the copy rather than into the source.
        item->FParam = p;
        copy->FRunOrder.push_back(p);
      }
    }
    std::stable_sort(copy->FRunOrder.begin(), copy->FRunOrder.end(), [](const TParameter* a, const TParameter* b) {
      return a->FFormulaItem->FRunIndex < b->FFormulaItem->FRunIndex;
    });
  }
  return copy;
}

TParameter* TParamManager::GetParamByName(std::string_view name) const {
  auto it = FByName.find(name);
  return it == FByName.end() ? nullptr : it->second;
}

TParameter& TParamManager::Param(TParamKey key) const {
  // A key that is out of range or has no parameter throws EParamNotFound.
  TParameter* p = key.Index < FByKey.size() ? FByKey[key.Index] : nullptr;
  if (!p) throw EParamNotFound(std::string(key.Name()));
  return *p;
}

TParameter* TParamManager::GetParamByID(int id) const {
  auto it = FByID.find(id);
  return it == FByID.end() ? nullptr : it->second;
}

TParameter& TParamManager::Param(std::string_view name) const {
  // The cache is keyed by the address of the name's characters, so a literal repeated at one call
  // site hits without hashing. The name comparison rejects a different string that reuses the same
  // address.
  if (auto it = FLiteralCache.find(name.data()); it != FLiteralCache.end() && it->second->FName == name)
    return *it->second;
  TParameter* p = GetParamByName(name);
  if (!p) throw EParamNotFound(std::string(name));
  // Once the cache passes 4096 entries it is emptied completely, so names built at runtime with
  // fresh addresses cannot grow it without bound.
  if (FLiteralCache.size() > 4096) FLiteralCache.clear();
  FLiteralCache[name.data()] = p;
  return *p;
}

const TParamRow* TParamManager::FindRow(int id) const {
  auto it = FRowByID.find(id);
  return it == FRowByID.end() ? nullptr : &FRows[it->second];
}

const std::map<int, Extended>* TParamManager::ValueRows(int paramId) const {
  auto it = FValueRows.find(paramId);
  return it == FValueRows.end() ? nullptr : &it->second;
}

// Returns a new parameter owned by the caller and built from the row caches. Editing it does not
// change the shared parameter of the same ID.
std::unique_ptr<TParameter> TParamManager::GetParam(int id) const {
  const TParamRow* row = FindRow(id);
  if (!row) return nullptr;
  auto p = std::make_unique<TParameter>(const_cast<TParamManager*>(this));
  p->LoadFromRec(*row);
  p->LoadValues();
  return p;
}

std::unique_ptr<TParameter> TParamManager::GetParam(std::string_view name) const {
  const TParameter* shared = GetParamByName(name);
  if (!shared) return nullptr;
  // The lookup goes through the shared parameter's ID, so a duplicated name resolves to the same
  // lowest-ID parameter as GetParamByName.
  auto p = GetParam(shared->FID);
  if (FRegistry)
    if (TFormulaItem* item = FRegistry->GetCal(name)) p->FInnerCal = item->FInnerCal;
  return p;
}

Extended TParamManager::GetParamValueByName(std::string_view name) const { return Param(name).FValue; }

Extended TParamManager::GetParamValueByName(std::string_view name, int index) const {
  return Param(name).GetParamValues(index);
}

void TParamManager::BeginChangeLog() {
  // Calls nest: only the outermost Begin clears the log.
  if (FChangeLogDepth++ > 0) return;
  FChangeLog.clear();
  FLogged.clear();
}

std::vector<int> TParamManager::EndChangeLog() {
  // An End without a matching Begin, and any inner End, returns nothing. Only the outermost End
  // returns the IDs, each once, in the order they were first written.
  if (FChangeLogDepth == 0 || --FChangeLogDepth > 0) return {};
  FLogged.clear();
  return std::move(FChangeLog);
}

void TParamManager::NoteChanged(int paramId) {
  if (FChangeLogDepth > 0 && FLogged.insert(paramId).second) FChangeLog.push_back(paramId);
}

void TParamManager::WriteParamValue(int id, Extended v) {
  NoteChanged(id);
  Stmt(FUpdValue, "update Params set Value=? where ID=?").BindAll(v, id).Run();
  // The cache stores a double, so SaveAll later compares against exactly what the file holds.
  if (auto it = FRowByID.find(id); it != FRowByID.end()) FRows[it->second].Value = static_cast<double>(v);
}

void TParamManager::WriteShowName(int id, const std::string& s) {
  NoteChanged(id);
  Stmt(FUpdShowName, "update Params set ShowName=? where ID=?").BindAll(s, id).Run();
  if (auto it = FRowByID.find(id); it != FRowByID.end()) FRows[it->second].ShowName = s;
}

void TParamManager::WriteValueRow(int paramId, int valueId, Extended v) {
  NoteChanged(paramId);
  auto& rows = FValueRows[paramId];
  // Update or insert is chosen from the cache, not the table, so the cache must match the file.
  if (rows.count(valueId)) {
    Stmt(FUpdYear, "update ParamsValueList set Value=? where ParamID=? and ValueID=?").BindAll(v, paramId, valueId).Run();
  } else {
    Stmt(FInsYear, "insert into ParamsValueList (ParamID, ValueID, Value) values (?,?,?)").BindAll(paramId, valueId, v).Run();
  }
  // The file stores 64-bit floats; keep the cache equal to what a reload sees.
  rows[valueId] = static_cast<double>(v);
}

void TParamManager::SetParamValue(TParameter& param, int col, Extended v) { param.SetParamValues(col, v); }

void TParamManager::SaveParamValue(TParameter& param, int col, Extended v) {
  // A year outside the list is ignored, and nothing is written for it.
  if (col < 0 || col >= param.ValueCount()) return;
  WriteValueRow(param.FID, col, v);
  param.SetParamValues(col, v);
}

void TParamManager::RefreshParamFromTable() {
  // Copies the row caches back into the parameters and discards unsaved changes in memory. A year
  // missing from the cache becomes 0.
  for (auto* p : FOrder) {
    if (const TParamRow* r = FindRow(p->FID)) {
      p->FValue = r->Value;
      p->FShowName = r->ShowName;
    }
    if (!p->FHaveValueList) continue;
    const auto* rows = ValueRows(p->FID);
    for (auto& v : p->FValueList) {
      auto it = rows ? rows->find(v.FValueID) : decltype(rows->end()){};
      v.FValue = (rows && it != rows->end()) ? it->second : 0;
    }
  }
}

void TParamManager::SaveAll() {
  // Results can always be computed again from the inputs, so this one
  // transaction does not wait for the disk: with the write-ahead log it is
  // still all-or-nothing, and the next edit's sync makes it durable.
  TRelaxedSync relaxed(*FConnection);
  TTransaction tr(*FConnection);
  // Only what differs from the file is written: after a run most inputs
  // are unchanged, and the file then equals memory either way.
  for (auto* p : FOrder) {
    const TParamRow* r = FindRow(p->FID);
    // A value edited in memory from 0.08 to 0.09 differs from the row and is written, while one
    // still at 0.08 is skipped. A parameter without a row is always written.
    if (!r || r->Value != static_cast<double>(p->FValue)) WriteParamValue(p->FID, p->FValue);
    const auto* rows = ValueRows(p->FID);
    for (auto& v : p->FValueList) {
      if (rows) {
        auto it = rows->find(v.FValueID);
        if (it != rows->end() && it->second == static_cast<double>(v.FValue)) continue;
      }
      WriteValueRow(p->FID, v.FValueID, v.FValue);
      // This is looked up again because the write may have just created this parameter's map when
      // rows was null before.
      rows = ValueRows(p->FID);
    }
  }
  tr.Commit();
}

std::vector<TParamManager::TChangedValue> TParamManager::RefreshParamByCalcYear() {
  // A negative total is clamped to 0. With "建设期" 2 and "运营期" 25, n is 27, so rows with ValueID 27
  // or more are removed.
  const int n = std::max(0, RoundYears(GetParamValueByName("建设期")) + RoundYears(GetParamValueByName("运营期")));
  std::vector<TChangedValue> removed;
  TTransaction tr(*FConnection);
  // Rows of years beyond the period go: kept, they would make every later
  // open slower and come back as stale values when the period grows again.
  for (auto& [paramId, rows] : FValueRows)
    for (auto it = rows.lower_bound(n); it != rows.end(); ++it) {
      // Each removed value is kept so that RestoreValueRows can write it back.
      removed.push_back({paramId, it->first, it->second});
      NoteChanged(paramId);
    }
  if (!removed.empty()) {
    // One statement deletes the extra years of every parameter, and it runs only when there is
    // something to delete.
    Stmt(FDelYears, "delete from ParamsValueList where ValueID>=?").BindAll(n).Run();
    for (auto& [paramId, rows] : FValueRows) rows.erase(rows.lower_bound(n), rows.end());
  }
  for (auto* p : FOrder) {
    if (!p->FHaveValueList) continue;
    // Scalars may have been changed by a run that did not save: keep them.
    const Extended value = p->FValue;
    // LoadFromRec overwrites FValue from the row cache, which is why the value is saved before it
    // and put back after it.
    if (const TParamRow* r = FindRow(p->FID)) p->LoadFromRec(*r);
    p->FValue = value;
    // Loads years 0..n-1, adding any missing year to the file.
    p->LoadValues(n);
  }
  tr.Commit();
  return removed;
}

void TParamManager::RestoreValueRows(const std::vector<TChangedValue>& rows) {
  TTransaction tr(*FConnection);
  for (const TChangedValue& r : rows) {
    // A row deleted by RefreshParamByCalcYear is no longer in the cache, so WriteValueRow inserts
    // it again.
    WriteValueRow(r.ParamID, r.ValueID, r.Old);
    if (TParameter* p = GetParamByID(r.ParamID)) p->SetParamValues(r.ValueID, r.Old);
  }
  tr.Commit();
}

void TParamManager::ReloadValues() {
  // Both row caches are rebuilt from the file and applied to the existing parameters. The set of
  // parameters and their indexes stay the same, and any Params row whose ID LoadData did not load
  // is skipped.
  FValueRows.clear();
  {
    TStatement st(*FConnection, " Select ParamID, ValueID, Value From ParamsValueList order by ParamID,ValueID ");
    while (st.Step()) FValueRows[ReadInt(st, 0)][ReadInt(st, 1)] = ReadNumber(st, 2);
  }
  {
    TStatement st(*FConnection, "select ID, Value, ShowName from Params");
    while (st.Step()) {
      auto it = FRowByID.find(ReadInt(st, 0));
      if (it == FRowByID.end()) continue;
      FRows[it->second].Value = ReadNumber(st, 1);
      FRows[it->second].ShowName = ReadText(st, 2);
    }
  }
  for (auto* p : FOrder)
    if (const TParamRow* r = FindRow(p->FID)) {
      p->FValue = r->Value;
      p->FShowName = r->ShowName;
    }
  // The year lists load after every scalar is refreshed, so the current "计算期" decides their
  // length.
  for (auto* p : FOrder) p->LoadValues();
}

std::vector<TParamManager::TChangedValue> TParamManager::RefreshParamByBuildYear() {
  const int n = RoundYears(GetParamValueByName("建设期"));
  std::vector<TChangedValue> changed;
  std::vector<const char*> names(std::begin(kConstructionParams), std::end(kConstructionParams));
  names.insert(names.end(), std::begin(kMonthInstallNames), std::end(kMonthInstallNames));
  TTransaction tr(*FConnection);
  for (const char* name : names) {
    // Every listed name must exist; otherwise Param throws EParamNotFound.
    TParameter& p = Param(name);
    for (auto& v : p.FValueList) {
      // With "建设期" 2, years 0 and 1 keep their values, and each nonzero year from 2 onward is
      // recorded and set to 0.
      if (v.FValueID < n || v.FValue == 0) continue;
      changed.push_back({p.FID, v.FValueID, v.FValue});
      v.FValue = 0;
    }
    // This writes the parameter's scalar and every one of its years, whether changed or not.
    p.SaveAll();
  }
  tr.Commit();
  return changed;
}

bool TParamManager::RecordUpdate(TParamUpdateClass cls, int paramId, const char* field, const TVariant& value) {
  // The old value is taken from this detached copy before anything changes, and the command then
  // owns the copy.
  auto snapshot = GetParam(paramId);
  if (!snapshot) throw EParamNotFound("ID " + std::to_string(paramId));
  auto cmd = cls();
  cmd->SetConnection(FConnection);
  cmd->FParamManager = this;
  cmd->FProject = FProject;
  cmd->FFieldName = field;
  if (std::string_view(field) == "ShowName") {
    cmd->FOldValue = snapshot->FShowName;
    cmd->FNewValue = value;
  } else {
    cmd->FOldValue = snapshot->FValue;
    cmd->FNewValue = AsStored(VarToNumber(value));  // not a number: nothing is recorded
  }
  cmd->FParam = std::move(snapshot);
  // CanUpdate is checked again after PrePare, so a command that PrePare leaves unable to update is
  // not recorded.
  if (!cmd->CanUpdate()) return false;
  // Only a Value edit is validated. A scalar is checked with year -1.
  if (std::string_view(field) == "Value") Check(paramId, -1, VarToNumber(cmd->FNewValue));
  cmd->PrePare();
  if (!cmd->CanUpdate()) return false;
  // The project records the command; nothing in this method writes the file.
  FProject->Record(cmd);
  return true;
}

void TParamManager::Check(int paramId, int year, Extended value) const {
  const TParameter* p = GetParamByID(paramId);
  if (!p) throw EParamNotFound("ID " + std::to_string(paramId));
  // A non-empty message from CheckInput becomes EInputRefused, and an empty one accepts the value.
  const std::string refused = CheckInput(*this, *p, year, value);
  if (!refused.empty()) throw EInputRefused(refused);
}

bool TParamManager::SaveParam(TParamUpdateClass cls, int paramId, const TVariant& value) {
  return RecordUpdate(cls, paramId, "Value", value);
}

bool TParamManager::SaveParamDisplayName(TParamUpdateClass cls, int paramId, const std::string& displayName) {
  return RecordUpdate(cls, paramId, "ShowName", displayName);
}

bool TParamManager::SaveParamValue(TParamValueUpdateClass cls, int paramId, int valueId, const TVariant& valueNew,
                                   const TVariant& valueOld) {
  if (!GetParamByID(paramId)) throw EParamNotFound("ID " + std::to_string(paramId));
  auto cmd = cls();
  cmd->SetConnection(FConnection);
  cmd->FParamManager = this;
  cmd->FProject = FProject;
  cmd->FParamID = paramId;
  cmd->FValueID = valueId;
  cmd->FNewValue = AsStored(VarToNumber(valueNew));
  // Both values are rounded to stored precision, so an equal value typed again compares as
  // unchanged.
  cmd->FOldValue = AsStored(VarToNumber(valueOld));
  if (!cmd->CanUpdate()) return false;
  Check(paramId, valueId, VarToNumber(cmd->FNewValue));
  cmd->PrePare();
  if (!cmd->CanUpdate()) return false;
  FProject->Record(cmd);
  return true;
}

}  // namespace ravo
