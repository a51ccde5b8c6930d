#include "ProjectCalc.h"

#include <cmath>
#include <limits>

#include "store/uDatabase.h"
#include "store/uProject.h"
#include "store/uPubFunc.h"
#include "uFormula.h"
#include "uRunWarnings.h"

namespace ravo {

namespace {

// A deficit that the short-term loans of a further walk would cover needs at
// most one more walk; the third is a margin, not a loop.
constexpr int kMaxWalks = 3;

void ClearYears(TParamManager& pm, TParamKey name) {
  if (TParameter* p = pm.Find(name))
    for (int i = 0; i < p->ValueCount(); ++i) p->SetParamValues(i, 0);
}

/// A tariff solved from a target rate of return is solved anew by every
/// run.  The solver skips itself while its stored NPV result rounds to
/// 0.00 (the stored tariff met the target when it was solved), which would
/// keep an outdated tariff once the inputs have changed; the NPV result of
/// the method in use is therefore marked as not known (NaN) before the run.
/// The solve writes it again in its first pass.  An unchanged project gets
/// the same tariff: its first candidate is the stored tariff, whose NPV is
/// 0.00 again.
void ForgetSolvedTariffNpv(TParamManager& pm, TFormulaManager& fm) {
  if (!fm.GetCal("电价（含增值税）")) return;  // the tariff is an input of this project
  Extended method = pm.Param("电价输入方式"_p).Value();
  // Market pricing solves the mechanism price on the same targets.
  if (method == 3)
    if (const TParameter* solve = pm.Find("机制电价计算方式"_p)) method = solve->Value();
  if (method != 1 && method != 2) return;
  if (TParameter* p = pm.Find(method == 1 ? "项目投资财务净现值累计"_p : "资本金财务净现值累计"_p))
    p->SetValue(std::numeric_limits<Extended>::quiet_NaN());
}

/// Whether some year's cumulative surplus funds are negative at 4 decimals.
bool HasDeficit(const TParamManager& pm) {
  const TParameter* p = pm.Find("累计盈余资金"_p);
  if (!p) return false;
  for (int i = 0; i < p->ValueCount(); ++i)
    if (RoundTo(p->GetParamValues(i), -4) < 0) return true;
  return false;
}

}  // namespace

TProjectCalc::TProjectCalc(TProject* project, TDatabase* con) : TCommand(con), FProject(project) {}

std::string TProjectCalc::CheckInvariants() const {
  return CheckInvariants(*FProject->ParamManager(), FProject->ProjectSort());
}

std::string TProjectCalc::CheckInvariants(const TParamManager& pm, TProjectSort sort) {
  for (TParamKey key : TFormulaManager::RequiredNames(sort))
    if (!pm.Find(key)) return "项目文件中缺少参数“" + std::string(key.Name()) + "”，无法计算！";
  for (TParamKey period : {"建设期"_p, "运营期"_p, "计算期"_p})
    if (!pm.Find(period)) return "项目文件中缺少参数“" + std::string(period.Name()) + "”，无法计算！";
  const double b = std::nearbyint(static_cast<double>(pm.Param("建设期"_p).Value()));
  const double o = std::nearbyint(static_cast<double>(pm.Param("运营期"_p).Value()));
  if (b < 1 || o < 1 || b + o > 200) return "建设期和运营期应为1年以上，且合计不超过200年，无法计算！";
  const int n = static_cast<int>(b + o);
  for (const TParameter* p : pm.Params())
    if (p->HaveValueList() && p->ValueCount() != n)
      return "参数“" + p->Name() + "”的逐年数据有" + std::to_string(p->ValueCount()) + "年，与计算期" +
             std::to_string(n) + "年不符，无法计算！";
  return {};
}

bool TProjectCalc::Calculate(TParamManager& pm, TFormulaManager& fm, TProjectSort sort, bool* checkFailed) {
  if (checkFailed) *checkFailed = false;
  for (TParameter* p : pm.Params()) p->SetStopCalc(false);
  fm.ClearStop();
  if (std::string msg = CheckInvariants(pm, sort); !msg.empty()) {
    Common::MsgBox(msg, mtError);
    if (checkFailed) *checkFailed = true;
    return false;
  }
  // The short-term loans settle inside one run, from the inputs alone: the
  // loans and surplus funds of an earlier run are cleared first, and the
  // walk is repeated while its cumulative surplus funds still show a deficit
  // (the second walk's loan iteration then starts from this run's cash flows).
  // Only the last walk's indicators are results: an indicator that does not
  // exist is no stop, and the warnings are those of the last walk.
  ClearYears(pm, "短期借款"_p);
  ClearYears(pm, "累计盈余资金"_p);
  ForgetSolvedTariffNpv(pm, fm);
  bool stopped = false;
  try {
    for (int walk = 0; walk < kMaxWalks && !stopped; ++walk) {
      fm.ClearWarnings();
      for (TParameter* p : pm.RunOrder()) {
        if (!p->InnerCal()) continue;
        p->InnerCal()();
        if (fm.StopRequested()) {
          stopped = true;
          break;
        }
      }
      if (!HasDeficit(pm)) break;
    }
  } catch (const std::exception& e) {
    Common::MsgBox(std::string("计算出错：") + e.what(), mtError);
    stopped = true;
  }
  return !stopped;
}

bool TProjectCalc::CalcAll(bool isSave) {
  TParamManager& pm = *FProject->ParamManager();
  TFormulaManager& fm = *FProject->FormulaManager();
  bool checkFailed = false;
  FCalStop = !Calculate(pm, fm, FProject->ProjectSort(), &checkFailed);
  if (FCalStop) {
    // What a stopped run computed is not a result: the numbers shown stay
    // those of the last complete run.
    if (isSave && !checkFailed) pm.RefreshParamFromTable();
    return false;
  }
  FWarnings = fm.Warnings();
  for (std::string& w : RunWarnings(pm, FProject->ProjectType())) FWarnings.push_back(std::move(w));
  if (isSave && !SaveAll()) return false;
  return true;
}

bool TProjectCalc::SaveAll() {
  if (FProject->ReadOnly()) {
    Common::MsgBox("项目文件是只读的，计算结果没有保存！", mtInfo);
    return false;
  }
  // The results belong to the inputs this project loaded; when another
  // program has written to the file since, they may not be the stored ones.
  if (FProject->ChangedElsewhere()) {
    Common::MsgBox("项目文件已被其他程序修改，本次计算结果没有保存！请重新打开项目后再计算。", mtWarning);
    return false;
  }
  try {
    TRelaxedSync relaxed(FProject->Connection());
    TTransaction tr(FProject->Connection());
    FProject->ParamManager()->SaveAll();
    FProject->SetCalcWarnings(FWarnings);
    FProject->SetNeedCal(false);
    tr.Commit();
    return true;
  } catch (const std::exception& e) {
    Common::MsgBox("保存计算结果失败：" + DescribeFileError(e) + "！", mtError);
    return false;
  }
}

}  // namespace ravo
