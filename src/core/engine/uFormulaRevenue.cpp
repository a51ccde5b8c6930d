// Output, tariffs, sales revenue and subsidies.
//
// Electricity in kWh, tariffs and subsidy rates in 元/kWh including VAT
// unless the name says otherwise, money in 万元 (kWh · 元/kWh / 10000).
#include <algorithm>
#include <cmath>

#include "store/uPubFunc.h"
#include "uFormula.h"

namespace ravo {

// Every parameter the routines of this file read or write.
const TParamKey kNames[] = {
    // output
    "上网电量计算方式"_p, "装机容量"_p, "年有效利用小时数"_p, "折减后发电系数"_p, "投产率"_p, "上网电量（输入）"_p,
    "年上网电量"_p, "年上网电量2"_p, "储能损耗率"_p, "储能容量租赁收入"_p,
    // deductions from the output
    "发电折减计算方式"_p, "限电率各年是否相同"_p, "限电率各年相同"_p, "限电率各年不同"_p, "首年衰减率"_p, "逐年衰减率"_p,
    "发电量（折减前）"_p, "衰减损失电量"_p, "限电损失电量"_p,
    // market pricing
    "机制电量比例各年是否相同"_p, "机制电量比例各年相同"_p, "机制电量比例各年不同"_p, "机制电价（含增值税）"_p,
    "机制电价执行年限"_p, "市场电价各年是否相同"_p, "市场电价各年相同（含增值税）"_p, "市场电价各年不同（含增值税）"_p,
    "机制电价计算方式"_p, "机制电量"_p,
    // green certificates
    "绿证各年是否相同"_p, "绿证价格各年相同"_p, "绿证价格各年不同"_p, "绿证比例各年相同"_p, "绿证比例各年不同"_p,
    "绿证收入"_p,
    // tariff
    "电价输入方式"_p, "电价各年是否相同"_p, "电价各年相同输入值"_p, "电价各年不同输入值"_p, "两阶段电价"_p,
    "第一阶段小时数"_p, "第一阶段电价"_p, "第二阶段电价"_p, "两阶段各年电价"_p, "电价（含增值税）"_p,
    "电价（不含增值税）"_p, "增值税率"_p,
    // tariff solved from a target rate of return
    "项目投资财务内部收益率试算电价"_p, "资本金财务内部收益率试算电价"_p,
    // photovoltaic tariff
    "并网光伏发电系统类别"_p, "并网模式"_p, "脱硫燃煤收购电价（含增值税）"_p, "自发自用比例"_p, "上网比例"_p, "电价政策"_p,
    "本地电价（含增值税）"_p, "尖峰小时数"_p, "尖峰电价（含增值税）"_p, "高峰小时数"_p, "高峰电价（含增值税）"_p,
    "平段小时数"_p, "平段电价（含增值税）"_p, "低谷小时数"_p, "低谷电价（含增值税）"_p,
    // sales
    "售电收入"_p, "其他收入"_p, "销售收入"_p, "增值税销项税额"_p, "销售收入累计"_p, "经营期平均电价（不含增值税）"_p,
    "经营期平均电价（含增值税）"_p,
    // CDM
    "CDM项目"_p, "CER价格（欧元）"_p, "汇率"_p, "排放因子"_p, "CDM收益"_p,
    // tariff subsidies
    "电价补贴项（应税）"_p, "电价补贴输入方式（应税）"_p, "电价补贴1各年相同（应税）"_p, "电价补贴2各年相同（应税）"_p,
    "电价补贴3各年相同（应税）"_p, "电价补贴4各年相同（应税）"_p, "电价补贴5各年相同（应税）"_p,
    "电价补贴1各年不同（应税）"_p, "电价补贴2各年不同（应税）"_p, "电价补贴3各年不同（应税）"_p,
    "电价补贴4各年不同（应税）"_p, "电价补贴5各年不同（应税）"_p, "电价补贴收入（应税）"_p, "电价补贴项（免税）"_p,
    "电价补贴输入方式（免税）"_p, "电价补贴1各年相同（免税）"_p, "电价补贴2各年相同（免税）"_p,
    "电价补贴3各年相同（免税）"_p, "电价补贴4各年相同（免税）"_p, "电价补贴5各年相同（免税）"_p,
    "电价补贴1各年不同（免税）"_p, "电价补贴2各年不同（免税）"_p, "电价补贴3各年不同（免税）"_p,
    "电价补贴4各年不同（免税）"_p, "电价补贴5各年不同（免税）"_p, "电价补贴收入（免税）"_p,
    // subsidy sums
    "电价补贴收入"_p, "补贴收入（万元）"_p, "免税补贴收入"_p, "增值税即征即退"_p, "应税补贴收入"_p, "补贴收入"_p,
};
const std::span<const TParamKey> kRevenueParamNames{kNames};

namespace {

// The tariff methods of "电价输入方式".
constexpr Extended kTariffEntered = 0;
constexpr Extended kTariffFromProjectIrr = 1;
constexpr Extended kTariffFromEquityIrr = 2;
constexpr Extended kTariffMarket = 3;

// "发电折减计算方式": the coefficient entered, or worked out from the
// curtailment and degradation rates.
constexpr Extended kDeductionsNamed = 1;

/// Number of subsidy items counted: the entry rounded, halves to even.
/// Anything outside 1..5 counts no item.
int SubsidyItemCount(Extended v) {
  if (!(v > 0 && v < 6)) return 0;  // also keeps NaN and huge entries out of the conversion
  const int k = static_cast<int>(std::nearbyint(static_cast<double>(v)));
  return k >= 1 && k <= 5 ? k : 0;
}

/// Sum of the first k of five item rates.
Extended SumItems(const Extended (&items)[5], int k) {
  Extended s = 0;
  for (int j = 0; j < k && j < 5; ++j) s += items[j];
  return s;
}

/// Writes "电价（含增值税）" for every year from `tariff(i)` and the tariff
/// excluding VAT beside it.
template <class F>
void WriteTariffs(TFormulaManager& fm, int n, F tariff) {
  TParameter& incl = fm.P("电价（含增值税）"_p);
  TParameter& excl = fm.P("电价（不含增值税）"_p);
  const Extended t = fm.V("增值税率"_p);
  for (int i = 0; i < n; ++i) {
    const Extended p = tariff(i);
    TFormulaManager::SetY(incl, i, p);
    TFormulaManager::SetY(excl, i, p / (1 + t));
  }
}

/// The entered tariff of year i: one value for all years, or one per year.
Extended EnteredTariff(const TFormulaManager& fm, int i) {
  if (fm.V("电价各年是否相同"_p) != 0) return fm.Y("电价各年不同输入值"_p, i);
  return fm.V("电价各年相同输入值"_p);
}

/// Methods 1 and 2: the tariff solved from the target project-investment
/// or equity rate of return, the same in every year.  The solver leaves its
/// last candidate in its own row also when it fails (the run then stops);
/// that candidate is what the years get.
void WriteSolvedTariff(TFormulaManager& fm, Extended method, int n) {
  Extended price;
  if (method == kTariffFromProjectIrr) {
    fm.CalFirrTryElecPrice();
    price = fm.V("项目投资财务内部收益率试算电价"_p);
  } else {
    fm.CalCapitalIrrElecPrice();
    price = fm.V("资本金财务内部收益率试算电价"_p);
  }
  WriteTariffs(fm, n, [price](int) { return price; });
}

bool IsSolvedTariff(Extended method) { return method == kTariffFromProjectIrr || method == kTariffFromEquityIrr; }

/// A rate entered once for all years or per year, by its switch.
Extended RateOfYear(const TFormulaManager& fm, TParamKey perYearSwitch, TParamKey same, TParamKey perYear, int i) {
  return fm.V(perYearSwitch) != 0 ? fm.Y(perYear, i) : fm.V(same);
}

}  // namespace

Extended TFormulaManager::DegradationFactor(int i) const {
  // Operation year k = i − B + 1; the years before the first operation
  // year (output of a construction year) count as the first.  Degradation
  // is linear: 1 − first-year rate − (k − 1) · annual rate, never below 0.
  const int k = std::max(i - std::max(BuildYears(), 0) + 1, 1);
  const Extended factor = 1 - V("首年衰减率"_p) - (k - 1) * V("逐年衰减率"_p);
  return std::max(factor, Extended{0});
}

Extended TFormulaManager::CurtailmentRate(int i) const {
  return RateOfYear(*this, "限电率各年是否相同"_p, "限电率各年相同"_p, "限电率各年不同"_p, i);
}

void TFormulaManager::CalNetElec() {
  const int n = CalcYears();
  const int b = std::max(BuildYears(), 0);
  TParameter& out = P("年上网电量"_p);
  TParameter& average = P("年上网电量2"_p);
  // The storage's charge and discharge losses take their share of the output.
  const Extended kept = HasStorage() ? 1 - V("储能损耗率"_p) : 1;
  TParameter& gross = P("发电量（折减前）"_p);
  TParameter& degradationLoss = P("衰减损失电量"_p);
  TParameter& curtailmentLoss = P("限电损失电量"_p);
  if (V("上网电量计算方式"_p) != 0) {
    // Entered output takes no curtailment or degradation (only the
    // storage's losses).
    Extended sum = 0;
    for (int i = 0; i < n; ++i) {
      const Extended e = Y("上网电量（输入）"_p, i) * kept;
      SetY(out, i, e);
      SetY(gross, i, Y("上网电量（输入）"_p, i));
      SetY(degradationLoss, i, 0);
      SetY(curtailmentLoss, i, 0);
      if (i >= b) sum += e;
    }
    // Without operation years there is no annual output to average: 0.
    average.SetValue(n > b ? sum / (n - b) : 0);
    return;
  }
  const Extended capacity = V("装机容量"_p);
  const Extended hours = V("年有效利用小时数"_p);
  const bool named = V("发电折减计算方式"_p) == kDeductionsNamed;
  TParameter& coefficient = P("折减后发电系数"_p);
  for (int i = 0; i < n; ++i) {
    const Extended before = capacity * hours * Y("投产率"_p, i);
    Extended degraded = 0, curtailed = 0;
    if (named) {
      // The combined coefficient is a result then; the two-stage tariff
      // reads it as well.
      const Extended g = DegradationFactor(i);
      const Extended c = CurtailmentRate(i);
      SetY(coefficient, i, g * (1 - c));
      degraded = before * (1 - g);
      curtailed = before * g * c;
    }
    SetY(gross, i, before);
    SetY(degradationLoss, i, degraded);
    SetY(curtailmentLoss, i, curtailed);
    SetY(out, i, capacity * hours * Y("投产率"_p, i) * Y("折减后发电系数"_p, i) * kept);
  }
  average.SetValue(capacity * hours * kept);
}

void TFormulaManager::CalGreenCertificateIncome() {
  const int n = CalcYears();
  TParameter& out = P("绿证收入"_p);
  for (int i = 0; i < n; ++i) {
    const Extended price = RateOfYear(*this, "绿证各年是否相同"_p, "绿证价格各年相同"_p, "绿证价格各年不同"_p, i);
    const Extended share = RateOfYear(*this, "绿证各年是否相同"_p, "绿证比例各年相同"_p, "绿证比例各年不同"_p, i);
    // kWh / 1000 = MWh; 元 / 10000 = 万元.
    SetY(out, i, Y("年上网电量"_p, i) / 1000 * share * price / 10000);
  }
}

Extended TFormulaManager::MechanismShare(int i) const {
  // The term counts from the first operation year; output of a
  // construction year before it is settled the same way, unless there is
  // no term at all.
  const int term = RoundYears(V("机制电价执行年限"_p));
  if (term <= 0 || i >= std::max(BuildYears(), 0) + term) return 0;
  return RateOfYear(*this, "机制电量比例各年是否相同"_p, "机制电量比例各年相同"_p, "机制电量比例各年不同"_p, i);
}

Extended TFormulaManager::MarketPrice(int i) const {
  return RateOfYear(*this, "市场电价各年是否相同"_p, "市场电价各年相同（含增值税）"_p, "市场电价各年不同（含增值税）"_p, i);
}

Extended TFormulaManager::MarketTariff(int i, Extended mechanismPrice) const {
  const Extended share = MechanismShare(i);
  return share * mechanismPrice + (1 - share) * MarketPrice(i);
}

namespace {

/// Method 3: the mechanism price on its share of the output during its
/// term, the market price on the rest; the mechanism price solved first
/// when its method asks for it.
void WriteMarketTariffs(TFormulaManager& fm, int n) {
  const Extended solve = fm.V("机制电价计算方式"_p);
  if (solve == 1) fm.CalMechanismPriceFromProjectIrr();
  if (solve == 2) fm.CalMechanismPriceFromEquityIrr();
  const Extended mechanism = fm.V("机制电价（含增值税）"_p);
  TParameter& mechanismOutput = fm.P("机制电量"_p);
  for (int i = 0; i < n; ++i) TFormulaManager::SetY(mechanismOutput, i, fm.Y("年上网电量"_p, i) * fm.MechanismShare(i));
  WriteTariffs(fm, n, [&fm, mechanism](int i) { return fm.MarketTariff(i, mechanism); });
}

/// Under every other method no output is settled at a mechanism price.
void ClearMechanismOutput(TFormulaManager& fm, int n) {
  TParameter& mechanismOutput = fm.P("机制电量"_p);
  for (int i = 0; i < n; ++i) TFormulaManager::SetY(mechanismOutput, i, 0);
}

}  // namespace

// The first stage lasts until the plant has run "第一阶段小时数" full-load
// hours in total; the year in which that total is passed blends the two
// tariffs by the hours run in each stage.
double TFormulaManager::CalElecPriceTwoStage() {
  const int n = CalcYears();
  const Extended h = V("年有效利用小时数"_p);
  // A first stage cannot be shorter than no hours at all; a negative entry
  // would weigh the first tariff negatively (and divide by zero in year 0).
  const Extended h1 = std::max(V("第一阶段小时数"_p), Extended{0});
  const Extended p1 = V("第一阶段电价"_p);
  const Extended p2 = V("第二阶段电价"_p);
  TParameter& out = P("两阶段各年电价"_p);
  Extended g = 0;
  bool secondStage = false;
  Extended last = 0;
  for (int i = 0; i < n; ++i) {
    const Extended gPrev = g;
    g += Y("投产率"_p, i) * h * Y("折减后发电系数"_p, i);
    Extended price;
    if (secondStage) {
      price = p2;
    } else if (h1 >= g) {
      price = p1;
    } else {
      // gPrev <= h1 < g here, so the divisor is positive.
      price = ((h1 - gPrev) * p1 + (g - h1) * p2) / (g - gPrev);
      secondStage = true;
    }
    SetY(out, i, price);
    last = price;
  }
  // The result is the tariff of the last year (0 without years).
  return static_cast<double>(last);
}

// Distributed photovoltaic with self-consumption: the grid share is sold at
// the coal benchmark, the self-consumed share saves the local tariff.
double TFormulaManager::CalSurplusElecPrice() {
  Extended local;
  if (V("电价政策"_p) == 0) {
    local = V("本地电价（含增值税）"_p);
  } else {
    const Extended peakH = V("尖峰小时数"_p), highH = V("高峰小时数"_p), flatH = V("平段小时数"_p), lowH = V("低谷小时数"_p);
    const Extended energy = peakH * V("尖峰电价（含增值税）"_p) + highH * V("高峰电价（含增值税）"_p) +
                            flatH * V("平段电价（含增值税）"_p) + lowH * V("低谷电价（含增值税）"_p);
    const Extended h = V("年有效利用小时数"_p);
    const Extended touHours = peakH + highH + flatH + lowH;
    // The time-of-use hours split the full-load hours.  Without full-load
    // hours (output entered per year) the average is taken over the
    // time-of-use hours themselves; with no hours at all there is no local
    // tariff to save.
    if (h != 0)
      local = energy / h;
    else if (touHours != 0)
      local = energy / touHours;
    else
      local = 0;
  }
  return static_cast<double>(V("脱硫燃煤收购电价（含增值税）"_p) * V("上网比例"_p) + V("自发自用比例"_p) * local);
}

void TFormulaManager::CalElecPrice() {
  const Extended method = V("电价输入方式"_p);
  const int n = CalcYears();
  if (IsSolvedTariff(method) || method == kTariffMarket) {
    // The two-stage schedule is not in use: no stale schedule is kept.
    TParameter& twoStage = P("两阶段各年电价"_p);
    for (int i = 0; i < n; ++i) SetY(twoStage, i, 0);
    if (method == kTariffMarket) {
      WriteMarketTariffs(*this, n);
    } else {
      ClearMechanismOutput(*this, n);
      WriteSolvedTariff(*this, method, n);
    }
    return;
  }
  if (method != kTariffEntered) return;  // not a tariff method: nothing to compute
  ClearMechanismOutput(*this, n);
  if (V("两阶段电价"_p) != 0) {
    CalElecPriceTwoStage();
    WriteTariffs(*this, n, [this](int i) { return Y("两阶段各年电价"_p, i); });
    return;
  }
  // The two-stage schedule is not in use: no stale schedule is kept.
  TParameter& twoStage = P("两阶段各年电价"_p);
  for (int i = 0; i < n; ++i) SetY(twoStage, i, 0);
  WriteTariffs(*this, n, [this](int i) { return EnteredTariff(*this, i); });
}

void TFormulaManager::CalPvElecPrice() {
  const Extended method = V("电价输入方式"_p);
  const int n = CalcYears();
  if (method == kTariffMarket) {
    WriteMarketTariffs(*this, n);
    return;
  }
  if (method != kTariffEntered && !IsSolvedTariff(method)) return;  // not a tariff method: nothing to compute
  ClearMechanismOutput(*this, n);
  if (IsSolvedTariff(method)) {
    WriteSolvedTariff(*this, method, n);
    return;
  }
  if (V("并网光伏发电系统类别"_p) != 0) {
    // Distributed system: all to the grid at the coal benchmark, or the
    // self-consumption blend.
    const Extended price = V("并网模式"_p) != 0 ? V("脱硫燃煤收购电价（含增值税）"_p)
                                              : static_cast<Extended>(CalSurplusElecPrice());
    WriteTariffs(*this, n, [price](int) { return price; });
    return;
  }
  WriteTariffs(*this, n, [this](int i) { return EnteredTariff(*this, i); });
}

void TFormulaManager::CalSaleIncome() {
  const int n = CalcYears();
  const Extended t = V("增值税率"_p);
  TParameter& elecSales = P("售电收入"_p);
  TParameter& sales = P("销售收入"_p);
  TParameter& outputVat = P("增值税销项税额"_p);
  TParameter& cumulative = P("销售收入累计"_p);
  for (int i = 0; i < n; ++i) {
    const Extended e = Y("电价（不含增值税）"_p, i) * Y("年上网电量"_p, i) / 10000;
    // The capacity lease of the storage is income besides the electricity;
    // green certificates are sold with the output.  Both are taxed as sales.
    const Extended s = e + Y("其他收入"_p, i) + Y("储能容量租赁收入"_p, i) + Y("绿证收入"_p, i);
    SetY(elecSales, i, e);
    SetY(sales, i, s);
    SetY(outputVat, i, t * s);
    SetY(cumulative, i, Y("销售收入累计"_p, i - 1) + s);
  }
}

void TFormulaManager::CalAvgElecPrice() {
  const int n = CalcYears();
  const int b = std::max(BuildYears(), 0);
  double revenue = 0;
  double output = 0;
  // The tariff earned on the output: the certificates are no tariff.
  for (int i = b; i < n; ++i) {
    revenue += static_cast<double>(Y("销售收入"_p, i) - Y("绿证收入"_p, i));
    output += static_cast<double>(Y("年上网电量"_p, i));
  }
  // Without output in the operation years no tariff was earned: 0.
  const double average = output != 0 ? revenue * 10000 / output : 0;
  P("经营期平均电价（不含增值税）"_p).SetValue(average);
  P("经营期平均电价（含增值税）"_p).SetValue((1 + V("增值税率"_p)) * average);
}

void TFormulaManager::CalCDMIncome() {
  const int n = CalcYears();
  TParameter& cdm = P("CDM收益"_p);
  const bool isCdm = V("CDM项目"_p) != 0;
  // 元/tCO2 · tCO2/MWh; kWh / 1000 gives MWh and / 10000 gives 万元.
  const Extended perKWh = isCdm ? V("CER价格（欧元）"_p) * V("汇率"_p) * V("排放因子"_p) : 0;
  for (int i = 0; i < n; ++i) SetY(cdm, i, isCdm ? perKWh * Y("年上网电量"_p, i) / 10000000 : 0);
}

void TFormulaManager::CalElecSubsidyIncomeTax() {
  const int n = CalcYears();
  const Extended t = V("增值税率"_p);

  // Taxable subsidies.
  {
    const int k = SubsidyItemCount(V("电价补贴项（应税）"_p));
    const bool perYear = V("电价补贴输入方式（应税）"_p) != 0;
    const Extended same[5] = {V("电价补贴1各年相同（应税）"_p), V("电价补贴2各年相同（应税）"_p),
                              V("电价补贴3各年相同（应税）"_p), V("电价补贴4各年相同（应税）"_p),
                              V("电价补贴5各年相同（应税）"_p)};
    TParameter& out = P("电价补贴收入（应税）"_p);
    for (int i = 0; i < n; ++i) {
      Extended s = SumItems(same, k);
      if (perYear) {
        const Extended year[5] = {Y("电价补贴1各年不同（应税）"_p, i), Y("电价补贴2各年不同（应税）"_p, i),
                                  Y("电价补贴3各年不同（应税）"_p, i), Y("电价补贴4各年不同（应税）"_p, i),
                                  Y("电价补贴5各年不同（应税）"_p, i)};
        s = SumItems(year, k);
      }
      SetY(out, i, Y("年上网电量"_p, i) * s / (1 + t) / 10000);
    }
  }

  // Tax-exempt subsidies.
  {
    const int k = SubsidyItemCount(V("电价补贴项（免税）"_p));
    const bool perYear = V("电价补贴输入方式（免税）"_p) != 0;
    const Extended same[5] = {V("电价补贴1各年相同（免税）"_p), V("电价补贴2各年相同（免税）"_p),
                              V("电价补贴3各年相同（免税）"_p), V("电价补贴4各年相同（免税）"_p),
                              V("电价补贴5各年相同（免税）"_p)};
    TParameter& out = P("电价补贴收入（免税）"_p);
    for (int i = 0; i < n; ++i) {
      Extended s = SumItems(same, k);
      if (perYear) {
        const Extended year[5] = {Y("电价补贴1各年不同（免税）"_p, i), Y("电价补贴2各年不同（免税）"_p, i),
                                  Y("电价补贴3各年不同（免税）"_p, i), Y("电价补贴4各年不同（免税）"_p, i),
                                  Y("电价补贴5各年不同（免税）"_p, i)};
        s = SumItems(year, k);
      }
      SetY(out, i, Y("年上网电量"_p, i) * s / (1 + t) / 10000);
    }
  }
}

void TFormulaManager::CalElecSubsidyIncome() {
  const int n = CalcYears();
  TParameter& out = P("电价补贴收入"_p);
  for (int i = 0; i < n; ++i)
    SetY(out, i, Y("电价补贴收入（免税）"_p, i) + Y("电价补贴收入（应税）"_p, i) + Y("CDM收益"_p, i));
}

void TFormulaManager::CalSubsidyIncomeNoTax() {
  const int n = CalcYears();
  TParameter& out = P("免税补贴收入"_p);
  for (int i = 0; i < n; ++i) SetY(out, i, Y("补贴收入（万元）"_p, i) + Y("电价补贴收入（免税）"_p, i));
}

void TFormulaManager::CalSubsidyIncomePayable() {
  const int n = CalcYears();
  TParameter& out = P("应税补贴收入"_p);
  for (int i = 0; i < n; ++i)
    SetY(out, i, Y("增值税即征即退"_p, i) + Y("电价补贴收入（应税）"_p, i) + Y("CDM收益"_p, i));
}

void TFormulaManager::CalSubsidyIncome() {
  const int n = CalcYears();
  TParameter& out = P("补贴收入"_p);
  for (int i = 0; i < n; ++i) SetY(out, i, Y("应税补贴收入"_p, i) + Y("免税补贴收入"_p, i));
}

}  // namespace ravo
