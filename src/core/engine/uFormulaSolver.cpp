// The tariff solved from a target rate of return.
//
// With the tariff method 1 ("项目投资财务内部收益率计算电价") or 2
// ("资本金财务内部收益率计算电价") the tariff is not entered: the solver looks for
// the one tariff (元/kWh including VAT, the same in every year) at which the
// after-tax project-investment cash flow, or the equity cash flow,
// discounted at the target rate, has a net present value of 0.00 万元.
//
// Each candidate is evaluated by re-running the cost, revenue, tax, profit
// and cash-flow routines, with the short-term loans that candidate needs:
// a pass whose cumulative surplus funds show a deficit takes out a loan for
// the first year in deficit and is repeated with the same tariff.  From the
// start tariff the solver steps up by 0.4 元/kWh until the NPV is no longer
// negative (a start that is already too high is halved towards 0 instead),
// then closes the bracket between the last tariff that was too low and the
// first that was too high with the engine's bracketed solver, until the NPV
// rounds to 0.00 万元.  Every pass counts against one limit of 200 · N passes.
//
// Under market pricing (method 3) the same search solves the mechanism price
// instead ("机制电价计算方式" 1 or 2): the candidate is the price of the
// mechanism share of the output during its term, the rest of the output
// and the years after the term keep the market price.  This is the bid
// price: the lowest mechanism price that still earns the target return.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/uPubFunc.h"
#include "uBracketSolver.h"
#include "uFormula.h"
#include "uShortLoanScan.h"

