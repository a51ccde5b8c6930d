#include "uRunWarnings.h"

#include <cmath>

#include "store/uCommand.h"
#include "store/uParamKeyNames.h"
#include "store/uProjectInfo.h"
#include "store/uPubFunc.h"

namespace ravo {

namespace {

// Usual upper ends of the inputs; a value beyond is far outside what a
// plant of the kind achieves and more likely a typing slip.
constexpr Extended kMaxWindHours = 4500;
constexpr Extended kMaxPvHours = 2000;
constexpr Extended kMaxTariff = 2;             // 元/kWh, VAT included
constexpr Extended kMaxCapacity = 3'000'000;   // kW

// Per-year inputs that run through every operation year once entered: a 0
// after a year that is not 0 is most likely a column left out.  Each counts
// only while its mode uses it (Mode empty: always; else Mode == InUse) and
// while the user types it: not when `ComputedBy` (if given) is not 0, the
// engine writes it then (a 100 % curtailment gives a 0 on purpose).
struct TThroughInput {
  const char* Name;
  const char* Mode;
  Extended InUse;
  const char* ComputedBy = "";
};
const TThroughInput kThroughInputs[] = {
    {"人工费（金额）", "人工费计算方式", 1},
    {"材料费（金额）", "材料费计算方式", 1},
    {"修理费率各年不同", "修理费计算方式", 1},
    {"保险费率各年不同", "保险费计算方式", 1},
    {"折减后发电系数", "上网电量计算方式", 0, "发电折减计算方式"},
    {"上网电量（输入）", "上网电量计算方式", 1},
    {"电价各年不同输入值", "电价各年是否相同", 1},
    {"海域使用金", "", 0},
    {"土地租用费", "", 0},
};

int Rounded(Extended v) { return static_cast<int>(std::nearbyint(static_cast<double>(v))); }

std::string Year(int index) { return "第" + std::to_string(index + 1) + "年"; }

std::string Money(Extended v) { return FormatFixed(v, 2) + "万元"; }

/// A number with at most four decimals and no trailing zeros.
std::string Plain(Extended v) { return FloatToStr(RoundTo(v, -4)); }

void DeficitYears(const TParamManager& pm, int n, std::vector<std::string>& out) {
  const TParameter* loans = pm.Find("短期借款"_p);
  if (!loans) return;
  for (int i = 0; i < n; ++i)
    if (const Extended v = loans->GetParamValues(i); RoundTo(v, -4) > 0)
      out.push_back(Year(i) + "资金不足，借入短期借款" + Money(v));
}

void NegativeEquity(const TParamManager& pm, int n, std::vector<std::string>& out) {
  const TParameter* equity = pm.Find("所有者权益"_p);
  if (!equity) return;
  for (int i = 0; i < n; ++i)
    if (const Extended v = equity->GetParamValues(i); RoundTo(v, -4) < 0)
      out.push_back(Year(i) + "所有者权益为负（" + Money(v) + "）");
}

/// The statements reconcile by construction; only free inputs without a
/// counterpart (other current liabilities, capital reserve, the "other"
/// cash-flow items) can unbalance the sheet.  Say so rather than hide it.
void BalanceGap(const TParamManager& pm, std::vector<std::string>& out) {
  const TParameter* assets = pm.Find("资产"_p);
  const TParameter* claims = pm.Find("负债及所有者权益"_p);
  if (!assets || !claims) return;
  int worst = -1;
  Extended gap = 0;
  for (int i = 0; i < assets->ValueCount(); ++i) {
    const Extended d = assets->GetParamValues(i) - claims->GetParamValues(i);
    if (std::fabs(static_cast<double>(d)) > 1e-6 && std::fabs(static_cast<double>(d)) > std::fabs(static_cast<double>(gap))) {
      gap = d;
      worst = i;
    }
  }
  if (worst < 0) return;
  out.push_back("资产负债表不平衡：" + Year(worst) + "资产与负债及所有者权益相差" + FormatFixed(gap, 4) +
                "万元。请检查其他流动负债、资本公积及现金流量表中“其他”流入、流出等没有对应科目的输入");
}

void ForgottenColumns(const TParamManager& pm, int b, int n, std::vector<std::string>& out) {
  for (const TThroughInput& input : kThroughInputs) {
    const TParameter* p = pm.GetParamByName(input.Name);
    if (!p) continue;
    if (*input.Mode) {
      const TParameter* mode = pm.GetParamByName(input.Mode);
      if (!mode || (mode->Value() != 0 ? 1 : 0) != input.InUse) continue;
    }
    if (*input.ComputedBy)
      if (const TParameter* computed = pm.GetParamByName(input.ComputedBy); computed && computed->Value() != 0) continue;
    for (int i = b + 1; i < n; ++i) {
      const Extended before = p->GetParamValues(i - 1);
      if (p->GetParamValues(i) == 0 && before != 0)
        out.push_back(Year(i) + "“" + p->ShowName() + "”为0，而上一年为" + Plain(before) + "，是否漏填了这一年？");
    }
  }
}

void Ranges(const TParamManager& pm, TProjectType type, int b, int n, std::vector<std::string>& out) {
  if (const TParameter* capacity = pm.Find("装机容量"_p); capacity && capacity->Value() > kMaxCapacity)
    out.push_back("装机容量为" + Plain(capacity->Value()) + "kW，远超通常范围，请核对");
  const Extended maxHours = type == ptPv ? kMaxPvHours : kMaxWindHours;
  if (const TParameter* hours = pm.Find("年有效利用小时数"_p); hours && hours->Value() > maxHours)
    out.push_back("年有效利用小时数为" + Plain(hours->Value()) + "小时，超出" + (type == ptPv ? "光伏电站" : "风电场") +
                  "通常范围（不超过" + Plain(maxHours) + "小时），请核对");
  if (const TParameter* tariff = pm.Find("电价（含增值税）"_p))
    for (int i = b; i < n; ++i)
      if (const Extended v = tariff->GetParamValues(i); v > kMaxTariff) {
        out.push_back(Year(i) + "电价（含增值税）为" + Plain(v) + "元/kWh，远高于通常水平，请核对");
        break;  // one year says it; a yearly table usually repeats the slip
      }
}

}  // namespace

std::vector<std::string> RunWarnings(const TParamManager& pm, TProjectType type) {
  std::vector<std::string> out;
  const TParameter* calc = pm.Find("计算期"_p);
  const TParameter* build = pm.Find("建设期"_p);
  if (!calc || !build) return out;
  const int n = Rounded(calc->Value());
  const int b = Rounded(build->Value());
  DeficitYears(pm, n, out);
  NegativeEquity(pm, n, out);
  BalanceGap(pm, out);
  ForgottenColumns(pm, b, n, out);
  Ranges(pm, type, b, n, out);
  return out;
}

}  // namespace ravo
