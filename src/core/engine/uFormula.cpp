/*
 * Builds, for one project, the ordered list of calculation entries from a static table of named
 * member routines. Each row is kept or dropped by its condition against the project's sort and
 * type. Each kept row becomes an entry whose closure calls the routine on this manager. Init
 * records the sort and type that RoutinesBetween reuses later, so Init must run first. The rest
 * are small helpers the routines share: required parameter names, year counts, de-duplicated
 * warnings, indicator flags and the stop flag.
 */
#include "uFormula.h"

#include <algorithm>
#include <cmath>

#include "store/uPubFunc.h"
#include "uNotDefined.h"

namespace ravo {

namespace {

// Which projects a registry row applies to. cPurchase and cNotPurchase are complementary, so of a
// pair of rows with one name exactly one is kept. cWind and cPv test the type, so a type that is
// neither keeps no tariff row.
enum class TCondition { cAlways, cJoint, cWind, cPv, cPurchase, cNotPurchase };
using enum TCondition;

// One registry row: the parameter name the routine computes, the routine, and its condition.
struct TRegistryRow {
  const char* Name;
  // Called on a TFormulaManager instance, either through the closure built in Init or by a caller
  // of RoutinesBetween.
  void (TFormulaManager::*Routine)();
  TCondition Condition;
};

// The registry in registration order.  This order is the calculation order
// (whatever the "CalcOrder" column of a file says): every routine reads only inputs and the results of the
// rows above it, except the short-term loans (which re-run the cash-flow
// routines until the loans settle) and the tariff solved from a target rate
// of return (which re-runs revenue, tax, profit and cash flows per candidate).
const TRegistryRow kRegistry[] = {
    {"计算期", &TFormulaManager::CalRunningPeriod, cAlways},                                   // 1
    {"本年装机合计", &TFormulaManager::CalInstalledSum, cAlways},                              // 2
    {"投产率", &TFormulaManager::CalProductionRate, cAlways},                                  // 3
    {"分割系数", &TFormulaManager::CalPartitionCoefficient, cAlways},                          // 4
    {"储能建设投资", &TFormulaManager::CalStorage, cAlways},                                   // 4a
    {"维持运营投资", &TFormulaManager::CalReplacementInvestment, cAlways},                     // 4b
    {"建设期利息", &TFormulaManager::CalConstructionInterest, cAlways},                        // 5
    {"流动资金", &TFormulaManager::CalWorkingCapital, cAlways},                                // 6
    {"项目总投资", &TFormulaManager::CalProjectInvestment, cAlways},                           // 7
    {"项目资本金", &TFormulaManager::CalProjectCapital, cAlways},                              // 8
    {"借款", &TFormulaManager::CalLoan, cAlways},                                              // 9
    {"资金筹措", &TFormulaManager::CalFinancing, cAlways},                                     // 10
    {"长期借款期初借款余额", &TFormulaManager::CalLongTermLoan, cAlways},                      // 11
    {"流动资金期初借款余额", &TFormulaManager::CalLiquidityLoan, cAlways},                     // 12
    {"年初借款余额（长期2）", &TFormulaManager::CalAcquisitionLoan, cPurchase},                // 12a
    {"建设投资中可抵扣增值税", &TFormulaManager::CalBuildDeductibleTax, cAlways},              // 13
    {"材料费", &TFormulaManager::CalMaterialFee, cAlways},                                     // 14
    {"人工费", &TFormulaManager::CalLaborCost, cNotPurchase},                                  // 15
    {"人工费", &TFormulaManager::CalLaborCostA, cPurchase},                                    // 15a
    {"折旧费", &TFormulaManager::CalDepreciationFee, cAlways},                                 // 16
    {"修理费", &TFormulaManager::CalMaintenanceFee, cNotPurchase},                             // 17
    {"修理费", &TFormulaManager::CalMaintenanceFeeA, cPurchase},                               // 17a
    {"保险费", &TFormulaManager::CalInsuranceFee, cAlways},                                    // 18
    {"其他费用", &TFormulaManager::CalOtherFee, cNotPurchase},                                 // 19
    {"其他费用", &TFormulaManager::CalOtherFeeA, cPurchase},                                   // 19a
    {"摊销费", &TFormulaManager::CalAmortizationFee, cAlways},                                 // 20
    {"合资企业租赁费", &TFormulaManager::CalJVLeaseFee, cJoint},                               // 21
    {"经营成本", &TFormulaManager::CalOperateCost, cAlways},                                   // 22
    {"增值税可抵扣税额", &TFormulaManager::CalDeductibleVAT, cAlways},                         // 23
    {"年上网电量", &TFormulaManager::CalNetElec, cAlways},                                     // 24
    {"绿证收入", &TFormulaManager::CalGreenCertificateIncome, cAlways},                        // 24a
    {"电价补贴收入（应税）", &TFormulaManager::CalElecSubsidyIncomeTax, cAlways},              // 25
    {"CDM收益", &TFormulaManager::CalCDMIncome, cAlways},                                      // 26
    {"电价补贴收入", &TFormulaManager::CalElecSubsidyIncome, cAlways},                         // 27
    {"免税补贴收入", &TFormulaManager::CalSubsidyIncomeNoTax, cAlways},                        // 28
    {"回收固定资产余值", &TFormulaManager::CalResidueValueFixedAsset, cAlways},                // 29
    {"回收流动资金", &TFormulaManager::CalRecyclingWorkingCapital, cAlways},                   // 30
    {"电价（含增值税）", &TFormulaManager::CalElecPrice, cWind},                               // 31
    {"电价（含增值税）", &TFormulaManager::CalPvElecPrice, cPv},                               // 32
    {"销售收入", &TFormulaManager::CalSaleIncome, cAlways},                                    // 33
    {"增值税", &TFormulaManager::CalVAT, cAlways},                                             // 34
    {"所得税率", &TFormulaManager::CalIncomeTaxRate, cAlways},                                 // 35
    {"应税补贴收入", &TFormulaManager::CalSubsidyIncomePayable, cAlways},                      // 36
    {"补贴收入", &TFormulaManager::CalSubsidyIncome, cAlways},                                 // 37
    {"可用于还款的资金", &TFormulaManager::CalRepaymentCapacity, cAlways},                     // 37a
    {"短期借款", &TFormulaManager::CalShortTermLoan, cAlways},                                 // 38
    {"短期借款期初借款余额", &TFormulaManager::CalShortLoan, cAlways},                         // 39
    {"借款本金偿还", &TFormulaManager::CalLoanPrincipalRepayment, cAlways},                    // 40
    {"财务费用", &TFormulaManager::CalFinanceFee, cAlways},                                    // 41
    {"总成本费用", &TFormulaManager::CalTotalCost, cAlways},                                   // 42
    {"利润总额", &TFormulaManager::CalTotalProfit, cAlways},                                   // 43
    {"所得税", &TFormulaManager::CalIncomeTax, cAlways},                                       // 44
    {"净利润", &TFormulaManager::CalNetProfit, cAlways},                                       // 45
    {"期初未分配的利润", &TFormulaManager::CalProfitDistribution, cAlways},                    // 46
    {"经营活动净现金流量", &TFormulaManager::CalManageNetCashFlow, cAlways},                   // 47
    {"投资活动净现金流量", &TFormulaManager::CalInvestNetCashFlow, cAlways},                   // 48
    {"筹资活动净现金流量", &TFormulaManager::CalFinancingNetCashFlow, cAlways},                // 49
    {"净现金流量", &TFormulaManager::CalNetCashFlow, cAlways},                                 // 50
    {"投资现金流入", &TFormulaManager::CalCashInflowInvestment, cAlways},                      // 51
    {"投资现金流出", &TFormulaManager::CalCashOutflowInvestment, cAlways},                     // 52
    {"所得税前净现金流量", &TFormulaManager::CalNetCashFlowBeforeIncomeTax, cAlways},          // 53
    {"调整所得税", &TFormulaManager::CalIncomeTaxAdjusted, cAlways},                           // 54
    {"所得税后净现金流量", &TFormulaManager::CalNetCashFlowAfterIncomeTax, cAlways},           // 55
    {"资本金现金流出", &TFormulaManager::CalCashOutflowCapital, cAlways},                      // 56
    {"资本金净现金流量", &TFormulaManager::CalNetCashFlowCapital, cAlways},                    // 57
    {"年初借款余额（长期1）", &TFormulaManager::CalAcquisitionLoanTable, cPurchase},           // 57a
    {"利息备付率", &TFormulaManager::CalInterestRate, cAlways},                                // 58
    {"固定资产净值（资产表）", &TFormulaManager::CalAcquisitionBookValue, cPurchase},          // 58a
    {"流动资产", &TFormulaManager::CalWorkingAssets, cAlways},                                 // 59
    {"在建工程", &TFormulaManager::CalConstructionProject, cAlways},                           // 60
    {"无形及其他资产净值", &TFormulaManager::CalAssetsNetValueIntangibleOther, cAlways},       // 61
    {"资产", &TFormulaManager::CalAsset, cAlways},                                             // 62
    {"流动负债总额", &TFormulaManager::CalWorkingDebtTotal, cAlways},                          // 63
    {"建设投资借款", &TFormulaManager::CalConstructionInvestmentLoan, cAlways},                // 64
    {"负债小计", &TFormulaManager::CalDebtSubTotal, cAlways},                                  // 65
    {"所有者权益", &TFormulaManager::CalOwnerProfit, cAlways},                                 // 66
    {"S净资产收益率", &TFormulaManager::CalAcquisitionPerformance, cPurchase},                 // 66a
    {"S营业收入", &TFormulaManager::CalAcquisitionForecast, cPurchase},                        // 66b
    {"EVA", &TFormulaManager::CalEVA, cAlways},                                                // 67
    {"所得税前项目投资财务内部收益率", &TFormulaManager::CalIRRBeforeIncomeTax, cAlways},      // 68
    {"所得税后项目投资财务内部收益率", &TFormulaManager::CalIRRAfterIncomeTax, cAlways},       // 69
    {"所得税前项目投资回收期", &TFormulaManager::CalPaybackPeriodBeforeIncomeTax, cAlways},    // 70
    {"所得税后项目投资回收期", &TFormulaManager::CalPaybackPeriodAfterIncomeTax, cAlways},     // 71
    {"项目资本金财务内部收益率", &TFormulaManager::CalIRRCapital, cAlways},                    // 72
    {"总投资收益率（ROI）", &TFormulaManager::CalROI, cAlways},                                // 73
    {"资本金净利润率（ROE）", &TFormulaManager::CalROE, cAlways},                              // 74
    {"盈亏平衡点（生产能力利用率）", &TFormulaManager::CalBep, cAlways},                      // 75
    {"经营期平均电价（不含增值税）", &TFormulaManager::CalAvgElecPrice, cAlways},             // 76
    {"投资利税率", &TFormulaManager::CalInvestmentTaxRatio, cAlways},                          // 77
    {"合资企业1实分利润", &TFormulaManager::CalJVParam, cJoint},                               // 78
    {"目标企业价值", &TFormulaManager::CalAcquisitionValue, cPurchase},                        // 77a
    {"平准化度电成本（不含增值税）", &TFormulaManager::CalLcoe, cAlways},                     // 79
};

// Decides whether a row is kept for this sort and type. For example, a sole wind project keeps 15,
// 17, 19 and 31, and drops 15a, 17a, 19a, 32 and every cJoint or cPurchase row.
bool Applies(TCondition c, TProjectSort sort, TProjectType type) {
  switch (c) {
    case cAlways: return true;
    case cJoint: return sort == psJoint;
    case cWind: return type == ptWindPower;
    case cPv: return type == ptPv;
    case cPurchase: return sort == psPurchase;
    case cNotPurchase: return sort != psPurchase;
  }
  // Reached only by a value outside the listed enumerators; such a row is dropped.
  return false;
}

}  // namespace

// The parameter manager is held as a plain pointer and is never deleted here. Every P, V and Y
// call goes through it, so it must outlive this object.
TFormulaManager::TFormulaManager(TParamManager* paramManager, TDatabase* con)
    : TCommand(con), FParamManager(paramManager) {}

TFormulaManager::~TFormulaManager() = default;

// Rebuilds the list from scratch. Calling it again for another project replaces the entries
// instead of appending to them.
void TFormulaManager::Init(TProjectSort sort, TProjectType type) {
  FSort = sort;
  FType = type;
  // The closures of the old entries capture `this`. Clearing them here keeps the list to entries
  // of this build only.
  FFormulaList.clear();
  for (const auto& row : kRegistry) {
    if (!Applies(row.Condition, sort, type)) continue;
    auto item = std::make_unique<TFormulaItem>();
    item->FName = row.Name;
    // The closure holds `this`, so an entry must not be called after its manager is gone. The
    // routine pointer is copied into the closure, so the closure does not depend on the table row.
    item->FInnerCal = [this, routine = row.Routine] { (this->*routine)(); };
    // The position among the kept rows, not in the table. Indices therefore run 0, 1, 2, … without
    // gaps even when rows are dropped.
    item->FRunIndex = static_cast<int>(FFormulaList.size());
    FFormulaList.push_back(std::move(item));
  }
}

// Walks the whole table but returns only rows kept for the sort and type recorded by the last
// Init. The row named `after` is excluded and the row named `through` is included. If `after` is
// never found, the result is empty. If `through` is never met after `after`, the result runs to
// the end of the table. If after == through, that row turns `inside` on and then breaks at once,
// so the result is empty.
std::vector<TFormulaManager::TRegisteredRoutine> TFormulaManager::RoutinesBetween(std::string_view after,
                                                                                   std::string_view through) const {
  std::vector<TRegisteredRoutine> routines;
  bool inside = false;
  for (const auto& row : kRegistry) {
    // The push comes before the name tests. This is why the `after` row itself is left out while
    // the `through` row is added before the break.
    if (inside && Applies(row.Condition, FSort, FType)) routines.push_back({row.Name, row.Routine});
    // Compares the text of the table name with `after`. A name that occurs twice turns `inside` on
    // at its first row. For example, with `after` = "人工费", row 15a is the first row returned for
    // an acquisition project.
    if (row.Name == after) inside = true;
    // Stops at the first row named `through` once inside, even if a later row has the same name
    // and applies to this project.
    if (inside && row.Name == through) break;
  }
  return routines;
}

// Linear search by name. Every repeated name in the table belongs to a complementary pair of
// conditions, so a built list holds at most one entry per name.
TFormulaItem* TFormulaManager::GetCal(std::string_view name) {
  for (auto& item : FFormulaList)
    if (item->FName == name) return item.get();
  return nullptr;
}

// Concatenates the families in a fixed order without removing duplicates. A name used by two
// families appears twice.
std::vector<TParamKey> TFormulaManager::RequiredNames() {
  std::vector<TParamKey> r;
  // Each element is a span, a view over the family's array, so copying it into `list` copies no
  // names.
  for (auto list : {kInvestParamNames, kStorageParamNames, kCostParamNames, kRevenueParamNames, kTaxParamNames, kProfitParamNames,
                    kLoanParamNames, kCashFlowParamNames, kBalanceParamNames, kIndicatorParamNames,
                    kSolverParamNames, kJointParamNames})
    r.insert(r.end(), list.begin(), list.end());
  return r;
}

std::vector<TParamKey> TFormulaManager::RequiredNames(TProjectSort sort) {
  std::vector<TParamKey> r = RequiredNames();
  // Only an acquisition project adds its own family. Its names are needed only by the cPurchase
  // rows, which are kept only for that sort.
  if (sort == psPurchase) r.insert(r.end(), kAcquisitionParamNames.begin(), kAcquisitionParamNames.end());
  return r;
}

int TFormulaManager::CalcYears() const { return RoundYears(V("计算期"_p)); }
int TFormulaManager::BuildYears() const { return RoundYears(V("建设期"_p)); }

// Keeps the first occurrence and its position. A repeat is dropped by a linear scan over the
// warnings gathered so far.
void TFormulaManager::Warn(const std::string& line) {
  if (std::find(FWarnings.begin(), FWarnings.end(), line) == FWarnings.end()) FWarnings.push_back(line);
}

void TFormulaManager::SetIndicator(TParameter& indicator, Extended value) {
  // The value is written before the flag is cleared. Both are changed on every call, so a value
  // that was undefined in an earlier walk becomes defined again.
  indicator.SetValue(value);
  // Qualified with the namespace because the member functions named SetNotDefined would otherwise
  // hide the free function of that name.
  ravo::SetNotDefined(*FParamManager, indicator.Name(), false);
}

void TFormulaManager::SetNotDefined(TParameter& indicator, const std::string& reason) {
  // Stores 0 so that readers of the indicator see a number, with the flag telling them it is not a
  // real value. The reason goes through Warn, so the same reason is reported once per walk.
  indicator.SetValue(0);
  ravo::SetNotDefined(*FParamManager, indicator.Name(), true);
  Warn(reason);
}

// Does not throw or leave the calling routine. A caller such as CalAcquisitionLoan must return
// right after it. The manager flag stays set until ClearStop.
void TFormulaManager::Stop(TParameter& p, const std::string& message) {
  Common::MsgBox(message, mtInfo);
  p.SetStopCalc(true);
  FStopRequested = true;
}

}  // namespace ravo
