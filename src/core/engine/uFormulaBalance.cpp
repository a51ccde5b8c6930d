// Balance sheet: current, fixed, intangible and other assets; current
// liabilities, the construction-loan balance, the working-capital loan
// balance and the bonds; the asset-liability ratio with its maximum; owners'
// equity.  With the financial-plan cash flow these balance in every year:
// "资产" = "负债及所有者权益".
#include <algorithm>
#include <cmath>

#include "uFormula.h"

namespace ravo {

namespace {

const TParamKey kNames[] = {
    // inputs
    "流动资金"_p, "流动资金累计"_p, "累计盈余资金"_p, "建设投资"_p, "建设期利息"_p, "无形资产净值"_p, "其他资产净值"_p, "固定资产净值"_p,
    "无形资产"_p, "其他资产"_p, "建设投资中可抵扣增值税"_p, "投产率"_p, "储能建设投资"_p,
    "短期借款"_p, "其他流动负债"_p, "长期借款本金"_p, "长期借款本年还本"_p, "流动资金期末借款余额"_p, "债券"_p, "应交增值税"_p,
    "资本金累计"_p, "资本公积"_p, "累计盈余公积金"_p, "未分配利润"_p, "免税补贴收入"_p, "投资活动现金流入"_p,
    // outputs
    "流动资产"_p, "流动资产总额"_p, "在建工程"_p, "无形及其他资产净值"_p, "资产"_p, "流动负债总额"_p, "建设投资借款"_p, "负债"_p,
    "负债小计"_p, "资产负债率"_p, "资产负债率最大值"_p, "所有者权益"_p, "负债及所有者权益"_p,
};

}  // namespace

// Every parameter the routines of this file read or write.
const std::span<const TParamKey> kBalanceParamNames{kNames};

void TFormulaManager::CalWorkingAssets() {
  const int n = CalcYears();
  const TParameter& workingCapital = P("流动资金"_p);
  const TParameter& workingCapitalSum = P("流动资金累计"_p);
  const TParameter& surplus = P("累计盈余资金"_p);
  TParameter& current = P("流动资产"_p);
  TParameter& currentTotal = P("流动资产总额"_p);
  for (int i = 0; i < n; ++i) {
    const Extended c = workingCapitalSum.GetParamValues(i - 1) + workingCapital.GetParamValues(i);
    SetY(current, i, c);
    SetY(currentTotal, i, c + surplus.GetParamValues(i));
  }
}

void TFormulaManager::CalConstructionProject() {
  const int n = CalcYears();
  const int b = BuildYears();
  const TParameter& investment = P("建设投资"_p);
  const TParameter& interest = P("建设期利息"_p);
  const TParameter& intangible = P("无形资产"_p);
  const TParameter& other = P("其他资产"_p);
  const TParameter& deductibleVat = P("建设投资中可抵扣增值税"_p);
  const TParameter& production = P("投产率"_p);
  const TParameter& fixedNet = P("固定资产净值"_p);
  const TParameter& storage = P("储能建设投资"_p);
  TParameter& inProgress = P("在建工程"_p);
  // The balance at the end of a construction year: what the fixed assets
  // have cost so far (as depreciation counts it) for the part not yet in
  // production; never more than the net fixed assets that contain it.
  Extended cost = 0;
  for (int i = 0; i < n; ++i) {
    Extended balance = 0;
    // An acquired plant is complete: its construction is held in the fixed
    // assets only (the book values of report 16 add it to nothing else).
    if (i < b && !IsAcquisition()) {
      cost += investment.GetParamValues(i) - intangible.GetParamValues(i) - other.GetParamValues(i) -
              deductibleVat.GetParamValues(i) + interest.GetParamValues(i) + storage.GetParamValues(i);
      balance = std::clamp<Extended>(cost * (1 - production.GetParamValues(i)), 0, std::max<Extended>(fixedNet.GetParamValues(i), 0));
    }
    SetY(inProgress, i, balance);
  }
}

void TFormulaManager::CalAssetsNetValueIntangibleOther() {
  const int n = CalcYears();
  const TParameter& intangible = P("无形资产净值"_p);
  const TParameter& other = P("其他资产净值"_p);
  TParameter& sum = P("无形及其他资产净值"_p);
  for (int i = 0; i < n; ++i) SetY(sum, i, intangible.GetParamValues(i) + other.GetParamValues(i));
}

void TFormulaManager::CalAsset() {
  const int n = CalcYears();
  const TParameter& currentTotal = P("流动资产总额"_p);
  const TParameter& fixedNet = P("固定资产净值"_p);
  const TParameter& intangibleOther = P("无形及其他资产净值"_p);
  TParameter& assets = P("资产"_p);
  // "在建工程" is not added: the net fixed assets of a construction year
  // already hold that year's construction (it is shown as a part of them).
  // An acquisition project shows the deductible VAT still carried as an
  // asset instead of a negative VAT liability.
  for (int i = 0; i < n; ++i)
    SetY(assets, i,
         currentTotal.GetParamValues(i) + fixedNet.GetParamValues(i) + intangibleOther.GetParamValues(i) +
             AcquisitionVatAsset(i));
}

void TFormulaManager::CalWorkingDebtTotal() {
  const int n = CalcYears();
  const TParameter& shortTermLoan = P("短期借款"_p);
  const TParameter& other = P("其他流动负债"_p);
  TParameter& total = P("流动负债总额"_p);
  for (int i = 0; i < n; ++i) SetY(total, i, shortTermLoan.GetParamValues(i) + other.GetParamValues(i));
}

void TFormulaManager::CalConstructionInvestmentLoan() {
  const int n = CalcYears();
  const TParameter& principal = P("长期借款本金"_p);
  const TParameter& repaid = P("长期借款本年还本"_p);
  const TParameter& interest = P("建设期利息"_p);
  TParameter& balance = P("建设投资借款"_p);
  // The long-term borrowing; in an acquisition project the acquirer's loan
  // pushed down into the target is part of it.
  Extended constructionLoan = 0;
  for (int i = 0; i < n; ++i) {
    constructionLoan = constructionLoan + principal.GetParamValues(i) - repaid.GetParamValues(i) +
                       interest.GetParamValues(i);
    SetY(balance, i, constructionLoan + AcquisitionLoanBalance(i));
  }
}

void TFormulaManager::CalDebtSubTotal() {
  const int n = CalcYears();
  const TParameter& currentDebt = P("流动负债总额"_p);
  const TParameter& constructionLoan = P("建设投资借款"_p);
  const TParameter& workingCapitalLoan = P("流动资金期末借款余额"_p);
  const TParameter& bonds = P("债券"_p);
  const TParameter& vatBalance = P("应交增值税"_p);
  const TParameter& assets = P("资产"_p);
  TParameter& debt = P("负债"_p);
  TParameter& subTotal = P("负债小计"_p);
  TParameter& ratio = P("资产负债率"_p);
  TParameter& maxRatio = P("资产负债率最大值"_p);
  Extended maxSoFar = 0;  // starts from 0 on every call: all-negative ratios report 0
  Extended bondsIssued = 0;
  for (int i = 0; i < n; ++i) {
    bondsIssued += bonds.GetParamValues(i);
    // The working-capital loan enters with its balance at the end of the
    // year, the bonds with the amount issued so far.
    const Extended d = currentDebt.GetParamValues(i) + constructionLoan.GetParamValues(i) +
                       workingCapitalLoan.GetParamValues(i) + bondsIssued;
    SetY(debt, i, d);
    // The VAT still to deduct is an asset of an acquisition project.
    const Extended vat = vatBalance.GetParamValues(i);
    const Extended s = d + (IsAcquisition() ? std::max<Extended>(vat, 0) : vat);
    SetY(subTotal, i, s);
    // A year without assets has no meaningful ratio: stored as 0.  Assets
    // below a thousandth of a yuan are rounding residue of sums that cancel
    // (a net value of 0 exactly covered by loans), not assets.
    const Extended a = assets.GetParamValues(i);
    const Extended r = std::fabs(static_cast<double>(a)) < 1e-7 ? 0 : s / a;
    SetY(ratio, i, r);
    if (r > maxSoFar) maxSoFar = r;
  }
  maxRatio.SetValue(maxSoFar);
}

void TFormulaManager::CalOwnerProfit() {
  const int n = CalcYears();
  const TParameter& capital = P("资本金累计"_p);
  const TParameter& capitalReserve = P("资本公积"_p);
  const TParameter& surplusReserve = P("累计盈余公积金"_p);
  const TParameter& undistributed = P("未分配利润"_p);
  const TParameter& exemptSubsidy = P("免税补贴收入"_p);
  const TParameter& investingInflow = P("投资活动现金流入"_p);
  const TParameter& subTotal = P("负债小计"_p);
  TParameter& equity = P("所有者权益"_p);
  TParameter& total = P("负债及所有者权益"_p);
  // The tax-exempt subsidies and the investing subsidy are kept out of
  // profit; received as cash, they are capital reserve of the owners.
  Extended subsidyReserve = 0;
  for (int i = 0; i < n; ++i) {
    subsidyReserve += exemptSubsidy.GetParamValues(i) + investingInflow.GetParamValues(i);
    // The acquirer's loan pushed down into the target is a distribution to
    // the acquirer from the acquisition year on.
    const Extended e = capital.GetParamValues(i) + capitalReserve.GetParamValues(i) +
                       surplusReserve.GetParamValues(i) + undistributed.GetParamValues(i) + subsidyReserve -
                       AcquisitionPushDown(i);
    SetY(equity, i, e);
    SetY(total, i, subTotal.GetParamValues(i) + e);
  }
}

}  // namespace ravo
