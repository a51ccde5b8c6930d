// Storage built with the plant (配储) and replacement investment during the
// operation years (维持运营投资).
//
// Storage: its power is entered in kW or as a ratio of the installed
// capacity; its capacity is power × duration; its investment, capacity ×
// unit cost, is spread over the construction years by the entered shares
// (all in the last construction year when the shares of the construction
// years are all 0).  It is funded like the construction investment, has its
// own depreciation life, an O&M cost (a rate of the storage invested so
// far, scaled by the production rate), a capacity-lease income (power ×
// price, scaled by the production rate) and a replacement in one operation
// year at a share of its first cost, which is replacement investment.
//
// Replacement investment: the amounts entered for the operation years plus
// the storage replacement.  Capitalised, each amount is a fixed asset
// depreciated in equal parts from the year it is spent to the last year of
// the calculation period (no salvage value); expensed, it is a cost of the
// year it is spent.  Either way it is cash paid out in that year.
#include <algorithm>
#include <cmath>

#include "store/uPubFunc.h"
#include "uFormula.h"

namespace ravo {

namespace {

const TParamKey kNames[] = {
    // inputs
    "装机容量"_p, "投产率"_p, "固定资产净残值率"_p,
    "配储"_p, "储能功率计算方式"_p, "储能功率"_p, "储能配置比例"_p, "储能时长"_p, "储能单位造价"_p,
    "储能投资分年比例"_p, "储能运维费率"_p, "储能折旧年限"_p, "储能更换年份"_p, "储能更换费用比例"_p,
    "储能容量租赁价格"_p,
    "维持运营投资处理方式"_p, "维持运营投资（金额）"_p,
    // storage results
    "储能建设投资"_p, "储能额定功率"_p, "储能容量"_p, "储能运维费"_p, "储能容量租赁收入"_p, "储能更换投资"_p,
    "储能折旧费"_p, "储能固定资产净值"_p,
    // replacement investment results
    "维持运营投资"_p, "维持运营投资（费用化）"_p, "维持运营投资折旧费"_p, "维持运营投资净值"_p,
};

}  // namespace

// Every parameter the routines of this file read or write.
const std::span<const TParamKey> kStorageParamNames{kNames};

bool TFormulaManager::HasStorage() const { return V("配储"_p) != 0; }

void TFormulaManager::CalStorage() {
  const int n = CalcYears();
  const int b = std::max(BuildYears(), 0);
  const bool on = HasStorage();
  const Extended power = !on ? 0 : V("储能功率计算方式"_p) != 0 ? V("储能配置比例"_p) * V("装机容量"_p) : V("储能功率"_p);
  const Extended capacity = power * V("储能时长"_p);            // kWh
  const Extended firstCost = capacity * V("储能单位造价"_p) / 10000;  // 万元
  P("储能额定功率"_p).SetValue(power);
  P("储能容量"_p).SetValue(capacity);

  // The shares of the construction years, taken relative to their sum.
  Extended shareSum = 0;
  for (int i = 0; i < b && i < n; ++i) shareSum += Y("储能投资分年比例"_p, i);
  const TParameter& production = P("投产率"_p);
  TParameter& investment = P("储能建设投资"_p);
  TParameter& om = P("储能运维费"_p);
  TParameter& lease = P("储能容量租赁收入"_p);
  TParameter& replacement = P("储能更换投资"_p);
  const Extended omRate = V("储能运维费率"_p);
  const Extended leasePrice = V("储能容量租赁价格"_p);  // 元/(kW·年)
  const int replacementYear = RoundYears(V("储能更换年份"_p));  // operation year, 0: none
  const Extended replacementCost = firstCost * V("储能更换费用比例"_p);
  Extended investedSoFar = 0;
  for (int i = 0; i < n; ++i) {
    Extended s = 0;
    if (on && i < b) {
      if (shareSum != 0)
        s = firstCost * Y("储能投资分年比例"_p, i) / shareSum;
      else if (i == b - 1)
        s = firstCost;
    }
    investedSoFar += s;
    SetY(investment, i, s);
    SetY(om, i, on ? omRate * investedSoFar * production.GetParamValues(i) : 0);
    SetY(lease, i, on ? power * leasePrice / 10000 * production.GetParamValues(i) : 0);
    SetY(replacement, i, on && replacementYear >= 1 && i == b + replacementYear - 1 ? replacementCost : 0);
  }

  // Straight-line depreciation over the storage's own life, as the plant's:
  // (1 − salvage) × the cost so far × the production rate ÷ life, in the
  // construction years and the first `life` operation years, never below a
  // net value of 0.
  const Extended salvage = V("固定资产净残值率"_p);
  const Extended life = std::nearbyint(V("储能折旧年限"_p));
  TParameter& fee = P("储能折旧费"_p);
  TParameter& net = P("储能固定资产净值"_p);
  Extended cost = 0, depreciated = 0;
  for (int i = 0; i < n; ++i) {
    cost += investment.GetParamValues(i);
    Extended d = 0;
    if (life >= 1 && (i < b || i - b < life)) d = (1 - salvage) * cost * production.GetParamValues(i) / life;
    d = std::min(d, cost - depreciated);
    depreciated += d;
    SetY(fee, i, d);
    SetY(net, i, cost - depreciated);
  }
}

void TFormulaManager::CalReplacementInvestment() {
  const int n = CalcYears();
  const int b = std::max(BuildYears(), 0);
  const bool expensed = V("维持运营投资处理方式"_p) != 0;
  const TParameter& entered = P("维持运营投资（金额）"_p);
  const TParameter& storage = P("储能更换投资"_p);
  TParameter& total = P("维持运营投资"_p);
  TParameter& cost = P("维持运营投资（费用化）"_p);
  TParameter& fee = P("维持运营投资折旧费"_p);
  TParameter& net = P("维持运营投资净值"_p);
  for (int i = 0; i < n; ++i) {
    // Construction years are the construction investment's: an amount typed
    // there is not replacement investment.
    const Extended r = (i >= b ? entered.GetParamValues(i) : 0) + storage.GetParamValues(i);
    SetY(total, i, r);
    SetY(cost, i, expensed ? r : 0);
  }
  // Capitalised: an amount of year j is depreciated by r / (n − j) in each
  // year j … n − 1.
  Extended gross = 0, depreciated = 0, perYear = 0;
  for (int i = 0; i < n; ++i) {
    const Extended r = expensed ? 0 : total.GetParamValues(i);
    gross += r;
    perYear += r / (n - i);
    depreciated += perYear;
    SetY(fee, i, perYear);
    SetY(net, i, gross - depreciated);
  }
}

}  // namespace ravo
