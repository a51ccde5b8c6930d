#include "uNotDefined.h"

#include "store/uProjectInfo.h"

namespace ravo {

namespace {

const TNotDefinedFlag kFlags[] = {
    {"所得税前项目投资财务内部收益率", "所得税前项目投资财务内部收益率不存在"},
    {"所得税后项目投资财务内部收益率", "所得税后项目投资财务内部收益率不存在"},
    {"项目资本金财务内部收益率", "项目资本金财务内部收益率不存在"},
    {"所得税前项目投资回收期", "所得税前项目投资回收期不存在"},
    {"所得税后项目投资回收期", "所得税后项目投资回收期不存在"},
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
};

}  // namespace

const std::span<const TNotDefinedFlag> kNotDefinedFlags{kFlags};

const char* NotDefinedFlagName(std::string_view indicator) {
  for (const TNotDefinedFlag& f : kFlags)
    if (indicator == f.Indicator) return f.Flag;
  return nullptr;
}

bool IsNotDefined(const TParamManager& pm, std::string_view indicator) {
  const char* flag = NotDefinedFlagName(indicator);
  const TParameter* p = flag ? pm.GetParamByName(flag) : nullptr;
  return p && p->FValue == 1;
}

void SetNotDefined(TParamManager& pm, std::string_view indicator, bool notDefined) {
  const char* flag = NotDefinedFlagName(indicator);
  if (TParameter* p = flag ? pm.GetParamByName(flag) : nullptr) p->SetValue(notDefined ? 1 : 0);
}

}  // namespace ravo