namespace ravo {

namespace {

// Every parameter the routines of this file read or write.
const TParamKey kNames[] = {
    // method, candidates, targets, results
    "电价输入方式"_p, "项目投资财务内部收益率试算电价"_p, "资本金财务内部收益率试算电价"_p, "试算电价项目投资财务内部收益率"_p,
    "试算电价资本金财务内部收益率"_p, "所得税后净现金流量"_p, "资本金净现金流量"_p, "项目投资财务净现值累计"_p,
    "资本金财务净现值累计"_p,
    // the candidate's revenue
    "其他收入"_p, "年上网电量"_p, "增值税率"_p, "销售收入"_p, "增值税销项税额"_p, "绿证收入"_p,
    // market pricing: the mechanism price solved
    "机制电价计算方式"_p, "机制电价（含增值税）"_p,
    // the candidate's short-term loans
    "短期借款"_p, "短期借款年利率"_p, "短期借款本年还本"_p, "短期借款本年付息"_p, "累计盈余资金"_p};

using TRoutine = TFormulaManager::TRoutine;

// The rows of the pass's range that the pass computes itself: the
// short-term loans (by their scan), and the finance fee and the total cost
// (before the candidate's revenue).
const std::string_view kComputedByThePass[] = {"短期借款", "短期借款期初借款余额", "财务费用", "总成本费用"};

/// The names and routines of one kind of solve.
struct TSolveKind {
  Extended Method;     // the value of "电价输入方式" that asks for it
  Extended MarketMethod;  // under market pricing (3): the value of "机制电价计算方式"; 0 otherwise
  TParamKey Tariff;    // candidate and solved tariff; its value is the start
  TParamKey Npv;       // the NPV result the passes write
  const char* Message;
  TRoutine NpvRoutine;  // computes Npv at the end of each pass
};

const TSolveKind kInvestSolve{1, 0, "项目投资财务内部收益率试算电价"_p, "项目投资财务净现值累计"_p,
                              "项目投资财务内部收益率试算电价失败！", &TFormulaManager::CalSumInvestFNPV};
const TSolveKind kCapitalSolve{2, 0, "资本金财务内部收益率试算电价"_p, "资本金财务净现值累计"_p,
                               "资本金财务内部收益率试算电价失败！", &TFormulaManager::CalSumCapitalFNPV};

const TSolveKind kMechanismInvestSolve{3, 1, "机制电价（含增值税）"_p, "项目投资财务净现值累计"_p,
                                       "项目投资财务内部收益率试算电价失败！", &TFormulaManager::CalSumInvestFNPV};
const TSolveKind kMechanismCapitalSolve{3, 2, "机制电价（含增值税）"_p, "资本金财务净现值累计"_p,
                                        "资本金财务内部收益率试算电价失败！", &TFormulaManager::CalSumCapitalFNPV};

const char* const kMsgShortOutOfRange = "计算短期借款数值越界，请调整参数后重新计算！";

// Steps of the upward search, in 元/kWh.
constexpr Extended kTariffStep = 0.4;

Extended Round2(Extended v) { return RoundTo(v, -2); }

/// NPV of the flow at `rate`: every year's flow at its end, discounted to
/// the start of year 0, summed in double precision.
double DiscountedSum(const TFormulaManager& fm, TParamKey flow, Extended rate, int n) {
  const TParameter& cf = fm.P(flow);
  double npv = 0;
  for (int i = 0; i < n; ++i)
    npv = static_cast<double>(npv + cf.GetParamValues(i) * std::pow(1.0 + rate, static_cast<Extended>(-(i + 1))));
  return npv;
}

using TScan = TShortLoanScan;

void Solve(TFormulaManager& fm, const TSolveKind& kind) {
  TParameter& tariff = fm.P(kind.Tariff);
  TParameter& npv = fm.P(kind.Npv);
  if (fm.V("电价输入方式"_p) != kind.Method) return;
  const bool market = kind.MarketMethod != 0;
  if (market && fm.V("机制电价计算方式"_p) != kind.MarketMethod) return;
  // The stored tariff already meets the target.  (A calculation run marks
  // the NPV as not known first, so that a changed project is solved anew.)
  if (Round2(npv.Value()) == 0) return;

  const int n = fm.CalcYears();
  TParameter& loans = fm.P("短期借款"_p);
  TParameter& principal = fm.P("短期借款本年还本"_p);
  TParameter& interest = fm.P("短期借款本年付息"_p);
  TParameter& sales = fm.P("销售收入"_p);
  TParameter& outputVat = fm.P("增值税销项税额"_p);
  const TParameter& output = fm.P("年上网电量"_p);
  const TParameter& otherIncome = fm.P("其他收入"_p);
  const TParameter& green = fm.P("绿证收入"_p);
  const Extended rate = fm.V("短期借款年利率"_p);
  const Extended vatRate = fm.V("增值税率"_p);
  if (market) {
    // Without output at the mechanism price the price moves nothing: no
    // price can meet the target.
    bool moves = false;
    for (int i = 0; i < n && !moves; ++i) moves = fm.MechanismShare(i) * output.GetParamValues(i) != 0;
    if (!moves) {
      fm.Stop(tariff, kind.Message);
      return;
    }
  }

  std::vector<TRoutine> pass;
  for (const auto& routine : fm.TariffPassRoutines()) pass.push_back(routine.Routine);
  pass.push_back(kind.NpvRoutine);

  const long passLimit = 200L * n;
  long passes = 0;
  bool stopped = false;    // the run stopped; its message is given
  bool firstCandidate = true;

  // The NPV at the candidate tariff p after as many passes as its
  // short-term loans need; nullopt when the run stopped.
  const TRootFunction npvAt = [&](double p) -> std::optional<double> {
    if (stopped) return std::nullopt;
    if (!firstCandidate) {
      tariff.SetValue(p);
      // The loans found so far belong to the previous candidate.
      for (int i = 0; i < n; ++i) TFormulaManager::SetY(loans, i, 0);
    }
    firstCandidate = false;
    for (;;) {
      // Each loan is repaid with its interest the following year.
      TFormulaManager::SetY(principal, 0, 0);
      TFormulaManager::SetY(interest, 0, 0);
      for (int i = 1; i < n; ++i) {
        const Extended previous = loans.GetParamValues(i - 1);
        TFormulaManager::SetY(principal, i, previous);
        TFormulaManager::SetY(interest, i, previous * rate);
      }

      fm.CalFinanceFee();
      fm.CalTotalCost();
      // The candidate's revenue; "售电收入" and the tariff rows keep the
      // values of the last complete calculation until the search ends.
      for (int i = 0; i < n; ++i) {
        const Extended yearTariff = market ? fm.MarketTariff(i, p) : Extended{p};
        const Extended s = otherIncome.GetParamValues(i) + yearTariff * output.GetParamValues(i) / (1 + vatRate) / 10000 +
                           green.GetParamValues(i);
        TFormulaManager::SetY(sales, i, s);
        TFormulaManager::SetY(outputVat, i, s * vatRate);
      }
      for (TRoutine routine : pass) (fm.*routine)();

      const TScan scan = ScanShortTermLoans(fm, n, rate);
      if (scan == TScan::scStopped) {
        stopped = true;
        return std::nullopt;
      }
      ++passes;
      if (fm.OnTariffPass) fm.OnTariffPass({static_cast<int>(passes), p, npv.Value(), scan == TScan::scLoanTaken});
      if (passes > passLimit) {
        fm.Stop(loans, kMsgShortOutOfRange);
        stopped = true;
        return std::nullopt;
      }
      if (scan == TScan::scLoanTaken) continue;  // the same tariff with the new loan
      if (!std::isfinite(Round2(npv.Value()))) {
        // No NPV to compare (a target rate of -100 % or below, or flows that
        // are not numbers): no tariff can meet the target.
        fm.Stop(tariff, kind.Message);
        stopped = true;
        return std::nullopt;
      }
      return npv.Value();
    }
  };
  const auto solved = [](double value) { return Round2(value) == 0; };

  // A bracket: up by 0.4 from the start while the NPV is negative (the
  // tariff too low), halved towards 0 while it is positive (too high).
  double p = tariff.Value();
  std::optional<double> value = npvAt(p);
  if (!value || solved(*value)) return;
  double low = p, lowValue = *value, high = p, highValue = *value;
  if (*value < 0) {
    while (*value < 0) {
      low = p;
      lowValue = *value;
      p += kTariffStep;
      value = npvAt(p);
      if (!value || solved(*value)) return;
    }
    high = p;
    highValue = *value;
  } else {
    while (*value > 0) {
      if (Round2(p) == 0) {
        fm.Stop(tariff, kind.Message);
        return;
      }
      high = p;
      highValue = *value;
      p /= 2;
      value = npvAt(p);
      if (!value || solved(*value)) return;
    }
    low = p;
    lowValue = *value;
  }
  // Closed by the engine's bracketed solver.  It ends on a candidate it has
  // just evaluated, so the rows hold that candidate's run.
  TBracketRules rules;
  rules.IsRoot = solved;
  rules.Exhausted = [&stopped] { return stopped; };
  SolveBracketed(npvAt, low, lowValue, high, highValue, rules);
}

}  // namespace

const std::span<const TParamKey> kSolverParamNames{kNames};

std::vector<TFormulaManager::TRegisteredRoutine> TFormulaManager::TariffPassRoutines() const {
  std::vector<TRegisteredRoutine> routines = RoutinesBetween("销售收入", "资本金净现金流量");
  std::erase_if(routines, [](const TRegisteredRoutine& r) {
    return std::find(std::begin(kComputedByThePass), std::end(kComputedByThePass), std::string_view(r.Name)) !=
           std::end(kComputedByThePass);
  });
  return routines;
}

void TFormulaManager::CalSumInvestFNPV() {
  P("项目投资财务净现值累计"_p)
      .SetValue(DiscountedSum(*this, "所得税后净现金流量"_p, V("试算电价项目投资财务内部收益率"_p), CalcYears()));
}

void TFormulaManager::CalSumCapitalFNPV() {
  P("资本金财务净现值累计"_p).SetValue(DiscountedSum(*this, "资本金净现金流量"_p, V("试算电价资本金财务内部收益率"_p), CalcYears()));
}

void TFormulaManager::CalFirrTryElecPrice() { Solve(*this, kInvestSolve); }

void TFormulaManager::CalCapitalIrrElecPrice() { Solve(*this, kCapitalSolve); }

void TFormulaManager::CalMechanismPriceFromProjectIrr() { Solve(*this, kMechanismInvestSolve); }

void TFormulaManager::CalMechanismPriceFromEquityIrr() { Solve(*this, kMechanismCapitalSolve); }

}  // namespace ravo
