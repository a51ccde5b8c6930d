// Output, tariffs, sales revenue and subsidies.
//
// Electricity in kWh, tariffs and subsidy rates in 元/kWh including VAT
// unless the name says otherwise, money in 万元 (kWh · 元/kWh / 10000).
#include <algorithm>
#include <cmath>

#include "uFormula.h"

namespace ravo {

// Every parameter the routines of this file read or write.
const char* const kNames[] = {
    // output
    "上网电量计算方式", "装机容量", "年有效利用小时数", "折减后发电系数", "投产率", "上网电量（输入）",
    "年上网电量", "年上网电量2",
    // tariff
    "电价输入方式", "电价各年是否相同", "电价各年相同输入值", "电价各年不同输入值", "两阶段电价",
    "第一阶段小时数", "第一阶段电价", "第二阶段电价", "两阶段各年电价", "电价（含增值税）",
    "电价（不含增值税）", "增值税率",
    // tariff solved from a target rate of return
    "项目投资财务内部收益率试算电价", "资本金财务内部收益率试算电价",
    // photovoltaic tariff
    "并网光伏发电系统类别", "并网模式", "脱硫燃煤收购电价（含增值税）", "自发自用比例", "上网比例", "电价政策",
    "本地电价（含增值税）", "尖峰小时数", "尖峰电价（含增值税）", "高峰小时数", "高峰电价（含增值税）",
    "平段小时数", "平段电价（含增值税）", "低谷小时数", "低谷电价（含增值税）",
    // sales
    "售电收入", "其他收入", "销售收入", "增值税销项税额", "销售收入累计", "经营期平均电价（不含增值税）",
    "经营期平均电价（含增值税）",
    // CDM
    "CDM项目", "CER价格（欧元）", "汇率", "排放因子", "CDM收益",
    // tariff subsidies
    "电价补贴项（应税）", "电价补贴输入方式（应税）", "电价补贴1各年相同（应税）", "电价补贴2各年相同（应税）",
    "电价补贴3各年相同（应税）", "电价补贴4各年相同（应税）", "电价补贴5各年相同（应税）",
    "电价补贴1各年不同（应税）", "电价补贴2各年不同（应税）", "电价补贴3各年不同（应税）",
    "电价补贴4各年不同（应税）", "电价补贴5各年不同（应税）", "电价补贴收入（应税）", "电价补贴项（免税）",
    "电价补贴输入方式（免税）", "电价补贴1各年相同（免税）", "电价补贴2各年相同（免税）",
    "电价补贴3各年相同（免税）", "电价补贴4各年相同（免税）", "电价补贴5各年相同（免税）",
    "电价补贴1各年不同（免税）", "电价补贴2各年不同（免税）", "电价补贴3各年不同（免税）",
    "电价补贴4各年不同（免税）", "电价补贴5各年不同（免税）", "电价补贴收入（免税）",
    // subsidy sums
    "电价补贴收入", "补贴收入（万元）", "免税补贴收入", "增值税即征即退", "应税补贴收入", "补贴收入",
};
const std::span<const char* const> kRevenueParamNames{kNames};

namespace {

// The tariff methods of "电价输入方式".
constexpr Extended kTariffEntered = 0;
constexpr Extended kTariffFromProjectIrr = 1;
constexpr Extended kTariffFromEquityIrr = 2;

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
  TParameter& incl = fm.P("电价（含增值税）");
  TParameter& excl = fm.P("电价（不含增值税）");
  const Extended t = fm.V("增值税率");
  for (int i = 0; i < n; ++i) {
    const Extended p = tariff(i);
    TFormulaManager::SetY(incl, i, p);
    TFormulaManager::SetY(excl, i, p / (1 + t));
  }
}

/// The entered tariff of year i: one value for all years, or one per year.
Extended EnteredTariff(const TFormulaManager& fm, int i) {
  if (fm.V("电价各年是否相同") != 0) return fm.Y("电价各年不同输入值", i);
  return fm.V("电价各年相同输入值");
}

/// Methods 1 and 2: the tariff solved from the target project-investment
/// or equity rate of return, the same in every year.  The solver leaves its
/// last candidate in its own row also when it fails (the run then stops);
/// that candidate is what the years get.
void WriteSolvedTariff(TFormulaManager& fm, Extended method, int n) {
  Extended price;
  if (method == kTariffFromProjectIrr) {
    fm.CalFirrTryElecPrice();
    price = fm.V("项目投资财务内部收益率试算电价");
  } else {
    fm.CalCapitalIrrElecPrice();
    price = fm.V("资本金财务内部收益率试算电价");
  }
  WriteTariffs(fm, n, [price](int) { return price; });
}

bool IsSolvedTariff(Extended method) { return method == kTariffFromProjectIrr || method == kTariffFromEquityIrr; }

}  // namespace

