// The rows of every report: number, label, parameter and kind of each row,
// the rows that depend on the ownership kind or on project settings, the
// few cells a report computes itself, and the notes.
//
// Where a statement's total is calculated from other parameters than the
// classic form names, the row shows what the calculation added up, so that
// every total equals the sum of its rows as printed:
//  - 财务计划现金流量表: the operating inflow counts all subsidy income
//    ("补贴收入"), the operating outflow the input VAT of the operating
//    costs ("总成本费用进项税额") and the VAT payable ("应纳增值税额"), the
//    financing inflow the long-term loan drawn ("长期借款本金") and the
//    financing outflow the whole financial expense ("财务费用");
//  - 项目资本金现金流量表: the outflow is the equity's ("资本金现金流出"),
//    not the project investment's;
//  - 资产负债表: the net fixed assets already hold the construction in
//    progress, which is therefore shown as a part of them; the other current
//    liabilities are "其他流动负债" and the working-capital loan is its
//    balance at the end of the year.
#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "store/uRateLabel.h"
#include "uReportBuilder.h"

namespace ravo::reports {

namespace {

const char* const kNoteTotalCost = "注：改扩建项目“有项目”的折旧费和摊销费，应区分新增和利用原有部分资产的折旧费和摊销费。";
const char* const kNoteFinancialPlan = "注：本表经营活动现金流出中的增值税，应扣减当年固定资产增值税的抵扣金额。";
const char* const kNoteBalance = "注：应交增值税，为结转至以后年度抵扣的固定资产增值税进项税，此处为负值。";
const char* const kNoteParties =
    "注：本表可按不同投资方分别编制。表中现金流入是指投资方因项目的实施而实际获得的各种收入，"
    "现金流出是指投资方因项目的实施而实际投入的各种支出。\n"
    "1. 实分利润：投资方按出资比例或合同约定从项目实际分得的利润。\n"
    "2. 资产处置收益分配：有明确合营期限的项目在合营期满时，资产余值按出资比例或约定比例分配给投资方的部分。\n"
    "3. 租赁费收入：投资方将自有资产租给项目使用所取得的收入；此时该资产的价值作为投资方的现金流出，"
    "列为“租赁资产支出”。\n"
    "4. 技术转让或使用收入：投资方将专利或专有技术转让给项目或允许项目使用所取得的收入。";

constexpr bool Y = true;   // with a total
constexpr bool y = false;  // a balance, rate or running sum: no total

}  // namespace

bool TReportBuilder::HasStorage() const {
  const TParameter* p = FPM.GetParamByName("配储");
  return p && p->Value() != 0;
}

bool TReportBuilder::AnyYear(const std::string& name) const {
  const TParameter* p = FPM.GetParamByName(name);
  if (!p) return false;
  for (int i = 0; i < FCalcYears; ++i)
    if (p->GetParamValues(i) != 0) return true;
  return false;
}

// 1 项目总投资使用计划与资金筹措表
void TReportBuilder::FillInvestmentPlan() {
  const bool joint = FSort == psJoint;
  const int partners = joint ? PartnerCount() : 0;
  AddYearRow("1", "项目总投资", kOwnName, Y);
  AddYearRow("1.1", "建设投资", kOwnName, Y);
  AddYearRow("1.2", "建设期利息", kOwnName, Y);
  AddYearRow("1.3", "流动资金", kOwnName, Y);
  if (HasStorage()) AddYearRow("1.4", "储能建设投资", "储能投资", Y);
  AddYearRow("2", "资金筹措", kOwnName, Y);
  AddYearRow("2.1", "项目资本金", kOwnName, Y);
  const Extended mode = Value("资本金投入方式");
  if (mode == 0 || mode == 1) AddYearRow("2.1.1", "资本金", "用于建设投资", Y);
  for (int i = 1; i <= partners; ++i) AddYearRow("", Partner(i, "资本金"), kIndent + PartnerName(i), Y);
  AddYearRow("2.1.2", "流动资金资本金", kOwnName, Y);
  for (int i = 1; i <= partners; ++i)
    AddYearRow("2.1.2." + std::to_string(i), Partner(i, "流动资金资本金"), kIndent + PartnerName(i), Y);
  AddYearRow("2.2", "借款", "债务资金", Y);
  AddYearRow("2.2.1", "长期借款", kOwnName, Y);
  AddYearRow("2.2.2", "流动资金借款", kOwnName, Y);
  AddYearRow("2.2.3", "其他借款", "其他", Y);
}

// 2 总成本费用估算表
void TReportBuilder::FillTotalCost() {
  FTable.Note = kNoteTotalCost;
  AddYearRow("1", "材料费", kOwnName, Y);
  AddYearRow("2", "人工费", "人工工资及福利费", Y);
  AddYearRow("3", "修理费", kOwnName, Y);
  AddYearRow("4", "保险费", kOwnName, Y);
  AddYearRow("5", "其他费用", kOwnName, Y);
  AddYearRow("", "土地租用费", "其中：土地租用费", Y);
  AddYearRow("", "海域使用金", "      海域使用金", Y);
  AddYearRow("6", "折旧费", kOwnName, Y);
  AddYearRow("7", "摊销费", kOwnName, Y);
  AddYearRow("8", "财务费用", kOwnName, Y);
  // The storage's O&M and an expensed replacement investment follow as
  // items of their own where the project has them.
  int no = 9;
  if (FSort == psPurchase) return;
  if (HasStorage()) AddYearRow(std::to_string(no++), "储能运维费", kOwnName, Y);
  if (AnyYear("维持运营投资（费用化）"))
    AddYearRow(std::to_string(no++), "维持运营投资（费用化）", "维持运营投资（费用化）", Y);
  if (FSort == psJoint) AddYearRow(std::to_string(no++), "合资企业租赁费", "租赁费", Y);
  AddYearRow(std::to_string(no++), "总成本费用", kOwnName, Y);
  AddYearRow(std::to_string(no++), "经营成本", kOwnName, Y);
}

// 3 利润与利润分配表
void TReportBuilder::FillProfit() {
  const bool joint = FSort == psJoint;
  const int partners = joint ? PartnerCount() : 0;
  AddYearRow("1", "销售收入", kOwnName, Y);
  AddYearRow("1.1", "售电收入", kOwnName, Y);
  // The output before the deductions when they are worked out from the
  // curtailment and degradation rates, and what they took.
  const bool deductions = Value("发电折减计算方式") == 1 && Value("上网电量计算方式") == 0;
  if (deductions) {
    AddYearRow("  ", "发电量（折减前）", "发电量（折减前）(kW·h)", Y);
    AddYearRow("  ", "衰减损失电量", "减：衰减损失电量(kW·h)", Y);
    AddYearRow("  ", "限电损失电量", "减：限电损失电量(kW·h)", Y);
  }
  AddYearRow("  ", "年上网电量", deductions ? "上网电量（折减后）(kW·h)" : "上网电量(kW·h)", Y);
  if (Value("电价输入方式") == 3) AddYearRow("  ", "机制电量", "其中：机制电量(kW·h)", Y);
  AddYearRow("   ", "电价（不含增值税）", "上网电价[元/(kW·h)]", y);
  if (FAcquisition) {
    // A bargain purchase (price below the fair value of the net assets)
    // brings a non-operating gain; an undecided comparison shows the row.
    const Extended price = Value("收购交易价格");
    const Extended fair = Value("公允价值");
    if (!(price >= fair)) AddYearRow("", "营业外收入", "营业外收入", Y);
  }
  AddYearRow("1.2", "绿证收入", kOwnName, Y);
  AddYearRow("1.3", "其他收入", kOwnName, Y);
  if (HasStorage()) AddYearRow("1.4", "储能容量租赁收入", kOwnName, Y);
  AddYearRow("2", "销售税金附加", kOwnName, Y);
  AddYearRow("3", "总成本费用", kOwnName, Y);
  AddYearRow("4", "应税补贴收入", kOwnName, Y);
  if (FAcquisition)
    AddYearRow("5", "利润总额2", "利润总额", Y);
  else
    AddYearRow("5", "利润总额", "利润总额（1-2-3+4）", Y);
  AddYearRow("6", "弥补以前年度亏损", kOwnName, Y);
  AddYearRow("7", "应纳所得税额", "应纳税所得额（5－6）", Y);
  AddYearRow("8", "所得税", kOwnName, Y);
  AddYearRow("9", "净利润", "净利润（5－8）", Y);
  AddYearRow("10", "期初未分配的利润", kOwnName, y);
  AddYearRow("11", "可供分配的利润", "可供分配的利润（9+10）", y);
  AddYearRow("12", "提取法定盈余公积金", kOwnName, Y);
  AddYearRow("13", "可供投资者分配的利润", "可供投资者分配的利润（11－12）", y);
  AddYearRow("14", "提取任意盈余公积金", kOwnName, Y);
  AddYearRow("15", "应付利润", kOwnName, Y);
  for (int i = 1; i <= partners; ++i)
    AddYearRow("15." + std::to_string(i), Partner(i, "实分利润"), kIndent + PartnerName(i), Y);
  AddYearRow("16", "未分配利润", "未分配利润（13-14-15）", y);
  AddYearRow("17", "息税前利润", "息税前利润（利润总额＋利息支出）", Y);
  AddYearRow("18", "息税折旧摊销前利润", "息税折旧摊销前利润（息税前利润+折旧+摊销）", Y);
}

// 4 借款还本付息计划表
void TReportBuilder::FillLoanRepayment() {
  if (!FAcquisition) {
    struct TLoan {
      const char* No;
      const char* Name;    // row and parameter of the loan
      const char* Prefix;  // prefix of its schedule parameters
    };
    static const TLoan loans[] = {
        {"1", "长期借款", "长期借款"}, {"2", "流动资金借款", "流动资金"}, {"3", "短期借款", "短期借款"}};
    for (const auto& l : loans) {
      const std::string no = l.No, prefix = l.Prefix;
      AddYearRow(no, l.Name, no == "3" ? TLabel("短期借款") : kOwnName, Y);
      AddYearRow(no + ".1", prefix + "期初借款余额", "期初借款余额", y);
      AddYearRow(no + ".2", prefix + "当期还本付息", "当期还本付息", Y);
      AddYearRow("", prefix + "本年还本", "本年还本", Y);
      AddYearRow("", prefix + "本年付息", "本年付息", Y);
      AddYearRow(no + ".3", prefix + "期末借款余额", "期末借款余额", y);
    }
  } else {
    for (int l = 1; l <= 2; ++l) {
      const std::string no = std::to_string(l), tag = "（长期" + no + "）";
      AddTextRow(no, "长期借款" + no);
      AddYearRow(no + ".1", "年初借款余额" + tag, "年初借款余额", y);
      AddYearRow(no + ".2", "当期还本付息" + tag, "当期还本付息", Y);
      AddYearRow(no + ".2.1", "本年还本" + tag, "本年还本", Y);
      AddYearRow(no + ".2.2", "本年付息" + tag, "本年付息", Y);
      AddYearRow(no + ".3", "期末借款余额" + tag, "期末借款余额", y);
    }
    // The working-capital loan is shown from the acquisition year on; what
    // was borrowed before it is gathered into the acquisition year's cell,
    // and the total covers every year.  Both plain sums of the raw values.
    TReportRow& row = AddYearRow("3", "流动资金借款", kOwnName, Y);
    const TParameter& p = Find("流动资金借款");
    Extended all = 0, before = 0;
    for (int i = 0; i < FCalcYears; ++i) {
      all += p.GetParamValues(i);
      if (i < FPcYears - 1) before += p.GetParamValues(i);
    }
    row.SumValue = all;
    row.SetYear(FPcYears, before);
    AddYearRow("3.1", "流动资金借款累计", kOwnName, y);
    AddYearRow("3.2", "流动资金利息", kOwnName, Y);
    AddYearRow("3.3", "偿还流动资金借款本金", kOwnName, Y);
    AddYearRow("4", "短期借款", "短期借款", Y);
    AddYearRow("4.1", "偿还短期借款本金", kOwnName, Y);
    AddYearRow("4.2", "短期借款利息", kOwnName, Y);
  }
  AddYearRow("计算指标", "利息备付率", kOwnName, y);
  AddYearRow("计算指标", "偿债备付率", kOwnName, y);
}

// 5 财务计划现金流量表
void TReportBuilder::FillFinancialPlan() {
  FTable.Note = kNoteFinancialPlan;
  struct TRow {
    const char* No;
    const char* Param;
    const char* Label;  // nullptr: the parameter's own name
  };
  static const TRow rows[] = {
      {"1", "经营活动净现金流量", "经营活动净现金流量（1.1-1.2）"},
      {"1.1", "经营活动现金流入", nullptr},
      {"1.1.1", "销售收入", nullptr},
      {"1.1.2", "增值税销项税额", nullptr},
      {"1.1.3", "补贴收入", nullptr},
      {"1.1.4", "经营活动其他流入", nullptr},
      {"1.2", "经营活动现金流出", nullptr},
      {"1.2.1", "经营成本", nullptr},
      {"1.2.2", "总成本费用进项税额", "增值税进项税额"},
      {"1.2.3", "销售税金附加", nullptr},
      {"1.2.4", "应纳增值税额", "增值税"},
      {"1.2.5", "所得税", nullptr},
      {"1.2.6", "经营活动其他流出", nullptr},
      {"2", "投资活动净现金流量", nullptr},
      {"2.1", "投资活动现金流入", nullptr},
      {"2.2", "投资活动现金流出", nullptr},
      {"2.2.1", "建设投资", "建设投资"},
      {"2.2.2", "流动资金", nullptr},
      {"2.2.3", "投资活动其他流出", nullptr},
      {"3", "筹资活动净现金流量", nullptr},
      {"3.1", "筹资活动现金流入", nullptr},
      {"3.1.1", "项目资本金", "项目资本金投入"},
      {"3.1.2", "长期借款本金", "建设投资借款"},
      {"3.1.3", "流动资金借款", nullptr},
      {"3.1.4", "债券", nullptr},
      {"3.1.5", "短期借款", nullptr},
      {"3.1.6", "筹资活动其他流入", nullptr},
      {"3.2", "筹资活动现金流出", nullptr},
      {"3.2.1", "财务费用", "各种利息支出"},
      {"3.2.2", "借款本金偿还", "偿还债务本金"},
      {"3.2.3", "应付利润", "应付利润（股利分配）"},
      {"3.2.4", "筹资活动其他流出", nullptr},
      {"4", "净现金流量", "净现金流量（1+2+3）"},
  };
  for (const auto& r : rows) {
    AddYearRow(r.No, r.Param, r.Label ? TLabel(r.Label) : kOwnName, Y);
    if (std::string_view(r.No) == "2.2.3") {
      if (HasStorage()) AddYearRow("2.2.4", "储能建设投资", "储能投资", Y);
      if (AnyYear("维持运营投资")) AddYearRow(HasStorage() ? "2.2.5" : "2.2.4", "维持运营投资", kOwnName, Y);
    }
  }
  AddYearRow("5", "累计盈余资金", kOwnName, y);
}

// 6 项目投资现金流量表
void TReportBuilder::FillProjectCashFlow() {
  AddYearRow("1", "投资现金流入", kOwnName, Y);
  AddYearRow("1.1", "销售收入", kOwnName, Y);
  AddYearRow("1.2", "补贴收入", kOwnName, Y);
  AddYearRow("1.3", "固定资产增值税抵扣", kOwnName, Y);
  AddYearRow("1.4", "回收固定资产余值", kOwnName, Y);
  AddYearRow("1.5", "回收流动资金", kOwnName, Y);
  AddYearRow("2", "投资现金流出", kOwnName, Y);
  AddYearRow("2.1", "建设投资", kOwnName, Y);
  AddYearRow("2.2", "流动资金", kOwnName, Y);
  AddYearRow("2.3", "经营成本", kOwnName, Y);
  AddYearRow("2.4", "销售税金附加", kOwnName, Y);
  if (HasStorage()) AddYearRow("2.5", "储能建设投资", "储能投资", Y);
  if (AnyYear("维持运营投资")) AddYearRow(HasStorage() ? "2.6" : "2.5", "维持运营投资", kOwnName, Y);
  AddYearRow("3", "所得税前净现金流量", "所得税前净现金流量（1－2）", Y);
  AddYearRow("4", "累计所得税前净现金流量", kOwnName, y);
  // The income tax of the profitability analysis: the tax paid, or the tax
  // on the earnings before interest.
  const Extended taxType = Value("盈利分析所得税类型");
  if (taxType == 0)
    AddYearRow("5", "所得税", kOwnName, Y);
  else if (taxType == 1)
    AddYearRow("5", "调整所得税", kOwnName, Y);
  AddYearRow("6", "所得税后净现金流量", "所得税后净现金流量（3－5）", Y);
  AddYearRow("7", "累计所得税后净现金流量", kOwnName, y);
  const TFormatType d = FOptions.DigitsSumPrice;
  AddSumRow("计算指标", "所得税前项目投资财务内部收益率", "所得税前项目投资财务内部收益率(%)", d);
  AddSumRow("计算指标", "所得税后项目投资财务内部收益率", "所得税后项目投资财务内部收益率(%)", d);
  AddSumRow("计算指标", "所得税前项目投资财务净现值Last",
            "所得税前项目投资财务净现值" + DiscountRateLabel(Value("所得税前项目投资基准收益率")), d);
  AddSumRow("计算指标", "所得税后项目投资财务净现值Last",
            "所得税后项目投资财务净现值" + DiscountRateLabel(Value("所得税后项目投资基准收益率")), d);
  AddSumRow("计算指标", "所得税前项目投资回收期", "所得税前项目投资回收期(年)", d);
  AddSumRow("计算指标", "所得税后项目投资回收期", "所得税后项目投资回收期(年)", d);
  AddSumRow("计算指标", "所得税前动态投资回收期", "所得税前动态投资回收期(年)", d);
  AddSumRow("计算指标", "所得税后动态投资回收期", "所得税后动态投资回收期(年)", d);
}

// 7 项目资本金现金流量表
void TReportBuilder::FillEquityCashFlow() {
  AddYearRow("1", "投资现金流入", kOwnName, Y);
  AddYearRow("1.1", "销售收入", kOwnName, Y);
  AddYearRow("1.2", "补贴收入", kOwnName, Y);
  AddYearRow("1.3", "固定资产增值税抵扣", kOwnName, Y);
  AddYearRow("1.4", "回收固定资产余值", kOwnName, Y);
  AddYearRow("1.5", "回收流动资金", kOwnName, Y);
  AddYearRow("2", "资本金现金流出", "现金流出", Y);
  AddYearRow("2.1", "项目资本金", kOwnName, Y);
  AddYearRow("2.2", "借款本金偿还", kOwnName, Y);
  AddYearRow("2.3", "利息支出", "借款利息支付", Y);
  AddYearRow("2.4", "经营成本", kOwnName, Y);
  AddYearRow("2.5", "销售税金附加", kOwnName, Y);
  AddYearRow("2.6", "所得税", kOwnName, Y);
  if (AnyYear("维持运营投资")) AddYearRow("2.7", "维持运营投资", kOwnName, Y);
  AddYearRow("3", "资本金净现金流量", "净现金流量（1－2）", Y);
  AddSumRow("计算指标", "项目资本金财务内部收益率", "项目资本金财务内部收益率(%)", FOptions.DigitsSumPrice);
  AddSumRow("计算指标", "资本金财务净现值Last",
            "项目资本金财务净现值" + DiscountRateLabel(Value("项目资本金基准收益率")), FOptions.DigitsSumPrice);
}

// 9 资产负债表
void TReportBuilder::FillBalanceSheet() {
  FTable.Note = kNoteBalance;
  AddYearRow("1", "资产", kOwnName, y);
  AddYearRow("1.1", "流动资产总额", kOwnName, y);
  AddYearRow("1.1.1", "流动资产", kOwnName, y);
  AddYearRow("1.1.2", "累计盈余资金", kOwnName, y);
  AddYearRow("1.2", "固定资产净值", kOwnName, y);
  AddYearRow("", "在建工程", "其中：在建工程", y);
  AddYearRow("1.3", "无形及其他资产净值", kOwnName, y);
  AddYearRow("2", "负债及所有者权益", "负债及所有者权益（2.5＋2.6）", y);
  AddYearRow("2.1", "流动负债总额", kOwnName, y);
  AddYearRow("2.1.1", "短期借款", "本年短期借款", y);
  AddYearRow("2.1.2", "其他流动负债", "其他", y);
  AddYearRow("2.2", "建设投资借款", kOwnName, y);
  // The acquirer's loan, pushed down into the target, is part of the
  // long-term borrowing; the push-down itself is taken from the equity.
  if (FAcquisition) AddYearRow("", "期末借款余额（长期2）", "其中：收购方借款", y);
  AddYearRow("2.3", "流动资金期末借款余额", "流动资金借款", y);
  AddYearRow("2.4", "应交增值税", kOwnName, y);
  AddYearRow("2.5", "负债小计", "负债小计（2.1＋2.2＋2.3+2.4）", y);
  AddYearRow("2.6", "所有者权益", kOwnName, y);
  AddYearRow("2.6.1", "资本金累计", "资本金", y);
  AddYearRow("2.6.2", "资本公积", kOwnName, y);
  AddYearRow("2.6.3", "累计盈余公积金", kOwnName, y);
  AddYearRow("2.6.4", "未分配利润", "累计未分配利润", y);
  if (FAcquisition) AddYearRow("2.6.5", "收购借款下推", "减：收购方借款下推", y);
  AddYearRow("计算指标", "资产负债率", "资产负债率（%）", y);
}

// 10 财务指标汇总表
void TReportBuilder::FillIndicators() {
  if (!FAcquisition) {
    struct TRow {
      const char* Label;
      const char* Param;  // nullptr: the label is the parameter's name
      const char* Units;
    };
    static const TRow rows[] = {
        {"装机容量", nullptr, "kW"},
        {"年上网电量", "年上网电量2", "kWh"},
        {"总投资", "项目总投资", "万元"},
        {"建设期利息", nullptr, "万元"},
        {"流动资金", nullptr, "万元"},
        {"销售收入总额（不含增值税）", "售电收入", "万元"},
        {"总成本费用", nullptr, "万元"},
        {"营业税金附加总额", "销售税金附加", "万元"},
        {"发电利润总额", "利润总额", "万元"},
        {"经营期平均电价（不含增值税）", nullptr, "元/kWh"},
        {"经营期平均电价（含增值税）", nullptr, "元/kWh"},
        {"项目投资回收期（所得税前）", "所得税前项目投资回收期", "年"},
        {"项目投资回收期（所得税后）", "所得税后项目投资回收期", "年"},
        {"项目投资财务内部收益率（所得税前）", "所得税前项目投资财务内部收益率", "%"},
        {"项目投资财务内部收益率（所得税后）", "所得税后项目投资财务内部收益率", "%"},
        {"项目投资财务净现值（所得税前）", "所得税前项目投资财务净现值Last", "万元"},
        {"项目投资财务净现值（所得税后）", "所得税后项目投资财务净现值Last", "万元"},
        {"资本金财务内部收益率", "项目资本金财务内部收益率", "%"},
        {"资本金财务净现值", "资本金财务净现值Last", "万元"},
        {"总投资收益率（ROI）", nullptr, "%"},
        {"投资利税率", nullptr, "%"},
        {"项目资本金净利润率（ROE）", "资本金净利润率（ROE）", "%"},
        {"资产负债率（最大值）", "资产负债率最大值", "%"},
        {"盈亏平衡点（生产能力利用率）", nullptr, "%"},
        {"盈亏平衡点（年产量）", "盈亏平衡点（产量）", "kWh"},
    };
    // The net present values name the rate they were discounted at.
    const auto rateOf = [&](const char* param) { return NpvRateLabel(FPM, param); };
    int no = 0;
    for (const auto& r : rows) {
      const char* param = r.Param ? r.Param : r.Label;
      AddIndicatorRow(std::to_string(++no), param, r.Units, r.Label + rateOf(param));
    }
    // The discounted paybacks and the levelised cost of electricity (with
    // its parts, which add up to the figure without VAT).
    static const TRow more[] = {
        {"动态投资回收期（所得税前）", "所得税前动态投资回收期", "年"},
        {"动态投资回收期（所得税后）", "所得税后动态投资回收期", "年"},
        {"平准化度电成本（不含增值税）", nullptr, "元/kWh"},
        {"平准化度电成本（含增值税）", nullptr, "元/kWh"},
    };
    for (const auto& r : more) AddIndicatorRow(std::to_string(++no), r.Param ? r.Param : r.Label, r.Units, r.Label);
    // Market pricing: the mechanism price the figures rest on (entered, or
    // solved for the target return); green certificates when any were sold.
    if (Value("电价输入方式") == 3) AddIndicatorRow(std::to_string(++no), "机制电价（含增值税）", "元/kWh", "机制电价（含增值税）");
    if (Find("绿证收入").TotalValue() != 0) AddIndicatorRow(std::to_string(++no), "绿证收入", "万元", "绿证收入总额");
    AddIndicatorRow("", "平准化度电成本（投资）", "元/kWh", "其中：投资");
    AddIndicatorRow("", "平准化度电成本（运维）", "元/kWh", "      运维");
    AddIndicatorRow("", "平准化度电成本（税费）", "元/kWh", "      税费");
    // What lenders look at: the coverage of the debt service over the
    // repayment years and over the life of the long-term loan.
    AddIndicatorRow(std::to_string(++no), "偿债备付率最小值", "", "偿债备付率（最小值）");
    AddIndicatorRow(std::to_string(++no), "偿债备付率平均值", "", "偿债备付率（平均值）");
    AddIndicatorRow(std::to_string(++no), "贷款期偿债覆盖率（LLCR）", "", "贷款期偿债覆盖率（LLCR）");
    // A joint venture: each partner's return on what it put in, as its cash
    // flow statement (report 15) computes it.
    if (FSort == psJoint)
      for (int i = 1; i <= PartnerCount(); ++i)
        AddIndicatorRow(std::to_string(++no), Partner(i, "财务内部收益率"), "%", PartnerName(i) + "财务内部收益率");
    return;
  }
  const Extended targetValue = AddIndicatorRow("1", "目标企业价值", "万元", "目标企业价值");
  const Extended price = AddIndicatorRow("2", "收购交易价格", "万元", "收购价格");
  // Return on the purchase: the total profit from the acquisition year on
  // over the price, in percent; -100 when it is not a number (no price).
  const TParameter& profit = Find("利润总额2");
  Extended sum = 0;
  for (int i = FPcYears - 1; i < FCalcYears; ++i) sum += profit.GetParamValues(i);
  Extended r = sum / price * 100;
  if (!std::isfinite(r)) r = -100;
  TReportRow& rate = NewRow("3", "投资回报率");
  rate.Units = "%";
  rate.Value = RoundByType(FOptions.DigitsFactor, r);
  AddIndicatorRow("4", "J总投资收益率", "%", "总资产收益率");
  AddIndicatorRow("5", "J市场增加值", "万元", "市场增加值");
  // Synergy: the value after the acquisition beyond the target's value and
  // the debts taken over, those at the end of the year before it.
  const int before = FPcYears - 2;
  const Extended synergy = Value("收购后企业价值") - targetValue -
                           (Find("流动负债总额").GetParamValues(before) +
                            Find("流动资金借款（资产表）").GetParamValues(before)) -
                           Find("建设投资借款").GetParamValues(before);
  TReportRow& row = NewRow("6", "协同效应价值");
  row.Units = "万元";
  row.Value = RoundByType(FOptions.DigitsFactor, synergy);
}

// 11 EVA测算表
void TReportBuilder::FillEva() {
  AddYearRow("1", "税后净营业利润", kOwnName, Y);
  AddYearRow("1.1", "净利润", "净利润", Y);
  AddYearRow("1.2", "利息支出", kOwnName, Y);
  AddYearRow("2", "资本成本", kOwnName, Y);
  AddYearRow("2.1", "平均所有者权益", "平均所有者权益", y);
  AddYearRow("2.2", "平均负债", "平均负债", y);
  AddYearRow("2.3", "平均在建工程", kOwnName, Y);
  AddYearRow("3", "EVA", kOwnName, Y);
  TReportRow& change = AddYearRow("4", "EVA差", "ΔEVA", y);
  // The change of EVA has no previous year to compare with at the
  // acquisition.
  if (FAcquisition) change.SetYear(FPcYears, std::nullopt);
}

// 15 投资各方现金流量表
void TReportBuilder::FillPartiesCashFlow() {
  FTable.Note = kNoteParties;
  const int partners = PartnerCount();
  struct TRow {
    const char* No;     // appended to the partner's number
    const char* Label;
    const char* Suffix; // of the parameter "合资企业"i<suffix>
  };
  static const TRow rows[] = {
      {".1", "现金流入", "现金流入"},
      {".1.1", "实分利润", "实分利润"},
      {".1.2", "资产处置收益分配", "资产处置收益分配"},
      {".1.3", "租赁费收入", "租赁费收入"},
      {".1.4", "技术转让或使用收入", "技术转让或使用收入"},
      {".1.5", "其他现金流入", "其他现金流入"},
      {".2", "现金流出", "现金流出"},
      {".2.1", "实缴资本", "实缴资本"},
      {".2.2", "租赁资产支出", "租赁费"},
      {".2.3", "其他现金流出", "其他现金流出"},
      {".3", "净现金流量", "净现金流量"},
  };
  for (int i = 1; i <= partners; ++i) {
    const std::string no = std::to_string(i);
    AddTextRow(no, PartnerName(i));
    for (const auto& r : rows) AddYearRow(no + r.No, Partner(i, r.Suffix), r.Label, Y);
    AddSumRow("计算指标", Partner(i, "财务内部收益率"), "财务内部收益率（%）", FOptions.DigitsSumPrice);
  }
}

// 16 目标企业账面价值表
void TReportBuilder::FillBookValue() {
  // The book values at the end of the year before the acquisition.
  const int at = FPcYears - 2;
  if (at < 0) return;
  const TFormatType d = FOptions.DigitsSumPrice;
  const auto rawSum = [&](std::initializer_list<const char*> names) {
    Extended s = 0;
    for (const char* n : names) s += Find(n).GetParamValues(at);
    return RoundByType(d, s);
  };
  AddBookValueRow("1", "流动资产总额", "流动资产", at);
  AddBookValueRow("2", "固定资产净值（资产表）", "固定资产净值", at);
  const Extended other = rawSum({"在建工程", "无形及其他资产净值", "可抵扣增值税形成资产"});
  NewRow("3", "其他").Value = other;
  AddBookValueRow("4", "资产", "资产合计", at);
  const Extended current = rawSum({"流动负债总额", "流动资金借款（资产表）"});
  NewRow("5", "流动负债").Value = current;
  AddBookValueRow("6", "建设投资借款", "长期负债", at);
  AddBookValueRow("7", "所有者权益", "所有者权益", at);
  AddBookValueRow("8", "负债及所有者权益", "负债及所有者权益", at);
}

// 17 收购发生前目标企业绩效指标表
void TReportBuilder::FillPerformance() {
  const std::string in = kIndent;
  AddGroupRow("财务效益状况");
  AddPeriodRow("S净资产收益率", in + "净资产收益率（%）", false);
  AddPeriodRow("S总资产报酬率", in + "总资产报酬率（%）", false);
  AddGroupRow("资产运营状况");
  AddPeriodRow("S总资产周转率", in + "总资产周转率（次）", false);
  AddPeriodRow("S流动资产周转率", in + "流动资产周转率（次）", false);
  AddGroupRow("偿债能力状况");
  AddPeriodRow("S资产负债率", in + "资产负债率（%）", false);
  AddPeriodRow("S利息备付率", in + "利息备付率", false);
  AddGroupRow("发展能力状况");
  AddPeriodRow("S营业增长率", in + "营业增长率（%）", true);
  AddPeriodRow("S资本积累率", in + "资本积累率（%）", true);
}

// 18 目标企业净现金流量预测表
void TReportBuilder::FillForecast() {
  static const std::pair<const char*, const char*> rows[] = {
      {"营业收入", "S营业收入"},
      {"- 营业税金及附加", "S营业税金及附加"},
      {"- 总成本费用", "S总成本费用"},
      {"+ 补贴收入（应税）", "S补贴收入（应税）"},
      {"利润总额", "S利润总额"},
      {"- 弥补以前年度亏损", "S弥补以前年度亏损"},
      {"- 所得税", "S所得税"},
      {"净利润", "S净利润"},
      {"+ 折旧", "S折旧"},
      {"净现金流量", "S净现金流量"},
  };
  for (const auto& [label, param] : rows) AddPeriodRow(param, label, false);
}

}  // namespace ravo::reports
