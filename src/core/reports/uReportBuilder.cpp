// Building a report table: the periods, the column layouts and the row
// operations.  Every number is rounded here, once, by the digit settings,
// so that the grid, the preview, the export and the command line all show
// exactly the same figure.
#include "uReportBuilder.h"


#include <algorithm>
#include <cmath>

#include "engine/uNotDefined.h"
#include "store/uProject.h"
#include "store/uSysConfig.h"

namespace ravo::reports {

namespace {

/// A period or year number as a whole number, halves to even, kept within
/// [lo, hi] (NaN counts as lo).
int WholeNumber(Extended v, int lo, int hi) {
  // Written as !(v >= lo) because every comparison with NaN is false, so NaN takes the lower
  // bound; minus infinity does too.
  if (!(v >= lo)) return lo;
  // Large values and plus infinity are clamped before the cast, so the int conversion never
  // overflows.
  if (v >= hi) return hi;
  // nearbyint rounds in the current rounding mode, by default to nearest with halves to even: 2.5
  // gives 2 and 3.5 gives 4.
  return static_cast<int>(std::nearbyint(static_cast<double>(v)));
}

}  // namespace

// Dereferences the parameter manager without a check; BuildReport makes the builder only after
// testing it. The builder keeps references to that manager and to table, so both must outlive it.
TReportBuilder::TReportBuilder(const TProject& project, const TReportOptions& options, TReportTable& table)
    : FPM(*project.ParamManager()),
      FSort(project.ProjectSort()),
      FAcquisition(project.ProjectSort() == psPurchase),
      FOptions(options),
      FTable(table) {}

// Looks the name up with GetParam and throws EParamNotFound carrying that name when it is absent.
// BuildReport records that name as MissingParam.
Extended TReportBuilder::FileValue(const std::string& name) const {
  auto p = FPM.GetParam(name);
  if (!p) throw EParamNotFound(name);
  return p->Value();
}

// Clamped to 0..kMaxReportYears, so a negative or corrupt count gives no partner rows instead of a
// huge or negative loop.
int TReportBuilder::PartnerCount() const { return WholeNumber(Value("合资企业个数"), 0, kMaxReportYears); }

// Example: i = 2 looks up "合资企业2股份". A missing parameter throws and stops the whole build.
std::string TReportBuilder::PartnerName(int i) const {
  const std::string name = Partner(i, "股份");
  auto p = FPM.GetParam(name);
  if (!p) throw EParamNotFound(name);
  return p->ShowName();
}

double TReportBuilder::Factor(const TParameter& p) {
  // A factor of 0 (or a corrupt one) would turn every value into infinity.
  return p.Factor() == 0 || !std::isfinite(p.Factor()) ? 1.0 : p.Factor();
}

// Columns, rows and note are cleared first, so a table filled before starts empty. FrozenColumns
// is only set when the ID has a shape.
void TReportBuilder::Build(int id) {
  FReportID = id;
  FTable.Columns.clear();
  FTable.Rows.clear();
  FTable.Note.clear();

  // Read in this order because each period bounds the next: the build period is clamped to
  // 0..FCalcYears. Example: a 计算期 of 26.5 becomes 26, and a 建设期 of 30 then becomes 26.
  FStartYear = WholeNumber(FileValue("建设起始年"), -100000, 100000);
  FCalcYears = WholeNumber(FileValue("计算期"), 0, kMaxReportYears);
  FBuildYears = WholeNumber(FileValue("建设期"), 0, FCalcYears);
  // The acquisition year is a calculation year: 1 .. N.
  FPcYears = FAcquisition ? WholeNumber(Value("收购发生于"), 1, std::max(FCalcYears, 1)) : 1;
  // Copied into the table so the preview lays out its pages by the same periods the columns use.
  FTable.StartYear = FStartYear;
  FTable.CalcYears = FCalcYears;
  FTable.BuildYears = FBuildYears;
  FTable.PcYears = FPcYears;

  struct TShape {
    int ID;
    int NameWidth;
    int Frozen;
  };
  // Name-column width and frozen-column count per report ID. An ID missing from this list (8,
  // 12-14) gets neither columns nor rows.
  static const TShape shapes[] = {{1, 20, 3}, {2, 20, 3}, {3, 42, 3},  {4, 20, 3},  {5, 31, 3},
                                  {6, 40, 3}, {7, 27, 3}, {9, 30, 2},  {10, 35, 0}, {11, 20, 3},
                                  {15, 25, 3}, {16, 35, 0}, {17, 25, 1}, {18, 25, 1}};
  const TShape* shape = nullptr;
  for (const auto& s : shapes)
    if (s.ID == id) shape = &s;
  // Returns only after the periods are read, so a missing period parameter still throws even for
  // an ID without a shape.
  if (!shape) return;
  FTable.FrozenColumns = shape->Frozen;

  // Columns must come before rows: the column builders set FColCount, which the row operations
  // loop up to. rlNone returns before any filler runs.
  switch (ReportLayout(id)) {
    case rlYear: BuildYearColumns(shape->NameWidth); break;
    case rlInvestment: BuildInvestmentColumns(); break;
    case rlBalance: BuildBalanceColumns(); break;
    case rlIndicator: BuildIndicatorColumns(); break;
    case rlValue: BuildValueColumns(); break;
    case rlPerformance: BuildPerformanceColumns(); break;
    case rlForecast: BuildForecastColumns(); break;
    case rlNone: return;
  }

  switch (id) {
    case 1: FillInvestmentPlan(); break;
    case 2: FillTotalCost(); break;
    case 3: FillProfit(); break;
    case 4: FillLoanRepayment(); break;
    case 5: FillFinancialPlan(); break;
    case 6: FillProjectCashFlow(); break;
    case 7: FillEquityCashFlow(); break;
    case 9: FillBalanceSheet(); break;
    case 10: FillIndicators(); break;
    case 11: FillEva(); break;
    case 15: FillPartiesCashFlow(); break;
    case 16: FillBookValue(); break;
    case 17: FillPerformance(); break;
    case 18: FillForecast(); break;
    default: break;
  }
}

// ------------------------------------------------------------------ columns

void TReportBuilder::AddColumn(TColumnKind kind, const std::string& field, const std::string& band,
                               const std::string& caption, int width, TColumnAlign align, int year) {
  TReportColumn c;
  c.Kind = kind;
  c.Field = field;
  c.Band = band;
  c.Caption = caption;
  c.Width = width;
  c.Align = align;
  c.Year = year;
  FTable.Columns.push_back(std::move(c));
}

// Example: k = 3 gives field "Value3", a caption from YearCaption, and Year = 3, so Number() reads
// Years[2].
void TReportBuilder::AddYearColumn(int k, const std::string& band, int width) {
  AddColumn(ckYear, "Value" + std::to_string(k), band, YearCaption(k, FStartYear, FOptions.YearStyle), width, caRight,
            k);
}

void TReportBuilder::BuildYearColumns(int nameWidth) {
  FTable.Columns.clear();
  AddColumn(ckNo, "No", "", "序号", 10, caLeft);
  AddColumn(ckName, "Name", "", "项目", nameWidth, caLeft);
  AddColumn(ckSum, "SumValue", "", "合计", 15, caRight);
  // An acquisition shows only the years from FPcYears on, all banded 运营期; its construction years
  // get no columns.
  if (FAcquisition) {
    for (int k = FPcYears; k <= FCalcYears; ++k) AddYearColumn(k, "运营期");
  } else {
    for (int k = 1; k <= FBuildYears; ++k) AddYearColumn(k, "建设期");
    for (int k = FBuildYears + 1; k <= FCalcYears; ++k) AddYearColumn(k, "运营期");
  }
  // FColCount counts the years of the whole period, not the columns shown, so AddYearRow fills
  // indices up to FCalcYears - 1 even when the columns start later.
  FColCount = FCalcYears;
}

void TReportBuilder::BuildInvestmentColumns() {
  FTable.Columns.clear();
  AddColumn(ckNo, "No", "", "序号", 10, caLeft);
  AddColumn(ckName, "Name", "", "项目", 20, caLeft);
  AddColumn(ckSum, "SumValue", "", "合计", 15, caRight);
  // One more year when working capital comes in the first operation year.
  int n = FBuildYears;
  // Index FBuildYears is the 0-based first operation year. Example: with 2 build years and working
  // capital entered in year 3, three year columns are built.
  if (Find("流动资金").GetParamValues(FBuildYears) > 0) ++n;
  for (int k = 1; k <= n; ++k) AddYearColumn(k, "计算期");
  // Unlike the other year layouts, FColCount here equals the number of columns shown, so the rows
  // of report 1 stop at the last year shown.
  FColCount = n;
}

void TReportBuilder::BuildBalanceColumns() {
  FTable.Columns.clear();
  AddColumn(ckNo, "No", "", "序号", 10, caLeft);
  AddColumn(ckName, "Name", "", "项目", 30, caLeft);
  for (int k = 1; k <= FBuildYears; ++k) AddYearColumn(k, "建设期");
  for (int k = FBuildYears + 1; k <= FCalcYears; ++k) AddYearColumn(k, "运营期");
  FColCount = FCalcYears;
}

void TReportBuilder::BuildIndicatorColumns() {
  FTable.Columns.clear();
  AddColumn(ckNo, "No", "", "序号", 10, caLeft);
  AddColumn(ckName, "Name", "", "项目", 35, caLeft);
  AddColumn(ckUnits, "Units", "", "单位", 8, caCenter);
  AddColumn(ckValue, "Value", "", "数值", 15, caRight);
}

void TReportBuilder::BuildValueColumns() {
  FTable.Columns.clear();
  AddColumn(ckNo, "No", "", "序号", 10, caLeft);
  AddColumn(ckName, "Name", "", "项目", 35, caLeft);
  AddColumn(ckValue, "Value", "", "数值", 15, caRight);
}

void TReportBuilder::BuildPerformanceColumns() {
  FTable.Columns.clear();
  AddColumn(ckName, "Name", "", "指标名称", 25, caLeft);
  for (int k = 1; k <= FBuildYears; ++k) AddYearColumn(k, "建设期");
  // The shown years stop before the acquisition year. Example: FBuildYears = 2 and FPcYears = 5
  // give years 1-2 under 建设期 and years 3-4 under 运营期 at width 16.
  for (int k = FBuildYears + 1; k <= FPcYears - 1; ++k) AddYearColumn(k, "运营期", 16);
  FColCount = FCalcYears;
}

void TReportBuilder::BuildForecastColumns() {
  FTable.Columns.clear();
  AddColumn(ckName, "Name", "", "项目", 25, caLeft);
  for (int k = FPcYears; k <= FCalcYears; ++k) AddYearColumn(k, "运营期");
  FColCount = FCalcYears;
}

// --------------------------------------------------------------------- rows

TReportRow& TReportBuilder::NewRow(const std::string& no, const std::string& name) {
  // Returns a reference into FTable.Rows. The next push_back may reallocate the vector and
  // invalidate it, so a caller must finish with one row before adding another.
  TReportRow r;
  r.No = no;
  r.Name = name;
  FTable.Rows.push_back(std::move(r));
  return FTable.Rows.back();
}

TReportRow& TReportBuilder::AddYearRow(const std::string& no, const std::string& param, const TLabel& label,
                                       bool withSum) {
  const TParameter& p = Find(param);
  TReportRow& row = NewRow(no, label ? *label : p.ShowName());
  const TFormatType digits = FOptions.DigitsSumPrice;
  const double factor = Factor(p);
  Extended total = 0;
  // Looked up once per row, so the per-year check runs only for parameters that can lack years.
  const bool mayLackYears = HasYearsNotDefined(param);
  for (int i = FirstIndex(); i < FColCount; ++i) {
    if (mayLackYears && IsYearNotDefined(FPM, param, i)) {
      row.SetYearNotDefined(i + 1);  // adds nothing to the total: its stored 0 is no figure
      continue;
    }
    const Extended raw = p.GetParamValues(i);
    // Each value is divided by the display factor and rounded before it is added, so the total is
    // the sum of the figures as shown, not of the raw values.
    const Extended v = raw == 0 ? 0 : RoundByType(digits, raw / factor);
    row.SetYear(i + 1, Rounded(digits, v));
    if (withSum) total += v;
  }
  // The total of the shown (rounded) cells; an all-zero row shows 0, not
  // an empty cell.
  if (withSum) row.SumValue = total == 0 ? Extended(0) : RoundByType(digits, total);
  return row;
}

TReportRow& TReportBuilder::AddSumRow(const std::string& no, const std::string& param, const TLabel& label,
                                      TFormatType digits) {
  const TParameter& p = Find(param);
  TReportRow& row = NewRow(no, label ? *label : p.ShowName());
  // An indicator that does not exist gets no SumValue, so its total cell is empty as a number.
  // Otherwise the scalar Value, divided by the display factor, goes into the total column.
  if (IsNotDefined(FPM, param))
    row.NotDefined = true;
  else
    row.SumValue = RoundByType(digits, p.Value() / Factor(p));
  return row;
}

void TReportBuilder::AddPeriodRow(const std::string& param, const TLabel& label, bool zeroConstruction) {
  const TParameter& p = Find(param);
  TReportRow& row = NewRow({}, label ? *label : p.ShowName());
  const TFormatType digits = FOptions.DigitsFactor;
  // Report 18 shows the years from the acquisition on, report 17 the years
  // before it.
  const int first = FReportID == 18 ? FPcYears - 1 : 0;
  const int last = FReportID == 18 ? FColCount - 1 : FPcYears - 2;
  // Example: FPcYears = 5 and FColCount = 20 make report 18 fill indices 4..19 (years 5-20) and
  // report 17 indices 0..3 (years 1-4). With FPcYears = 1, report 17 fills no cells.
  for (int i = first; i <= last; ++i) {
    const Extended raw = p.GetParamValues(i);
    Extended c = 0;
    // With zeroConstruction set, the construction years show 0 whatever is stored there.
    if (!(zeroConstruction && i < FBuildYears) && raw != 0) c = RoundByType(digits, raw / Factor(p));
    row.SetYear(i + 1, Rounded(digits, c));
  }
}

Extended TReportBuilder::AddIndicatorRow(const std::string& no, const std::string& param, const std::string& units,
                                         const TLabel& label) {
  const TParameter& p = Find(param);
  TReportRow& row = NewRow(no, label ? *label : p.ShowName());
  row.Units = units;
  row.Param = param;
  // The indicator list applies no display factor: a rate is stored as a
  // fraction and shown in percent here.
  Extended v;
  // A parameter with a value list shows its total, unrounded at this step. A scalar in "%" is
  // multiplied by 100 and rounded by DigitsFactor (a stored 0.085 becomes 8.5); any other scalar
  // is rounded by DigitsSumPrice.
  if (p.HaveValueList())
    v = p.TotalValue();
  else if (p.Value() == 0)
    v = 0;
  else if (units == "%")
    v = RoundByType(FOptions.DigitsFactor, p.Value() * 100);
  else
    v = RoundByType(FOptions.DigitsSumPrice, p.Value());
  // The value is worked out before the not-defined test, so an indicator that does not exist still
  // needs its parameter. It then returns 0 and leaves Value empty.
  if (IsNotDefined(FPM, param)) {
    row.NotDefined = true;
    return 0;
  }
  // Value is rounded again by DigitsSumPrice, so a percent is rounded by both settings. The return
  // value is v before this last rounding, and report 10 uses it in its own arithmetic.
  row.Value = RoundByType(FOptions.DigitsSumPrice, v);
  return v;
}

void TReportBuilder::AddBookValueRow(const std::string& no, const std::string& param, const TLabel& label,
                                     int index) {
  const TParameter& p = Find(param);
  TReportRow& row = NewRow(no, label ? *label : p.ShowName());
  // An index of -1 selects the scalar value; any other index reads that 0-based year.
  const Extended raw = index == -1 ? p.Value() : p.GetParamValues(index);
  const Extended v = Rounded(FOptions.DigitsSumPrice, raw);
  row.Value = RoundByType(FOptions.DigitsSumPrice, v);
}

}  // namespace ravo::reports
