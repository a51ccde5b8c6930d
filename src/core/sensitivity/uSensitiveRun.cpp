// The analysis run of the sensitivity model (TSensitiveManager::CalcAnalysis).
//
// Every recalculation starts from the parameters exactly as they were before
// the run (a full snapshot, put back bit for bit), applies the scheme's
// relative changes, and runs the calculation without saving.  Messages of
// the calculation routines are collected as hints instead of interrupting
// the run with a box per scheme.  Nothing is written until every
// recalculation is done; then one transaction stores the choices, the
// results, the mode and the coefficients and critical points.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/ProjectCalc.h"
#include "engine/uNotDefined.h"
#include "store/uDatabase.h"
#include "store/uParamSnapshot.h"
#include "store/uProject.h"
#include "store/uPubFunc.h"
#include "uSensitive.h"
#include "uSensitiveSolve.h"
#include "uSensitiveTables.h"

namespace ravo {

namespace {

const char* const kIrrName = "所得税后项目投资财务内部收益率";
const char* const kBenchmarkName = "所得税后项目投资基准收益率";
const char* const kCoefficientNames[kSensitiveFactorCount] = {"敏感性系数1", "敏感性系数2", "敏感性系数3",
                                                              "敏感性系数4", "敏感性系数5", "敏感性系数6"};
const char* const kCriticalNames[kSensitiveFactorCount] = {"临界点1", "临界点2", "临界点3",
                                                           "临界点4", "临界点5", "临界点6"};
/// The dialog shows (and a run uses) the first five schemes of a factor.
constexpr int kMaxSchemes = 5;

/// Thrown inside the run when ISensitiveProgress::Cancelled says so.
struct TCancel {};

/// Collects the messages of the calculation routines while it lives
/// (answering each with its box's default button) and then puts the
/// previous message sink back.
class TMessageCapture : public IMessageSink {
public:
  TMessageCapture() : FPrevious(Common::MessageSink()) { Common::SetMessageSink(this); }
  ~TMessageCapture() override { Common::SetMessageSink(FPrevious); }
  TMessageCapture(const TMessageCapture&) = delete;
  TMessageCapture& operator=(const TMessageCapture&) = delete;

  int MsgBox(const std::string& text, TMsgType type) override {
    FMessages.push_back(text);
    return Common::MsgDefaultResult(type);
  }
  void Clear() { FMessages.clear(); }
  std::string Text() const {
    std::string s;
    for (const auto& m : FMessages) s += m;
    return s;
  }

private:
  IMessageSink* FPrevious;
  std::vector<std::string> FMessages;
};

void Scale(TParameter& p, Extended m) { p.MultiplyBy(m); }

/// A rate scaled beyond what it can be (a curtailment above 100 %) is taken
/// as its bound.
void KeepWithin(TParameter& p, Extended low, Extended high) {
  p.SetValue(std::clamp(p.Value(), low, high));
  for (int i = 0; i < p.ValueCount(); ++i) p.SetParamValues(i, std::clamp(p.GetParamValues(i), low, high));
}

bool ValidIrr(Extended v) { return std::isfinite(v) && v > -1; }

}  // namespace

class TSensitiveManager::TRun {
public:
  TRun(TSensitiveManager& m, const TSensitiveChoices& c)
      : FM(m), FChoices(c), FProject(*m.FProject), FPM(*FProject.ParamManager()) {}

  TSensitiveRunResult Execute();

private:
  /// One factor as the run sees it.
  struct TFactor {
    TSensitivePlane* Plane = nullptr;
    TSensitiveFactor Kind = sfOther;
    bool Selected = false;
    std::vector<TSensitiveSchemeChoice> Schemes;  // one per stored scheme: what is saved
    std::vector<TParameter*> Params;              // what the factor changes
  };
  /// One recalculation whose indicators are stored.
  struct TScheme {
    TSensitivePlane* Plane = nullptr;  // single-factor: stored under this plane ...
    int Index = 0;                     // ... and its scheme at this position (multi-factor: the position)
    std::vector<std::pair<size_t, double>> Changes;  // (factor, relative change)
    std::string Label;
    bool Ok = false;
    std::optional<Extended> Irr;
    std::vector<std::pair<const TSensitiveTarget*, Extended>> Values;
    /// Indicators that do not exist in this scheme: stored as their flag row.
    std::vector<const TSensitiveTarget*> NotDefined;
  };
  bool Prepare();
  bool ResolveParams(TFactor& f, bool tariffIsInput);
  void PlanSchemes();
  bool Recalc(const std::vector<std::pair<size_t, double>>& changes);
  std::optional<Extended> Irr() const;
  void Step(const std::string& text);
  void Compute();
  void Store();
  void Fail(const std::string& message) const { Common::MsgBox(message, mtInfo); }

