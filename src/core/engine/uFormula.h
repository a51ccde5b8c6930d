// The formula registry and the calculation routines.  A routine is a
// parameterless member of TFormulaManager registered under the name of the
// parameter it computes; the parameter model binds it at load, and a
// calculation run (TProjectCalc) calls it in the stored calculation order.
// The routines are split over one .cpp per statement family.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/uCommand.h"
#include "store/uProjectInfo.h"
#include "store/uTypes.h"
#include "store/uFormulaItem.h"
#include "store/uParamKeyNames.h"

namespace ravo {

class TProject;

/// One pass of the tariff solver: the candidate tariff it evaluated, the
/// net present value at the target rate that candidate gave, and whether
/// the pass took out a short-term loan (the pass is then repeated with the
/// same tariff, and its NPV decides nothing).
struct TTariffPass {
  int Pass = 0;          // 1, 2, … over the whole solve
  Extended Tariff = 0;   // 元/kWh including VAT
  Extended Npv = 0;      // 万元
  bool LoanTaken = false;
};

/// The effective annual rate of a nominal annual rate compounded
/// `periodsPerYear` times a year (rounded to a whole number):
/// (1 + nominal/m)^m − 1; the nominal rate itself for once a year or less.
Extended EffectiveAnnualRate(Extended nominal, Extended periodsPerYear);

class TFormulaManager : public TCommand, public IFormulaRegistry {
public:
  TFormulaManager(TParamManager* paramManager, TDatabase* con);
  ~TFormulaManager() override;

  /// Builds the registry for a project of this sort and type.
  void Init(TProjectSort sort, TProjectType type);
  /// The entry registered under `name`, or nullptr.
  TFormulaItem* GetCal(std::string_view name) override;
  /// Entries in registration order.
  const std::vector<std::unique_ptr<TFormulaItem>>& Items() const { return FFormulaList; }
  /// Every parameter name some routine reads or writes; the run checks
  /// them before it starts.  Without a sort: the names every kind of
  /// project uses; an acquisition project also needs those of its own
  /// routines (kAcquisitionParamNames).
  static std::vector<TParamKey> RequiredNames();
  static std::vector<TParamKey> RequiredNames(TProjectSort sort);

  using TRoutine = void (TFormulaManager::*)();
  /// A routine of the registry and the name it is registered under.
  struct TRegisteredRoutine {
    const char* Name;
    TRoutine Routine;
  };
  /// The registry's routines for this project from the row after the one
  /// named `after` up to and including the row named `through`, in
  /// calculation order.
  std::vector<TRegisteredRoutine> RoutinesBetween(std::string_view after, std::string_view through) const;
  /// What each pass of the tariff solver re-runs after the candidate's
  /// revenue (the NPV routine of the solve follows them): every routine
  /// registered after the revenue up to the last cash flow, except the
  /// short-term loans, the finance fee and the total cost, which the pass
  /// computes itself.
  std::vector<TRegisteredRoutine> TariffPassRoutines() const;

  TParamManager* FParamManager;

  /// Set by Stop(): a routine failed during the current call.
  bool StopRequested() const { return FStopRequested; }
  void ClearStop() { FStopRequested = false; }

  /// The warnings of the current walk: one line of Chinese each, in the
  /// order they arose, a repeated line kept once.  A run clears them before
  /// each walk, so a finished run holds those of its last walk.
  const std::vector<std::string>& Warnings() const { return FWarnings; }
  void Warn(const std::string& line);
  void ClearWarnings() { FWarnings.clear(); }
  /// Stores a computed indicator: its value, and its "not defined" flag cleared.
  void SetIndicator(TParameter& indicator, Extended value);
  /// Stores an indicator that does not exist: 0, its flag set, and `reason`
  /// (why it does not exist) as a warning.  The run goes on.
  void SetNotDefined(TParameter& indicator, const std::string& reason);