void TFormulaManager::CalNetElec() {
  const int n = CalcYears();
  const int b = std::max(BuildYears(), 0);
  TParameter& out = P("年上网电量");
  TParameter& average = P("年上网电量2");
  if (V("上网电量计算方式") != 0) {
    Extended sum = 0;
    for (int i = 0; i < n; ++i) {
      const Extended e = Y("上网电量（输入）", i);
      SetY(out, i, e);
      if (i >= b) sum += e;
    }
    // Without operation years there is no annual output to average: 0.
    average.SetValue(n > b ? sum / (n - b) : 0);
    return;
  }
  const Extended capacity = V("装机容量");
  const Extended hours = V("年有效利用小时数");
  for (int i = 0; i < n; ++i) SetY(out, i, capacity * hours * Y("投产率", i) * Y("折减后发电系数", i));
  average.SetValue(capacity * hours);
}

// The first stage lasts until the plant has run "第一阶段小时数" full-load
// hours in total; the year in which that total is passed blends the two
// tariffs by the hours run in each stage.
double TFormulaManager::CalElecPriceTwoStage() {
  const int n = CalcYears();
  const Extended h = V("年有效利用小时数");
  // A first stage cannot be shorter than no hours at all; a negative entry
  // would weigh the first tariff negatively (and divide by zero in year 0).
  const Extended h1 = std::max(V("第一阶段小时数"), Extended{0});
  const Extended p1 = V("第一阶段电价");
  const Extended p2 = V("第二阶段电价");
  TParameter& out = P("两阶段各年电价");
  Extended g = 0;
  bool secondStage = false;
  Extended last = 0;
  for (int i = 0; i < n; ++i) {
    const Extended gPrev = g;
    g += Y("投产率", i) * h * Y("折减后发电系数", i);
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
double TFormulaManager::CalOverplusEclePrice() {
  Extended local;
  if (V("电价政策") == 0) {
    local = V("本地电价（含增值税）");
  } else {
    const Extended peakH = V("尖峰小时数"), highH = V("高峰小时数"), flatH = V("平段小时数"), lowH = V("低谷小时数");
    const Extended energy = peakH * V("尖峰电价（含增值税）") + highH * V("高峰电价（含增值税）") +
                            flatH * V("平段电价（含增值税）") + lowH * V("低谷电价（含增值税）");
    const Extended h = V("年有效利用小时数");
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
  return static_cast<double>(V("脱硫燃煤收购电价（含增值税）") * V("上网比例") + V("自发自用比例") * local);
}

void TFormulaManager::CalElecPrice() {
  const Extended method = V("电价输入方式");
  const int n = CalcYears();
  if (IsSolvedTariff(method)) {
    // The two-stage schedule is not in use: no stale schedule is kept.
    TParameter& twoStage = P("两阶段各年电价");
    for (int i = 0; i < n; ++i) SetY(twoStage, i, 0);
    WriteSolvedTariff(*this, method, n);
    return;
  }
  if (method != kTariffEntered) return;  // not a tariff method: nothing to compute
  if (V("两阶段电价") != 0) {
    CalElecPriceTwoStage();
    WriteTariffs(*this, n, [this](int i) { return Y("两阶段各年电价", i); });
    return;
  }
  // The two-stage schedule is not in use: no stale schedule is kept.
  TParameter& twoStage = P("两阶段各年电价");
  for (int i = 0; i < n; ++i) SetY(twoStage, i, 0);
  WriteTariffs(*this, n, [this](int i) { return EnteredTariff(*this, i); });
}

void TFormulaManager::CalPvElecPrice() {
  const Extended method = V("电价输入方式");
  const int n = CalcYears();
  if (IsSolvedTariff(method)) {
    WriteSolvedTariff(*this, method, n);
    return;
  }
  if (method != kTariffEntered) return;  // not a tariff method: nothing to compute
  if (V("并网光伏发电系统类别") != 0) {
    // Distributed system: all to the grid at the coal benchmark, or the
    // self-consumption blend.
    const Extended price = V("并网模式") != 0 ? V("脱硫燃煤收购电价（含增值税）")
                                              : static_cast<Extended>(CalOverplusEclePrice());
    WriteTariffs(*this, n, [price](int) { return price; });
    return;
  }
  WriteTariffs(*this, n, [this](int i) { return EnteredTariff(*this, i); });
}

void TFormulaManager::CalSaleIncome() {
  const int n = CalcYears();
  const Extended t = V("增值税率");
  TParameter& elecSales = P("售电收入");
  TParameter& sales = P("销售收入");
  TParameter& outputVat = P("增值税销项税额");
  TParameter& cumulative = P("销售收入累计");
  for (int i = 0; i < n; ++i) {
    const Extended e = Y("电价（不含增值税）", i) * Y("年上网电量", i) / 10000;
    const Extended s = e + Y("其他收入", i);
    SetY(elecSales, i, e);
    SetY(sales, i, s);
    SetY(outputVat, i, t * s);
    SetY(cumulative, i, Y("销售收入累计", i - 1) + s);
  }
}

void TFormulaManager::CalAvgElecPrice() {
  const int n = CalcYears();
  const int b = std::max(BuildYears(), 0);
  double revenue = 0;
  double output = 0;
  for (int i = b; i < n; ++i) {
    revenue += static_cast<double>(Y("销售收入", i));
    output += static_cast<double>(Y("年上网电量", i));
  }
  // Without output in the operation years no tariff was earned: 0.
  const double average = output != 0 ? revenue * 10000 / output : 0;
  P("经营期平均电价（不含增值税）").SetValue(average);
  P("经营期平均电价（含增值税）").SetValue((1 + V("增值税率")) * average);
}

void TFormulaManager::CalCDMIncome() {
  const int n = CalcYears();
  TParameter& cdm = P("CDM收益");
  const bool isCdm = V("CDM项目") != 0;
  // 元/tCO2 · tCO2/MWh; kWh / 1000 gives MWh and / 10000 gives 万元.
  const Extended perKWh = isCdm ? V("CER价格（欧元）") * V("汇率") * V("排放因子") : 0;
  for (int i = 0; i < n; ++i) SetY(cdm, i, isCdm ? perKWh * Y("年上网电量", i) / 10000000 : 0);
}

void TFormulaManager::CalElecSubsidyIncomeTax() {
  const int n = CalcYears();
  const Extended t = V("增值税率");

  // Taxable subsidies.
  {
    const int k = SubsidyItemCount(V("电价补贴项（应税）"));
    const bool perYear = V("电价补贴输入方式（应税）") != 0;
    const Extended same[5] = {V("电价补贴1各年相同（应税）"), V("电价补贴2各年相同（应税）"),
                              V("电价补贴3各年相同（应税）"), V("电价补贴4各年相同（应税）"),
                              V("电价补贴5各年相同（应税）")};
    TParameter& out = P("电价补贴收入（应税）");
    for (int i = 0; i < n; ++i) {
      Extended s = SumItems(same, k);
      if (perYear) {
        const Extended year[5] = {Y("电价补贴1各年不同（应税）", i), Y("电价补贴2各年不同（应税）", i),
                                  Y("电价补贴3各年不同（应税）", i), Y("电价补贴4各年不同（应税）", i),
                                  Y("电价补贴5各年不同（应税）", i)};
        s = SumItems(year, k);
      }
      SetY(out, i, Y("年上网电量", i) * s / (1 + t) / 10000);
    }
  }

  // Tax-exempt subsidies.
  {
    const int k = SubsidyItemCount(V("电价补贴项（免税）"));
    const bool perYear = V("电价补贴输入方式（免税）") != 0;
    const Extended same[5] = {V("电价补贴1各年相同（免税）"), V("电价补贴2各年相同（免税）"),
                              V("电价补贴3各年相同（免税）"), V("电价补贴4各年相同（免税）"),
                              V("电价补贴5各年相同（免税）")};
    TParameter& out = P("电价补贴收入（免税）");
    for (int i = 0; i < n; ++i) {
      Extended s = SumItems(same, k);
      if (perYear) {
        const Extended year[5] = {Y("电价补贴1各年不同（免税）", i), Y("电价补贴2各年不同（免税）", i),
                                  Y("电价补贴3各年不同（免税）", i), Y("电价补贴4各年不同（免税）", i),
                                  Y("电价补贴5各年不同（免税）", i)};
        s = SumItems(year, k);
      }
      SetY(out, i, Y("年上网电量", i) * s / (1 + t) / 10000);
    }
  }
}

void TFormulaManager::CalElecSubsidyIncome() {
  const int n = CalcYears();
  TParameter& out = P("电价补贴收入");
  for (int i = 0; i < n; ++i)
    SetY(out, i, Y("电价补贴收入（免税）", i) + Y("电价补贴收入（应税）", i) + Y("CDM收益", i));
}

void TFormulaManager::CalSubsidyIncomeNoTax() {
  const int n = CalcYears();
  TParameter& out = P("免税补贴收入");
  for (int i = 0; i < n; ++i) SetY(out, i, Y("补贴收入（万元）", i) + Y("电价补贴收入（免税）", i));
}

void TFormulaManager::CalSubsidyIncomePayable() {
  const int n = CalcYears();
  TParameter& out = P("应税补贴收入");
  for (int i = 0; i < n; ++i)
    SetY(out, i, Y("增值税即征即退", i) + Y("电价补贴收入（应税）", i) + Y("CDM收益", i));
}

void TFormulaManager::CalSubsidyIncome() {
  const int n = CalcYears();
  TParameter& out = P("补贴收入");
  for (int i = 0; i < n; ++i) SetY(out, i, Y("应税补贴收入", i) + Y("免税补贴收入", i));
}

}  // namespace ravo
