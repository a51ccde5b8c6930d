// The report catalogue, the report table and the entry that builds a report.
#include "uReport.h"

#include <algorithm>
#include <array>

#include "engine/uNotDefined.h"
#include "store/uProject.h"
#include "store/uProjectInfo.h"
#include "store/uSysConfig.h"
#include "uReportBuilder.h"

namespace ravo {

namespace {

// One catalogue slot: the title GetReportTitle returns and the layout ReportLayout returns. The
// array below is indexed by ID - 1, so its order must follow the IDs 1..18 with no gaps.
struct TCatalogueEntry {
  const char* Title;
  TReportLayout Layout;
};

// Index = report ID - 1.
const std::array<TCatalogueEntry, kLastReportID> kCatalogue = {{
    {"项目总投资使用计划与资金筹措表", rlInvestment},  // 1
    {"总成本费用估算表", rlYear},                      // 2
    {"利润与利润分配表", rlYear},                      // 3
    {"借款还本付息计划表", rlYear},                    // 4
    {"财务计划现金流量表", rlYear},                    // 5
    {"项目投资现金流量表", rlYear},                    // 6
    {"项目资本金现金流量表", rlYear},                  // 7
    {"资金来源与运用表", rlNone},                      // 8
    {"资产负债表", rlBalance},                         // 9
    {"财务指标汇总表", rlIndicator},                   // 10
    {"EVA测算表", rlYear},                             // 11
    {"多因素敏感性分析表", rlNone},                    // 12
    {"单因素敏感性分析表", rlNone},                    // 13
    {"敏感度系数和临界点分析表", rlNone},              // 14
    {"投资各方现金流量表", rlYear},                    // 15
    {"目标企业账面价值表", rlValue},                   // 16
    {"收购发生前目标企业绩效指标表", rlPerformance},   // 17
    {"目标企业净现金流量预测表", rlForecast},          // 18
}};

// Guards every kCatalogue lookup. An ID of 0, a negative ID or one above 18 would index outside
// the array.
bool Known(int id) { return id >= kFirstReportID && id <= kLastReportID; }

}  // namespace

// ------------------------------------------------------------------ catalogue

std::string GetReportTitle(int id) { return Known(id) ? kCatalogue[static_cast<size_t>(id - 1)].Title : ""; }

void GetReportTitle(int id, std::string& title) {
  if (Known(id)) title = kCatalogue[static_cast<size_t>(id - 1)].Title;
}

std::string GetReportHeading(int id) { return GetReportTitle(id); }

// The lists are function statics, built once and returned by reference, so a caller may keep the
// reference. Report 8 is in none of them, 15 is only in the joint list, and 16-18 are only in the
// purchase list, which also leaves out 1, 5 and 9.
const std::vector<int>& ReportsOfSort(TProjectSort sort) {
  static const std::vector<int> sole = {1, 4, 2, 6, 7, 3, 5, 9, 10, 11, 12, 13, 14};
  static const std::vector<int> joint = {1, 4, 2, 6, 7, 3, 5, 15, 9, 10, 11, 12, 13, 14};
  static const std::vector<int> purchase = {16, 17, 18, 2, 3, 4, 6, 7, 10, 11, 12, 13, 14};
  switch (sort) {
    case psJoint: return joint;
    case psPurchase: return purchase;
    // psSole, and any value outside the enum, falls through to the sole list.
    case psSole: break;
  }
  return sole;
}

// A linear search of the kind's list. An ID that is not listed is simply not found.
bool ReportBelongsTo(int id, TProjectSort sort) {
  const auto& ids = ReportsOfSort(sort);
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Tested by number, not by layout: 8 is also rlNone in the catalogue but is not a sensitivity
// report.
bool IsSensitivityReport(int id) { return id >= 12 && id <= 14; }

TReportLayout ReportLayout(int id) { return Known(id) ? kCatalogue[static_cast<size_t>(id - 1)].Layout : rlNone; }

// Copies only the three settings the builder reads; every other option keeps its default.
TReportOptions TReportOptions::FromConfig(const TSysConfig& config) {
  TReportOptions o;
  o.DigitsFactor = config.DigitsFactor();
  o.DigitsSumPrice = config.DigitsSumPrice();
  o.YearStyle = config.YearStyle();
  return o;
}

// ---------------------------------------------------------------------- table

std::string FormatReportNumber(Extended value) { return FormatFixed(value, kReportNumberDecimals); }

// Example: k = 3 with startYear = 10 gives "12年" in the calendar style, and "第3年" when yearStyle
// is ysNthYear.
std::string YearCaption(int k, int startYear, int yearStyle) {
  if (yearStyle != TSysConfig::ysNthYear) return std::to_string(startYear + k - 1) + "年";
  return "第" + std::to_string(k) + "年";
}

// A k of 0, a negative k or one past the stored years gives std::nullopt instead of indexing out
// of range, so a year SetYear never reached reads as an empty cell.
TReportValue TReportRow::Year(int k) const {
  if (k < 1 || static_cast<size_t>(k) > Years.size()) return std::nullopt;
  return Years[static_cast<size_t>(k - 1)];
}

// Grows Years on demand, so a row filled from year 5 on keeps std::nullopt in years 1..4. A k
// below 1 is ignored.
void TReportRow::SetYear(int k, TReportValue v) {
  if (k < 1) return;
  if (static_cast<size_t>(k) > Years.size()) Years.resize(static_cast<size_t>(k));
  Years[static_cast<size_t>(k - 1)] = v;
}

bool TReportRow::YearNotDefined(int k) const {
  return k >= 1 && static_cast<size_t>(k) <= YearsNotDefined.size() && YearsNotDefined[static_cast<size_t>(k - 1)];
}

// Clears the number first, so Number() returns empty and CellText falls through to the not-defined
// check. YearsNotDefined grows independently of Years.
void TReportRow::SetYearNotDefined(int k) {
  if (k < 1) return;
  SetYear(k, std::nullopt);
  if (static_cast<size_t>(k) > YearsNotDefined.size()) YearsNotDefined.resize(static_cast<size_t>(k));
  YearsNotDefined[static_cast<size_t>(k - 1)] = true;
}

// Returns the first match, so a duplicated field always resolves to its leftmost column.
int TReportTable::FindColumn(const std::string& field) const {
  for (size_t i = 0; i < Columns.size(); ++i)
    if (Columns[i].Field == field) return static_cast<int>(i);
  return -1;
}

// Row numbers repeat (every "计算指标" row, and the empty number of sub-rows), so passing the name
// picks one of them. An empty name matches the first row with that number.
const TReportRow* TReportTable::FindRow(const std::string& no, const std::string& name) const {
  for (const auto& r : Rows)
    if (r.No == no && (name.empty() || r.Name == name)) return &r;
  return nullptr;
}

// Text columns (ckNo, ckName, ckUnits) reach the default and give std::nullopt.
TReportValue TReportTable::Number(const TReportRow& row, const TReportColumn& column) const {
  switch (column.Kind) {
    case ckSum: return row.SumValue;
    case ckValue: return row.Value;
    case ckYear: return row.Year(column.Year);
    default: return std::nullopt;
  }
}

std::string TReportTable::CellText(const TReportRow& row, const TReportColumn& column) const {
  switch (column.Kind) {
    case ckNo: return row.No;
    case ckName: return row.Name;
    case ckUnits: return row.Units;
    default: break;
  }
  // A present number always wins over the not-defined marks. Only an empty cell is checked: a
  // ckYear column uses the per-year flag, and ckSum and ckValue use the row's flag.
  const TReportValue v = Number(row, column);
  if (v) return FormatReportNumber(*v);
  const bool notDefined = column.Kind == ckYear ? row.YearNotDefined(column.Year) : row.NotDefined;
  return notDefined ? std::string(kNotDefinedText) : std::string();
}

std::string TReportTable::DisplayText(size_t row, size_t column) const {
  // Indices outside the table give empty text rather than throwing.
  if (row >= Rows.size() || column >= Columns.size()) return {};
  const std::string text = CellText(Rows[row], Columns[column]);
  // The grid hides consecutive duplicates of its first column.
  if (column == 0 && row > 0 && !text.empty() && CellText(Rows[row - 1], Columns[0]) == text) return {};
  return text;
}

// A single banded column makes the header two lines. The year layouts band every year column; the
// indicator and value layouts band none.
bool TReportTable::HasBands() const {
  return std::any_of(Columns.begin(), Columns.end(), [](const TReportColumn& c) { return !c.Band.empty(); });
}

// ---------------------------------------------------------------------- build

TReportTable BuildReport(const TProject& project, int id, const TReportOptions& options) {
  TReportTable table;
  table.ID = id;
  // For an unknown ID only ID and Error are set; Title, Heading and Layout keep their defaults.
  if (!Known(id)) {
    table.Error = "报表编号" + std::to_string(id) + "不存在！";
    return table;
  }
  table.Title = GetReportTitle(id);
  table.Heading = GetReportHeading(id);
  table.Layout = ReportLayout(id);
  if (!ReportBelongsTo(id, project.ProjectSort())) {
    // The kind name is picked by the enum's integer value, so this array must stay in the same
    // order as TProjectSort.
    static const char* const kinds[] = {"独资", "合资", "收购"};
    table.Error = std::string(kinds[static_cast<int>(project.ProjectSort())]) + "项目没有报表【" + table.Title + "】！";
    return table;
  }
  // rlNone is tested before the loaded-project check, so IDs without a table return without error
  // even when no parameters are loaded.
  if (table.Layout == rlNone) return table;
  // TReportBuilder dereferences the parameter manager in its constructor, so this check must come
  // before the builder is made.
  if (!project.ParamManager()) {
    table.Error = "项目尚未载入，无法生成报表【" + table.Title + "】！";
    return table;
  }
  // The builder writes straight into table, so rows added before an EParamNotFound stay. Only that
  // exception is caught; any other propagates to the caller.
  try {
    reports::TReportBuilder builder(project, options, table);
    builder.Build(id);
  } catch (const EParamNotFound& e) {
    table.MissingParam = e.Name();
    table.Error = "生成报表【" + table.Title + "】时出错：项目文件中缺少参数“" + e.Name() + "”！";
  }
  // Runs on the error path too, so a note set by a filler before it failed can still be shown.
  table.ShowNote = project.ProjectSort() != psPurchase && !table.Note.empty();
  return table;
}

}  // namespace ravo