  // ---- routines, in registration order --------------------------------
  // Construction schedule, investment and financing plan (uFormulaInvest.cpp)
  void CalRunningPeriod();
  void CalInstalledSum();
  void CalProductionRate();
  void CalPartitionCoefficient();
  void CalConstructionInterest();
  void CalWorkingCapital();
  void CalProjectInvestment();
  void CalProjectCapital();
  void CalLoan();
  void CalFinancing();
  void CalBuildDeductibleTax();

  // Storage and replacement investment (uFormulaStorage.cpp)
  bool HasStorage() const;
  void CalStorage();
  void CalReplacementInvestment();
  Extended CalcProductRateTYBW(int yearIndex);
  Extended CalProductionRateBYZJCYBW(int yearIndex);

  // Operating costs, depreciation, amortisation, total cost (uFormulaCost.cpp)
  void CalMaterialFee();
  void CalLaborCost();
  void CalDepreciationFee();
  void CalMaintenanceFee();
  void CalInsuranceFee();
  void CalOtherFee();
  void CalAmortizationFee();
  void CalOperateCost();
  void CalTotalCost();

  // Output, tariffs, revenue, subsidies (uFormulaRevenue.cpp)
  void CalNetElec();
  void CalGreenCertificateIncome();
  /// Year index i: the share of the output left by module degradation
  /// (linear from the first operation year), and the curtailment rate.
  Extended DegradationFactor(int i) const;
  Extended CurtailmentRate(int i) const;
  /// Market pricing in year index i: the share of the output settled at
  /// the mechanism price (0 after its term), the market price, and the
  /// blended tariff (含增值税) for a mechanism price.
  Extended MechanismShare(int i) const;
  Extended MarketPrice(int i) const;
  Extended MarketTariff(int i, Extended mechanismPrice) const;
  void CalElecSubsidyIncomeTax();
  void CalCDMIncome();
  void CalElecSubsidyIncome();
  void CalSubsidyIncomeNoTax();
  void CalElecPrice();
  void CalPvElecPrice();
  void CalSaleIncome();
  void CalSubsidyIncomePayable();
  void CalSubsidyIncome();
  void CalAvgElecPrice();
  double CalElecPriceTwoStage();
  double CalSurplusElecPrice();

  // Tariff solved from a target rate of return (uFormulaSolver.cpp); called
  // by CalElecPrice and CalPvElecPrice for the tariff methods 1 and 2.
  void CalFirrTryElecPrice();
  void CalCapitalIrrElecPrice();
  /// Market pricing: the mechanism price solved from the target rate.
  void CalMechanismPriceFromProjectIrr();
  void CalMechanismPriceFromEquityIrr();
  void CalSumInvestFNPV();
  void CalSumCapitalFNPV();

  // VAT, surcharges, income tax (uFormulaTax.cpp)
  void CalDeductibleVAT();
  void CalVAT();
  void CalIncomeTaxRate();
  void CalIncomeTax();

  // Profit and its distribution (uFormulaProfit.cpp)
  void CalTotalProfit();
  void CalNetProfit();
  void CalProfitDistribution();

  // Loans, short-term loans, financial expenses (uFormulaLoan.cpp)
  void CalLongTermLoan();
  /// Repaying as much as the funds allow ("借款还本付息方式" 2): the
  /// long-term loan's schedule from the grace years on, year by year from
  /// the profit; registered after the revenue and the subsidies.
  void CalRepaymentCapacity();
  /// The run warning when repaying as much as the funds allow left a
  /// balance at the end of the repayment period (called with the coverage
  /// ratios, outside the tariff solver's passes).
  void WarnUnpaidAtRepaymentEnd();
  /// The interest-only years at the start of a repayment period of
  /// `repaymentYears` years ("宽限期"; none for a plan of principal).
  int GraceYears(int repaymentYears) const;
  void CalLiquidityLoan();
  void CalShortTermLoan();
  void CalShortLoan();
  void CalLoanPrincipalRepayment();
  void CalFinanceFee();

