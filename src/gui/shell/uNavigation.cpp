/*
 * Holds the program's single navigation table and the small functions that read it. Callers get
 * the table through a span over a static array, so the entries never move. Captions, button names
 * and whether a project kind gets a button all come from an entry's fields. The exceptions are
 * reports, which defer to the report catalogue for both caption and visibility. NavigationProblems
 * checks every cross-reference the table makes, and CheckNavigationTable turns any problem found
 * into an exception.
 */
#include "uNavigation.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "input/uFrameBase.h"
#include "input/uFrmProjectInfo.h"
#include "reports/uReport.h"

namespace ravo::gui {

namespace {

// Fields an entry leaves out keep the TNavEntry defaults. No entry sets Sorts, so every input,
// sensitivity and chart entry keeps kNavAll and shows for all three kinds. Reports leave Caption
// empty because NavCaption reads their titles from the catalogue. RiskTab stays −1 unless set, so
// a sensitivity entry with only a ReportID counts as a table, while ActRiskAnalysis (0) and
// ActRiskTornado (3) open the risk view instead.
const TNavEntry kNavigation[] = {
    // 基本参数
    {.Action = "ActBaseInfo1", .Section = nsInput, .Caption = "年限装机容量及进度",
     .Frames = {"TFrameYearInstalledCapacity", "TFrameSystemSchedule"}, .ToTop = true},
    {.Action = "ActBaseInfo2", .Section = nsInput, .Caption = "分年度投资及资本金投入",
     .Frames = {"TFrameYearInvest", "TFrameCapitalInvestment"}},
    {.Action = "ActShowStorage", .Section = nsInput, .Caption = "配储", .Frames = {"TFrameStorage"}},
    {.Action = "ActBaseInfo3", .Section = nsInput, .Caption = "流动资金短期借款及长期借款利息",
     .Frames = {"TFrameWorkCapitalShortTermLoan", "TFrameLongTermLoan"}},
    {.Action = "ActShowMaterial", .Section = nsInput, .Caption = "材料费", .Frames = {"TFrameMaterial"}},
    {.Action = "ActWagesBenefits", .Section = nsInput, .Caption = "人工工资及福利费",
     .Frames = {"TFrameWagesBenefitsA1", "TFrameWagesBenefitsA2", "TFrameWagesBenefits"}},
    {.Action = "ActMaintenanceCosts", .Section = nsInput, .Caption = "修理费",
     .Frames = {"TFrameMaintenanceCostsA1", "TFrameMaintenanceCostsA2", "TFrameMaintenanceCosts"}},
    {.Action = "ActShowDepreciation", .Section = nsInput, .Caption = "折旧费", .Frames = {"TFrameDepreciation"}},
    {.Action = "ActShowAmortization", .Section = nsInput, .Caption = "摊销费", .Frames = {"TFrameAmortization"}},
    {.Action = "ActShowInsurance", .Section = nsInput, .Caption = "保险费", .Frames = {"TFrameInsurance"}},
    {.Action = "ActShowOther", .Section = nsInput, .Caption = "其他费用",
     .Frames = {"TFrameOtherA1", "TFrameOtherA2", "TFrameOther"}},
    {.Action = "ActShowCW", .Section = nsInput, .Caption = "财务费用", .Frames = {"TFrameCW"}},
    {.Action = "ActShowReplacement", .Section = nsInput, .Caption = "维持运营投资",
     .Frames = {"TFrameReplacementInvestment"}},
    {.Action = "ActShowYield", .Section = nsInput, .Caption = "产量", .Frames = {"TFrameYield", "TFrameOutputDeduction"}},
    {.Action = "ActShowElecPrice", .Section = nsInput, .Caption = "电价",
     .Frames = {"TFrameElecPrice", "TFrameElecPricePv", "TFrameMarketPrice"}},
    {.Action = "ActShowElecPriceSubsidy", .Section = nsInput, .Caption = "电价补贴应税、免税",
     .Frames = {"TFrameElecPriceSubsidyTaxable", "TFrameElecPriceSubsidyDutyFree"}},
    {.Action = "ActShowOther2", .Section = nsInput, .Caption = "其他",
     .Frames = {"TFrameOther2", "TFrameOther2A", "TFrameOther2JV"}},
    {.Action = "ActShowTax", .Section = nsInput, .Caption = "税率", .Frames = {"TFrameRate"}},
    // 报表 (captions and kinds of project from the report catalogue)
    {.Action = "ActTargetValue", .Section = nsReport, .ReportID = 16},
    {.Action = "ActBeforePurchase", .Section = nsReport, .ReportID = 17},
    {.Action = "ActTargetFlow", .Section = nsReport, .ReportID = 18},
    {.Action = "ActInvestment", .Section = nsReport, .ReportID = 1},
    {.Action = "ActCredit", .Section = nsReport, .ReportID = 4},
    {.Action = "ActCost", .Section = nsReport, .ReportID = 2},
    {.Action = "ActProInvest", .Section = nsReport, .ReportID = 6},
    {.Action = "ActProCash", .Section = nsReport, .ReportID = 7},
    {.Action = "ActProfit", .Section = nsReport, .ReportID = 3},
    {.Action = "ActFinance", .Section = nsReport, .ReportID = 5},
    {.Action = "ActJoint", .Section = nsReport, .ReportID = 15},
    {.Action = "ActBalanceSheet", .Section = nsReport, .ReportID = 9},
    {.Action = "ActIndexCollect", .Section = nsReport, .ReportID = 10},
    {.Action = "ActEVA", .Section = nsReport, .ReportID = 11},
    // No kind of project lists it: an action without a button.
    {.Action = "ActSourceCash", .Section = nsReport, .ReportID = 8, .Marks = false},
    // 敏感性分析
    {.Action = "ActSensitiveMore", .Section = nsSensitivity, .Caption = "多因素敏感性分析表", .ReportID = 12},
    {.Action = "ActSensitiveSingle", .Section = nsSensitivity, .Caption = "单因素敏感性分析表", .ReportID = 13},
    {.Action = "ActSensitiveCoefficient", .Section = nsSensitivity, .Caption = "敏感性系数与临界点", .ReportID = 14},
    {.Action = "ActRiskAnalysis", .Section = nsSensitivity, .Caption = "风险分析", .RiskTab = 0},
    {.Action = "ActRiskTornado", .Section = nsSensitivity, .Caption = "龙卷风图", .RiskTab = 3},
    {.Action = "ActScenario", .Section = nsSensitivity, .Caption = "情景分析", .Scenarios = true},
    // 图表
    {.Action = "ActShowProjectInvestInnerYieldChart", .Section = nsChart, .Caption = "项目投资财务内部收益率分析图",
     .Chart = ckIrrProject},
    {.Action = "ActShowOwnInvestInnerYieldChart", .Section = nsChart, .Caption = "资本金财务内部收益率分析图",
     .Chart = ckIrrCapital},
    {.Action = "ActShowBreakEvenChart", .Section = nsChart, .Caption = "项目盈亏平衡分析图", .Chart = ckBreakEven},
    {.Action = "ActShowCashFlowChart", .Section = nsChart, .Caption = "项目投资净现金流分析图", .Chart = ckCashFlow,
     .Marks = false},
    {.Action = "ActShowCapitalCashFlowChart", .Section = nsChart, .Caption = "项目资本金净现金流分析图",
     .Chart = ckCapitalCashFlow, .Marks = false},
    {.Action = "ActShowEnergyYieldChart", .Section = nsChart, .Caption = "上网电量趋势图", .Chart = ckEnergyYield,
     .Marks = false},
};

}  // namespace

// The span points at the static array, so it stays valid for the whole run of the program.
std::span<const TNavEntry> NavigationTable() { return kNavigation; }

QString NavCaption(const TNavEntry& entry) {
  // For a report, the catalogue title is always used and the entry's Caption is ignored.
  if (entry.Section == nsReport) return QString::fromStdString(GetReportTitle(entry.ReportID));
  return QString::fromUtf8(entry.Caption);
}

QString NavButtonName(const TNavEntry& entry) {
  const QString action = QString::fromLatin1(entry.Action);
  // A leading "Act" is replaced: "ActBaseInfo1" becomes "BtnBaseInfo1". A name without that prefix
  // is kept whole, so "Foo" becomes "BtnFoo".
  return "Btn" + (action.startsWith("Act") ? action.mid(3) : action);
}

bool NavShownFor(const TNavEntry& entry, TProjectSort sort) {
  // A report is shown where the catalogue assigns it to the kind, not by Sorts.
  if (entry.Section == nsReport) return ReportBelongsTo(entry.ReportID, sort);
  // psJoint maps to bit 2 and psPurchase to bit 4; any other sort counts as sole (bit 1). For
  // example, Sorts kNavAll (7) with psPurchase gives 7 & 4 = 4, which is nonzero, so the entry is
  // shown.
  const unsigned bit = sort == psJoint ? kNavJoint : sort == psPurchase ? kNavPurchase : kNavSole;
  return (entry.Sorts & bit) != 0;
}

std::vector<std::string> NavigationProblems(std::span<const TNavEntry> table) {
  std::vector<std::string> problems;
  // The panel list is fetched once and reused for every entry below. The first loop also checks
  // each panel's frame class against the registered frame classes, whatever the table says.
  const std::vector<std::string> panels = PanelFrameClasses();
  for (const std::string& frame : panels)
    if (!FindFrameClass(frame)) problems.push_back("输入面板的框架类【" + frame + "】不存在");
  std::set<std::string> actions;
  for (const TNavEntry& e : table) {
    const std::string action = e.Action;
    // insert reports false for a name already seen, so each repeat after the first adds one line.
    if (!actions.insert(action).second) problems.push_back("导航项【" + action + "】重复");
    switch (e.Section) {
      case nsInput:
        // Only the first slot is tested for emptiness, because Frames defaults to all nullptr and
        // entries fill it from the front.
        if (!e.Frames[0]) problems.push_back("导航项【" + action + "】没有指定输入面板");
        // Null slots are skipped; each named frame must be one of the input panels' frame classes.
        for (const char* frame : e.Frames)
          if (frame && std::find(panels.begin(), panels.end(), frame) == panels.end())
            problems.push_back("导航项【" + action + "】的输入面板【" + frame + "】不存在");
        break;
      case nsReport:
        // The ID needs a catalogue title, and IDs of sensitivity tables are refused here because
        // those entries belong under nsSensitivity.
        if (GetReportTitle(e.ReportID).empty() || IsSensitivityReport(e.ReportID))
          problems.push_back("导航项【" + action + "】的报表编号" + std::to_string(e.ReportID) + "不存在");
        break;
      case nsSensitivity:
        // A sensitivity entry passes if it opens a risk tab, opens scenarios, or names a
        // sensitivity table. ActRiskTornado passes through RiskTab 3 even though its ReportID is
        // 0.
        if (e.RiskTab < 0 && !e.Scenarios && !IsSensitivityReport(e.ReportID))
          problems.push_back("导航项【" + action + "】的敏感性分析表编号" + std::to_string(e.ReportID) + "不存在");
        break;
      // Charts are checked only for a caption, below.
      case nsChart: break;
    }
    // Reports are exempt here because their caption comes from the catalogue.
    if (e.Section != nsReport && std::string(e.Caption).empty())
      problems.push_back("导航项【" + action + "】没有标题");
  }
  return problems;
}

void CheckNavigationTable() {
  const std::vector<std::string> problems = NavigationProblems(NavigationTable());
  // When there are no problems, the function returns without throwing.
  if (problems.empty()) return;
  std::string text = "导航表有误：";
  for (const std::string& p : problems) text += "\n" + p;
  // The message is the heading followed by each problem on its own line.
  throw std::logic_error(text);
}

}  // namespace ravo::gui
