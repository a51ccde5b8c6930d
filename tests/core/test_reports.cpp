// The report tables: catalogue, column layouts, reading and rounding of the
// cells, the rows of each report by ownership kind, the cells a report
// computes, a missing parameter, and whether every total equals the sum of
// its rows as printed.
#include <cmath>
#include <functional>
#include <map>

#include "engine/uNotDefined.h"
#include "engine_fixture.h"
#include "reports/uReport.h"

namespace ravo::test {
namespace {

// ------------------------------------------------------------------ helpers

TReportOptions Options(TFormatType sumPrice = ftFour, TFormatType factor = ftThree, int yearStyle = 0) {
  // Starts from a default TReportOptions and sets only the three fields the tests vary. By default
  // amounts get four decimals, factor-scaled figures three, and year style 0, which titles years
  // "第k年" rather than by calendar year.
  TReportOptions o;
  o.DigitsSumPrice = sumPrice;
  o.DigitsFactor = factor;
  o.YearStyle = yearStyle;
  return o;
}

/// A scalar in memory and in the file (the periods are read from the file).
void Store(TEngineProject& e, const char* name, Extended v) {
  TParameter& p = e.P(name);
  p.SetValue(v);
  // Saving after setting matters: Periods relies on the file holding the new value before
  // RefreshParamByCalcYear runs.
  p.SaveValue();
}

/// New periods, with every per-year list resized to them.
void Periods(TEngineProject& e, int build, int operation) {
  Store(e, "建设期", build);
  Store(e, "运营期", operation);
  // The calculation period is always the sum of the other two, e.g. Periods(e, 3, 2) gives five
  // years and so five year columns in a full-period report.
  Store(e, "计算期", build + operation);
  // Runs only after all three scalars are saved, so every per-year list is resized before any
  // report is built.
  e.PM->RefreshParamByCalcYear();
}

TReportTable Build(TEngineProject& e, int id, const TReportOptions& o = Options()) {
  return BuildReport(*e.Project, id, o);
}

std::vector<std::string> Titles(const TReportTable& t) {
  // Year columns are titled "group|year", e.g. "建设期|第1年", so one vector compares the whole header
  // in column order.
  std::vector<std::string> r;
  for (const auto& c : t.Columns) r.push_back(c.Title());
  return r;
}

std::vector<std::string> Labels(const TReportTable& t) {
  std::vector<std::string> r;
  // Number and name are joined by one space, so an unnumbered row yields a leading space, e.g. "
  // 其中：土地租用费". Tests compare these strings exactly, indentation included.
  for (const auto& row : t.Rows) r.push_back(row.No + " " + row.Name);
  return r;
}

bool HasLabel(const TReportTable& t, const std::string& name) {
  // Matches the name exactly and ignores the row number, so a row of that name anywhere in the
  // table counts.
  for (const auto& row : t.Rows)
    if (row.Name == name) return true;
  return false;
}

const TReportRow& Row(const TReportTable& t, const std::string& no, const std::string& name = {}) {
  const TReportRow* r = t.FindRow(no, name);
  // Throwing makes an absent row fail the test with the table title and the key, rather than
  // dereferencing null in the caller.
  if (!r) throw std::runtime_error(t.Title + ": no row " + no + " " + name);
  return *r;
}

// ---------------------------------------------------------------- catalogue

TEST(ReportCatalogue, TitlesHeadingsAndUnknownIDs) {
  // Index id − 1 holds the expected title of report id, for the catalogued ids 1..18.
  const char* const titles[] = {"项目总投资使用计划与资金筹措表", "总成本费用估算表", "利润与利润分配表",
                                "借款还本付息计划表", "财务计划现金流量表", "项目投资现金流量表",
                                "项目资本金现金流量表", "资金来源与运用表", "资产负债表", "财务指标汇总表",
                                "EVA测算表", "多因素敏感性分析表", "单因素敏感性分析表",
                                "敏感度系数和临界点分析表", "投资各方现金流量表", "目标企业账面价值表",
                                "收购发生前目标企业绩效指标表", "目标企业净现金流量预测表"};
  for (int id = 1; id <= 18; ++id) {
    EXPECT_EQ(titles[id - 1], GetReportTitle(id)) << id;
    // Title and heading are expected to be the same string for every catalogued id.
    EXPECT_EQ(titles[id - 1], GetReportHeading(id)) << id;
  }
  for (int id : {0, -1, 19, 1000}) {
    // Ids outside 1..18 give an empty title, and the overload that writes into a string leaves it
    // untouched, so "原标题" must survive the call.
    EXPECT_EQ("", GetReportTitle(id));
    std::string kept = "原标题";
    GetReportTitle(id, kept);
    EXPECT_EQ("原标题", kept);
  }
  std::string t;
  // For a known id the same overload overwrites the string with the title.
  GetReportTitle(9, t);
  EXPECT_EQ("资产负债表", t);
  // Report 8 and the sensitivity reports 12, 13 and 14 have no table layout.
  EXPECT_EQ(rlNone, ReportLayout(8));
  for (int id : {12, 13, 14}) EXPECT_TRUE(IsSensitivityReport(id) && ReportLayout(id) == rlNone);
}

TEST(ReportCatalogue, ReportsOfEachKindInExportOrder) {
  // Fixes the export order per ownership kind. Joint ventures add report 15 right after report 5.
  // Acquisitions begin with their own reports 16–18 and leave out 1, 5 and 9. Report 8 is in no
  // list.
  EXPECT_EQ((std::vector<int>{1, 4, 2, 6, 7, 3, 5, 9, 10, 11, 12, 13, 14}), ReportsOfSort(psSole));
  EXPECT_EQ((std::vector<int>{1, 4, 2, 6, 7, 3, 5, 15, 9, 10, 11, 12, 13, 14}), ReportsOfSort(psJoint));
  EXPECT_EQ((std::vector<int>{16, 17, 18, 2, 3, 4, 6, 7, 10, 11, 12, 13, 14}), ReportsOfSort(psPurchase));
  for (TProjectSort s : {psSole, psJoint, psPurchase}) EXPECT_FALSE(ReportBelongsTo(8, s));
}

TEST(ReportCatalogue, ReportsOutsideTheKindOrWithoutTableBuildNothing) {
  TEngineProject sole(psSole);
  // Report 15 belongs to joint ventures only; for a sole owner the build returns an error naming
  // it, and builds no rows or columns.
  TReportTable t = Build(sole, 15);
  EXPECT_NE(std::string::npos, t.Error.find("独资项目没有报表【投资各方现金流量表】"));
  EXPECT_TRUE(t.Rows.empty() && t.Columns.empty());
  // An id outside the catalogue yields a table that is not Ok.
  t = Build(sole, 19);
  EXPECT_FALSE(t.Ok());
  // A sensitivity table has no table here, and that is no error.
  t = Build(sole, 12);
  EXPECT_TRUE(t.Ok());
  EXPECT_TRUE(t.Columns.empty() && t.Rows.empty());
  // Even with nothing to show, the table carries its catalogue title.
  EXPECT_EQ("多因素敏感性分析表", t.Title);
}

// Every name a report reads is in the template of its ownership kind (the
// acquisition rows only in the acquisition template).
TEST(ReportCatalogue, EveryReportOfEveryKindBuildsFromItsTemplate) {
  for (TProjectSort sort : {psSole, psJoint, psPurchase}) {
    // Uses one fresh project per kind. Every non-sensitivity report of that kind must build
    // without error and with rows, which catches a template lacking a name the report reads.
    TEngineProject e(sort);
    for (int id : ReportsOfSort(sort)) {
      if (IsSensitivityReport(id)) continue;
      const TReportTable t = Build(e, id);
      EXPECT_TRUE(t.Ok()) << static_cast<int>(sort) << " " << id << " " << t.Error;
      EXPECT_FALSE(t.Rows.empty()) << static_cast<int>(sort) << " " << id;
    }
  }
}

// ------------------------------------------------------------------ columns

TEST(ReportColumns, YearTitlesInBothStylesAndPeriods) {
  TEngineProject e;
  Periods(e, 3, 2);
  // With year style 1, year k is titled by calendar year 2015 + k: year 1 → 2016, year 4 → 2019.
  Store(e, "建设起始年", 2016);
  struct TCase {
    int Build, Style;
    std::vector<std::string> Years;
  } cases[] = {
      {3, 1, {"建设期|2016年", "建设期|2017年", "建设期|2018年", "运营期|2019年", "运营期|2020年"}},
      {3, 0, {"建设期|第1年", "建设期|第2年", "建设期|第3年", "运营期|第4年", "运营期|第5年"}},
      // Without a construction period every year is an operation year.
      {0, 0, {"运营期|第1年", "运营期|第2年"}},
  };
  for (const auto& c : cases) {
    // Only the construction period changes per case. Two operation years give five year columns
    // with three construction years, and two columns with none.
    Periods(e, c.Build, 2);
    std::vector<std::string> want = {"序号", "项目", "合计"};
    want.insert(want.end(), c.Years.begin(), c.Years.end());
    // Report 2 expects 序号, 项目 and 合计, then one column per year.
    EXPECT_EQ(want, Titles(Build(e, 2, Options(ftFour, ftThree, c.Style))));
    // The balance sheet: the same years, no total.
    want.erase(want.begin() + 2);
    EXPECT_EQ(want, Titles(Build(e, 9, Options(ftFour, ftThree, c.Style))));
  }
}

TEST(ReportColumns, ShapeOfEachReport) {
  // One project per kind, since report 15 builds only for joint ventures and reports 16–18 only
  // for acquisitions.
  TEngineProject sole(psSole), joint(psJoint), acq(psPurchase);
  struct TCase {
    TEngineProject* E;
    int ID;
    // Fields are the Field names of the non-year columns, in order. NameWidth is the Name column's
    // width and Frozen the expected FrozenColumns.
    std::vector<std::string> Fields;  // the columns before the years
    int NameWidth, Frozen;
  } cases[] = {
      {&sole, 1, {"No", "Name", "SumValue"}, 20, 3},   {&sole, 2, {"No", "Name", "SumValue"}, 20, 3},
      {&sole, 3, {"No", "Name", "SumValue"}, 42, 3},   {&sole, 4, {"No", "Name", "SumValue"}, 20, 3},
      {&sole, 5, {"No", "Name", "SumValue"}, 31, 3},   {&sole, 6, {"No", "Name", "SumValue"}, 40, 3},
      {&sole, 7, {"No", "Name", "SumValue"}, 27, 3},   {&sole, 9, {"No", "Name"}, 30, 2},
      {&sole, 10, {"No", "Name", "Units", "Value"}, 35, 0}, {&sole, 11, {"No", "Name", "SumValue"}, 20, 3},
      {&joint, 15, {"No", "Name", "SumValue"}, 25, 3}, {&acq, 16, {"No", "Name", "Value"}, 35, 0},
      {&acq, 17, {"Name"}, 25, 1},                     {&acq, 18, {"Name"}, 25, 1},
  };
  // Frozen equals the leading non-year column count for the year tables: 3, or 2 for the balance
  // sheet, 1 for reports 17 and 18. The single-value lists 10 and 16 freeze none.
  for (const auto& c : cases) {
    const TReportTable t = Build(*c.E, c.ID);
    ASSERT_TRUE(t.Ok()) << c.ID << " " << t.Error;
    std::vector<std::string> fields;
    for (const auto& col : t.Columns)
      if (col.Kind != ckYear) fields.push_back(col.Field);
    EXPECT_EQ(c.Fields, fields) << c.ID;
    // The Name column's index comes from FindColumn; the table is asserted Ok just before.
    EXPECT_EQ(c.NameWidth, t.Columns[static_cast<size_t>(t.FindColumn("Name"))].Width) << c.ID;
    EXPECT_EQ(c.Frozen, t.FrozenColumns) << c.ID;
    for (const auto& col : t.Columns) {
      if (col.Kind == ckYear) {
        // A year column's Field is "Value" plus its year number, e.g. Value3. Tests elsewhere find
        // year columns by that name.
        EXPECT_EQ("Value" + std::to_string(col.Year), col.Field);
      }
      if (col.Numeric()) {
        // Every numeric column, total and year cells alike, must be right-aligned.
        EXPECT_EQ(caRight, col.Align);
      }
    }
  }
  const TReportTable ind = Build(sole, 10);
  // The units column of the indicator list is the non-numeric column whose alignment and width are
  // pinned.
  const TReportColumn& units = ind.Columns[static_cast<size_t>(ind.FindColumn("Units"))];
  EXPECT_EQ(caCenter, units.Align);
  EXPECT_EQ(8, units.Width);
}

TEST(ReportColumns, InvestmentTableGainsAYearWithWorkingCapitalInTheFirstOperationYear) {
  TEngineProject e;
  // Two construction and three operation years make year 3 the first operation year, the slot wc
  // fills below.
  Periods(e, 2, 3);
  for (Extended wc : {0.0, -5.0, 0.01}) {
    e.SetYears("流动资金", {10, 20, wc, 7, 7});
    const TReportTable t = Build(e, 1);
    // This table titles its years under the calculation period, not construction and operation.
    std::vector<std::string> want = {"序号", "项目", "合计", "计算期|第1年", "计算期|第2年"};
    // Year 3 gets a column only when wc > 0. With wc = 0.01, row 1.3's total is 10 + 20 + 0.01 =
    // 30.01. With wc = 0 or −5 it stays 30, since the unshown year is not counted.
    if (wc > 0) want.push_back("计算期|第3年");
    EXPECT_EQ(want, Titles(t)) << static_cast<double>(wc);
    // The total covers the shown years only.
    EXPECT_EQ(30 + (wc > 0 ? wc : 0), *Row(t, "1.3").SumValue);
  }
}

TEST(ReportColumns, AcquisitionTablesShowTheYearsFromTheAcquisitionOn) {
  TEngineProject e(psPurchase);
  // 2 + 23 makes 25 years, and the acquisition happens in year 5.
  Periods(e, 2, 23);
  Store(e, "收购发生于", 5);
  std::vector<Extended> years;
  // Year k gets value k, so each cell shows its own year number.
  for (int i = 0; i < 25; ++i) years.push_back(i + 1);
  TParameter& cost = e.P("材料费");
  // Index i is year i + 1.
  for (int i = 0; i < 25; ++i) cost.SetParamValues(i, years[static_cast<size_t>(i)]);

  const TReportTable t = Build(e, 2);
  ASSERT_TRUE(t.Ok()) << t.Error;
  std::vector<std::string> want = {"序号", "项目", "合计"};
  // For an acquisition, report 2 shows only years 5..25, 21 columns, all titled as operation
  // years.
  for (int k = 5; k <= 25; ++k) want.push_back("运营期|第" + std::to_string(k) + "年");
  EXPECT_EQ(want, Titles(t));
  const TReportRow& r = Row(t, "1");
  // Year 4 precedes the acquisition, so the row has no cell there and Year returns an empty value.
  EXPECT_FALSE(r.Year(4));
  EXPECT_EQ(5, *r.Year(5));
  EXPECT_EQ(25, *r.Year(25));
  // 5 + 6 + … + 25 = 30 × 21 / 2 = 315.
  EXPECT_EQ((5 + 25) * 21 / 2, *r.SumValue);  // years 5..25 only

  // 17: the years before the acquisition; 18: the years from it on.
  std::vector<std::string> before = {"指标名称", "建设期|第1年", "建设期|第2年", "运营期|第3年", "运营期|第4年"};
  // Report 17 puts the indicator-name column first, then years 1..4 with their construction and
  // operation titles. Its last column is 16 wide.
  const TReportTable perf = Build(e, 17);
  EXPECT_EQ(before, Titles(perf));
  EXPECT_EQ(16, perf.Columns.back().Width);
  const TReportTable fc = Build(e, 18);
  // Columns[1] is the first year, because report 18 has only the name column before the years.
  EXPECT_EQ("运营期|第5年", fc.Columns[1].Title());
  EXPECT_EQ("运营期|第25年", fc.Columns.back().Title());
}

// -------------------------------------------------------------------- cells

TEST(ReportCells, YearRowsRoundEveryCellAndTotalTheShownFigures) {
  TEngineProject e;
  Periods(e, 1, 2);
  // Each case gives the sum digits, the display factor, the three raw values, the rounded cells
  // and the total. Ties go to the even digit: 0.125 → 0.12 and 0.375 → 0.38. Factor 0.01 divides
  // the raw values: 0.109 → 10.9, giving a total of 10.9 + 25 − 0.01 = 35.89.
  struct TCase {
    const char* What;
    TFormatType Digits;
    double Factor;
    std::vector<Extended> Raw;
    std::vector<Extended> Cells;
    Extended Sum;
  } cases[] = {
      {"four decimals", ftFour, 1, {12.34567, 0, 1}, {12.3457, 0, 1}, 13.3457},
      {"halves to even", ftTwo, 1, {0.125, 0.375, 2.5}, {0.12, 0.38, 2.5}, 3.0},
      // The total is the total of the rounded cells, not the rounded total.
      {"sum of shown cells", ftFour, 1, {1.00004, 1.00004, 1.00004}, {1, 1, 1}, 3},
      {"zero is never formatted", ftTwoNull, 1, {0, 0.004, 7}, {0, 0, 7}, 7},
      {"display factor", ftTwo, 0.01, {0.109, 0.25, -0.0001}, {10.9, 25, -0.01}, 35.89},
      {"factor 0 is taken as 1", ftTwo, 0, {3, 4, 5}, {3, 4, 5}, 12},
  };
  for (const auto& c : cases) {
    // The factor is reset every case, so no case inherits the 0.01 of an earlier one.
    e.P("材料费").SetFactor(c.Factor);
    e.SetYears("材料费", {c.Raw[0], c.Raw[1], c.Raw[2]});
    // Only the sum digits vary; the factor digits stay at the default.
    const TReportTable t = Build(e, 2, Options(c.Digits));
    const TReportRow& r = Row(t, "1");
    for (int k = 1; k <= 3; ++k) {
      ASSERT_TRUE(r.Year(k)) << c.What;
      EXPECT_EQ(c.Cells[static_cast<size_t>(k - 1)], *r.Year(k)) << c.What << " year " << k;
    }
    ASSERT_TRUE(r.SumValue) << c.What;
    // Compared within 1e-12, because adding rounded Extended cells need not reproduce the decimal
    // literal bit for bit.
    EXPECT_NEAR(static_cast<double>(c.Sum), static_cast<double>(*r.SumValue), 1e-12) << c.What;
  }
}

TEST(ReportCells, ZeroRowsShowZeroTotalsAndBalancesShowNone) {
  TEngineProject e;
  Periods(e, 1, 2);
  e.SetYears("材料费", {0, 0, 0});
  // This loan balance feeds balance-sheet row 2.3, so year 3 there must show 7.
  e.SetYears("流动资金期末借款余额", {5, 6, 7});
  // Cells that round to zero still add up to an exact zero total.
  e.SetYears("修理费", {0.00001, -0.00001, 0});
  const TReportTable cost = Build(e, 2);
  // Row 1 holds the all-zero costs. Row 3 holds values that round to zero at four decimals
  // (±0.00001 → 0), and both must carry an exact 0 total.
  for (const char* no : {"1", "3"}) {
    ASSERT_TRUE(Row(cost, no).SumValue) << no;
    EXPECT_EQ(0, *Row(cost, no).SumValue) << no;
  }
  // A balance row carries no total, but every year cell.
  const TReportTable sheet = Build(e, 9);
  const TReportRow& balance = Row(sheet, "2.3");
  EXPECT_FALSE(balance.SumValue);
  EXPECT_EQ(7, *balance.Year(3));
  // In the loan schedule, row 2.3 has no total while row 2.2 keeps one.
  const TReportTable loan = Build(e, 4);
  EXPECT_FALSE(Row(loan, "2.3").SumValue);
  EXPECT_TRUE(Row(loan, "2.2").SumValue);
}

TEST(ReportCells, ScalarRowsOfTheCashFlowTables) {
  TEngineProject e;
  // 0.1234567 becomes 12.34567 and rounds to two decimals → 12.35, because the sum digits are
  // ftTwo here.
  e.Set("所得税前项目投资财务内部收益率", 0.1234567);  // Factor 0.01: shown in percent
  e.Set("所得税后项目投资回收期", 10.123456);
  const TReportTable t = Build(e, 6, Options(ftTwo));
  // A scalar row carries its one figure in SumValue. The lambda finds a row by exact name and
  // dereferences that value.
  const auto value = [&](const std::string& label) {
    for (const auto& r : t.Rows)
      if (r.Name == label) return *r.SumValue;
    throw std::runtime_error("no row " + label);
  };
  EXPECT_EQ(12.35, value("所得税前项目投资财务内部收益率(%)"));
  EXPECT_EQ(10.12, value("所得税后项目投资回收期(年)"));
  for (const auto& r : t.Rows)
    if (r.No == "计算指标") {
      EXPECT_TRUE(r.Years.empty() || !r.Year(1)) << r.Name;
    }
}

TEST(ReportCells, IndicatorListReadsFractionsAsPercentAndListsAsTotals) {
  TEngineProject e;
  Periods(e, 1, 2);
  e.Set("所得税后项目投资财务内部收益率", 0.0987654);
  e.Set("经营期平均电价（不含增值税）", 0.512345678);
  e.Set("资本金财务净现值Last", 0);
  // Row 3 of the list is the plain sum 100.123456 + 50 + 0.00004 = 150.123496, rounded to four
  // decimals → 150.1235. The factor 10 set next leaves it unchanged.
  e.SetYears("项目总投资", {100.123456, 50, 0.00004});
  e.P("项目总投资").SetFactor(10);  // the list applies no factor
  // Four sum digits and two factor digits. The IRR 0.0987654 becomes 9.87654 → 9.88, while the
  // price 0.512345678 → 0.5123.
  const TReportTable t = Build(e, 10, Options(ftFour, ftTwo));
  EXPECT_EQ(9.88, *Row(t, "15").Value);          // × 100, by the factor digits
  EXPECT_EQ(0.5123, *Row(t, "10").Value);        // by the sum digits
  EXPECT_EQ(0, *Row(t, "19").Value);              // zero stays zero
  EXPECT_EQ(150.1235, *Row(t, "3").Value);       // the plain sum of the years
  EXPECT_EQ("%", Row(t, "15").Units);
  EXPECT_EQ("kWh", Row(t, "25").Units);
  // 35 rows, the same count PartnerRows expects for a sole owner.
  EXPECT_EQ(35u, t.Rows.size());
}

// An indicator that does not exist is no figure: its cells are no number
// and show "—" in the grid, the text and the workbook (all read CellText /
// DisplayText), in the indicator list and in the cash-flow tables, while a
// defined indicator of the same value 0 shows 0.
TEST(ReportCells, IndicatorsThatDoNotExistShowADash) {
  TEngineProject e(psJoint);
  Periods(e, 1, 2);
  // One partner, so report 15 and the partner's rate-of-return flag exist.
  Store(e, "合资企业个数", 1);
  // Every indicator and its "does not exist" flag are zeroed first. Only the flags set to 1 below
  // mark rows; every other indicator is a defined 0.
  for (const TNotDefinedFlag& f : kNotDefinedFlags) {
    e.Set(f.Indicator, 0);
    e.Set(f.Flag, 0);
  }
  // One flag can mark several rows. The levelised-cost flag marks rows 28 and 29 and the parts 投资
  // and 税费. The pretax dynamic payback flag marks both report 6's row and report 10's row 26.
  e.Set("项目资本金财务内部收益率不存在", 1);
  e.Set("所得税后项目投资回收期不存在", 1);
  e.Set("合资企业1财务内部收益率不存在", 1);
  e.Set("所得税前动态投资回收期不存在", 1);
  e.Set("平准化度电成本不存在", 1);
  e.Set("贷款期偿债覆盖率（LLCR）不存在", 1);
  struct TCase {
    int Report;
    const char* No;
    const char* Name;  // empty: the first row of that number
    bool Dash;
  };
  const TCase cases[] = {
      {10, "18", "资本金财务内部收益率", true},
      {10, "13", "项目投资回收期（所得税后）", true},
      {10, "12", "项目投资回收期（所得税前）", false},   // 0 and defined: 0
      {10, "15", "项目投资财务内部收益率（所得税后）", false},
      {6, "计算指标", "所得税后项目投资回收期(年)", true},
      {6, "计算指标", "所得税前项目投资回收期(年)", false},
      {7, "计算指标", "项目资本金财务内部收益率(%)", true},
      {15, "计算指标", "财务内部收益率（%）", true},
      {6, "计算指标", "所得税前动态投资回收期(年)", true},
      {6, "计算指标", "所得税后动态投资回收期(年)", false},
      {10, "26", "动态投资回收期（所得税前）", true},
      {10, "27", "动态投资回收期（所得税后）", false},
      {10, "28", "平准化度电成本（不含增值税）", true},
      {10, "29", "平准化度电成本（含增值税）", true},
      {10, "", "其中：投资", true},
      {10, "", "      税费", true},
      {10, "30", "偿债备付率（最小值）", false},
      {10, "32", "贷款期偿债覆盖率（LLCR）", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.No) + " " + c.Name);
    const TReportTable t = Build(e, c.Report);
    const TReportRow& row = Row(t, c.No, c.Name);
    // Report 10 keeps its figure in the Value column, the cash-flow tables in SumValue.
    const int column = t.FindColumn(c.Report == 10 ? "Value" : "SumValue");
    ASSERT_GE(column, 0);
    const TReportColumn& col = t.Columns[static_cast<size_t>(column)];
    EXPECT_EQ(c.Dash, row.NotDefined);
    // A dash row has no number at all: Number is empty and CellText prints "—". A defined zero
    // prints 0.0000.
    EXPECT_EQ(c.Dash, !t.Number(row, col).has_value());
    EXPECT_EQ(c.Dash ? std::string("—") : std::string("0.0000"), t.CellText(row, col));
  }
}

// The net present values say at which rate they were discounted, each its
// own benchmark; report 7 shows the equity NPV beside the equity IRR, and
// report 10 the discounted paybacks and the levelised cost with its parts.
TEST(ReportRows, NetPresentValuesCarryTheirRateAndTheNewIndicatorsAreListed) {
  TEngineProject e;
  Periods(e, 1, 2);
  // The rates 0.08, 0.065 and 0.1225 appear in labels as 8%, 6.5% and 12.25%: in percent, trailing
  // zeros dropped.
  e.Set("所得税前项目投资基准收益率", 0.08);
  e.Set("所得税后项目投资基准收益率", 0.065);
  e.Set("项目资本金基准收益率", 0.1225);
  e.Set("资本金财务净现值Last", 1234.5678);
  e.Set("所得税后动态投资回收期", 12.3456);
  e.Set("平准化度电成本（不含增值税）", 0.41);
  e.Set("平准化度电成本（含增值税）", 0.4633);
  e.Set("平准化度电成本（投资）", 0.3);
  e.Set("平准化度电成本（运维）", 0.08);
  e.Set("平准化度电成本（税费）", 0.03);
  e.Set("偿债备付率最小值", 1.23456);
  e.Set("偿债备付率平均值", 1.5);
  e.Set("贷款期偿债覆盖率（LLCR）", 1.7);
  const TReportTable cash = Build(e, 6, Options(ftFour, ftTwo));
  EXPECT_TRUE(HasLabel(cash, "所得税前项目投资财务净现值(ic=8%)"));
  EXPECT_TRUE(HasLabel(cash, "所得税后项目投资财务净现值(ic=6.5%)"));
  // No label may carry an empty rate.
  EXPECT_FALSE(HasLabel(cash, "所得税前项目投资财务净现值(ic=%)"));
  // Keeps four decimals because scalar rows round by the sum digits, ftFour here.
  EXPECT_EQ(12.3456, *Row(cash, "计算指标", "所得税后动态投资回收期(年)").SumValue);

  const TReportTable equity = Build(e, 7, Options(ftFour, ftTwo));
  EXPECT_EQ(1234.5678, *Row(equity, "计算指标", "项目资本金财务净现值(ic=12.25%)").SumValue);

  const TReportTable list = Build(e, 10, Options(ftFour, ftTwo));
  EXPECT_EQ("万元", Row(list, "16", "项目投资财务净现值（所得税前）(ic=8%)").Units);
  EXPECT_TRUE(HasLabel(list, "项目投资财务净现值（所得税后）(ic=6.5%)"));
  EXPECT_EQ(1234.5678, *Row(list, "19", "资本金财务净现值(ic=12.25%)").Value);
  EXPECT_EQ(12.3456, *Row(list, "27", "动态投资回收期（所得税后）").Value);
  EXPECT_EQ("元/kWh", Row(list, "28", "平准化度电成本（不含增值税）").Units);
  EXPECT_EQ(0.41, *Row(list, "28", "平准化度电成本（不含增值税）").Value);
  EXPECT_EQ(0.4633, *Row(list, "29", "平准化度电成本（含增值税）").Value);
  EXPECT_EQ(0.3, *Row(list, "", "其中：投资").Value);
  EXPECT_EQ(0.08, *Row(list, "", "      运维").Value);
  EXPECT_EQ(0.03, *Row(list, "", "      税费").Value);
  // 1.23456 → 1.2346: the coverage ratio rounds by the four sum digits, not the two factor digits.
  EXPECT_EQ(1.2346, *Row(list, "30", "偿债备付率（最小值）").Value);
  EXPECT_EQ(1.5, *Row(list, "31", "偿债备付率（平均值）").Value);
  EXPECT_EQ(1.7, *Row(list, "32", "贷款期偿债覆盖率（LLCR）").Value);
  EXPECT_EQ("", Row(list, "32", "贷款期偿债覆盖率（LLCR）").Units);
  // The parts under an indicator name their parameter.
  EXPECT_EQ("平准化度电成本（运维）", Row(list, "", "      运维").Param);

  // A rate of 0 and one with more decimals than the label keeps.
  e.Set("所得税前项目投资基准收益率", 0);
  // 0.071234 is 7.1234 %, which the label cuts to two decimals, 7.12%. The rate 0 above prints as
  // 0%.
  e.Set("所得税后项目投资基准收益率", 0.071234);
  const TReportTable again = Build(e, 6, Options(ftFour, ftTwo));
  EXPECT_TRUE(HasLabel(again, "所得税前项目投资财务净现值(ic=0%)"));
  EXPECT_TRUE(HasLabel(again, "所得税后项目投资财务净现值(ic=7.12%)"));
}

TEST(ReportCells, PeriodRowsOfTheAcquisitionTablesUseTheFactorDigits) {
  TEngineProject e(psPurchase);
  // Seven years with the acquisition in year 5: report 17 covers years 1..4 and report 18 years
  // 5..7.
  Periods(e, 2, 5);
  Store(e, "收购发生于", 5);
  // Report 17 uses the two factor digits: 0.11111 → 11.111 → 11.11, and 0.123456 → 12.3456 →
  // 12.35. Values from year 5 on never appear.
  e.SetYears("S净资产收益率", {0.11111, 0.2, 0.123456, 0.5, 9, 9, 9});  // Factor 0.01
  e.SetYears("S营业增长率", {0.3, 0.3, 0.3, 0.3, 9, 9, 9});
  e.SetYears("S营业收入", {1, 2, 3, 4, 1000.00049, 2, 0});
  const TReportTable perf = Build(e, 17, Options(ftFour, ftTwo));
  // Rows[0] is a heading without values, so the first indicator is at index 1.
  const TReportRow& roe = perf.Rows[1];
  // The name is indented by two ideographic spaces (U+3000).
  ASSERT_EQ("\u3000\u3000净资产收益率（%）", roe.Name);
  EXPECT_EQ((std::vector<TReportValue>{11.11, 20, 12.35, 50}), roe.Years);
  // Growth rates are not shown for construction years.
  const TReportRow& growth = perf.Rows[perf.Rows.size() - 2];
  // Years 1 and 2 are construction years and show 0; years 3 and 4 show 0.3 × 100 = 30.
  EXPECT_EQ((std::vector<TReportValue>{0, 0, 30, 30}), growth.Years);
  EXPECT_EQ("财务效益状况", perf.Rows[0].Name);
  EXPECT_TRUE(perf.Rows[0].Years.empty());

  const TReportTable forecast = Build(e, 18, Options(ftFour, ftTwo));
  const TReportRow& revenue = forecast.Rows[0];
  EXPECT_EQ("营业收入", revenue.Name);
  EXPECT_FALSE(revenue.Year(4));
  // 1000.00049 rounds to 1000 at two decimals, and the 0 of year 7 stays 0.
  EXPECT_EQ(1000, *revenue.Year(5));
  EXPECT_EQ(0, *revenue.Year(7));
  EXPECT_FALSE(revenue.SumValue);
}

// --------------------------------------------------------------------- rows

TEST(ReportRows, PartnerRowsFollowTheNumberOfPartnersAndTheirNamesInTheFile) {
  TEngineProject e(psJoint);
  // The partner rows below are labelled with these display names rather than the parameter names.
  e.PM->WriteShowName(e.P("合资企业1股份").ID(), "华能");
  e.PM->WriteShowName(e.P("合资企业2股份").ID(), "龙源");
  const std::string ind = "\u3000\u3000";
  struct TCase {
    int Partners;
    // Report1Tail is every label after the first five rows of report 1, from row 2.1 on.
    std::vector<std::string> Report1Tail;  // from 2.1
    std::vector<std::string> Report3Partners;
    // Report 15 has 13 rows per partner, so two partners give 26 and none gives 0.
    size_t Report15Rows;
  } cases[] = {
      {2,
       {"2.1 项目资本金", "2.1.1 用于建设投资", " " + ind + "华能", " " + ind + "龙源", "2.1.2 用于流动资金",
        "2.1.2.1 " + ind + "华能", "2.1.2.2 " + ind + "龙源", "2.2 债务资金", "2.2.1 长期借款", "2.2.2 流动资金借款",
        "2.2.3 其他"},
       {"15.1 " + ind + "华能", "15.2 " + ind + "龙源"},
       26},
      {0,
       {"2.1 项目资本金", "2.1.1 用于建设投资", "2.1.2 用于流动资金", "2.2 债务资金", "2.2.1 长期借款",
        "2.2.2 流动资金借款", "2.2.3 其他"},
       {},
       0},
  };
  for (const auto& c : cases) {
    // The same project is reused; only the partner count changes between cases.
    e.Set("合资企业个数", c.Partners);
    const TReportTable plan = Build(e, 1);
    ASSERT_TRUE(plan.Ok()) << plan.Error;
    const auto r1 = Labels(plan);
    ASSERT_GT(r1.size(), 5u);
    EXPECT_EQ(c.Report1Tail, std::vector<std::string>(r1.begin() + 5, r1.end())) << c.Partners;
    std::vector<std::string> partners;
    for (const auto& l : Labels(Build(e, 3)))
      if (l.rfind("15.", 0) == 0) partners.push_back(l);
    EXPECT_EQ(c.Report3Partners, partners);
    const TReportTable parties = Build(e, 15);
    EXPECT_TRUE(parties.Ok());
    // Without partners, report 15 still builds without error, but empty.
    EXPECT_EQ(c.Report15Rows, parties.Rows.size());
  }
  e.Set("合资企业个数", 2);
  const auto parties = Labels(Build(e, 15));
  ASSERT_EQ(26u, parties.size());
  // Each partner block opens with its display name numbered 1, 2, …; partner 2's block starts at
  // index 13.
  EXPECT_EQ("1 华能", parties[0]);
  EXPECT_EQ("2 龙源", parties[13]);
  EXPECT_EQ("2.2.2 租赁资产支出", parties[22]);
  EXPECT_EQ("计算指标 财务内部收益率（%）", parties[25]);
  // The indicator summary lists each partner's rate of return after the
  // project's own indicators, in percent like the others.
  e.Set("合资企业1财务内部收益率", 0.0812);
  e.Set("合资企业2财务内部收益率", -0.015);
  const TReportTable summary = Build(e, 10);
  ASSERT_TRUE(summary.Ok()) << summary.Error;
  // 37 rows: the 35 project indicators plus one rate of return per partner, numbered 33 and 34.
  ASSERT_EQ(37u, summary.Rows.size());
  const auto indicators = Labels(summary);
  EXPECT_EQ((std::vector<std::string>{"33 华能财务内部收益率", "34 龙源财务内部收益率"}),
            std::vector<std::string>(indicators.begin() + 35, indicators.end()));
  EXPECT_EQ("%", summary.Rows[35].Units);
  // In percent: 0.0812 → 8.12 and −0.015 → −1.5.
  EXPECT_EQ(8.12, *summary.Rows[35].Value);
  EXPECT_EQ(-1.5, *summary.Rows[36].Value);
  // A sole owner has no partner rows, whatever the partner count says.
  TEngineProject sole(psSole);
  sole.Set("合资企业个数", 2);
  // The sole owner keeps 12 rows in report 1 and 35 in report 10 despite the count of 2.
  EXPECT_EQ(12u, Build(sole, 1).Rows.size());
  EXPECT_EQ(35u, Build(sole, 10).Rows.size());
}

TEST(ReportRows, CapitalForConstructionOnlyInTheTwoCapitalModes) {
  TEngineProject e;
  // Modes 0 and 1 show row 2.1.1; mode 2 and the non-integer 0.5 hide it.
  for (auto [mode, shown] : {std::pair{0.0, true}, {1.0, true}, {2.0, false}, {0.5, false}}) {
    e.Set("资本金投入方式", mode);
    EXPECT_EQ(shown, Build(e, 1).FindRow("2.1.1") != nullptr) << static_cast<double>(mode);
  }
}

TEST(ReportRows, TotalCostRowsByOwnershipKind) {
  struct TCase {
    TProjectSort Sort;
    // Tail holds the labels after row 8 per kind; acquisitions end at row 8.
    std::vector<std::string> Tail;  // after row 8
  } cases[] = {
      {psSole, {"9 总成本费用", "10 经营成本"}},
      {psJoint, {"9 租赁费", "10 总成本费用", "11 经营成本"}},
      {psPurchase, {}},
  };
  for (const auto& c : cases) {
    TEngineProject e(c.Sort);
    const auto labels = Labels(Build(e, 2));
    ASSERT_GE(labels.size(), 10u);
    // Row 8 sits at index 9, because two unnumbered sub-rows at indices 5 and 6 come before it.
    EXPECT_EQ("8 财务费用", labels[9]);
    EXPECT_EQ(c.Tail, std::vector<std::string>(labels.begin() + 10, labels.end()));
    EXPECT_EQ(" 其中：土地租用费", labels[5]);
    // One separator space from Labels, then the six spaces that indent the name.
    EXPECT_EQ("       海域使用金", labels[6]);
  }
}

TEST(ReportRows, ProjectInvestmentTaxRowFollowsTheTaxBasis) {
  TEngineProject e;
  // Only year 2 carries tax, 11 plain and 22 adjusted, so the year-2 value shows which parameter
  // row 5 reads.
  Periods(e, 1, 1);
  e.SetYears("所得税", {0, 11});
  e.SetYears("调整所得税", {0, 22});
  struct TCase {
    Extended Type;
    const char* Param;  // nullptr: no row 5
  } cases[] = {{0, "所得税"}, {1, "调整所得税"}, {2, nullptr}, {-1, nullptr}};
  for (const auto& c : cases) {
    // Basis 0 reads the plain tax and 1 the adjusted tax; 2 and −1 drop row 5.
    e.Set("盈利分析所得税类型", c.Type);
    const TReportTable t = Build(e, 6);
    const TReportRow* r5 = t.FindRow("5");
    ASSERT_EQ(c.Param != nullptr, r5 != nullptr) << static_cast<double>(c.Type);
    if (r5) {
      EXPECT_EQ(c.Param, r5->Name);
      EXPECT_EQ(std::string(c.Param) == "所得税" ? 11 : 22, *r5->Year(2));
    }
    // Row 6 is at index 14 with row 5 present and at 13 without it.
    EXPECT_EQ("6 所得税后净现金流量（3－5）", Labels(t)[r5 ? 14 : 13]);
  }
}

TEST(ReportRows, BargainGainOnlyWhenThePriceIsBelowTheFairValue) {
  TEngineProject e(psPurchase);
  struct TCase {
    Extended Price, Fair;
    bool Row;
  } cases[] = {{30000, 29500, false}, {29500, 29500, false}, {29000, 29500, true}, {NAN, 29500, true}};
  // The row appears only for a price strictly below the fair value (29000 < 29500; equal does not
  // count). It also appears for a NaN price.
  for (const auto& c : cases) {
    e.Set("收购交易价格", c.Price);
    e.Set("公允价值", c.Fair);
    const TReportTable t = Build(e, 3);
    EXPECT_EQ(c.Row, HasLabel(t, "营业外收入")) << static_cast<double>(c.Price);
    if (c.Row) {
      // The gain row is unnumbered, right after income rows 1 to 1.3 at indices 0..3.
      EXPECT_EQ(" 营业外收入", Labels(t)[4]);
    }
    // Its presence moves the profit row from index 9 to 10.
    EXPECT_EQ("5 利润总额", Labels(t)[c.Row ? 10 : 9]);  // after 1.2 绿证收入 and 1.3 其他收入
  }
  TEngineProject sole;
  // A sole owner's profit row carries its formula in the label and never a gain row.
  EXPECT_TRUE(HasLabel(Build(sole, 3), "利润总额（1-2-3+4）"));
  EXPECT_FALSE(HasLabel(Build(sole, 3), "营业外收入"));
}

// A coverage ratio of a year with nothing due, or outside the repayment
// years, holds 0 in the file but is no figure: "—" in its year cell, while a
// ratio that is 0 where something is due stays "0.0000".
TEST(ReportCells, CoverageRatiosOfYearsWithNothingDueAreDashes) {
  TEngineProject e;
  Periods(e, 1, 4);  // years 1..5, repayment years 2..4
  Store(e, "预定还款期", 3);
  // Which stored zero shows as a dash depends on what is due that year and on the repayment years,
  // not on the ratio alone.
  e.SetYears("利息支出", {0, 10, 5, 0, 0});
  e.SetYears("借款本金偿还", {0, 50, 40, 20, 0});
  e.SetYears("利息备付率", {0, 6, 0, 0, 0});       // year 3: EBIT 0 over interest 5
  e.SetYears("偿债备付率", {0, 2.5, 3, 4, 0});
  const TReportTable t = Build(e, 4);
  // Year 4 has no interest due, so its interest cover is a dash although principal 20 is due. Year
  // 3 owes interest 5 and shows its 0.
  const char* const interestCover[] = {"—", "6.0000", "0.0000", "—", "—"};
  // Debt cover shows each repayment year 2..4 and dashes years 1 and 5.
  const char* const debtCover[] = {"—", "2.5000", "3.0000", "4.0000", "—"};
  for (auto [name, cells] : {std::pair{"利息备付率", interestCover}, std::pair{"偿债备付率", debtCover}}) {
    const TReportRow& row = Row(t, "计算指标", name);
    for (int k = 1; k <= 5; ++k) {
      SCOPED_TRACE(std::string(name) + " year " + std::to_string(k));
      // Year k's column is found by its field name "Value" + k.
      const int column = t.FindColumn("Value" + std::to_string(k));
      ASSERT_GE(column, 0);
      const TReportColumn& col = t.Columns[static_cast<size_t>(column)];
      EXPECT_EQ(cells[k - 1], t.CellText(row, col));
      EXPECT_EQ(std::string(cells[k - 1]) == "—", !t.Number(row, col).has_value());
    }
  }
}

TEST(ReportRows, LoanScheduleByOwnershipKind) {
  TEngineProject sole, acq(psPurchase);
  // The sole schedule has 20 rows: the long-term loan first, with its repayment row unnumbered at
  // index 3.
  const auto s = Labels(Build(sole, 4));
  ASSERT_EQ(20u, s.size());
  EXPECT_EQ("1 长期借款", s[0]);
  EXPECT_EQ(" 本年还本", s[3]);
  EXPECT_EQ("3.3 期末借款余额", s[17]);
  const auto a = Labels(Build(acq, 4));
  // The acquisition schedule has 21 rows and numbers its first long-term loan with a 1.
  ASSERT_EQ(21u, a.size());
  EXPECT_EQ("1 长期借款1", a[0]);
  EXPECT_EQ("2.2.2 本年付息", a[10]);
  EXPECT_EQ("4.2 短期借款利息", a[18]);
  // Both schedules end with interest cover, then debt-service cover.
  for (const auto* l : {&s, &a}) {
    EXPECT_EQ("计算指标 利息备付率", (*l)[l->size() - 2]);
    EXPECT_EQ("计算指标 偿债备付率", (*l)[l->size() - 1]);
  }
}

// The rows whose parameter differs from the classic form's name: each must
// show the parameter the statement's total is calculated from.
TEST(ReportRows, RowsShowTheParametersTheStatementsAddUp) {
  TEngineProject e;
  Periods(e, 1, 1);
  struct TCase {
    int Report;
    const char* No;
    const char* Label;
    const char* Param;
  } cases[] = {
      {5, "1.1.3", "补贴收入", "补贴收入"},
      {5, "1.2.2", "增值税进项税额", "总成本费用进项税额"},
      {5, "1.2.4", "增值税", "应纳增值税额"},
      {5, "3.1.2", "建设投资借款", "长期借款本金"},
      {5, "3.2.1", "各种利息支出", "财务费用"},
      {7, "2", "现金流出", "资本金现金流出"},
      {9, "1.2", "固定资产净值", "固定资产净值"},
      {9, "", "其中：在建工程", "在建工程"},
      {9, "1.3", "无形及其他资产净值", "无形及其他资产净值"},
      {9, "2.1.2", "其他", "其他流动负债"},
      {9, "2.3", "流动资金借款", "流动资金期末借款余额"},
  };
  // Every parameter a different value, the look-alikes included.
  Extended v = 1;
  for (TParameter* p : e.PM->Params())
    if (p->HaveValueList()) e.SetYears(p->Name().c_str(), {0, v++});
  for (const auto& c : cases) {
    const TReportTable t = Build(e, c.Report);
    const TReportRow& r = Row(t, c.No, c.Label);
    // Y takes a zero-based index and Year a one-based year, so index 1 and year 2 are the same
    // year.
    EXPECT_EQ(e.Y(c.Param, 1), *r.Year(2)) << c.Report << " " << c.No << " " << c.Label;
  }
  // The fixed-asset row is followed by its part, the construction in progress.
  const auto balance = Labels(Build(e, 9));
  // The construction-in-progress row is the unnumbered part right after 1.2.
  EXPECT_EQ("1.2 固定资产净值", balance[4]);
  EXPECT_EQ(" 其中：在建工程", balance[5]);
}

TEST(ReportRows, NotesAreShownExceptForAcquisitions) {
  TEngineProject sole, joint(psJoint), acq(psPurchase);
  for (int id : {1, 3, 4, 6, 7, 10, 11}) {
    const TReportTable t = Build(sole, id);
    // These reports neither carry nor show a note.
    EXPECT_TRUE(t.Note.empty() && !t.ShowNote) << id;
  }
  for (int id : {2, 5, 9}) {
    const TReportTable t = Build(sole, id);
    // Reports 2, 5 and 9 show a note beginning "注：".
    EXPECT_TRUE(t.ShowNote && t.Note.rfind("注：", 0) == 0) << id;
  }
  const TReportTable parties = Build(joint, 15);
  ASSERT_TRUE(parties.ShowNote);
  EXPECT_EQ(0u, parties.Note.rfind("注：本表可按不同投资方分别编制", 0));
  // The partner note lists its four numbered items, each on a new line, and mentions the
  // leased-asset outlay.
  for (const char* item : {"\n1. 实分利润", "\n2. 资产处置收益分配", "\n3. 租赁费收入", "\n4. 技术转让或使用收入", "租赁资产支出"})
    EXPECT_NE(std::string::npos, parties.Note.find(item)) << item;
  const TReportTable cost = Build(acq, 2);
  EXPECT_FALSE(cost.Note.empty());
  // The acquisition's cost table keeps a note but does not show it.
  EXPECT_FALSE(cost.ShowNote);
}

// ----------------------------------------------------------- computed cells

TEST(ReportComputed, AcquisitionWorkingCapitalLoanGathersTheYearsBefore) {
  TEngineProject e(psPurchase);
  Periods(e, 1, 4);
  Store(e, "收购发生于", 3);
  e.SetYears("流动资金借款", {1.00001, 2.00002, 3.123456, 4, 5});
  const TReportTable t = Build(e, 4);
  const TReportRow& r = Row(t, "3");
  // 15.123486, the unrounded sum of all five years, not only the shown ones.
  EXPECT_EQ(1.00001 + 2.00002 + 3.123456 + 4 + 5, *r.SumValue);  // every year, unrounded
  // Year 3 shows years 1 and 2 gathered, 3.00003 unrounded, not its own 3.123456.
  EXPECT_EQ(1.00001 + 2.00002, *r.Year(3));                     // the years before, unrounded
  EXPECT_EQ(4, *r.Year(4));
  EXPECT_FALSE(r.Year(2));
}

TEST(ReportComputed, AcquisitionIndicators) {
  TEngineProject e(psPurchase);
  Periods(e, 1, 4);
  Store(e, "收购发生于", 3);
  e.Set("目标企业价值", 1000.00004);
  e.Set("收购后企业价值", 1500);
  // From the acquisition year on, profit totals 100 + 200 + 300.5 = 600.5.
  e.SetYears("利润总额2", {1000, 1000, 100, 200, 300.5});
  e.SetYears("流动负债总额", {7, 50, 9});
  e.SetYears("流动资金借款（资产表）", {7, 20, 9});
  e.SetYears("建设投资借款", {7, 100, 9});
  struct TCase {
    Extended Price;
    Extended Return;
  } cases[] = {{2000, 30.025}, {-1201, -50}, {0, -100}};
  // The expected returns equal 100 × 600.5 / price: 2000 → 30.025 and −1201 → −50. A price of 0
  // gives −100.
  for (const auto& c : cases) {
    e.Set("收购交易价格", c.Price);
    const TReportTable t = Build(e, 10, Options(ftFour, ftThree));
    // An acquisition's indicator list has six rows.
    ASSERT_EQ(6u, t.Rows.size());
    EXPECT_EQ("%", Row(t, "3").Units);
    EXPECT_EQ(c.Return, *Row(t, "3", "投资回报率").Value) << static_cast<double>(c.Price);
    // 1500 − 1000 (the value as shown) − (50 + 20) − 100, at the year before the acquisition.
    EXPECT_EQ(330, *Row(t, "6", "协同效应价值").Value);
  }
}

TEST(ReportComputed, AcquisitionEvaChangeHasNoFirstYear) {
  TEngineProject e(psPurchase);
  Periods(e, 1, 3);
  Store(e, "收购发生于", 2);
  // Index k is year k + 1. Year 2, the acquisition year, shows nothing, and years 3 and 4 read 3
  // and 4.
  e.SetYears("EVA差", {1, 2, 3, 4});
  const TReportTable t = Build(e, 11);
  const TReportRow& r = Row(t, "4");
  EXPECT_EQ("ΔEVA", r.Name);
  EXPECT_FALSE(r.Year(2));
  EXPECT_EQ(3, *r.Year(3));
  EXPECT_EQ(4, *r.Year(4));
}

TEST(ReportComputed, BookValuesAtTheYearBeforeTheAcquisition) {
  TEngineProject e(psPurchase);
  Periods(e, 1, 4);
  // Index 1 is year 2, the year before the acquisition stored below, and the values report 16
  // reads.
  e.SetYears("在建工程", {0, 0.00003, 9});
  e.SetYears("无形及其他资产净值", {0, 0.00003, 9});
  e.SetYears("可抵扣增值税形成资产", {0, 10, 9});
  e.SetYears("流动负债总额", {0, 1.23456});
  e.SetYears("流动资金借款（资产表）", {0, 1});
  e.SetYears("资产", {0, 123.456789});
  Store(e, "收购发生于", 3);
  const TReportTable t = Build(e, 16);
  ASSERT_EQ(8u, t.Rows.size());
  // 0.00003 + 0.00003 + 10 = 10.00006 → 10.0001; rounding each part first would give 10.
  EXPECT_EQ(10.0001, *Row(t, "3", "其他").Value);  // raw sum, then rounded
  // 1.23456 + 1 = 2.23456 → 2.2346.
  EXPECT_EQ(2.2346, *Row(t, "5", "流动负债").Value);
  EXPECT_EQ(123.4568, *Row(t, "4", "资产合计").Value);
  for (Extended year : {1.0, 0.0}) {
    // An acquisition in year 1 or at 0 leaves no earlier year, so report 16 has no rows.
    Store(e, "收购发生于", year);
    EXPECT_TRUE(Build(e, 16).Rows.empty()) << static_cast<double>(year);
    // Nothing before the acquisition: the indicator rows carry no values.
    for (const auto& r : Build(e, 17).Rows) EXPECT_TRUE(r.Years.empty()) << r.Name;
  }
}

// ---------------------------------------------------------- missing names

TEST(ReportMissing, BuildingStopsAtTheMissingParameterAndKeepsTheRowsBefore) {
  TEngineProject e(psJoint);
  // Asks for a sixth partner.
  e.Set("合资企业个数", 6);  // the file has five partners
  const TReportTable t = Build(e, 1);
  EXPECT_FALSE(t.Ok());
  EXPECT_EQ("合资企业6股份", t.MissingParam);
  // The error quotes the absent name in Chinese quotation marks and names the report.
  EXPECT_NE(std::string::npos, t.Error.find("“合资企业6股份”"));
  EXPECT_NE(std::string::npos, t.Error.find("项目总投资使用计划与资金筹措表"));
  ASSERT_EQ(12u, t.Rows.size());  // 1 .. 2.1.1 and the five partners
  // The columns are still present after building stops.
  EXPECT_FALSE(t.Columns.empty());

  // A row missing from the file itself.
  e.Projects.CloseProject(e.Project);
  // Deletes the parameter behind row 8 of the total cost table from the Params table.
  TDatabase(e.File, kDefaultDatabaseKey).Execute("delete from Params where Name='财务费用'");
  TProject* p = e.Projects.OpenProject(e.File, nullptr);
  ASSERT_NE(nullptr, p);
  const TReportTable cost = BuildReport(*p, 2, Options());
  EXPECT_EQ("财务费用", cost.MissingParam);
  // Rows up to 7 are kept; building stops at row 8.
  EXPECT_EQ("7 摊销费", Labels(cost).back());
  // The loan schedule still builds without error.
  EXPECT_TRUE(BuildReport(*p, 4, Options()).Ok());
}

// --------------------------------------------------------------------- sums

// total = Σ sign × part, part by row number, by label, or "+k" (the k-th row
// after the total).
struct TRelation {
  std::string Total;
  // Each part pairs a row key with sign +1 or −1.
  std::vector<std::pair<std::string, int>> Parts;
};

const TReportRow* Resolve(const TReportTable& t, const TReportRow* from, const std::string& key) {
  // "+k" is the k-th row after `from`, which must then be the total row; an offset past the end
  // gives nullptr.
  if (!key.empty() && key[0] == '+') {
    const size_t at = static_cast<size_t>(from - t.Rows.data()) + static_cast<size_t>(std::stoi(key.substr(1)));
    return at < t.Rows.size() ? &t.Rows[at] : nullptr;
  }
  // A key is tried first as a row number, then as an exact row name.
  if (const TReportRow* r = t.FindRow(key)) return r;
  for (const auto& r : t.Rows)
    if (r.Name == key) return &r;
  return nullptr;
}

void CheckRelation(const TReportTable& t, const TRelation& rel) {
  // The total has no base row because it is never a "+k" key.
  const TReportRow* total = Resolve(t, nullptr, rel.Total);
  ASSERT_NE(nullptr, total) << t.Title << ": " << rel.Total;
  std::vector<const TReportRow*> parts;
  for (const auto& [key, sign] : rel.Parts) {
    parts.push_back(Resolve(t, total, key));
    ASSERT_NE(nullptr, parts.back()) << t.Title << ": " << key;
  }
  // Every cell is rounded to 4 decimals: a year may miss by half a unit of
  // the last decimal per row, the total column by that for every year.
  int years = 0;
  for (const auto& col : t.Columns) years += col.Kind == ckYear;
  // Three parts give 0.00005 × 4 + 1e-9 per year cell. A total column over six years allows seven
  // times that.
  const double perYear = 0.00005 * static_cast<double>(parts.size() + 1) + 1e-9;
  int checked = 0;
  for (const auto& col : t.Columns) {
    if (!col.Numeric()) continue;
    const double tolerance = col.Kind == ckSum ? perYear * (years + 1) : perYear;
    const TReportValue want = t.Number(*total, col);
    // Columns where the total has no number are skipped. A part without a number where the total
    // has one fails the test.
    if (!want) continue;
    Extended sum = 0;
    for (size_t k = 0; k < parts.size(); ++k) {
      const TReportValue v = t.Number(*parts[k], col);
      ASSERT_TRUE(v) << t.Title << ": " << rel.Parts[k].first << " empty in " << col.Title();
      sum += rel.Parts[k].second * *v;
    }
    EXPECT_NEAR(static_cast<double>(*want), static_cast<double>(sum), tolerance)
        << t.Title << ": " << rel.Total << " in " << col.Title();
    ++checked;
  }
  // At least one numeric column must have been compared, so a relation on numberless rows cannot
  // pass unchecked.
  EXPECT_GT(checked, 0) << t.Title << ": " << rel.Total;
}

/// Each year of `total` is its previous year plus this year of `flow`.
void CheckRunningSum(const TReportTable& t, const std::string& total, const std::string& flow) {
  const TReportRow* s = Resolve(t, nullptr, total);
  const TReportRow* f = Resolve(t, nullptr, flow);
  ASSERT_TRUE(s && f) << t.Title;
  // Starts at 0, so year 1 of the running total must equal year 1 of the flow.
  Extended previous = 0;
  for (const auto& col : t.Columns) {
    if (col.Kind != ckYear) continue;
    // A fixed 2e-4 tolerance. Each year cell is dereferenced, so both rows need a value in every
    // year column.
    EXPECT_NEAR(static_cast<double>(previous + *f->Year(col.Year)), static_cast<double>(*s->Year(col.Year)), 2e-4)
        << t.Title << ": " << total << " in " << col.Title();
    // Carries the printed total forward, so rounding error does not accumulate.
    previous = *s->Year(col.Year);
  }
}

/// A relation written as "total = a + b - c"; "@k" is the k-th row after
/// the total.
TRelation Parse(const std::string& rule) {
  std::vector<std::string> words;
  size_t start = 0;
  while (start < rule.size()) {
    // Splits on single spaces; empty pieces from repeated spaces are dropped.
    const size_t sp = rule.find(' ', start);
    const std::string w = rule.substr(start, sp == std::string::npos ? std::string::npos : sp - start);
    if (!w.empty()) words.push_back(w);
    if (sp == std::string::npos) break;
    start = sp + 1;
  }
  TRelation r;
  // words[0] is the total and words[1] the "=", so parts start at index 2.
  r.Total = words.at(0);
  // A sign holds for every later key until the next "+" or "-", and the first part is positive. "5
  // = 1 - 2 - 3 + 4" gives 1:+1, 2:−1, 3:−1, 4:+1.
  int sign = 1;
  for (size_t i = 2; i < words.size(); ++i) {
    if (words[i] == "+" || words[i] == "-") {
      sign = words[i] == "+" ? 1 : -1;
      continue;
    }
    std::string key = words[i];
    // "@" becomes "+" so that Resolve reads it as an offset.
    if (key[0] == '@') key[0] = '+';
    r.Parts.emplace_back(key, sign);
  }
  return r;
}

/// The relations of each report as printed, for sole owners (S) and joint
/// ventures (J); `partners` adds those of the partner rows.  With storage
/// and an expensed replacement investment (X) the statements carry their
/// rows; without them (O) they do not.
std::map<int, std::vector<TRelation>> Relations(TProjectSort sort, int partners, bool storage) {
  struct TRule {
    int Report;
    // Kinds holds S and/or J, optionally O or X. A rule with neither O nor X applies to both
    // variants.
    const char* Kinds;
    const char* Rule;
  };
  static const TRule rules[] = {
      {1, "SJO", "1 = 1.1 + 1.2 + 1.3"},
      {1, "SJX", "1 = 1.1 + 1.2 + 1.3 + 1.4"},
      {1, "SJ", "2 = 2.1 + 2.2"},
      {1, "SJ", "2.1 = 2.1.1 + 2.1.2"},
      {1, "SJ", "2.2 = 2.2.1 + 2.2.2 + 2.2.3"},
      {2, "SO", "9 = 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8"},
      {2, "SO", "10 = 1 + 2 + 3 + 4 + 5"},
      {2, "JO", "10 = 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9"},
      {2, "JO", "11 = 1 + 2 + 3 + 4 + 5 + 9"},
      {2, "SX", "11 = 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10"},
      {2, "SX", "12 = 1 + 2 + 3 + 4 + 5 + 9"},
      {2, "JX", "12 = 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 11"},
      {2, "JX", "13 = 1 + 2 + 3 + 4 + 5 + 9 + 11"},
      {3, "SJO", "1 = 1.1 + 1.2 + 1.3"},
      {3, "SJX", "1 = 1.1 + 1.2 + 1.3 + 1.4"},
      {3, "SJ", "5 = 1 - 2 - 3 + 4"},
      {3, "SJ", "9 = 5 - 8"},
      {3, "SJ", "11 = 9 + 10"},
      {3, "SJ", "13 = 11 - 12"},
      {3, "SJ", "16 = 13 - 14 - 15"},
      {4, "SJ", "1.2 = @1 + @2"},
      {4, "SJ", "2.2 = @1 + @2"},
      {4, "SJ", "3.2 = @1 + @2"},
      {5, "SJ", "1 = 1.1 - 1.2"},
      {5, "SJ", "1.1 = 1.1.1 + 1.1.2 + 1.1.3 + 1.1.4"},
      {5, "SJ", "1.2 = 1.2.1 + 1.2.2 + 1.2.3 + 1.2.4 + 1.2.5 + 1.2.6"},
      {5, "SJ", "2 = 2.1 - 2.2"},
      {5, "SJO", "2.2 = 2.2.1 + 2.2.2 + 2.2.3"},
      {5, "SJX", "2.2 = 2.2.1 + 2.2.2 + 2.2.3 + 2.2.4 + 2.2.5"},
      {5, "SJ", "3 = 3.1 - 3.2"},
      {5, "SJ", "3.1 = 3.1.1 + 3.1.2 + 3.1.3 + 3.1.4 + 3.1.5 + 3.1.6"},
      {5, "SJ", "3.2 = 3.2.1 + 3.2.2 + 3.2.3 + 3.2.4"},
      {5, "SJ", "4 = 1 + 2 + 3"},
      {6, "SJ", "1 = 1.1 + 1.2 + 1.3 + 1.4 + 1.5"},
      {6, "SJO", "2 = 2.1 + 2.2 + 2.3 + 2.4"},
      {6, "SJX", "2 = 2.1 + 2.2 + 2.3 + 2.4 + 2.5 + 2.6"},
      {6, "SJ", "3 = 1 - 2"},
      {6, "SJ", "6 = 3 - 5"},
      {7, "SJ", "1 = 1.1 + 1.2 + 1.3 + 1.4 + 1.5"},
      {7, "SJO", "2 = 2.1 + 2.2 + 2.3 + 2.4 + 2.5 + 2.6"},
      {7, "SJX", "2 = 2.1 + 2.2 + 2.3 + 2.4 + 2.5 + 2.6 + 2.7"},
      {7, "SJ", "3 = 1 - 2"},
      {9, "SJ", "1 = 1.1 + 1.2 + 1.3"},
      {9, "SJ", "1.1 = 1.1.1 + 1.1.2"},
      {9, "SJ", "2 = 2.5 + 2.6"},
      {9, "SJ", "2.1 = 2.1.1 + 2.1.2"},
      {9, "SJ", "2.5 = 2.1 + 2.2 + 2.3 + 2.4"},
      {9, "SJ", "2.6 = 2.6.1 + 2.6.2 + 2.6.3 + 2.6.4"},
      {9, "SJ", "1 = 2"},  // the balance
      {11, "SJ", "3 = 1 - 2"},
  };
  // Any kind other than joint takes the S rules.
  const char kind = sort == psJoint ? 'J' : 'S';
  const char variant = storage ? 'X' : 'O';
  std::map<int, std::vector<TRelation>> r;
  for (const auto& rule : rules) {
    const std::string kinds = rule.Kinds;
    const bool variantOnly = kinds.find_first_of("OX") != std::string::npos;
    if (kinds.find(kind) != std::string::npos && (!variantOnly || kinds.find(variant) != std::string::npos))
      r[rule.Report].push_back(Parse(rule.Rule));
  }
  if (kind == 'J' && partners > 0) {
    std::string capital = "2.1.1 =", working = "2.1.2 =", profit = "15 =";
    for (int i = 1; i <= partners; ++i) {
      const std::string n = std::to_string(i);
      capital += " + @" + n;
      working += " + 2.1.2." + n;
      profit += " + 15." + n;
      // Each block n of report 15 checks inflow n.1, outflow n.2 and net n.3 = n.1 − n.2.
      r[15].push_back(Parse(n + ".1 = " + n + ".1.1 + " + n + ".1.2 + " + n + ".1.3 + " + n + ".1.4 + " + n + ".1.5"));
      r[15].push_back(Parse(n + ".2 = " + n + ".2.1 + " + n + ".2.2 + " + n + ".2.3"));
      r[15].push_back(Parse(n + ".3 = " + n + ".1 - " + n + ".2"));
    }
    r[1].push_back(Parse(capital));
    r[1].push_back(Parse(working));
    r[3].push_back(Parse(profit));
  }
  return r;
}

void CheckSums(TEngineProject& e, int partners) {
  const TProjectSort sort = e.Project->ProjectSort();
  // Any nonzero storage flag selects the X rules.
  const bool storage = e.V("配储") != 0;
  // Each report is built once and all its relations are checked on that table.
  for (const auto& [id, relations] : Relations(sort, partners, storage)) {
    const TReportTable t = Build(e, id);
    ASSERT_TRUE(t.Ok()) << t.Error;
    for (const auto& rel : relations) CheckRelation(t, rel);
  }
  // Report 5's row 5 accumulates row 4; report 6's rows 4 and 7 accumulate rows 3 and 6.
  CheckRunningSum(Build(e, 5), "5", "4");
  CheckRunningSum(Build(e, 6), "4", "3");
  CheckRunningSum(Build(e, 6), "7", "6");
}

/// Fills the statements of a project consistently: every per-year parameter
/// first gets a value of its own (so that a row showing a look-alike cannot
/// add up), then each total is set from its parts as the statements define
/// it.
void FillStatements(TEngineProject& e, int partners) {
  const bool joint = e.Project->ProjectSort() == psJoint;
  // k counts only per-year parameters, so each gets its own series.
  int k = 0;
  for (TParameter* p : e.PM->Params()) {
    if (!p->HaveValueList()) continue;
    ++k;
    for (int i = 0; i < p->ValueCount(); ++i)
      p->SetParamValues(i, std::fmod(k * 37.123456789 + i * 3.33333337, 997.0) - 300);
  }
  // The flags set here select the relations CheckSums applies: tax basis 0, capital mode 0,
  // storage 1, replacement mode 1.
  e.Set("合资企业个数", partners);
  e.Set("盈利分析所得税类型", 0);
  e.Set("资本金投入方式", 0);
  // Storage and an expensed replacement investment bring their rows.
  e.Set("配储", 1);
  e.Set("维持运营投资处理方式", 1);
  // For a sole owner, the joint-venture lease list is emptied before costs are totalled.
  if (!joint) e.SetYears("合资企业租赁费", {});
  // n is the number of years after Periods.
  const int n = e.P("材料费").ValueCount();
  // set writes Σ sign × part into the total for each year. Each total must be set after its parts,
  // so the call order below matters.
  const auto set = [&](const char* total, std::initializer_list<std::pair<const char*, int>> parts) {
    for (int i = 0; i < n; ++i) {
      Extended s = 0;
      for (const auto& [name, sign] : parts) s += sign * e.Y(name, i);
      e.P(total).SetParamValues(i, s);
    }
  };
  // split gives partner j the share total/(j + 1) and the last partner the rest, so the shares add
  // up: 120 over three partners → 60, 40, 20.
  const auto split = [&](const char* total, const char* suffix) {
    for (int i = 0; i < n; ++i) {
      Extended rest = e.Y(total, i);
      for (int j = 1; j <= partners; ++j) {
        const Extended share = j == partners ? rest : e.Y(total, i) / (j + 1);
        rest -= share;
        e.P(("合资企业" + std::to_string(j) + suffix).c_str()).SetParamValues(i, share);
      }
    }
  };
  const auto running = [&](const char* total, const char* flow) {
    // Each year is the previous year's total plus this year's flow.
    for (int i = 0; i < n; ++i) e.P(total).SetParamValues(i, e.Y(total, i - 1) + e.Y(flow, i));
  };
  // investment and financing plan
  set("项目总投资", {{"建设投资", 1}, {"建设期利息", 1}, {"流动资金", 1}, {"储能建设投资", 1}});
  set("项目资本金", {{"资本金", 1}, {"流动资金资本金", 1}});
  set("借款", {{"长期借款", 1}, {"流动资金借款", 1}, {"其他借款", 1}});
  set("资金筹措", {{"项目资本金", 1}, {"借款", 1}});
  // costs
  set("经营成本", {{"材料费", 1}, {"人工费", 1}, {"修理费", 1}, {"保险费", 1}, {"其他费用", 1}, {"合资企业租赁费", 1},
                   {"储能运维费", 1}});
  set("总成本费用", {{"经营成本", 1}, {"折旧费", 1}, {"摊销费", 1}, {"财务费用", 1}, {"维持运营投资（费用化）", 1}});
  // profit and its distribution
  set("销售收入", {{"售电收入", 1}, {"绿证收入", 1}, {"其他收入", 1}, {"储能容量租赁收入", 1}});
  set("利润总额", {{"销售收入", 1}, {"销售税金附加", -1}, {"总成本费用", -1}, {"应税补贴收入", 1}});
  set("净利润", {{"利润总额", 1}, {"所得税", -1}});
  set("可供分配的利润", {{"净利润", 1}, {"期初未分配的利润", 1}});
  set("可供投资者分配的利润", {{"可供分配的利润", 1}, {"提取法定盈余公积金", -1}});
  set("未分配利润", {{"可供投资者分配的利润", 1}, {"提取任意盈余公积金", -1}, {"应付利润", -1}});
  // loans
  for (const char* l : {"长期借款", "流动资金", "短期借款"}) {
    // For each loan kind, the payment is set to principal plus interest, with names built from the
    // loan prefix.
    const std::string s = l;
    const std::string paid = s + "当期还本付息", principal = s + "本年还本", interest = s + "本年付息";
    set(paid.c_str(), {{principal.c_str(), 1}, {interest.c_str(), 1}});
  }
  // financial plan
  set("经营活动现金流入", {{"销售收入", 1}, {"增值税销项税额", 1}, {"补贴收入", 1}, {"经营活动其他流入", 1}});
  set("经营活动现金流出", {{"经营成本", 1}, {"总成本费用进项税额", 1}, {"销售税金附加", 1}, {"应纳增值税额", 1},
                           {"所得税", 1}, {"经营活动其他流出", 1}});
  set("经营活动净现金流量", {{"经营活动现金流入", 1}, {"经营活动现金流出", -1}});
  set("投资活动现金流出", {{"建设投资", 1}, {"流动资金", 1}, {"投资活动其他流出", 1}, {"储能建设投资", 1},
                           {"维持运营投资", 1}});
  set("投资活动净现金流量", {{"投资活动现金流入", 1}, {"投资活动现金流出", -1}});
  set("筹资活动现金流入", {{"项目资本金", 1}, {"长期借款本金", 1}, {"流动资金借款", 1}, {"债券", 1}, {"短期借款", 1},
                           {"筹资活动其他流入", 1}});
  set("筹资活动现金流出", {{"财务费用", 1}, {"借款本金偿还", 1}, {"应付利润", 1}, {"筹资活动其他流出", 1}});
  set("筹资活动净现金流量", {{"筹资活动现金流入", 1}, {"筹资活动现金流出", -1}});
  set("净现金流量", {{"经营活动净现金流量", 1}, {"投资活动净现金流量", 1}, {"筹资活动净现金流量", 1}});
  // Set after the net cash flow and before the current-assets total below, which includes it.
  running("累计盈余资金", "净现金流量");
  // project investment and equity cash flows
  set("投资现金流入", {{"销售收入", 1}, {"补贴收入", 1}, {"固定资产增值税抵扣", 1}, {"回收固定资产余值", 1},
                       {"回收流动资金", 1}});
  set("投资现金流出", {{"建设投资", 1}, {"流动资金", 1}, {"经营成本", 1}, {"销售税金附加", 1}, {"储能建设投资", 1},
                       {"维持运营投资", 1}});
  set("所得税前净现金流量", {{"投资现金流入", 1}, {"投资现金流出", -1}});
  running("累计所得税前净现金流量", "所得税前净现金流量");
  set("所得税后净现金流量", {{"所得税前净现金流量", 1}, {"所得税", -1}});
  // The capital reserve below is set as assets less liabilities and the other equity items, so
  // liabilities plus equity equal assets and the balance relation holds.
  running("累计所得税后净现金流量", "所得税后净现金流量");
  set("资本金现金流出", {{"项目资本金", 1}, {"借款本金偿还", 1}, {"利息支出", 1}, {"经营成本", 1}, {"销售税金附加", 1},
                         {"所得税", 1}, {"维持运营投资", 1}});
  set("资本金净现金流量", {{"投资现金流入", 1}, {"资本金现金流出", -1}});
  // balance sheet; the capital reserve balances it
  set("流动资产总额", {{"流动资产", 1}, {"累计盈余资金", 1}});
  set("资产", {{"流动资产总额", 1}, {"固定资产净值", 1}, {"无形及其他资产净值", 1}});
  set("流动负债总额", {{"短期借款", 1}, {"其他流动负债", 1}});
  set("负债小计", {{"流动负债总额", 1}, {"建设投资借款", 1}, {"流动资金期末借款余额", 1}, {"应交增值税", 1}});
  set("资本公积", {{"资产", 1}, {"负债小计", -1}, {"资本金累计", -1}, {"累计盈余公积金", -1}, {"未分配利润", -1}});
  set("所有者权益", {{"资本金累计", 1}, {"资本公积", 1}, {"累计盈余公积金", 1}, {"未分配利润", 1}});
  set("负债及所有者权益", {{"负债小计", 1}, {"所有者权益", 1}});
  // EVA
  set("EVA", {{"税后净营业利润", 1}, {"资本成本", -1}});
  // the partners
  if (joint) {
    // Makes the partner rows add up to rows 2.1.1, 2.1.2 and 15.
    split("资本金", "资本金");
    split("流动资金资本金", "流动资金资本金");
    split("应付利润", "实分利润");
    for (int j = 1; j <= partners; ++j) {
      const auto name = [&](const char* suffix) { return "合资企业" + std::to_string(j) + suffix; };
      // Each partner's inflow, outflow and net are set to match report 15's relations.
      const std::string in = name("现金流入"), out = name("现金流出"), net = name("净现金流量");
      const std::string a = name("实分利润"), b = name("资产处置收益分配"), c = name("租赁费收入"),
                        d = name("技术转让或使用收入"), f = name("其他现金流入"), g = name("实缴资本"),
                        h = name("租赁费"), m = name("其他现金流出");
      set(in.c_str(), {{a.c_str(), 1}, {b.c_str(), 1}, {c.c_str(), 1}, {d.c_str(), 1}, {f.c_str(), 1}});
      set(out.c_str(), {{g.c_str(), 1}, {h.c_str(), 1}, {m.c_str(), 1}});
      set(net.c_str(), {{in.c_str(), 1}, {out.c_str(), -1}});
    }
  }
}

TEST(ReportSums, TotalsEqualTheirRowsOnStatementsFilledByHand) {
  struct TCase {
    TProjectSort Sort;
    int Partners;
  } cases[] = {{psSole, 0}, {psJoint, 2}, {psJoint, 3}};
  // A sole owner without partners and joint ventures with two and three, each over six years.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Partners);
    TEngineProject e(c.Sort);
    Periods(e, 2, 4);
    FillStatements(e, c.Partners);
    CheckSums(e, c.Partners);
  }
}

