// The sensitivity model: loading, look-ups and the display of a result.
// The analysis run is in uSensitiveRun.cpp.
#include "uSensitive.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/uNotDefined.h"
#include "store/uDatabase.h"
#include "store/uProject.h"
#include "store/uPubFunc.h"

namespace ravo {

// Each factor's plane name, indexed by the factor's enum value minus one: FactorPlane reads entry
// k-1 for factor value k, and FactorOf returns i+1 for a match at index i.
const char* const kSensitiveFactorNames[kSensitiveFactorCount] = {
    "投资变化分析", "产量变化分析", "电价变化分析", "利率变化分析", "限电率变化分析", "市场电价变化分析"};

// The curtailment factor applies only when "发电折减计算方式" equals 1, and the market-price factor only
// when "电价输入方式" equals 3; every other factor always applies.
bool SensitiveFactorApplies(const TParamManager& pm, TSensitiveFactor factor) {
  // A missing parameter yields nullopt, which compares unequal to any Extended, so that factor
  // then does not apply.
  const auto valueOf = [&](const char* name) -> std::optional<Extended> {
    const TParameter* p = pm.GetParamByName(name);
    if (!p) return std::nullopt;
    return p->Value();
  };
  switch (factor) {
    case sfCurtailment: return valueOf("发电折减计算方式") == Extended(1);
    case sfMarketPrice: return valueOf("电价输入方式") == Extended(3);
    default: return true;
  }
}

namespace {

/// The built-in tariff entries that follow the SensitiveParam2 rows, with
/// their fixed IDs 999..1010.  The hours weigh the time-of-use tariffs.
struct TBuiltIn {
  int ID;
  const char* Name;
  int Tag;
};
// LoadData appends these to the parameter list after all rows of SensitiveParam2, carrying their
// Tag, which table rows leave at its default.
const TBuiltIn kBuiltInTariffParams[] = {
    {999, "电价各年不同输入值", kParamBuiltInTariff},
    {1000, "本地电价（含增值税）", kParamBuiltInTariff},
    {1001, "尖峰电价（含增值税）", kParamBuiltInTariff},
    {1002, "高峰电价（含增值税）", kParamBuiltInTariff},
    {1003, "平段电价（含增值税）", kParamBuiltInTariff},
    {1004, "低谷电价（含增值税）", kParamBuiltInTariff},
    {1005, "本地电价（含增值税）", kParamBuiltInTariff},
    {1006, "脱硫燃煤收购电价（含增值税）", kParamBuiltInTariff},
    {1007, "尖峰小时数", kParamBuiltInHours},
    {1008, "高峰小时数", kParamBuiltInHours},
    {1009, "平段小时数", kParamBuiltInHours},
    {1010, "低谷小时数", kParamBuiltInHours},
};

/// The index of a column that must exist.
int Col(const TStatement& st, const char* table, const char* column) {
  // LoadData calls this for every column before it steps any row, so a table missing a column
  // fails with EDatabaseError code 1 before anything is read.
  const int c = st.ColumnIndex(column);
  if (c < 0) throw EDatabaseError(1, std::string("表“") + table + "”缺少列“" + column + "”");
  return c;
}

/// A number read leniently: NULL and empty text read as 0; other text must
/// be a number.
Extended Number(const TStatement& st, int col) {
  // Text is passed to StrToNumber, so what happens to unparsable text depends on that function.
  if (st.IsNull(col)) return 0;
  if (st.IsNumeric(col)) return st.GetDouble(col);
  return StrToNumber(st.GetText(col));
}

// Rounds to the nearest integer with halves away from zero (2.5 gives 3, -2.5 gives -3) before
// narrowing to int.
int Integer(const TStatement& st, int col) { return static_cast<int>(std::llround(static_cast<double>(Number(st, col)))); }

/// A Boolean column: a number (not 0 is true) or the text true/false.
bool Flag(const TStatement& st, int col) {
  // Only non-null text is checked for true/false; any other text, such as "1", falls through to
  // Number, and NULL reads as false.
  if (!st.IsNull(col) && !st.IsNumeric(col)) {
    std::string t = st.GetText(col);
    // Lowercased so that "TRUE" and "True" also match.
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
    if (t == "true") return true;
    if (t == "false") return false;
  }
  return Number(st, col) != 0;
}

// Differing byte lengths fail at once; otherwise bytes are compared one by one through
// std::tolower, so only the letters the current locale folds are matched without case.
bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

// Accepts finite values inside [kMinSchemeChange, kMaxSchemeChange] with a 1e-12 margin, so a
// border value reached by floating-point arithmetic is not refused; NaN and infinities are
// refused, and an empty result means acceptable.
std::string SchemeChangeRefusal(double change) {
  if (std::isfinite(change) && change >= kMinSchemeChange - 1e-12 && change <= kMaxSchemeChange + 1e-12) return {};
  return "变化幅度应在-99%到1000%之间！";
}

// ------------------------------------------------------------ TSensitiveTarget

void TSensitiveTarget::LoadFromRec(const TParamRow& row) {
  // The base class loads the shared fields; only the rounding digits are specific to a target.
  TParameter::LoadFromRec(row);
  FRoundValue = row.RoundUp;
}

Extended TSensitiveTarget::DisplayValue() const {
  // Digits outside -20..20 throw ESensitiveError naming the indicator instead of being passed to
  // RoundTo.
  if (FRoundValue < -20 || FRoundValue > 20)
    throw ESensitiveError("指标“" + ShowName() + "”的舍入位数" + std::to_string(FRoundValue) +
                          "超出-20～20，无法显示！");
  // A zero Factor counts as 1, so the value is shown unscaled rather than divided by zero; Value
  // 1234567 with Factor 10000 gives 123.4567 before rounding.
  const double factor = Factor() == 0 ? 1 : Factor();
  return RoundTo(Value() / factor, FRoundValue);
}

// ------------------------------------------------------------- TSensitivePlane

TSensitivePlane::TSensitivePlane(TDatabase* con, int sensitiveID, std::string name, bool selected)
    : TCommand(con), FName(std::move(name)), FSensitiveID(sensitiveID), FSelected(selected) {}

TSensitiveValue* TSensitivePlane::ValueItems(int index) const {
  // A bad index gives nullptr; Values then returns 0, so a caller cannot tell a missing item from
  // a stored 0.
  if (index < 0 || index >= ValueItemCount()) return nullptr;
  return FValueList[static_cast<size_t>(index)].get();
}

double TSensitivePlane::Values(int index) const {
  const TSensitiveValue* v = ValueItems(index);
  return v ? v->FValue : 0;
}

// Matches on both the value ID and the name; with last false the first match is returned, with
// last true the whole list is scanned and the final match wins, which is the highest ID since
// results are loaded in ID order.
const TSensitiveTarget* TSensitivePlane::FindResult(int svid, std::string_view name, bool last) const {
  const TSensitiveTarget* found = nullptr;
  for (const auto& r : FResultList) {
    if (r->FSVID != svid || r->Name() != name) continue;
    if (!last) return r.get();
    found = r.get();
  }
  return found;
}

// The undefined state is kept as a separate result under the flag name NotDefinedFlagName gives;
// only a flag result whose value is exactly 1 counts, and no flag name or no such row means
// defined.
bool TSensitivePlane::ResultNotDefined(int svid, std::string_view name) const {
  const char* flag = NotDefinedFlagName(name);
  const TSensitiveTarget* r = flag ? FindResult(svid, flag) : nullptr;
  return r && r->Value() == 1;
}

// ----------------------------------------------------------- TSensitiveManager

TSensitiveManager::TSensitiveManager(TProject* project, TDatabase* con) : TCommand(con), FProject(project) {}

TSensitiveManager::~TSensitiveManager() = default;

void TSensitiveManager::LoadData() {
  TDatabase& db = *FConnection;
  // Everything is read first and put in place at the end, so that a
  // failing read leaves the model as it was.
  std::vector<std::unique_ptr<TSensitiveTarget>> targets;
  {
    TStatement st(db, "select * from SensitiveTarget order by ID");
    const int cID = Col(st, "SensitiveTarget", "ID"), cName = Col(st, "SensitiveTarget", "Name"),
              cShow = Col(st, "SensitiveTarget", "ShowName"), cValue = Col(st, "SensitiveTarget", "Value"),
              cFactor = Col(st, "SensitiveTarget", "Factor"), cRound = Col(st, "SensitiveTarget", "RoundUp");
    while (st.Step()) {
      TParamRow r;
      r.ID = Integer(st, cID);
      r.Name = st.GetText(cName);
      r.ShowName = st.GetText(cShow);
      r.Value = Number(st, cValue);
      r.Factor = static_cast<double>(Number(st, cFactor));
      r.RoundUp = Integer(st, cRound);
      auto t = std::make_unique<TSensitiveTarget>();
      t->LoadFromRec(r);
      targets.push_back(std::move(t));
    }
  }

  // Table rows come ordered by SensitiveID, then ParamID, and the built-in entries 999..1010
  // always follow all of them.
  std::vector<TSensitiveParam> params;
  {
    TStatement st(db, "select * from SensitiveParam2 order by SensitiveID, ParamID");
    const int cID = Col(st, "SensitiveParam2", "ParamID"), cName = Col(st, "SensitiveParam2", "ParamName");
    while (st.Step()) {
      TSensitiveParam p;
      p.ParamID = Integer(st, cID);
      p.ParamName = st.GetText(cName);
      params.push_back(std::move(p));
    }
  }
  for (const TBuiltIn& b : kBuiltInTariffParams) {
    TSensitiveParam p;
    p.ParamID = b.ID;
    p.ParamName = b.Name;
    p.Tag = b.Tag;
    params.push_back(std::move(p));
  }

  std::vector<std::unique_ptr<TSensitivePlane>> planes;
  std::vector<std::unique_ptr<TSensitiveTarget>> multiResults;
  {
    // The three per-plane statements are prepared once and re-run with Reset and Bind for each
    // plane.
    TStatement st(db, "Select * From [Sensitive] order by [ID]");
    const int cID = Col(st, "Sensitive", "ID"), cName = Col(st, "Sensitive", "Name"),
              cChecked = Col(st, "Sensitive", "Checked");
    TStatement values(db, "select * from SensitiveValues where SensitiveID=? order by ID");
    const int vID = Col(values, "SensitiveValues", "ID"), vValue = Col(values, "SensitiveValues", "Value"),
              vChecked = Col(values, "SensitiveValues", "Checked");
    TStatement names(db, "select * from SensitiveParam2 where SensitiveID=? order by ParamID");
    const int nName = Col(names, "SensitiveParam2", "ParamName");
    TStatement results(db, "select * from SensitiveTargetResult where SensitiveID=? order by ID");
    const int rID = Col(results, "SensitiveTargetResult", "ID"),
              rSV = Col(results, "SensitiveTargetResult", "SensitiveValueID"),
              rName = Col(results, "SensitiveTargetResult", "Name"),
              rShow = Col(results, "SensitiveTargetResult", "ShowName"),
              rValue = Col(results, "SensitiveTargetResult", "Value"),
              rFactor = Col(results, "SensitiveTargetResult", "Factor"),
              rRound = Col(results, "SensitiveTargetResult", "Roundup");
    // Shared by the planes and the multi-factor results; Reset before Bind clears the previous run
    // so the statement can be stepped again.
    auto readResults = [&](int sensitiveID) {
      std::vector<std::unique_ptr<TSensitiveTarget>> list;
      results.Reset();
      results.Bind(1, sensitiveID);
      while (results.Step()) {
        auto r = std::make_unique<TSensitiveTarget>();
        TParamRow row;
        row.ID = Integer(results, rID);
        row.Name = results.GetText(rName);
        row.ShowName = results.GetText(rShow);
        row.Value = Number(results, rValue);
        row.Factor = static_cast<double>(Number(results, rFactor));
        row.RoundUp = Integer(results, rRound);
        r->LoadFromRec(row);
        // Set after LoadFromRec; it ties the result to a SensitiveValues ID, or, for the
        // multi-factor list, to the position FindMultiResult looks up.
        r->FSVID = Integer(results, rSV);
        list.push_back(std::move(r));
      }
      return list;
    };
    while (st.Step()) {
      auto plane = std::make_unique<TSensitivePlane>(&db, Integer(st, cID), st.GetText(cName), Flag(st, cChecked));
      values.Reset();
      values.Bind(1, plane->FSensitiveID);
      while (values.Step()) {
        auto v = std::make_unique<TSensitiveValue>();
        v->FID = Integer(values, vID);
        v->FValue = static_cast<double>(Number(values, vValue));
        v->FSelected = Flag(values, vChecked);
        plane->AddValueItem(std::move(v));
      }
      names.Reset();
      names.Bind(1, plane->FSensitiveID);
      while (names.Step()) plane->AddParameterName(names.GetText(nName));
      for (auto& r : readResults(plane->FSensitiveID)) plane->AddResultParam(std::move(r));
      planes.push_back(std::move(plane));
    }
    // Multi-factor results share the SensitiveTargetResult table under the reserved ID
    // kMultiFactorResultsID.
    multiResults = readResults(kMultiFactorResultsID);
  }

  // Reached only after every query succeeded, so an exception above leaves all lists as they were.
  FSensitiveTargetList = std::move(targets);
  FSensitiveParamList = std::move(params);
  FMultiResultList = std::move(multiResults);
  // Planes of the same IDs keep their objects: a view may hold one.
  const bool sameIDs = planes.size() == FSensitivePlaneList.size() &&
                       std::equal(planes.begin(), planes.end(), FSensitivePlaneList.begin(),
                                  [](const auto& a, const auto& b) { return a->FSensitiveID == b->FSensitiveID; });
  // A different count or ID order replaces the whole list; the old plane objects are destroyed, so
  // pointers held to them must not be used afterwards.
  if (!sameIDs) {
    FSensitivePlaneList = std::move(planes);
    return;
  }
  // Same IDs in the same order: fields are moved into the existing objects, so their addresses,
  // IDs and connections stay the same.
  for (size_t i = 0; i < planes.size(); ++i) {
    TSensitivePlane& to = *FSensitivePlaneList[i];
    TSensitivePlane& from = *planes[i];
    to.FName = std::move(from.FName);
    to.FSelected = from.FSelected;
    to.FParameterNames = std::move(from.FParameterNames);
    to.FResultList = std::move(from.FResultList);
    to.FValueList = std::move(from.FValueList);
  }
}

TSensitivePlane* TSensitiveManager::Items(int index) const {
  if (index < 0 || index >= SensitiveCount()) return nullptr;
  return FSensitivePlaneList[static_cast<size_t>(index)].get();
}

// The first plane whose name matches wins when several match.
TSensitivePlane* TSensitiveManager::FindSensitivePlaneByName(std::string_view name) const {
  for (const auto& p : FSensitivePlaneList)
    if (SameIgnoringAsciiCase(p->FName, name)) return p.get();
  return nullptr;
}

// sfOther has no plane name and so no plane.
TSensitivePlane* TSensitiveManager::FactorPlane(TSensitiveFactor f) const {
  if (f == sfOther) return nullptr;
  return FindSensitivePlaneByName(kSensitiveFactorNames[static_cast<int>(f) - 1]);
}

TSensitiveFactor TSensitiveManager::FactorOf(const TSensitivePlane& plane) {
  for (int i = 0; i < kSensitiveFactorCount; ++i)
    if (SameIgnoringAsciiCase(plane.Name(), kSensitiveFactorNames[i])) return static_cast<TSensitiveFactor>(i + 1);
  return sfOther;
}

// Judged on the project's current parameters, not on what was stored with the plane.
bool TSensitiveManager::Applies(const TSensitivePlane& plane) const {
  return SensitiveFactorApplies(*FProject->ParamManager(), FactorOf(plane));
}

// A plane whose factor no longer applies is still shown while it has results of its own or a
// multi-factor result carries its name with ShowName kMultiChangeShowName.
bool TSensitiveManager::Shown(const TSensitivePlane& plane) const {
  if (Applies(plane) || !plane.ResultList().empty()) return true;
  return std::any_of(FMultiResultList.begin(), FMultiResultList.end(),
                     [&](const auto& r) { return r->Name() == plane.Name() && r->ShowName() == kMultiChangeShowName; });
}

// One choice per plane in list order, its schemes in value order, taken from what LoadData stored
// rather than from any edits made since.
TSensitiveChoices TSensitiveManager::StoredChoices(TSensitiveMode mode) const {
  TSensitiveChoices c;
  c.Mode = mode;
  for (const auto& p : FSensitivePlaneList) {
    TSensitiveFactorChoice f;
    f.SensitiveID = p->SensitiveID();
    f.Selected = p->Selected();
    // k stays below ValueItemCount, so ValueItems(k) is never nullptr here.
    for (int k = 0; k < p->ValueItemCount(); ++k) f.Schemes.push_back({p->Values(k), p->ValueItems(k)->Selected()});
    c.Factors.push_back(std::move(f));
  }
  return c;
}

// The first result matching both position and name is returned; no match gives nullptr.
const TSensitiveTarget* TSensitiveManager::FindMultiResult(int position, std::string_view name) const {
  for (const auto& r : FMultiResultList)
    if (r->FSVID == position && r->Name() == name) return r.get();
  return nullptr;
}

// Every hint is kept in FHints and is also forwarded to the progress display when one is set.
void TSensitiveManager::AppendHint(const std::string& content) {
  FHints.push_back(content);
  if (FProgress) FProgress->Hint(content);
}

// An undefined or non-finite point shows "—"; otherwise the value is divided by the factor, with
// zero treated as 1, and shown with two decimals, so stored 0.1234 with factor 0.01 gives "12.34".
std::string CriticalPointText(Extended stored, double factor, bool notDefined) {
  if (notDefined || !std::isfinite(stored)) return "—";
  return FormatFixed(stored / (factor == 0 ? 1 : factor), 2);
}

}  // namespace ravo