  // Cash-flow statements and net present values (uFormulaCashFlow.cpp)
  void CalResidueValueFixedAsset();
  void CalRecyclingWorkingCapital();
  void CalManageNetCashFlow();
  void CalInvestNetCashFlow();
  void CalFinancingNetCashFlow();
  void CalNetCashFlow();
  void CalCashInflowInvestment();
  void CalCashOutflowInvestment();
  void CalNetCashFlowBeforeIncomeTax();
  void CalIncomeTaxAdjusted();
  void CalNetCashFlowAfterIncomeTax();
  void CalCashOutflowCapital();
  void CalNetCashFlowCapital();

  // Balance sheet (uFormulaBalance.cpp)
  void CalWorkingAssets();
  void CalConstructionProject();
  void CalAssetsNetValueIntangibleOther();
  void CalAsset();
  void CalWorkingDebtTotal();
  void CalConstructionInvestmentLoan();
  void CalDebtSubTotal();
  void CalOwnerProfit();

  // Financial indicators (uFormulaIndicator.cpp; the IRR itself in irr.h)
  void CalInterestRate();
  /// The minimum and average debt-service coverage ratios and the loan life
  /// coverage ratio, from the yearly ratios CalInterestRate has written.
  void StoreDebtServiceSummary();
  void CalEVA();
  void CalIRRBeforeIncomeTax();
  void CalIRRAfterIncomeTax();
  void CalPaybackPeriodBeforeIncomeTax();
  void CalPaybackPeriodAfterIncomeTax();
  void CalIRRCapital();
  /// The discounted payback of `flow` at `rate` into `result`; `side` is
  /// "所得税前" or "所得税后" for the warning when it never comes.
  void StoreDynamicPayback(TParameter& result, const std::vector<Extended>& flow, Extended rate,
                           const std::string& side);
  /// The rate of `flow` (named `flowName` in warnings) into `result`; a rate
  /// that does not exist is marked so with its reason, a non-unique one
  /// warned about; flows that are not numbers stop with `stopMessage`.
  void StoreIrr(TParameter& result, const std::vector<Extended>& flow, double guess, const std::string& flowName,
                const std::string& stopMessage);
  void CalROI();
  void CalROE();
  void CalBep();
  void CalInvestmentTaxRatio();
  /// The effective annual rate of the long-term loan: the nominal
  /// "长期借款利率" compounded "长期借款年计息次数" times a year; the nominal
  /// rate itself when interest is compounded once a year.
  Extended LongTermLoanRate() const;
  /// The levelised cost of electricity, with and without VAT, and its parts.
  void CalLcoe();

  // Joint-venture parties (uFormulaJoint.cpp); `enterpriseName` is the name
  // of a party's own row, "合资企业1" … "合资企业5".
  void CalJVLeaseFee();
  void CalJVParam();
  void CalLeaseOfOne(const std::string& enterpriseName);
  void CalNetCashFlowOfOne(const std::string& enterpriseName);
  void CalFIRROfOne(const std::string& enterpriseName);