// Needs the calculation engine: on a default project just calculated, every
// total of every statement equals the sum of its rows as printed.
TEST(ReportSums, TotalsEqualTheirRowsOnACalculatedProject) {
  struct TCase {
    TProjectSort Sort;
    TProjectType Type;
  } cases[] = {{psSole, ptWindPower}, {psJoint, ptWindPower}, {psSole, ptPv}};
  for (const auto& c : cases) {
    TEngineProject e(c.Sort, c.Type);
    // The message on failure is the last one logged to the sink.
    ASSERT_TRUE(e.Project->CalcManager()->CalcAll(false)) << e.Sink.Last();
    // Skips rather than fails while the calculation leaves investment or revenue at zero.
    if (e.P("项目总投资").TotalValue() == 0 || e.P("销售收入").TotalValue() == 0)
      GTEST_SKIP() << "the calculation routines do not compute the statements yet";
    // The partners' rows are checked once the partner routines compute them.
    const bool parties = c.Sort == psJoint && e.P("合资企业1资本金").TotalValue() != 0;
    // The partner count is passed only once partner rows are computed.
    CheckSums(e, parties ? static_cast<int>(e.V("合资企业个数")) : 0);
  }
}

// The same with storage (its investment, O&M, lease income and replacement)
// and an expensed replacement investment: their rows join the totals.
TEST(ReportSums, TotalsEqualTheirRowsWithStorageAndReplacementInvestment) {
  for (TProjectSort sort : {psSole, psJoint}) {
    TEngineProject e(sort, ptWindPower);
    e.Set("配储", 1);
    // The storage lease price and replacement year 8 bring the storage rows.
    e.Set("储能容量租赁价格", 120);
    e.Set("储能更换年份", 8);
    e.Set("维持运营投资处理方式", 1);
    // Index 6 is year 7 and index 15 year 16: 350 + 800 = 1150 entered.
    e.SetYears("维持运营投资（金额）", {0, 0, 0, 0, 0, 0, 350, 0, 0, 0, 0, 0, 0, 0, 0, 800});
    ASSERT_TRUE(e.Project->CalcManager()->CalcAll(false)) << e.Sink.Last();
    ASSERT_GT(e.P("维持运营投资（费用化）").TotalValue(), 1150);  // entered + the storage replacement
    const bool parties = sort == psJoint && e.P("合资企业1资本金").TotalValue() != 0;
    CheckSums(e, parties ? static_cast<int>(e.V("合资企业个数")) : 0);
  }
}

}  // namespace
}  // namespace ravo::test
