/*
 * Holds the range rule of each named input parameter, the checks between parameters attached to
 * some of them, and the routines that record inputs through TParamManager's update commands.
 * CheckInput finds a parameter's rule by name and checks finiteness, range and integrality. It
 * then runs the rule's Relation, unless the manager is in whole-set mode. RecordInputsAsWhole
 * turns that mode on, records a whole set inside one transaction, and then JudgeAsWhole runs the
 * relations on the final state, checks the installation schedule and settles the partner shares.
 * BalanceInstall and BalanceShare compute the compensating change to one other value that keeps
 * the schedule total or the share total where it belongs.
 */
#include "uInputRules.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "uDatabase.h"
#include "uProjectInfo.h"
#include "uPubFunc.h"

namespace ravo {

namespace {

// Appended by literal concatenation to the messages of RATE and SHARE entries.
#define RAVO_DECIMAL_HINT "请输入小数，例如 0.049 表示 4.9%"

// A rate: a fraction in [0, 1).
#define RATE(name) {name, nkDecimal, 0, 1, false, true, name "取值范围：[0,1)，" RAVO_DECIMAL_HINT, nullptr, nullptr}
// A share or proportion: a fraction in [0, 1].
#define SHARE(name) {name, nkDecimal, 0, 1, false, false, name "取值范围：[0,1]，" RAVO_DECIMAL_HINT, nullptr, nullptr}
// A choice between two modes.
#define MODE(name) {name, nkInteger, 0, 1, false, false, name "只能为0或1！", nullptr, nullptr}
// A count or a number of years.
#define COUNT(name, lo, hi) {name, nkInteger, lo, hi, false, false, name "取值范围：[" #lo "," #hi "]", nullptr, nullptr}
// An amount of money, a price, an output or a number of people: not negative.
#define AMOUNT(name, hi, text) {name, nkDecimal, 0, hi, false, false, name "取值范围：[0," text "]", nullptr, nullptr}
// An amount that may be negative (a loss that is a gain, a reserve).
#define SIGNED(name) {name, nkDecimal, -1e9, 1e9, false, false, name "取值范围：[-1000000000,1000000000]", nullptr, nullptr}
// Money in 万元 per year.
#define WAN(name) AMOUNT(name, 1e9, "1000000000")
// A price in 元/kWh.
#define TARIFF(name) AMOUNT(name, 100, "100")
// Hours in a year.
#define HOURS(name) AMOUNT(name, 8784, "8784")

// Declared ahead because kRules stores these as Relation pointers before they are defined.
std::string StartMonthRule(const TParamManager& pm, const TParameter&, int, double v);
std::string LastMonthsRule(const TParamManager& pm, const TParameter&, int, double v);
std::string BuildPeriodRule(const TParamManager& pm, const TParameter&, int, double v);
std::string OperationPeriodRule(const TParamManager& pm, const TParameter&, int, double v);
std::string PurchaseYearRule(const TParamManager& pm, const TParameter&, int, double v);
std::string InstallRule(const TParamManager& pm, const TParameter& p, int year, double v);
std::string ShareRule(const TParamManager& pm, const TParameter& p, int year, double v);
std::string GraceRule(const TParamManager& pm, const TParameter&, int, double v);
std::string CompoundingRule(const TParamManager& pm, const TParameter&, int, double v);

// Each month's schedule cell is checked through BalanceInstall by way of InstallRule.
#define INSTALL(name) \
  {name, nkDecimal, 0, 1e7, false, false, "装机进度取值范围：[0,10000000]（kW）", nullptr, InstallRule}
// The share of partner N is checked through BalanceShare by way of ShareRule.
#define PARTNER_SHARE(name) {name, nkDecimal, 0, 1, false, false, "股份比例取值范围：[0,1]", nullptr, ShareRule}

// Fields in order: name, kind, Min, Max, MinOpen, MaxOpen, the range message, the message for a
// too-low value, and the relation to other parameters. COUNT stringises its bounds, so the message
// shows them exactly as written. FindInputRule keeps the first entry of a name.
const TInputRule kRules[] = {
    // Periods, capacity and the construction window.
    {"建设期", nkInteger, 1, 10, false, false, "建设期取值范围：[1,10]（年）", "建设期至少为1年！", BuildPeriodRule},
    {"运营期", nkInteger, 1, 99, false, false, "运营期取值范围：[1,99]（年）", "运营期至少为1年！", OperationPeriodRule},
    {"装机容量", nkDecimal, 0, 1e7, true, false, "装机容量应大于0且不大于10000000（kW）！", nullptr, nullptr},
    COUNT("建设起始年", 1950, 2100),
    {"建设起始月", nkInteger, 1, 12, false, false, "请输入合适的数值[1..12]！", nullptr, StartMonthRule},
    {"建设首年施工月数", nkInteger, 1, 12, false, false, "请输入合适的数值[1..12]！", nullptr, nullptr},
    {"建设末年施工月数", nkInteger, 1, 12, false, false, "请输入合适的数值[1..12]！", nullptr, LastMonthsRule},
    MODE("并网发电方式"),
    INSTALL("一月装机"), INSTALL("二月装机"), INSTALL("三月装机"), INSTALL("四月装机"), INSTALL("五月装机"),
    INSTALL("六月装机"), INSTALL("七月装机"), INSTALL("八月装机"), INSTALL("九月装机"), INSTALL("十月装机"),
    INSTALL("十一月装机"), INSTALL("十二月装机"),
    // Construction investment and equity.
    WAN("建设投资"), WAN("可抵扣的设备购置费"), WAN("无形资产"), WAN("其他资产"),
    MODE("资本金投入方式"), SHARE("资本金投入比例"), MODE("资本金比例计算基数"), WAN("投入资本金（金额）"),
    RATE("项目资本金基准收益率"), RATE("所得税后项目投资基准收益率"), RATE("所得税前项目投资基准收益率"),
    RATE("资本成本率"),
    // Working capital and loans.
    AMOUNT("流动资金率", 100000, "100000"), SHARE("流动资本金比例"), RATE("流动资金借款年利率"),
    RATE("短期借款年利率"), RATE("长期借款利率"), COUNT("预定还款期", 0, 99),
    {"借款还本付息方式", nkInteger, 0, 3, false, false, "借款还本付息方式只能为0、1、2或3！", nullptr, nullptr},
    WAN("长期借款还本计划"),
    {"宽限期", nkInteger, 0, 98, false, false, "宽限期取值范围：[0,98]（年）", nullptr, GraceRule},
    {"长期借款年计息次数", nkInteger, 1, 12, false, false, "年计息次数只能为1、2、4或12！", nullptr, CompoundingRule},
    MODE("建设期借款提款方式"),
    WAN("其他借款"), WAN("债券"), SIGNED("汇兑净损失"), WAN("借款相关手续费"), WAN("筹资发生的其他费用"),
    // Operating costs.
    MODE("人工费计算方式"), AMOUNT("风电场定员", 100000, "100000"), AMOUNT("人工工资", 10000000, "10000000"),
    SHARE("福利费用系数"), WAN("人工费（金额）"),
    MODE("材料费计算方式"), AMOUNT("材料费率", 100000, "100000"), WAN("材料费（金额）"), WAN("材料费进项税额"),
    MODE("修理费计算方式"), RATE("修理费率各年相同"), RATE("修理费率各年不同"), WAN("修理费进项税额"),
    RATE("固定资产净残值率"), COUNT("折旧年限", 0, 99), COUNT("无形资产摊销年限", 0, 99),
    COUNT("其他资产摊销年限", 0, 99),
    MODE("保险费计算方式"), RATE("保险费率各年相同"), RATE("保险费率各年不同"),
    {"其他费用率", nkDecimal, 0, 100, false, false, "其他费用率取值范围：[0,100]", nullptr, nullptr},
    WAN("海域使用金"), WAN("土地租用费"),
    // Output and tariffs.
    HOURS("年有效利用小时数"), MODE("上网电量计算方式"),
    {"折减后发电系数", nkDecimal, 0, 2, false, false, "折减后发电系数取值范围：[0,2]（1表示不折减）", nullptr, nullptr},
    AMOUNT("上网电量（输入）", 1e12, "1000000000000"),
    {"电价输入方式", nkInteger, 0, 3, false, false, "电价输入方式只能为0、1、2或3！", nullptr, nullptr},
    MODE("电价各年是否相同"), TARIFF("电价各年相同输入值"), TARIFF("电价各年不同输入值"),
    RATE("试算电价项目投资财务内部收益率"), RATE("试算电价资本金财务内部收益率"), MODE("两阶段电价"),
    AMOUNT("第一阶段小时数", 1000000, "1000000"), TARIFF("第一阶段电价"), TARIFF("第二阶段电价"),
    MODE("并网光伏发电系统类别"), MODE("并网模式"), MODE("电价政策"), TARIFF("本地电价（含增值税）"),
    TARIFF("脱硫燃煤收购电价（含增值税）"), SHARE("自发自用比例"), SHARE("上网比例"),
    HOURS("尖峰小时数"), TARIFF("尖峰电价（含增值税）"), HOURS("高峰小时数"), TARIFF("高峰电价（含增值税）"),
    HOURS("平段小时数"), TARIFF("平段电价（含增值税）"), HOURS("低谷小时数"), TARIFF("低谷电价（含增值税）"),
    TARIFF("项目投资财务内部收益率试算电价"), TARIFF("资本金财务内部收益率试算电价"),
    // Deductions from the output, market pricing, green certificates.
    MODE("发电折减计算方式"), MODE("限电率各年是否相同"), SHARE("限电率各年相同"), SHARE("限电率各年不同"),
    RATE("首年衰减率"), RATE("逐年衰减率"),
    MODE("机制电量比例各年是否相同"), SHARE("机制电量比例各年相同"), SHARE("机制电量比例各年不同"),
    TARIFF("机制电价（含增值税）"), COUNT("机制电价执行年限", 0, 99), MODE("市场电价各年是否相同"),
    TARIFF("市场电价各年相同（含增值税）"), TARIFF("市场电价各年不同（含增值税）"),
    {"机制电价计算方式", nkInteger, 0, 2, false, false, "机制电价计算方式只能为0、1或2！", nullptr, nullptr},
    MODE("绿证各年是否相同"), AMOUNT("绿证价格各年相同", 10000, "10000"), AMOUNT("绿证价格各年不同", 10000, "10000"),
    SHARE("绿证比例各年相同"), SHARE("绿证比例各年不同"),
    // Subsidies.
    {"电价补贴项（应税）", nkInteger, 1, 5, false, false, "电价补贴项取值范围：[1,5]", nullptr, nullptr},
    MODE("电价补贴输入方式（应税）"),
    TARIFF("电价补贴1各年相同（应税）"), TARIFF("电价补贴2各年相同（应税）"), TARIFF("电价补贴3各年相同（应税）"),
    TARIFF("电价补贴4各年相同（应税）"), TARIFF("电价补贴5各年相同（应税）"),
    TARIFF("电价补贴1各年不同（应税）"), TARIFF("电价补贴2各年不同（应税）"), TARIFF("电价补贴3各年不同（应税）"),
    TARIFF("电价补贴4各年不同（应税）"), TARIFF("电价补贴5各年不同（应税）"),
    {"电价补贴项（免税）", nkInteger, 1, 5, false, false, "电价补贴项取值范围：[1,5]", nullptr, nullptr},
    MODE("电价补贴输入方式（免税）"),
    TARIFF("电价补贴1各年相同（免税）"), TARIFF("电价补贴2各年相同（免税）"), TARIFF("电价补贴3各年相同（免税）"),
    TARIFF("电价补贴4各年相同（免税）"), TARIFF("电价补贴5各年相同（免税）"),
    TARIFF("电价补贴1各年不同（免税）"), TARIFF("电价补贴2各年不同（免税）"), TARIFF("电价补贴3各年不同（免税）"),
    TARIFF("电价补贴4各年不同（免税）"), TARIFF("电价补贴5各年不同（免税）"),
    // Taxes and appropriations.
    RATE("增值税率"), RATE("城市维护建设税率"), RATE("教育费附加费率"), MODE("增值税即征即退50%"),
    MODE("所得税率输入方式"), RATE("所得税率各年相同"), RATE("所得税率各年不同"), MODE("所得税优惠政策"),
    COUNT("所得税免除年限", 0, 99), COUNT("所得税减半年限", 0, 99),
    SHARE("法定盈余公积金比例"), SHARE("任意盈余公积金比例"), SHARE("应付利润比例"), MODE("盈利分析所得税类型"), MODE("调整所得税计算方式"),
    // Other income and flows.
    MODE("CDM项目"), AMOUNT("CER价格（欧元）", 10000, "10000"), AMOUNT("排放因子", 10, "10"),
    AMOUNT("汇率", 10000, "10000"), WAN("补贴收入（万元）"), TARIFF("补贴收入（元/kWh）"), WAN("其他收入"),
    WAN("补贴收入四"), WAN("经营活动其他流入"), WAN("经营活动其他流出"), WAN("投资活动其他流出"),
    WAN("筹资活动其他流入"), WAN("筹资活动其他流出"), WAN("其他流动负债"), SIGNED("资本公积"),
    // Replacement investment and storage.
    MODE("维持运营投资处理方式"), WAN("维持运营投资（金额）"),
    MODE("配储"), MODE("储能功率计算方式"), AMOUNT("储能功率", 1e7, "10000000"), SHARE("储能配置比例"),
    AMOUNT("储能时长", 24, "24"), AMOUNT("储能单位造价", 100000, "100000"), SHARE("储能投资分年比例"),
    RATE("储能运维费率"), RATE("储能损耗率"), COUNT("储能折旧年限", 0, 99), COUNT("储能更换年份", 0, 99),
    SHARE("储能更换费用比例"), AMOUNT("储能容量租赁价格", 100000, "100000"),
    // Joint ventures.
    {"合资企业个数", nkInteger, 2, 5, false, false, "合资企业个数取值范围：[2,5]", nullptr, nullptr},
    MODE("合资企业租赁支出方式"),
    PARTNER_SHARE("合资企业1股份"), PARTNER_SHARE("合资企业2股份"), PARTNER_SHARE("合资企业3股份"),
    PARTNER_SHARE("合资企业4股份"), PARTNER_SHARE("合资企业5股份"),
    WAN("合资企业1租赁费各年相同"), WAN("合资企业2租赁费各年相同"), WAN("合资企业3租赁费各年相同"),
    WAN("合资企业4租赁费各年相同"), WAN("合资企业5租赁费各年相同"),
    WAN("合资企业1租赁费各年不同"), WAN("合资企业2租赁费各年不同"), WAN("合资企业3租赁费各年不同"),
    WAN("合资企业4租赁费各年不同"), WAN("合资企业5租赁费各年不同"),
    WAN("合资企业1租赁费收入"), WAN("合资企业2租赁费收入"), WAN("合资企业3租赁费收入"), WAN("合资企业4租赁费收入"), WAN("合资企业5租赁费收入"),
    WAN("合资企业1技术转让或使用收入"), WAN("合资企业2技术转让或使用收入"), WAN("合资企业3技术转让或使用收入"), WAN("合资企业4技术转让或使用收入"), WAN("合资企业5技术转让或使用收入"),
    WAN("合资企业1其他现金流入"), WAN("合资企业2其他现金流入"), WAN("合资企业3其他现金流入"), WAN("合资企业4其他现金流入"), WAN("合资企业5其他现金流入"),
    WAN("合资企业1其他现金流出"), WAN("合资企业2其他现金流出"), WAN("合资企业3其他现金流出"), WAN("合资企业4其他现金流出"), WAN("合资企业5其他现金流出"),
    // Acquisitions.
    {"收购发生于", nkInteger, 1, 109, false, false, "收购发生于第几年应大于建设期小于计算期！", nullptr, PurchaseYearRule},
    WAN("收购交易价格"), WAN("收购方借款"), COUNT("预定还款期2", 0, 99), MODE("还本付息方式2"), SIGNED("净资产评估增值"),
    {"目标劳动岗位类别（类）", nkInteger, 1, 5, false, false, "劳动岗位类别（类）取值范围：[1,5]", nullptr, nullptr},
    {"收购后劳动岗位类别（类）", nkInteger, 1, 5, false, false, "劳动岗位类别（类）取值范围：[1,5]", nullptr, nullptr},
    MODE("目标人工工资及福利计算方式"), MODE("收购后人工工资及福利计算方式"),
    AMOUNT("人员数量", 100000, "100000"), AMOUNT("人员数量2", 100000, "100000"), AMOUNT("人员数量3", 100000, "100000"),
    AMOUNT("人员数量4", 100000, "100000"), AMOUNT("人员数量5", 100000, "100000"),
    AMOUNT("M人员数量", 100000, "100000"), AMOUNT("M人员数量2", 100000, "100000"),
    AMOUNT("M人员数量3", 100000, "100000"), AMOUNT("M人员数量4", 100000, "100000"),
    AMOUNT("M人员数量5", 100000, "100000"),
    AMOUNT("人工年平均工资", 10000000, "10000000"), AMOUNT("人工年平均工资2", 10000000, "10000000"),
    AMOUNT("人工年平均工资3", 10000000, "10000000"), AMOUNT("人工年平均工资4", 10000000, "10000000"),
    AMOUNT("人工年平均工资5", 10000000, "10000000"), AMOUNT("M人工年平均工资", 10000000, "10000000"),
    AMOUNT("M人工年平均工资2", 10000000, "10000000"), AMOUNT("M人工年平均工资3", 10000000, "10000000"),
    AMOUNT("M人工年平均工资4", 10000000, "10000000"), AMOUNT("M人工年平均工资5", 10000000, "10000000"),
    SHARE("福利费及其他"), SHARE("福利费及其他2"), SHARE("福利费及其他3"), SHARE("福利费及其他4"),
    SHARE("福利费及其他5"), SHARE("M福利费及其他"), SHARE("M福利费及其他2"), SHARE("M福利费及其他3"),
    SHARE("M福利费及其他4"), SHARE("M福利费及其他5"),
    WAN("目标企业人工工资及福利"), WAN("目标企业人工工资及福利2"), WAN("目标企业人工工资及福利3"),
    WAN("目标企业人工工资及福利4"), WAN("目标企业人工工资及福利5"), WAN("收购后企业人工工资及福利"),
    WAN("M企业人工工资及福利2"), WAN("M企业人工工资及福利3"), WAN("M企业人工工资及福利4"),
    WAN("M企业人工工资及福利5"),
    MODE("维修费计算方式"), RATE("维修率各年相同"), RATE("维修率各年不同"), MODE("M维修费计算方式"),
    RATE("M维修率各年相同"), RATE("M维修率各年不同"),
    {"M其他费用项", nkInteger, 1, 5, false, false, "其他费用项取值范围：[1,5]", nullptr, nullptr},
};

#undef RATE
#undef SHARE
#undef MODE
#undef COUNT
#undef AMOUNT
#undef SIGNED
#undef WAN
#undef TARIFF
#undef HOURS
#undef INSTALL
#undef PARTNER_SHARE

// A parameter's current value, read by name and returned as double.
double Stored(const TParamManager& pm, const char* name) { return static_cast<double>(pm.GetParamValueByName(name)); }

// The month (1–12) from the parameter's position in kMonthInstallNames; 0 for any other parameter.
int MonthOf(const TParameter& p) {
  for (int m = 1; m <= 12; ++m)
    if (p.Name() == kMonthInstallNames[m - 1]) return m;
  return 0;
}

// Finds the earliest month with installation in the first construction year, which the start month
// may not follow. With 三月装机 set in year 0, a start month of 5 is refused. With a one-year
// construction, start 5 and 9 last-year months end in month 13, which is also refused.
std::string StartMonthRule(const TParamManager& pm, const TParameter&, int, double v) {
  // The months of the first year before the start month must be empty.
  for (int m = 1; m <= 12; ++m) {
    if (pm.Param(kMonthInstallNames[m - 1]).GetParamValues(0) > 0) {
      if (m < v) return "建设起始月不能小于首年有装机月份！";
      break;
    }
  }
  if (RoundYears(pm.GetParamValueByName("建设期")) == 1 && Stored(pm, "建设末年施工月数") + v - 1 > 12)
    return "建设起始月加建设末年施工月数不能大于12！";
  return {};
}

// Interest-only years come before the principal is repaid, within the
// repayment period.
std::string GraceRule(const TParamManager& pm, const TParameter&, int, double v) {
  // A grace period of 0 is always accepted, and so is any value when there is no 预定还款期. With a
  // repayment period of 10, a value of 10 is refused and 9 is accepted.
  const TParameter* repay = pm.GetParamByName("预定还款期");
  if (v > 0 && repay && !(v < repay->Value())) return "宽限期应小于预定还款期！";
  return {};
}

// Interest is compounded once, twice, four or twelve times a year.
std::string CompoundingRule(const TParamManager&, const TParameter&, int, double v) {
  // Exact comparison is enough because CheckInput has already refused non-integers.
  if (v == 1 || v == 2 || v == 4 || v == 12) return {};
  return "年计息次数只能为1、2、4或12！";
}

// Searches the last construction year from December backwards for the latest month with
// installation. With one construction year, start 4 and v 6 end in month 9, so installation in
// October is refused. With several years, that month is compared with v directly.
std::string LastMonthsRule(const TParamManager& pm, const TParameter&, int, double v) {
  const int b = RoundYears(pm.GetParamValueByName("建设期"));
  int last = 0;  // the last month of the last construction year with an installation
  for (int k = 12; k >= 1 && b >= 1; --k) {
    if (pm.Param(kMonthInstallNames[k - 1]).GetParamValues(b - 1) > 0) {
      last = k;
      break;
    }
  }
  if (b == 1) {
    const double end = v + Stored(pm, "建设起始月") - 1;
    if (last > end) return "建设末年施工月数不能小于末年有装机月份！";
    if (end > 12) return "建设起始月加建设末年施工月数不能大于12！";
  } else if (last > v) {
    return "建设末年施工月数不能小于末年有装机月份！";
  }
  return {};
}

// Only acquisition projects have the year of the acquisition.
const char* const kPurchaseYear = "收购发生于";

// Checked only for acquisition projects. With 运营期 20 and a purchase year of 22, a 建设期 of 2 gives
// 22, which is not greater than 22, so it is refused.
std::string BuildPeriodRule(const TParamManager& pm, const TParameter&, int, double v) {
  const TParameter* purchase = pm.GetParamByName(kPurchaseYear);
  if (purchase && !(v + Stored(pm, "运营期") > static_cast<double>(purchase->Value())))
    return "建设期+运营期应大于收购发生于第几年！";
  return {};
}

// The mirror of BuildPeriodRule for a change of 运营期.
std::string OperationPeriodRule(const TParamManager& pm, const TParameter&, int, double v) {
  const TParameter* purchase = pm.GetParamByName(kPurchaseYear);
  if (purchase && !(v + Stored(pm, "建设期") > static_cast<double>(purchase->Value())))
    return "运营期+建设期应大于收购发生于第几年！";
  return {};
}

// The purchase year must lie strictly between 建设期 and 计算期.
std::string PurchaseYearRule(const TParamManager& pm, const TParameter&, int, double v) {
  // The target enterprise needs at least one operating year before the
  // acquisition, and the acquired one at least one year after it.
  if (!(v > Stored(pm, "建设期")) || !(v < Stored(pm, "计算期"))) return "收购发生于第几年应大于建设期小于计算期！";
  return {};
}

/// The construction window of a schedule cell; empty when `value` may
/// stand there.
std::string InstallWindowRefusal(const TParamManager& pm, int month, int year, double value) {
  // Years are 0-based, and cells of years at or after the construction period may only be zero.
  // With b 2, start 4 and 6 last-year months, month 3 of year 0 and month 7 of year 1 are refused.
  // With b 1, the window is start to start + last months − 1.
  const int b = RoundYears(pm.GetParamValueByName("建设期"));
  if (year >= b) return value == 0 ? std::string() : "装机进度只能输入建设期内各年的装机！";
  const double start = Stored(pm, "建设起始月");
  const double lastMonths = Stored(pm, "建设末年施工月数");
  if (value != 0 && year == 0 && start > month) return "首年装机月份不能小于建设起始月！";
  if (b != 1 && value != 0 && year == b - 1 && lastMonths < month) return "装机月份不能大于建设末年施工月数！";
  if (b == 1 && value != 0 && year == 0 && month > start + lastMonths - 1) return "装机月份不能大于建设末年施工月数！";
  return {};
}

std::string InstallRule(const TParamManager& pm, const TParameter& p, int year, double v) {
  // The computed balancing change is thrown away; only the refusal matters here, which is the same
  // one recording would give.
  if (year < 0) return "装机进度是逐年的数值，请给出年份！";
  TBalancingChange change;
  return BalanceInstall(pm, p, year, v, change);
}

// Same pattern as InstallRule, for a partner's share.
std::string ShareRule(const TParamManager& pm, const TParameter& p, int, double v) {
  TBalancingChange change;
  return BalanceShare(pm, p, v, change);
}

std::string NumberText(double v) { return FloatToStr(static_cast<Extended>(v)); }

}  // namespace

// The span covers the whole table, in table order.
std::span<const TInputRule> InputRules() { return kRules; }

const TInputRule* FindInputRule(std::string_view name) {
  // Built once, on the first call. The keys view the string literals of kRules, which live as long
  // as the program. A repeated name keeps its first entry.
  static const std::unordered_map<std::string_view, const TInputRule*> byName = [] {
    std::unordered_map<std::string_view, const TInputRule*> m;
    for (const TInputRule& r : kRules) m.emplace(r.Name, &r);
    return m;
  }();
  auto it = byName.find(name);
  return it == byName.end() ? nullptr : it->second;
}

std::string InputDescription(const TParameter& param) {
  // The display name falls back to the internal name. Only the range message is added, never the
  // too-low message.
  std::string text = param.ShowName().empty() ? param.Name() : param.ShowName();
  if (!param.Explain().empty()) text += "：" + param.Explain();
  if (const TInputRule* rule = FindInputRule(param.Name()); rule && rule->Message) {
    // The refusal message states the range; a tooltip states it without the
    // exclamation of a refusal.
    std::string accepts = rule->Message;
    // Each ending is tested in turn, so a full-width and then an ASCII exclamation mark can both
    // be removed.
    for (const std::string_view bang : {"！", "!"})
      if (accepts.size() >= bang.size() && accepts.compare(accepts.size() - bang.size(), bang.size(), bang) == 0)
        accepts.erase(accepts.size() - bang.size());
    text += "\n" + accepts;
  }
  return text;
}

std::string CheckInput(const TParamManager& pm, const TParameter& param, int year, Extended value) {
  // Converting to double first means a value beyond the range of double becomes infinite and is
  // refused here.
  const double v = static_cast<double>(value);  // what the file would store
  const std::string& name = param.ShowName().empty() ? param.Name() : param.ShowName();
  if (!std::isfinite(v)) return "参数“" + name + "”的值超出了可以保存的数值范围！";
  const TInputRule* rule = FindInputRule(param.Name());
  if (!rule) {
    // A parameter without a rule is limited only by kMaxPlainValue.
    if (std::fabs(v) > kMaxPlainValue) return "参数“" + name + "”的值超出范围：绝对值不能大于1000000000000！";
    return {};
  }
  // NaN was refused above, so these comparisons only test bounds. For 建设期, 0 is low and gets
  // "建设期至少为1年！", while 11 gets the range message.
  const bool low = rule->MinOpen ? !(v > rule->Min) : !(v >= rule->Min);
  const bool high = rule->MaxOpen ? !(v < rule->Max) : !(v <= rule->Max);
  if (low && rule->MessageLow) return rule->MessageLow;
  if (low || high) return rule->Message;
  // Integrality is checked only once the value is in range: 2.5 for 建设期 names itself as not an
  // integer.
  if (rule->Kind == nkInteger && v != std::trunc(v))
    return std::string(rule->Name) + "应为整数，“" + NumberText(v) + "”不是整数！";
  // A set given as a whole meets the rules between parameters once all of
  // it is in (RecordInputsAsWhole); only the per-year nature of the
  // schedule is known before.
  if (rule->Relation && pm.InputsAsWhole() && rule->Relation == InstallRule && year < 0)
    return "装机进度是逐年的数值，请给出年份！";
  if (rule->Relation && !pm.InputsAsWhole()) return rule->Relation(pm, param, year, v);
  return {};
}

// Four decimals, halves rounded away from zero: 0.12346 becomes 0.1235.
Extended RoundShare(Extended v) {
  return static_cast<Extended>(std::round(static_cast<double>(v) * 10000.0) / 10000.0);
}

std::string BalanceInstall(const TParamManager& pm, const TParameter& month, int year, double value,
                           TBalancingChange& change) {
  // Reset first, so every early return leaves no change to apply.
  change = {};
  const int m = MonthOf(month);
  const int b = RoundYears(pm.GetParamValueByName("建设期"));
  // A parameter that is not a month, or a value without a year, needs no balancing.
  if (m == 0 || year < 0) return {};
  if (year >= b) return "装机进度只能输入建设期内各年的装机！";
  if (std::string refused = InstallWindowRefusal(pm, m, year, value); !refused.empty()) return refused;
  const double start = Stored(pm, "建设起始月");
  const double lastMonths = Stored(pm, "建设末年施工月数");
  const double old = static_cast<double>(month.GetParamValues(year));
  // An unchanged value is accepted with no change.
  if (value == old) return {};
  // The last construction month of the last year takes up the difference
  // between the new scheduled total and the installed capacity.
  double total = 0;
  // Sums all twelve months, over the construction years only.
  for (const char* name : kMonthInstallNames) {
    const TParameter& p = pm.Param(name);
    for (int k = 0; k < b; ++k) total += static_cast<double>(p.GetParamValues(k));
  }
  const double scheduled = total - old + value;
  const double capacity = Stored(pm, "装机容量");
  // The balance month is the last construction month: the last-year month count when b > 1, else
  // start + months − 1. With b 1, start 3 and 8 months, it is month 10.
  const int balanceMonth = RoundYears(b > 1 ? lastMonths : start + lastMonths - 1);
  if (balanceMonth < 1 || balanceMonth > 12)
    return "建设起始月与建设末年施工月数超出了12个月，装机进度无法平衡，请先改正！";
  const std::string where = "建设期第" + std::to_string(b) + "年" + std::to_string(balanceMonth) + "月";
  // The balance cell itself cannot be edited, because its value is always derived.
  if (m == balanceMonth && year == b - 1)
    return where + "是装机进度的平衡月份：它的装机等于装机容量减去其他月份的装机，不能直接修改！"
                   "请修改其他月份的装机或装机容量。";
  const TParameter& balance = pm.Param(kMonthInstallNames[balanceMonth - 1]);
  const double balanceOld = static_cast<double>(balance.GetParamValues(b - 1));
  // With capacity 100000 kW and a scheduled total of 105000 after the edit, a balance cell of
  // 20000 becomes 15000. A balance cell of 3000 would become −2000, which is refused.
  const double balanceNew = balanceOld - (scheduled - capacity);
  if (balanceNew < 0)
    return "装机进度合计不能大于装机容量" + NumberText(capacity) + " kW！平衡月份（" + where + "）只剩" +
           NumberText(balanceOld) + " kW可以抵减。";
  // The balance cell's ID, its year, its old value and its new value.
  change = {balance.ID(), b - 1, balanceOld, balanceNew};
  return {};
}

// Checks every stored year, not just the construction years, so a non-zero value beyond the period
// is refused.
std::string ScheduleRefusal(const TParamManager& pm) {
  const int b = RoundYears(pm.GetParamValueByName("建设期"));
  double total = 0;
  for (int m = 1; m <= 12; ++m) {
    const TParameter& p = pm.Param(kMonthInstallNames[m - 1]);
    for (int y = 0; y < p.ValueCount(); ++y) {
      const double v = static_cast<double>(p.GetParamValues(y));
      if (std::string refused = InstallWindowRefusal(pm, m, y, v); !refused.empty())
        return p.Name() + "第" + std::to_string(y) + "年：" + refused;
      if (y < b) total += v;
    }
  }
  const double capacity = Stored(pm, "装机容量");
  // The tolerance is relative: a capacity of 50000 kW allows 0.05 kW of difference.
  if (std::fabs(total - capacity) > 1e-6 * std::max(1.0, std::fabs(capacity)))
    return "装机进度合计" + NumberText(total) + " kW应等于装机容量" + NumberText(capacity) + " kW！";
  return {};
}

std::string BalanceShare(const TParamManager& pm, const TParameter& share, double value, TBalancingChange& change) {
  change = {};
  const int count = RoundYears(pm.GetParamValueByName("合资企业个数"));
  int partner = 0;
  for (int e = 1; e <= 5; ++e)
    if (share.Name() == "合资企业" + std::to_string(e) + "股份") partner = e;
  if (partner == 0) return {};
  if (partner > count) return "只有前" + std::to_string(count) + "个合资企业有股份比例！";
  if (partner == count) return "最后一个合资企业的股份比例由其他企业的股份比例自动平衡，不能直接修改！";
  const std::string lastName = "合资企业" + std::to_string(count) + "股份";
  const TParameter& last = pm.Param(lastName);
  // The change of this share; the last share takes up the opposite change,
  // so the total stays as it was.
  const Extended d = RoundShare(RoundShare(value) - share.Value());
  const Extended balance = last.Value();
  if (d > 0 && balance < d) return "各合资企业股份比例之和不能大于1！";
  // Year −1 marks a scalar value rather than a per-year cell.
  change = {last.ID(), -1, balance, RoundShare(balance - d)};
  return {};
}

// Applies only to repayment method 3. The plan's cells for operating years 1 to 预定还款期 are summed:
// with b 2 and 3 years, indices 2, 3 and 4. The sum must equal the 长期借款 drawn over the
// construction years, within kRepaymentPlanSlack.
std::string RepaymentPlanRefusal(const TParamManager& pm) {
  const TParameter* method = pm.GetParamByName("借款还本付息方式");
  const TParameter* plan = pm.GetParamByName("长期借款还本计划");
  if (!method || !plan || std::nearbyint(static_cast<double>(method->Value())) != 3) return {};
  const int b = RoundYears(pm.GetParamValueByName("建设期"));
  const int years = std::max(RoundYears(pm.GetParamValueByName("预定还款期")), 0);
  double loan = 0, planned = 0;
  if (const TParameter* drawn = pm.GetParamByName("长期借款"))
    for (int i = 0; i < b; ++i) loan += static_cast<double>(drawn->GetParamValues(i));
  for (int i = b; i < b + years; ++i) planned += static_cast<double>(plan->GetParamValues(i));
  if (std::fabs(planned - loan) <= kRepaymentPlanSlack) return {};
  return "按还本计划还款时，预定还款期内（运营期第1年至第" + std::to_string(years) + "年）的计划还本额合计" +
         FormatFixed(planned, 2) + "万元，应等于还款期初的长期借款（含建设期利息）" + FormatFixed(loan, 2) +
         "万元，相差" + FormatFixed(planned - loan, 2) + "万元！";
}

// ------------------------------------------------------- recording inputs

TParamUpdateClass InputCommandClass(std::string_view name) {
  // These names get their own update classes; every other name uses the plain TParamUpdate.
  if (name == "建设期") return UpdateClass<TParamBuildYearUpdate>;
  if (name == "运营期") return UpdateClass<TParamOperationPeriodUpdate>;
  if (name == "装机容量") return UpdateClass<TParamCapacity>;
  if (name == "合资企业个数") return UpdateClass<TParamJVEnterpriseShares>;
  for (int e = 1; e <= 5; ++e)
    if (name == "合资企业" + std::to_string(e) + "股份") return UpdateClass<TParamJVShare>;
  return UpdateClass<TParamUpdate>;
}

TParamValueUpdateClass InputValueCommandClass(const TParameter& param) {
  // Cells of the 装机进度 group use the installation command class; all other per-year cells use the
  // plain value update.
  if (param.GroupName() == "装机进度") return ValueUpdateClass<TParamValueInstall>;
  return ValueUpdateClass<TParamValueUpdate>;
}

// A year must exist in the parameter. A schedule parameter refuses a scalar write. Refusals from
// the commands are rethrown with the name, year and value; other exceptions pass through
// unchanged.
void RecordInput(TParamManager& pm, TParameter& param, int year, Extended value) {
  if (year >= 0 && !param.GetValues(year))
    throw EInputRefused("参数“" + param.Name() + "”没有第" + std::to_string(year) + "年的值！");
  if (year < 0 && param.HaveValueList() && InputValueCommandClass(param) == ValueUpdateClass<TParamValueInstall>)
    throw EInputRefused("参数“" + param.Name() + "”是逐年的数值，请用 --year 给出年份！");
  try {
    if (year >= 0)
      pm.SaveParamValue(InputValueCommandClass(param), param.ID(), year, value, param.GetParamValues(year));
    else
      pm.SaveParam(InputCommandClass(param.Name()), param.ID(), value);
  } catch (const EInputRefused& e) {
    const std::string where = year >= 0 ? "第" + std::to_string(year) + "年" : std::string();
    throw EInputRefused("参数“" + param.Name() + "”" + where + "的值“" + FloatToStr(value) + "”未被接受：" + e.what());
  }
}

namespace {

// The parameters whose edits rewrite other values go in first, in this
// order, so that what the set gives for those others is what stays.
const char* const kRewritingInputs[] = {"建设期", "运营期", "建设起始月", "建设末年施工月数", "合资企业个数", "装机容量"};

// Unlisted names rank at the list's size, so they sort after the listed ones, and stable_sort
// keeps them in the order given.
size_t RewritingRank(const std::string& name) {
  const auto* it = std::find(std::begin(kRewritingInputs), std::end(kRewritingInputs), name);
  return static_cast<size_t>(it - std::begin(kRewritingInputs));
}

// What the schedule depends on besides its cells.
bool TouchesSchedule(const TParamManager& pm, const std::string& name) {
  if (name == "装机容量" || name == "建设期" || name == "建设起始月" || name == "建设末年施工月数") return true;
  const TParameter* p = pm.GetParamByName(name);
  return p && p->GroupName() == "装机进度";
}

// Matches the partner count and any name of the form 合资企业…股份.
bool TouchesShares(const std::string& name) {
  return name == "合资企业个数" || (name.starts_with("合资企业") && name.ends_with("股份"));
}

/// Shares kept with four decimals may miss 1 by this much when given
/// together (five partners, each rounded by at most 0.00005).
constexpr double kShareRoundingSlack = 0.00025 + 1e-9;

/// The partner shares after a set: the first `count` add up to 1 within
/// what four decimals leave, and the last share takes up that rest.
void SettleShares(TParamManager& pm) {
  // Nothing is settled without the count parameter or with a count outside 1–5. With three shares
  // of 0.3333, the total 0.9999 is within the slack, and the last share is rewritten to 0.3334.
  const TParameter* countParam = pm.GetParamByName("合资企业个数");
  if (!countParam) return;
  const int count = RoundYears(countParam->Value());
  if (count < 1 || count > 5) return;
  double others = 0;
  for (int e = 1; e < count; ++e) others += Stored(pm, ("合资企业" + std::to_string(e) + "股份").c_str());
  const std::string lastName = "合资企业" + std::to_string(count) + "股份";
  TParameter& last = pm.Param(lastName);
  const double total = others + static_cast<double>(last.Value());
  if (std::fabs(total - 1) > kShareRoundingSlack)
    throw EInputRefused("参数“股份比例”未被接受：前" + std::to_string(count) + "个合资企业的股份比例之和为" +
                        NumberText(total) + "，应等于1！");
  const Extended rest = RoundShare(static_cast<Extended>(1 - others));
  // Recorded as a scalar while whole-set mode is still on, so ShareRule is not run again.
  if (rest != last.Value()) RecordInput(pm, last, -1, rest);
}

/// The rules between parameters, on the project as the set left it.
void JudgeAsWhole(TParamManager& pm, const TInputSet& inputs) {
  // Relations are run on the values now stored, not on the values given. Per-year inputs still
  // count toward the schedule check but skip the relation loop. The schedule and share relations
  // are replaced by ScheduleRefusal and SettleShares.
  bool schedule = false, shares = false;
  for (const auto& [name, value] : inputs) {
    schedule = schedule || TouchesSchedule(pm, name);
    shares = shares || TouchesShares(name);
    if (!std::holds_alternative<double>(value)) continue;
    const TInputRule* rule = FindInputRule(name);
    if (!rule || !rule->Relation || rule->Relation == InstallRule || rule->Relation == ShareRule) continue;
    const TParameter& param = pm.Param(name);
    if (std::string refused = rule->Relation(pm, param, -1, static_cast<double>(param.Value())); !refused.empty())
      throw EInputRefused("参数“" + name + "”的值“" + FloatToStr(param.Value()) + "”未被接受：" + refused);
  }
  if (schedule)
    if (const std::string refused = ScheduleRefusal(pm); !refused.empty())
      throw EInputRefused("参数“装机进度”未被接受：" + refused);
  if (shares) SettleShares(pm);
}

/// Sets the manager's whole-set mode for a scope.
class TAsWhole {
public:
  // The destructor turns the mode off even when an exception leaves the scope. It always sets
  // false and does not restore an earlier setting.
  explicit TAsWhole(TParamManager& pm) : FPM(pm) { FPM.SetInputsAsWhole(true); }
  ~TAsWhole() { FPM.SetInputsAsWhole(false); }
  TAsWhole(const TAsWhole&) = delete;
  TAsWhole& operator=(const TAsWhole&) = delete;

private:
  TParamManager& FPM;
};

}  // namespace

void RecordInputsAsWhole(TParamManager& pm, const TInputSet& inputs) {
  // Pointers into `inputs`, which outlives them.
  std::vector<const std::pair<std::string, TInputSetValue>*> scalars, lists;
  for (const auto& input : inputs) {
    pm.Param(input.first);  // an unknown name throws before anything is written
    (std::holds_alternative<double>(input.second) ? scalars : lists).push_back(&input);
  }
  // Scalars that rewrite other values go first, in kRewritingInputs order, so later inputs
  // overwrite what those edits produce.
  std::stable_sort(scalars.begin(), scalars.end(),
                   [](auto* a, auto* b) { return RewritingRank(a->first) < RewritingRank(b->first); });
  TTransaction tr(*pm.Connection());
  try {
    {
      // The scope closes before Commit, so whole-set mode is already off when the transaction
      // commits.
      TAsWhole whole(pm);
      for (const auto* input : scalars)
        RecordInput(pm, pm.Param(input->first), -1, std::get<double>(input->second));
      for (const auto* input : lists) {
        const auto& years = std::get<std::vector<double>>(input->second);
        for (size_t y = 0; y < years.size(); ++y)
          RecordInput(pm, pm.Param(input->first), static_cast<int>(y), years[y]);
      }
      // Runs inside whole-set mode, so the write in SettleShares skips the per-value relations.
      JudgeAsWhole(pm, inputs);
    }
    tr.Commit();
  } catch (...) {
    // Only when `tr` is not Joined is the transaction rolled back here and the manager's values
    // reloaded, so memory matches the database again; otherwise the exception is left to the
    // enclosing code.
    if (!tr.Joined()) {
      tr.Rollback();
      pm.ReloadValues();
    }
    throw;
  }
}

}  // namespace ravo