  TSensitiveManager& FM;
  const TSensitiveChoices& FChoices;
  TProject& FProject;
  TParamManager& FPM;
  std::vector<TFactor> FFactors;
  std::vector<TScheme> FSchemes;
  std::unique_ptr<TParamSnapshot> FSnapshot;
  std::optional<TSolvedTariffHold> FFreeze;
  TMessageCapture* FCapture = nullptr;
  std::optional<Extended> FBaseIrr;
  Extended FBenchmark = 0;
  std::map<int, std::vector<Extended>> FCoefficients;  // factor position -> per scheme
  std::map<int, Extended> FCritical;                   // factor position -> change
  bool FBaseStopped = false;
  std::string FBaseMessage;
  int FDone = 0;
  int FTotal = 0;
  int FCalculations = 0;
  int FBroken = 0;
};

// ---------------------------------------------------------------- preparing

bool TSensitiveManager::TRun::Prepare() {
  std::set<int> seen;
  for (const auto& c : FChoices.Factors) {
    if (!seen.insert(c.SensitiveID).second) {
      Fail("敏感性因素（ID " + std::to_string(c.SensitiveID) + "）重复给出！");
      return false;
    }
    const auto& planes = FM.FSensitivePlaneList;
    if (std::none_of(planes.begin(), planes.end(), [&](const auto& p) { return p->SensitiveID() == c.SensitiveID; })) {
      Fail("敏感性因素（ID " + std::to_string(c.SensitiveID) + "）不存在！");
      return false;
    }
  }
  const bool multi = FChoices.Mode == smMulti;
  bool positions[kMaxSchemes] = {};
  for (const auto& plane : FM.FSensitivePlaneList) {
    TFactor f;
    f.Plane = plane.get();
    f.Kind = FactorOf(*plane);
    for (int k = 0; k < plane->ValueItemCount(); ++k) f.Schemes.push_back({plane->Values(k), false});
    auto c = std::find_if(FChoices.Factors.begin(), FChoices.Factors.end(),
                          [&](const auto& x) { return x.SensitiveID == plane->SensitiveID(); });
    // A factor the project does not have (no curtailment rate in use, no
    // market price) is not analysed, whatever the choices say.
    if (c != FChoices.Factors.end() && !FM.Applies(*plane)) c = FChoices.Factors.end();
    if (c != FChoices.Factors.end()) {
      if (c->Schemes.size() > f.Schemes.size()) {
        Fail("敏感性因素“" + plane->Name() + "”只有" + std::to_string(f.Schemes.size()) + "个方案！");
        return false;
      }
      for (size_t k = 0; k < c->Schemes.size(); ++k) {
        const TSensitiveSchemeChoice& s = c->Schemes[k];
        if (const std::string refused = SchemeChangeRefusal(s.Value); !refused.empty()) {
          Fail("敏感性因素“" + plane->Name() + "”的方案" + std::to_string(k + 1) + "：" + refused);
          return false;
        }
        f.Schemes[k].Value = s.Value;
        f.Schemes[k].Selected = c->Selected && s.Selected && k < kMaxSchemes;
      }
    }
    for (size_t k = 0; k < f.Schemes.size(); ++k) {
      f.Selected = f.Selected || f.Schemes[k].Selected;
      if (multi && f.Schemes[k].Selected) positions[k] = true;
    }
    FFactors.push_back(std::move(f));
  }
  if (multi) {
    // A multi-factor scheme is a position: every chosen factor changes by
    // its scheme at that position, and the position is ticked for all.
    for (TFactor& f : FFactors) {
      f.Selected = false;
      for (size_t k = 0; k < f.Schemes.size(); ++k) {
        const bool chosen = k < kMaxSchemes && positions[k];
        if (chosen && f.Schemes[k].Selected) f.Selected = true;
        f.Schemes[k].Selected = chosen;
      }
    }
  }
  if (std::none_of(FFactors.begin(), FFactors.end(), [](const TFactor& f) { return f.Selected; })) {
    Fail("请选择敏感性因素及其方案！");
    return false;
  }

  // What each chosen factor changes.
  const bool tariffIsInput = TariffIsInput(FPM);
  for (TFactor& f : FFactors)
    if (f.Selected && !ResolveParams(f, tariffIsInput)) return false;
  for (const char* name : {kIrrName, kBenchmarkName}) {
    if (!FPM.GetParamByName(name)) {
      Fail(std::string("项目中缺少参数“") + name + "”，无法进行敏感性分析！");
      return false;
    }
  }
  PlanSchemes();
  if (FSchemes.empty()) {
    Fail("没有可计算的敏感性方案！");
    return false;
  }
  return true;
}

bool TSensitiveManager::TRun::ResolveParams(TFactor& f, bool tariffIsInput) {
  std::set<const TParameter*> seen;
  for (const std::string& n : FM.FactorParameterNames(*f.Plane, tariffIsInput)) {
    TParameter* p = FPM.GetParamByName(n);
    if (!p) {
      Fail("项目中缺少敏感性分析参数“" + n + "”！");
      return false;
    }
    // Listed twice (the built-in list names the local tariff twice): changed once.
    if (seen.insert(p).second) f.Params.push_back(p);
  }
  return true;
}

std::vector<std::string> TSensitiveManager::FactorParameterNames(const TSensitivePlane& plane,
                                                                 bool tariffIsInput) const {
  std::vector<std::string> names = plane.ParameterNames();
  auto has = [&](const char* n) { return std::find(names.begin(), names.end(), n) != names.end(); };
  switch (FactorOf(plane)) {
    case sfInvestment:
      // Equity given as amounts is part of the construction funds: it moves
      // with the investment, so the financing keeps its proportions.
      if (has("建设投资")) names.push_back("投入资本金（金额）");
      break;
    case sfOutput:
      // The time-of-use hours split the full-load hours: they move with them.
      if (has("年有效利用小时数"))
        for (const TSensitiveParam& p : FSensitiveParamList)
          if (p.Tag == kParamBuiltInHours) names.push_back(p.ParamName);
      break;
    case sfPrice:
      for (const TSensitiveParam& p : FSensitiveParamList)
        if (p.Tag == kParamBuiltInTariff) names.push_back(p.ParamName);
      // Without a tariff routine (plant type unknown) the tariff itself is an input.
      if (tariffIsInput) {
        names.push_back("电价（含增值税）");
        names.push_back("电价（不含增值税）");
      }
      // Market pricing blends the mechanism and market prices every
      // recalculation: the price factor moves both, and so the blend.
      if (SensitiveFactorApplies(*FProject->ParamManager(), sfMarketPrice)) {
        names.push_back("机制电价（含增值税）");
        names.push_back("市场电价各年相同（含增值税）");
        names.push_back("市场电价各年不同（含增值税）");
      }
      break;
    default: break;
  }
  return names;
}

bool TariffIsInput(const TParamManager& pm) {
  const TParameter* tariff = pm.GetParamByName("电价（含增值税）");
  return tariff && !tariff->FormulaItem() && !tariff->InnerCal();
}

std::optional<TSolvedTariffHold> TSolvedTariffHold::Of(const TParamManager& pm, TProjectType type) {
  const Extended method = pm.Param("电价输入方式").Value();
  if (method == 3) {
    // Market pricing: only a solved mechanism price is held.
    const TParameter* how = pm.GetParamByName("机制电价计算方式");
    if (!how || how->Value() == 0) return std::nullopt;
    TSolvedTariffHold hold;
    hold.MechanismPrice = pm.Param("机制电价（含增值税）").Value();
    return hold;
  }
  const TParameter& tariff = pm.Param("电价（含增值税）");
  if ((method != 1 && method != 2 && method != 3) || !(tariff.FormulaItem() || tariff.InnerCal())) return std::nullopt;
  TSolvedTariffHold hold;
  hold.Pv = type == ptPv;
  for (int i = 0; i < tariff.ValueCount(); ++i) hold.Tariffs.push_back(tariff.GetParamValues(i));
  return hold;
}

void TSolvedTariffHold::Apply(TParamManager& pm) const {
  if (MechanismPrice) {
    pm.Param("机制电价计算方式").SetValue(0);
    pm.Param("机制电价（含增值税）").SetValue(*MechanismPrice);
    return;
  }
  pm.Param("电价输入方式").SetValue(0);
  pm.Param("两阶段电价").SetValue(0);
  pm.Param("电价各年是否相同").SetValue(1);
  if (Pv) pm.Param("并网光伏发电系统类别").SetValue(0);
  TParameter& perYear = pm.Param("电价各年不同输入值");
  for (size_t i = 0; i < Tariffs.size(); ++i) perYear.SetParamValues(static_cast<int>(i), Tariffs[i]);
}

void TSensitiveManager::TRun::PlanSchemes() {
  if (FChoices.Mode == smSingle) {
    for (size_t fi = 0; fi < FFactors.size(); ++fi) {
      const TFactor& f = FFactors[fi];
      for (size_t k = 0; k < f.Schemes.size(); ++k) {
        if (!f.Schemes[k].Selected) continue;
        TScheme s;
        s.Plane = f.Plane;
        s.Index = static_cast<int>(k);
        s.Changes = {{fi, f.Schemes[k].Value}};
        s.Label = f.Plane->Name() + " 方案" + std::to_string(k + 1) + "（" + SensitiveChangePercent(f.Schemes[k].Value) + "）";
        FSchemes.push_back(std::move(s));
      }
    }
    return;
  }
  for (int k = 0; k < kMaxSchemes; ++k) {
    TScheme s;
    for (size_t fi = 0; fi < FFactors.size(); ++fi) {
      const TFactor& f = FFactors[fi];
      if (f.Selected && k < static_cast<int>(f.Schemes.size()) && f.Schemes[static_cast<size_t>(k)].Selected)
        s.Changes.push_back({fi, f.Schemes[static_cast<size_t>(k)].Value});
    }
    if (s.Changes.empty()) continue;
    s.Label = "多因素 方案" + std::to_string(k + 1);
    s.Index = k;
    FSchemes.push_back(std::move(s));
  }
}

// ---------------------------------------------------------------- computing

void TSensitiveManager::TRun::Step(const std::string& text) {
  if (FM.FProgress) FM.FProgress->Progress(FDone, FTotal, text);
  ++FDone;
}

bool TSensitiveManager::TRun::Recalc(const std::vector<std::pair<size_t, double>>& changes) {
  if (FM.FProgress && FM.FProgress->Cancelled()) throw TCancel{};
  FSnapshot->Restore();
  if (FFreeze) FFreeze->Apply(FPM);
  // A parameter two factors change moves by both.
  std::vector<std::pair<TParameter*, Extended>> scale;
  for (auto [fi, change] : changes) {
    for (TParameter* p : FFactors[fi].Params) {
      auto it = std::find_if(scale.begin(), scale.end(), [p](const auto& x) { return x.first == p; });
      if (it == scale.end()) it = scale.insert(scale.end(), {p, Extended(1)});
      it->second *= 1 + static_cast<Extended>(change);
    }
  }
  for (auto [p, m] : scale) Scale(*p, m);
  // A curtailment rate stays within 0–100 %.
  for (auto [fi, change] : changes)
    if (FFactors[fi].Kind == sfCurtailment)
      for (TParameter* p : FFactors[fi].Params) KeepWithin(*p, 0, 1);
  FCapture->Clear();
  ++FCalculations;
  return FProject.CalcManager()->CalcAll(false);
}

std::optional<Extended> TSensitiveManager::TRun::Irr() const {
  const Extended v = FPM.Param(kIrrName).Value();
  if (ValidIrr(v) && !IsNotDefined(FPM, kIrrName)) return v;
  return std::nullopt;
}

void TSensitiveManager::TRun::Compute() {
  // The base case.
  Step("基本方案");
  if (!Recalc({})) {
    FBaseStopped = true;
    FBaseMessage = FCapture->Text();
    return;
  }
  FBaseIrr = Irr();
  FBenchmark = FPM.Param(kBenchmarkName).Value();
  // A tariff solved from a target return: every scheme keeps the solved
  // tariff (the price factor changes it), else the solve would hold the
  // target return whatever the scheme.  Market pricing holds a solved
  // mechanism price only: the blend follows the market price factor.
  FFreeze = TSolvedTariffHold::Of(FPM, FProject.ProjectType());
  if (!FBaseIrr) FM.AppendHint("基本方案的所得税后项目投资财务内部收益率无法计算，不计算敏感度系数和临界点。");

  // The schemes.
  std::set<std::string> missing;
  for (TScheme& s : FSchemes) {
    Step(s.Label);
    s.Ok = Recalc(s.Changes);
    if (!s.Ok) {
      ++FBroken;
      const std::string why = FCapture->Text();
      FM.AppendHint(s.Label + "：计算中止" + (why.empty() ? "。" : "：" + why) + "该方案没有结果。");
      continue;
    }
    s.Irr = Irr();
    for (const auto& t : FM.FSensitiveTargetList) {
      if (IsNotDefined(FPM, t->Name()))
        s.NotDefined.push_back(t.get());
      else if (const TParameter* p = FPM.GetParamByName(t->Name()))
        s.Values.push_back({t.get(), p->Value()});
      else if (missing.insert(t->Name()).second)
        FM.AppendHint("项目中没有评价指标“" + t->Name() + "”，其结果不保存。");
    }
  }
  if (FChoices.Mode != smSingle) return;

  // Coefficients and critical points of the four factors.
  for (size_t fi = 0; fi < FFactors.size(); ++fi) {
    const TFactor& f = FFactors[fi];
    if (!f.Selected || f.Kind == sfOther) continue;
    const int pos = static_cast<int>(f.Kind);
    std::vector<Extended>& coefficients = FCoefficients[pos];
    coefficients.assign(f.Schemes.size(), 0);
    std::vector<std::pair<double, double>> known;
    for (const TScheme& s : FSchemes) {
      if (s.Plane != f.Plane || !s.Ok || !s.Irr) continue;
      const double change = s.Changes.front().second;
      known.push_back({change, static_cast<double>(*s.Irr - FBenchmark)});
      if (FBaseIrr && *FBaseIrr != 0 && change != 0) {
        // A base return next to 0 could make the quotient overflow: no
        // number is stored then, the coefficient stays 0.
        const Extended coefficient = (*s.Irr - *FBaseIrr) / *FBaseIrr / change;
        if (std::isfinite(static_cast<double>(coefficient))) coefficients[static_cast<size_t>(s.Index)] = coefficient;
      }
    }
    Step("临界点 " + f.Plane->Name());
    FCritical[pos] = kNoCriticalPoint;
    if (!FBaseIrr) continue;
    const TIrrGap gap = [&](double change) -> std::optional<double> {
      if (!Recalc({{fi, change}})) return std::nullopt;
      const std::optional<Extended> irr = Irr();
      if (!irr) return std::nullopt;
      return static_cast<double>(*irr - FBenchmark);
    };
    const TCriticalPoint cp = SolveCriticalPoint(gap, static_cast<double>(*FBaseIrr - FBenchmark), known);
    if (cp.Found && std::isfinite(cp.Change))
      FCritical[pos] = cp.Change;
    else
      FM.AppendHint(f.Plane->Name() + "：变化幅度在±100%以内时，所得税后项目投资财务内部收益率均" +
                    (*FBaseIrr > FBenchmark ? "高于" : "低于") + "基准收益率，无临界点。");
  }
}

// ------------------------------------------------------------------ storing

void TSensitiveManager::TRun::Store() {
  TDatabase& db = *FM.FConnection;
  const Extended mode = FChoices.Mode == smSingle ? 0 : 1;
  // The analysis parameters' new values: (parameter, year or -1, value).
  struct TWrite {
    TParameter* P;
    int Year;
    Extended Value;
  };
  const bool single = FChoices.Mode == smSingle;
  // Before multi-factor results had a key of their own they were stored
  // under the first factor's schemes; a file holding those has them replaced
  // by either kind of run.
  const bool legacyMulti = StoredSensitiveMode(FProject) == smMulti && FM.FMultiResultList.empty();
  std::vector<TWrite> writes;
  if (TParameter* p = FPM.GetParamByName("敏感性计算方式选择")) writes.push_back({p, -1, mode});
  // The coefficients and critical points belong to the single-factor results.
  for (int pos = 1; pos <= kSensitiveFactorCount && single; ++pos) {
    const bool computed = FCoefficients.count(pos) > 0;
    if (TParameter* p = FPM.GetParamByName(kCoefficientNames[pos - 1])) {
      for (int k = 0; k < p->ValueCount(); ++k) {
        const auto& c = FCoefficients[pos];
        writes.push_back({p, k, computed && k < static_cast<int>(c.size()) ? c[static_cast<size_t>(k)] : 0});
      }
    }
    // A factor without a critical point stores 0 with its "不存在" flag set:
    // no infinity reaches the file.
    const bool none = computed && !std::isfinite(static_cast<double>(FCritical[pos]));
    if (TParameter* p = FPM.GetParamByName(kCriticalNames[pos - 1]))
      writes.push_back({p, -1, computed && !none ? FCritical[pos] : 0});
    if (TParameter* p = FPM.GetParamByName(NotDefinedFlagName(kCriticalNames[pos - 1])))
      writes.push_back({p, -1, none ? 1.0 : 0.0});
  }
  // What the file holds now, to put the store's row cache back should the
  // transaction roll back after some of these rows were written.
  std::vector<TWrite> before;
  for (const TWrite& w : writes) {
    if (w.Year < 0) {
      if (const TParamRow* r = FPM.FindRow(w.P->ID())) before.push_back({w.P, -1, r->Value});
    } else if (const auto* rows = FPM.ValueRows(w.P->ID())) {
      if (auto it = rows->find(w.Year); it != rows->end()) before.push_back({w.P, w.Year, it->second});
    }
  }

  try {
    TTransaction tr(db);
    // The choices, as the set-up dialog saves them: those of the
    // single-factor run, which its tables and charts read.  A multi-factor
    // run keeps its changes with its results.
    TStatement factor(db, "update Sensitive set Checked=? where ID=?");
    TStatement scheme(db, "update SensitiveValues set Value=?, Checked=? where ID=?");
    for (const TFactor& f : FFactors) {
      if (!single) break;
      factor.Reset();
      factor.BindAll(f.Selected ? 1 : 0, f.Plane->SensitiveID()).Run();
      for (size_t k = 0; k < f.Schemes.size(); ++k) {
        scheme.Reset();
        scheme.BindAll(f.Schemes[k].Value, f.Schemes[k].Selected ? 1 : 0, f.Plane->ValueItems(static_cast<int>(k))->ID())
            .Run();
      }
    }
    // A run replaces the results of its own kind only.
    if (legacyMulti)
      db.Execute("delete from SensitiveTargetResult");
    else if (single)
      db.Execute("delete from SensitiveTargetResult where SensitiveID<>" + std::to_string(kMultiFactorResultsID));
    else
      db.Execute("delete from SensitiveTargetResult where SensitiveID=" + std::to_string(kMultiFactorResultsID));
    TStatement insert(db,
                      "insert into SensitiveTargetResult (SensitiveID, SensitiveValueID, Name, ShowName, Value, Factor, "
                      "Roundup) values (?,?,?,?,?,?,?)");
    for (const TScheme& s : FSchemes) {
      const int sensitiveID = single ? s.Plane->SensitiveID() : kMultiFactorResultsID;
      const int svid = single ? s.Plane->ValueItems(s.Index)->ID() : s.Index + 1;
      if (!single) {
        // The changes of this position, stored even when it broke off.
        for (auto [fi, change] : s.Changes) {
          insert.Reset();
          insert.BindAll(sensitiveID, svid, FFactors[fi].Plane->Name(), kMultiChangeShowName, change, 1, -2).Run();
        }
      }
      if (!s.Ok) continue;
      for (auto [t, value] : s.Values) {
        if (!std::isfinite(value)) continue;  // no number to store: the cell stays empty
        insert.Reset();
        insert.BindAll(sensitiveID, svid, t->Name(), t->ShowName(), value, t->Factor(), t->FRoundValue).Run();
      }
      // An indicator that does not exist has no value row, but the row of
      // its flag (value 1), so the tables show "—" rather than nothing.
      for (const TSensitiveTarget* t : s.NotDefined) {
        insert.Reset();
        insert.BindAll(sensitiveID, svid, std::string(NotDefinedFlagName(t->Name())), t->ShowName() + "不存在", 1.0,
                       1.0, 0)
            .Run();
      }
    }
    for (const TWrite& w : writes) {
      if (w.Year < 0)
        FPM.WriteParamValue(w.P->ID(), w.Value);
      else
        FPM.WriteValueRow(w.P->ID(), w.Year, w.Value);
    }
    tr.Commit();
  } catch (...) {
    // Rolled back: the file holds its old values; so must the row cache.
    try {
      for (const TWrite& w : before) {
        if (w.Year < 0)
          FPM.WriteParamValue(w.P->ID(), w.Value);
        else
          FPM.WriteValueRow(w.P->ID(), w.Year, w.Value);
      }
    } catch (...) {
    }
    throw;
  }
  for (const TWrite& w : writes) {
    if (w.Year < 0)
      w.P->SetValue(w.Value);
    else
      w.P->SetParamValues(w.Year, w.Value);
  }
}

// ------------------------------------------------------------------ the run

TSensitiveRunResult TSensitiveManager::TRun::Execute() {
  TSensitiveRunResult result;
  result.Status = srFailed;
  if (!Prepare()) return result;
  // Base case, schemes, critical points, base case again.
  FTotal = 2 + static_cast<int>(FSchemes.size());
  if (FChoices.Mode == smSingle)
    for (const TFactor& f : FFactors)
      if (f.Selected && f.Kind != sfOther) ++FTotal;

  FSnapshot = std::make_unique<TParamSnapshot>(FPM);
  bool finalStopped = false;
  try {
    TMessageCapture capture;
    FCapture = &capture;
    Compute();
    if (!FBaseStopped) {
      // The shown results are those of the base case: computed again from
      // the restored inputs, as the calculate action would.
      Step("基本方案（恢复）");
      FFreeze.reset();
      finalStopped = !Recalc({});
    }
    FCapture = nullptr;
  } catch (const TCancel&) {
    FCapture = nullptr;
    FSnapshot->Restore();
    FM.AppendHint("敏感性分析已取消，项目参数已恢复，原有结果未改变。");
    result.Status = srCancelled;
    result.Calculations = FCalculations;
    return result;
  } catch (...) {
    FCapture = nullptr;
    FSnapshot->Restore();
    throw;
  }
  result.Calculations = FCalculations;
  if (FBaseStopped || finalStopped) {
    FSnapshot->Restore();
    Fail("基本方案计算中止，未进行敏感性分析" + (FBaseMessage.empty() ? std::string("！") : "：" + FBaseMessage));
    return result;
  }
  try {
    Store();
  } catch (...) {
    FSnapshot->Restore();
    throw;
  }
  // The base case's results belong in the file too: the coefficient table
  // reads the base IRR from there.
  FProject.CalcManager()->SaveAll();
  FM.LoadData();
  for (const TScheme& s : FSchemes)
    if (!s.Ok && s.Plane)
      if (TSensitiveValue* v = s.Plane->ValueItems(s.Index)) v->FIsBreak = true;
  if (FM.FProgress) FM.FProgress->Progress(FTotal, FTotal, "完成");
  result.Status = srDone;
  result.BrokenSchemes = FBroken;
  return result;
}

TSensitiveRunResult TSensitiveManager::CalcAnalysis(const TSensitiveChoices& choices, ISensitiveProgress* progress) {
  FHints.clear();
  struct TProgressScope {
    TSensitiveManager& M;
    TProgressScope(TSensitiveManager& m, ISensitiveProgress* p) : M(m) { M.FProgress = p; }
    ~TProgressScope() { M.FProgress = nullptr; }
  } scope(*this, progress);
  TRun run(*this, choices);
  return run.Execute();
}

}  // namespace ravo