  // Acquisition of an operating plant (uFormulaAcquisition.cpp).  P is the
  // acquisition year ("收购发生于"); the target's own inputs (side 1) apply
  // through year P, the acquirer's (side 2) from year P + 1.
  void CalAcquisitionLoan();
  void CalLaborCostA();
  void CalMaintenanceFeeA();
  void CalOtherFeeA();
  void CalAcquisitionLoanTable();
  void CalAcquisitionBookValue();
  void CalAcquisitionPerformance();
  void CalAcquisitionForecast();
  void CalAcquisitionValue();
  /// Wages and welfare of side 1 (target) or 2 (after the acquisition) in
  /// year index `yearIndex`, 万元.
  Extended CalLaborOfSide(int side, int yearIndex) const;
  /// The maintenance rate of that side in year index `yearIndex`.
  Extended CalMaintRateOfSide(int side, int yearIndex) const;
  /// The debt-free forecast of the plant run by `side` over all years.
  struct TUnleveredForecast {
    std::vector<Extended> Cost, Profit, LossOffset, Tax, NetProfit, Depreciation, NetCashFlow;
  };
  TUnleveredForecast CalUnleveredForecast(int side) const;
  /// The losses of the five preceding years offset against each year's
  /// profit, the oldest first (as the income tax does it).
  static std::vector<Extended> CalLossOffset(const std::vector<Extended>& profit);
  /// Whether this is an acquisition project.
  bool IsAcquisition() const { return FSort == psPurchase; }
  /// What the acquirer's loan adds in year index i: its interest, its
  /// principal repaid, its balance at the end of the year; and the loan
  /// pushed down into the target, booked against owners' equity from the
  /// acquisition year on.  All 0 for other projects.
  Extended AcquisitionLoanInterest(int i) const;
  Extended AcquisitionLoanPrincipal(int i) const;
  Extended AcquisitionLoanBalance(int i) const;
  Extended AcquisitionPushDown(int i) const;
  /// The deductible input VAT still carried, shown as an asset (0 for
  /// other projects).
  Extended AcquisitionVatAsset(int i) const;

  /// Told of every pass of the tariff solver when set (progress display,
  /// diagnostics); it must not change parameters.
  std::function<void(const TTariffPass&)> OnTariffPass;

  // ---- helpers for the routines ----------------------------------------
  /// N: "计算期" rounded, halves to even.
  int CalcYears() const;
  /// B: "建设期" rounded, halves to even.
  int BuildYears() const;
  /// The shared parameter of a key (`P("建设投资"_p)`); throws
  /// EParamNotFound when the project has no such row.
  TParameter& P(TParamKey key) const { return FParamManager->Param(key); }
  /// Scalar value of a parameter.
  Extended V(TParamKey key) const { return FParamManager->Param(key).Value(); }
  /// Value of year i, 0 outside the list.
  Extended Y(TParamKey key, int i) const { return FParamManager->Param(key).GetParamValues(i); }
  /// A parameter whose name is put together at run time (a joint-venture
  /// party's rows); throws EParamNotFound.
  TParameter& PByName(std::string_view name) const { return FParamManager->Param(name); }
  Extended VByName(std::string_view name) const { return FParamManager->Param(name).Value(); }
  /// Writes year i of `p` (ignored outside the list).
  static void SetY(TParameter& p, int i, Extended v) { p.SetParamValues(i, v); }
  /// Reports a failure: an information box with `message`, and the stop
  /// flag on the parameter that could not be computed.
  void Stop(TParameter& p, const std::string& message);

private:
  std::vector<std::unique_ptr<TFormulaItem>> FFormulaList;
  TProjectSort FSort = psSole;
  TProjectType FType = ptUnType;
  bool FStopRequested = false;
  std::vector<std::string> FWarnings;
};

/// The parameter names each family of routines uses, defined beside the
/// routines (checked against the source by the tests).
extern const std::span<const TParamKey> kInvestParamNames;
extern const std::span<const TParamKey> kCostParamNames;
extern const std::span<const TParamKey> kStorageParamNames;
extern const std::span<const TParamKey> kRevenueParamNames;
extern const std::span<const TParamKey> kTaxParamNames;
extern const std::span<const TParamKey> kProfitParamNames;
extern const std::span<const TParamKey> kLoanParamNames;
extern const std::span<const TParamKey> kCashFlowParamNames;
extern const std::span<const TParamKey> kBalanceParamNames;
extern const std::span<const TParamKey> kIndicatorParamNames;
extern const std::span<const TParamKey> kSolverParamNames;
extern const std::span<const TParamKey> kJointParamNames;
extern const std::span<const TParamKey> kAcquisitionParamNames;

}  // namespace ravo
