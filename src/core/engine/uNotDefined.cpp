/*
 * Maps each indicator that may not exist to its flag parameter, and reads or writes that flag in a
 * project's parameters. Every lookup goes through NotDefinedFlagName, so an indicator missing from
 * the table, or a project without the flag parameter, reads as defined and ignores writes.
 * IsYearNotDefined stores nothing. It works out the repayment window from 建设期, 预定还款期 and the
 * acquirer's principal row, then checks whether anything is due in the year asked.
 */
#include "uNotDefined.h"

#include <algorithm>
#include <cmath>

#include "store/uProjectInfo.h"
#include "store/uPubFunc.h"

namespace ravo {

namespace {

const TNotDefinedFlag kFlags[] = {
    {"所得税前项目投资财务内部收益率", "所得税前项目投资财务内部收益率不存在"},
    {"所得税后项目投资财务内部收益率", "所得税后项目投资财务内部收益率不存在"},
    {"项目资本金财务内部收益率", "项目资本金财务内部收益率不存在"},
    {"所得税前项目投资回收期", "所得税前项目投资回收期不存在"},
    {"所得税后项目投资回收期", "所得税后项目投资回收期不存在"},
    {"所得税前动态投资回收期", "所得税前动态投资回收期不存在"},
    {"所得税后动态投资回收期", "所得税后动态投资回收期不存在"},
    // The levelised cost and its parts exist together: one flag for all.
    {"平准化度电成本（不含增值税）", "平准化度电成本不存在"},
    {"平准化度电成本（含增值税）", "平准化度电成本不存在"},
    {"平准化度电成本（投资）", "平准化度电成本不存在"},
    {"平准化度电成本（运维）", "平准化度电成本不存在"},
    {"平准化度电成本（税费）", "平准化度电成本不存在"},
    // The minimum and the average coverage exist together.
    {"偿债备付率最小值", "偿债备付率汇总不存在"},
    {"偿债备付率平均值", "偿债备付率汇总不存在"},
    {"贷款期偿债覆盖率（LLCR）", "贷款期偿债覆盖率（LLCR）不存在"},
    {"总投资收益率（ROI）", "总投资收益率（ROI）不存在"},
    {"资本金净利润率（ROE）", "资本金净利润率（ROE）不存在"},
    {"盈亏平衡点（生产能力利用率）", "盈亏平衡点（生产能力利用率）不存在"},
    {"盈亏平衡点（产量）", "盈亏平衡点（产量）不存在"},
    {"投资利税率", "投资利税率不存在"},
    {"合资企业1财务内部收益率", "合资企业1财务内部收益率不存在"},
    {"合资企业2财务内部收益率", "合资企业2财务内部收益率不存在"},
    {"合资企业3财务内部收益率", "合资企业3财务内部收益率不存在"},
    {"合资企业4财务内部收益率", "合资企业4财务内部收益率不存在"},
    {"合资企业5财务内部收益率", "合资企业5财务内部收益率不存在"},
    // The sensitivity analysis: no relative change within ±100 % brings the
    // after-tax project IRR to its benchmark.
    {"临界点1", "临界点1不存在"},
    {"临界点2", "临界点2不存在"},
    {"临界点3", "临界点3不存在"},
    {"临界点4", "临界点4不存在"},
    {"临界点5", "临界点5不存在"},
    {"临界点6", "临界点6不存在"},
};

}  // namespace

const std::span<const TNotDefinedFlag> kNotDefinedFlags{kFlags};

// A linear search by exact text, returning the first matching row. Indicators that share a flag,
// such as the five levelised-cost parts, all return that one flag name.
const char* NotDefinedFlagName(std::string_view indicator) {
  for (const TNotDefinedFlag& f : kFlags)
    if (indicator == f.Indicator) return f.Flag;
  return nullptr;
}

bool IsNotDefined(const TParamManager& pm, std::string_view indicator) {
  const char* flag = NotDefinedFlagName(indicator);
  const TParameter* p = flag ? pm.GetParamByName(flag) : nullptr;
  // Only a stored 1 counts as not defined; any other value, or a missing flag parameter, reads as
  // defined.
  return p && p->Value() == 1;
}

void SetNotDefined(TParamManager& pm, std::string_view indicator, bool notDefined) {
  const char* flag = NotDefinedFlagName(indicator);
  // Because of shared flags, marking one levelised-cost part also marks the other four, and
  // marking one coverage summary also marks the other.
  if (TParameter* p = flag ? pm.GetParamByName(flag) : nullptr) p->SetValue(notDefined ? 1 : 0);
}

namespace {

constexpr std::string_view kInterestCover = "利息备付率";
constexpr std::string_view kDebtCover = "偿债备付率";
constexpr std::string_view kAcquirerPrincipal = "本年还本（长期2）";

// A missing parameter reads as 0, so a project without 计算期 or 建设期 gets RoundYears(0) for it.
Extended ValueOf(const TParamManager& pm, std::string_view name) {
  const TParameter* p = pm.GetParamByName(name);
  return p ? p->Value() : 0;
}

Extended YearOf(const TParamManager& pm, std::string_view name, int year) {
  const TParameter* p = pm.GetParamByName(name);
  return p ? p->GetParamValues(year) : 0;
}

}  // namespace

bool HasYearsNotDefined(std::string_view indicator) { return indicator == kInterestCover || indicator == kDebtCover; }

bool IsYearNotDefined(const TParamManager& pm, std::string_view indicator, int year) {
  if (!HasYearsNotDefined(indicator) || !pm.GetParamByName(indicator)) return false;
  const int calcYears = RoundYears(ValueOf(pm, "计算期"));
  const int buildYears = RoundYears(ValueOf(pm, "建设期"));
  // The repayment period, rounded half to even and kept within the period.
  const Extended repayValue = std::nearbyint(static_cast<double>(ValueOf(pm, "预定还款期")));
  // For example, 2.5 rounds to 2, and 15 with a 10-year period gives 10. A negative value or NaN
  // gives 0.
  const int repay = !(repayValue > 0) ? 0 : repayValue >= std::max(calcYears, 0) ? std::max(calcYears, 0)
                                                                                    : static_cast<int>(repayValue);
  // The acquirer's loan of an acquisition project ("本年还本（长期2）") is
  // serviced after the acquisition: its years count as repayment years too.
  int repayEnd = buildYears + repay;
  // Scans backwards from the last year to repayEnd and stops at the first nonzero principal. With
  // 建设期 2 and repay 5, repayEnd is 7; a last payment in year 11 moves it to 12. It never lowers
  // repayEnd.
  if (const TParameter* acquirerLoan = pm.GetParamByName(kAcquirerPrincipal))
    for (int i = std::min(acquirerLoan->ValueCount(), std::max(calcYears, 0)) - 1; i >= repayEnd; --i)
      if (acquirerLoan->GetParamValues(i) != 0) {
        repayEnd = i + 1;
        break;
      }
  if (year < buildYears || year >= repayEnd) return true;
  const Extended interest = YearOf(pm, "利息支出", year);
  if (indicator == kInterestCover) return interest == 0;
  // For 偿债备付率, a year with no principal and no interest due has no figure.
  return YearOf(pm, "借款本金偿还", year) + interest == 0;
}

}  // namespace ravo
