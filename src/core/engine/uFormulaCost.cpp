// Operating costs, depreciation, amortisation and total cost.
//
// The cost items that follow the plant's operation (material, labour,
// maintenance, insurance, the rate part of other expenses) are scaled by the
// production rate "投产率" of the year; amounts typed in by the user and the
// land rent and sea-area fee are taken as they are.
#include <cmath>

#include "uFormula.h"

namespace ravo {

namespace {

const TParamKey kNames[] = {
    "装机容量"_p,
    "投产率"_p,
    // material
    "材料费计算方式"_p,
    "材料费率"_p,
    "材料费（金额）"_p,
    "材料费"_p,
    // labour
    "人工费计算方式"_p,
    "人工费（金额）"_p,
    "风电场定员"_p,
    "人工工资"_p,
    "福利费用系数"_p,
    "人工费"_p,
    // maintenance
    "修理费计算方式"_p,
    "修理费率各年相同"_p,
    "修理费率各年不同"_p,
    "修理费"_p,
    // insurance
    "保险费计算方式"_p,
    "保险费率各年相同"_p,
    "保险费率各年不同"_p,
    "保险费"_p,
    // other expenses
    "其他费用率"_p,
    "土地租用费"_p,
    "海域使用金"_p,
    "其他费用"_p,
    // depreciation
    "固定资产净残值率"_p,
    "折旧年限"_p,
    "建设投资"_p,
    "无形资产"_p,
    "其他资产"_p,
    "建设投资中可抵扣增值税"_p,
    "建设期利息"_p,
    "折旧费"_p,
    "储能折旧费"_p,
    "储能固定资产净值"_p,
    "储能建设投资"_p,
    "维持运营投资折旧费"_p,
    "维持运营投资净值"_p,
    "维持运营投资"_p,
    "维持运营投资（费用化）"_p,
    "维持运营投资处理方式"_p,
    "储能运维费"_p,
    "固定资产原值"_p,
    "固定资产原值（扣除所含的建设期利息）"_p,
    "固定资产净值"_p,
    // amortisation
    "无形资产摊销年限"_p,
    "其他资产摊销年限"_p,
    "摊销费"_p,
    "无形资产净值"_p,
    "其他资产净值"_p,
    // operating cost and total cost
    "合资企业租赁费"_p,
    "经营成本"_p,
    "财务费用"_p,
    "总成本费用"_p,
    "固定成本"_p,
    "固定成本累计"_p,
    "可变成本"_p,
    "可变成本累计"_p,
};

/// A period in years as the user entered it, rounded to whole years with
/// halves to even.  Kept as a floating value so that an absurdly large entry
/// cannot overflow an integer.
Extended WholeYears(Extended v) { return std::nearbyint(v); }

}  // namespace

// Every parameter the routines of this file read or write.
const std::span<const TParamKey> kCostParamNames{kNames};

// ---------------------------------------------------------------------------
// Items scaled by the production rate

void TFormulaManager::CalMaterialFee() {
  const int n = CalcYears();
  TParameter& out = P("材料费"_p);
  const TParameter& rate = P("投产率"_p);
  const TParameter& amount = P("材料费（金额）"_p);
  const bool manual = V("材料费计算方式"_p) != 0;
  const Extended capacity = V("装机容量"_p);
  const Extended perKw = V("材料费率"_p);  // 元/kW
  for (int i = 0; i < n; ++i) {
    if (manual)
      SetY(out, i, amount.GetParamValues(i));
    else
      SetY(out, i, capacity * perKw / 10000 * rate.GetParamValues(i));
  }
}

void TFormulaManager::CalLaborCost() {
  const int n = CalcYears();
  TParameter& out = P("人工费"_p);
  const TParameter& rate = P("投产率"_p);
  const TParameter& amount = P("人工费（金额）"_p);
  const bool manual = V("人工费计算方式"_p) != 0;
  const Extended staff = V("风电场定员"_p);
  const Extended wage = V("人工工资"_p);  // 元 per person and year
  const Extended welfare = V("福利费用系数"_p);
  for (int i = 0; i < n; ++i) {
    if (manual)
      SetY(out, i, amount.GetParamValues(i));
    else
      SetY(out, i, staff * wage * (1 + welfare) / 10000 * rate.GetParamValues(i));
  }
}

void TFormulaManager::CalMaintenanceFee() {
  const int n = CalcYears();
  TParameter& out = P("修理费"_p);
  const TParameter& rate = P("投产率"_p);
  const TParameter& base = P("固定资产原值（扣除所含的建设期利息）"_p);
  const TParameter& yearRate = P("修理费率各年不同"_p);
  const bool perYear = V("修理费计算方式"_p) != 0;
  const Extended sameRate = V("修理费率各年相同"_p);
  for (int i = 0; i < n; ++i) {
    const Extended r = perYear ? yearRate.GetParamValues(i) : sameRate;
    SetY(out, i, r * base.GetParamValues(i) * rate.GetParamValues(i));
  }
}

// The insurance frame also offers the net value as a base, but the premium is
// always charged on the gross value of the fixed assets.
void TFormulaManager::CalInsuranceFee() {
  const int n = CalcYears();
  TParameter& out = P("保险费"_p);
  const TParameter& rate = P("投产率"_p);
  const TParameter& base = P("固定资产原值"_p);
  const TParameter& yearRate = P("保险费率各年不同"_p);
  const bool perYear = V("保险费计算方式"_p) != 0;
  const Extended sameRate = V("保险费率各年相同"_p);
  for (int i = 0; i < n; ++i) {
    const Extended r = perYear ? yearRate.GetParamValues(i) : sameRate;
    SetY(out, i, r * base.GetParamValues(i) * rate.GetParamValues(i));
  }
}

void TFormulaManager::CalOtherFee() {
  const int n = CalcYears();
  TParameter& out = P("其他费用"_p);
  const TParameter& rate = P("投产率"_p);
  const TParameter& land = P("土地租用费"_p);
  const TParameter& sea = P("海域使用金"_p);
  const Extended capacity = V("装机容量"_p);
  const Extended perKw = V("其他费用率"_p);  // 元/kW
  for (int i = 0; i < n; ++i)
    SetY(out, i, capacity * perKw / 10000 * rate.GetParamValues(i) + land.GetParamValues(i) + sea.GetParamValues(i));
}

// ---------------------------------------------------------------------------
// Depreciation of the fixed assets

// Only construction-year investment forms fixed assets: the construction
// investment less the intangible and other assets and less the deductible
// VAT it contains, plus the capitalised construction interest.  The running
// cost K, the depreciation charged so far Z and the previous net value W are
// kept in double precision.
void TFormulaManager::CalDepreciationFee() {
  const int n = CalcYears();
  const int b = BuildYears();
  TParameter& fee = P("折旧费"_p);
  TParameter& gross = P("固定资产原值"_p);
  TParameter& grossLessInterest = P("固定资产原值（扣除所含的建设期利息）"_p);
  TParameter& net = P("固定资产净值"_p);
  const TParameter& rate = P("投产率"_p);
  const TParameter& invest = P("建设投资"_p);
  const TParameter& intangible = P("无形资产"_p);
  const TParameter& other = P("其他资产"_p);
  const TParameter& deductibleVat = P("建设投资中可抵扣增值税"_p);
  const TParameter& interest = P("建设期利息"_p);
  const Extended salvage = V("固定资产净残值率"_p);
  const Extended years = WholeYears(V("折旧年限"_p));
  // A period below one year leaves nothing to spread the cost over: no
  // depreciation is charged and the assets keep their cost.
  const bool depreciates = years >= 1;

  double k = 0;  // cumulative cost
  double z = 0;  // cumulative depreciation
  double w = 0;  // net value of the previous year
  Extended capitalisedSoFar = 0;  // construction interest the fixed assets contain
  for (int i = 0; i < n; ++i) {
    Extended d = 0;
    if (i < b) {
      const Extended added = invest.GetParamValues(i) - intangible.GetParamValues(i) - other.GetParamValues(i) -
                             deductibleVat.GetParamValues(i);
      const Extended capitalised = interest.GetParamValues(i);
      k = k + added + capitalised;
      if (depreciates) d = (1 - salvage) * k * rate.GetParamValues(i) / years;
      capitalisedSoFar += capitalised;
      SetY(gross, i, w + added + capitalised);
      SetY(grossLessInterest, i, gross.GetParamValues(i) - capitalisedSoFar);
    } else {
      if (depreciates && i - b < years) d = (1 - salvage) * k * rate.GetParamValues(i) / years;
      SetY(gross, i, k);
      // Less the interest of the whole construction period (the maintenance
      // base), not only that of the last construction year.
      SetY(grossLessInterest, i, k - capitalisedSoFar);
    }
    // Never more than the value not yet depreciated, so the net value cannot
    // turn negative (also when a construction year already produces).
    const Extended remaining = static_cast<Extended>(k) - z;
    if (d > remaining) d = remaining;
    SetY(fee, i, d);
    z = z + d;
    SetY(net, i, static_cast<Extended>(k) - z);
    w = static_cast<double>(net.GetParamValues(i));
  }

  // The storage and the capitalised replacement investment are depreciated
  // on their own (uFormulaStorage.cpp) and belong to the fixed assets: their
  // charges join the depreciation, their cost the gross value (a
  // construction year's gross value is the net value before plus what it
  // adds, as above) and their net values the net value.  The maintenance
  // base stays the plant's: the storage has its own O&M rate.
  const TParameter& storageFee = P("储能折旧费"_p);
  const TParameter& storageNet = P("储能固定资产净值"_p);
  const TParameter& storageAdded = P("储能建设投资"_p);
  const TParameter& replacementFee = P("维持运营投资折旧费"_p);
  const TParameter& replacementNet = P("维持运营投资净值"_p);
  const TParameter& replacement = P("维持运营投资"_p);
  const bool capitalised = V("维持运营投资处理方式"_p) == 0;
  Extended storageCost = 0, replacementCost = 0;
  for (int i = 0; i < n; ++i) {
    storageCost += storageAdded.GetParamValues(i);
    if (capitalised) replacementCost += replacement.GetParamValues(i);
    const Extended addedFee = storageFee.GetParamValues(i) + replacementFee.GetParamValues(i);
    const Extended addedNet = storageNet.GetParamValues(i) + replacementNet.GetParamValues(i);
    if (addedFee == 0 && addedNet == 0 && storageCost == 0 && replacementCost == 0) continue;
    SetY(fee, i, fee.GetParamValues(i) + addedFee);
    SetY(net, i, net.GetParamValues(i) + addedNet);
    const Extended addedGross = i < b ? storageNet.GetParamValues(i - 1) + storageAdded.GetParamValues(i)
                                      : storageCost + replacementCost;
    SetY(gross, i, gross.GetParamValues(i) + addedGross);
  }
}

// ---------------------------------------------------------------------------
// Amortisation of intangible and other assets

// Only the assets acquired in the construction years are amortised, in equal
// parts over the first c (or e) operation years.
void TFormulaManager::CalAmortizationFee() {
  const int n = CalcYears();
  const int b = BuildYears();
  TParameter& fee = P("摊销费"_p);
  TParameter& intangibleNet = P("无形资产净值"_p);
  TParameter& otherNet = P("其他资产净值"_p);
  const TParameter& intangible = P("无形资产"_p);
  const TParameter& other = P("其他资产"_p);
  // A period below one year amortises nothing: the test "within the period"
  // fails before the division, so a zero period cannot divide.
  const Extended c = WholeYears(V("无形资产摊销年限"_p));
  const Extended e = WholeYears(V("其他资产摊销年限"_p));

  Extended s = 0;  // intangible assets acquired so far
  Extended t = 0;  // other assets acquired so far
  for (int i = 0; i < b && i < n; ++i) {
    s += intangible.GetParamValues(i);
    t += other.GetParamValues(i);
    SetY(fee, i, 0);
    SetY(intangibleNet, i, s);
    SetY(otherNet, i, t);
  }
  Extended f = s;
  Extended g = t;
  for (int j = b; j < n; ++j) {
    const Extended a = j - b < c ? s / c : 0;
    f -= a;
    const Extended o = j - b < e ? t / e : 0;
    g -= o;
    SetY(fee, j, a + o);
    SetY(intangibleNet, j, f);
    SetY(otherNet, j, g);
  }
}

// ---------------------------------------------------------------------------
// Operating cost and total cost

void TFormulaManager::CalOperateCost() {
  const int n = CalcYears();
  TParameter& out = P("经营成本"_p);
  const TParameter& labour = P("人工费"_p);
  const TParameter& material = P("材料费"_p);
  const TParameter& maintenance = P("修理费"_p);
  const TParameter& insurance = P("保险费"_p);
  const TParameter& other = P("其他费用"_p);
  const TParameter& lease = P("合资企业租赁费"_p);
  const TParameter& storageOm = P("储能运维费"_p);
  for (int i = 0; i < n; ++i)
    SetY(out, i,
         labour.GetParamValues(i) + material.GetParamValues(i) + maintenance.GetParamValues(i) +
             insurance.GetParamValues(i) + other.GetParamValues(i) + lease.GetParamValues(i) +
             storageOm.GetParamValues(i));
}

// The lease fee paid to the joint-venture parties is part of the total cost
// but neither fixed nor variable cost; material is the only variable cost.
// The storage's O&M and an expensed replacement investment are fixed costs
// (a replacement investment that is capitalised enters through the
// depreciation).
void TFormulaManager::CalTotalCost() {
  const int n = CalcYears();
  TParameter& total = P("总成本费用"_p);
  TParameter& fixed = P("固定成本"_p);
  TParameter& fixedSum = P("固定成本累计"_p);
  TParameter& variable = P("可变成本"_p);
  TParameter& variableSum = P("可变成本累计"_p);
  const TParameter& labour = P("人工费"_p);
  const TParameter& material = P("材料费"_p);
  const TParameter& maintenance = P("修理费"_p);
  const TParameter& depreciation = P("折旧费"_p);
  const TParameter& amortisation = P("摊销费"_p);
  const TParameter& insurance = P("保险费"_p);
  const TParameter& other = P("其他费用"_p);
  const TParameter& finance = P("财务费用"_p);
  const TParameter& lease = P("合资企业租赁费"_p);
  const TParameter& storageOm = P("储能运维费"_p);
  const TParameter& replacementCost = P("维持运营投资（费用化）"_p);
  for (int i = 0; i < n; ++i) {
    const Extended added = storageOm.GetParamValues(i) + replacementCost.GetParamValues(i);
    SetY(total, i,
         labour.GetParamValues(i) + material.GetParamValues(i) + maintenance.GetParamValues(i) +
             depreciation.GetParamValues(i) + amortisation.GetParamValues(i) + insurance.GetParamValues(i) +
             other.GetParamValues(i) + finance.GetParamValues(i) + lease.GetParamValues(i) + added);
    SetY(fixed, i,
         maintenance.GetParamValues(i) + labour.GetParamValues(i) + depreciation.GetParamValues(i) +
             amortisation.GetParamValues(i) + insurance.GetParamValues(i) + other.GetParamValues(i) +
             finance.GetParamValues(i) + added);
    SetY(variable, i, material.GetParamValues(i));
    SetY(fixedSum, i, fixedSum.GetParamValues(i - 1) + fixed.GetParamValues(i));
    SetY(variableSum, i, variableSum.GetParamValues(i - 1) + variable.GetParamValues(i));
  }
}

}  // namespace ravo
