#include "uPreviewSource.h"

#include <QDate>
#include <cmath>

#include "sensitivity/uSensitive.h"
#include "store/uProject.h"

namespace ravo::gui {

namespace {

constexpr double kNoWidth = 2.0;
constexpr double kNameWidth = 5.0;
constexpr double kListNameWidth = 5.5;
constexpr double kUnitsWidth = 1.5;
constexpr double kYearMargin = 0.75;
constexpr double kAcquisitionMargin = 0.55;
constexpr double kSchemeWidth = 2.0;

// The fixed arrangements of the indicator list and the book values, drawn
// for a printable width of 27.7 cm.
constexpr double kFixedWidth = 27.7;
const std::vector<double> kIndicatorLefts = {8.15, 10.15, 15.65, 17.15};
const std::vector<double> kBookValueLefts = {8.15, 10.15, 15.65};

/// A width of the sensitivity views (pixels at 96 per inch) in centimetres.
double FromPixels(int px) { return px * 2.54 / 96.0; }

TPrintColumn Column(std::string caption, double width, TPrintAlign align, bool numeric, bool repeat) {
  TPrintColumn c;
  c.Caption = std::move(caption);
  c.Width = width;
  c.Align = align;
  c.Numeric = numeric;
  c.Repeat = repeat;
  return c;
}

/// The page header's project name and date.
TPrintSource WithHeader(TPrintSource s, const TProject& project) {
  s.ProjectName = project.CurProjectName();
  s.Date = QDate::currentDate().toString("yyyy-MM-dd").toStdString();
  return s;
}

}  // namespace

int PrintDecimals(TFormatType digits) {
  switch (digits) {
    case ftOne:
    case ftOneNull: return 1;
    case ftTwo:
    case ftTwoNull:
    case ftPercent: return 2;
    case ftThree:
    case ftThreeNull: return 3;
    case ftFour:
    case ftFourNull:
    case ftWan: return 4;
  }
  return 4;
}

std::string PrintTitle(int id) { return id == 1 ? "项目投资使用计划与资金筹措表" : GetReportTitle(id); }

TPrintSource PrintSourceOfTable(const TReportTable& t, int decimals) {
  TPrintSource s;
  s.ReportID = t.ID;
  s.Title = PrintTitle(t.ID);
  s.Decimals = decimals;
  const bool list = t.Layout == rlIndicator || t.Layout == rlValue;
  switch (t.Layout) {
    case rlBalance: s.GroupSize = 8; s.Margin = kYearMargin; break;
    case rlPerformance:
    case rlForecast: s.GroupSize = 9; s.Margin = kAcquisitionMargin; break;
    case rlIndicator: s.FixedLefts = kIndicatorLefts; break;
    case rlValue: s.FixedLefts = kBookValueLefts; break;
    default: s.GroupSize = 7; s.Margin = kYearMargin; break;
  }
  s.FixedWidth = kFixedWidth;

  for (const TReportColumn& c : t.Columns) {
    switch (c.Kind) {
      case ckNo: s.Columns.push_back(Column("编号", kNoWidth, paLeft, false, !list)); break;
      case ckName: s.Columns.push_back(Column("项目", list ? kListNameWidth : kNameWidth, paLeft, false, !list)); break;
      case ckSum: s.Columns.push_back(Column("合计", kYearWidth, paRight, true, true)); break;
      case ckUnits: s.Columns.push_back(Column("单位", kUnitsWidth, paCenter, false, false)); break;
      case ckValue: s.Columns.push_back(Column("值", kYearWidth, paRight, true, false)); break;
      case ckYear: {
        TPrintColumn y = Column(c.Caption, kYearWidth, paRight, true, false);
        y.Band = c.Band;
        y.Year = c.Year;
        s.Columns.push_back(std::move(y));
        break;
      }
    }
  }

  for (size_t r = 0; r < t.Rows.size(); ++r) {
    // Output in kWh runs to nine digits: printed in 万kWh with two decimals.
    const TReportRow& row = t.Rows[r];
    const bool energy = row.Units == "kWh" || row.Name.find("(kW·h)") != std::string::npos;
    std::vector<TPrintCell> cells;
    cells.reserve(t.Columns.size());
    for (size_t c = 0; c < t.Columns.size(); ++c) {
      const TReportColumn& col = t.Columns[c];
      TPrintCell cell;
      if (col.Numeric()) {
        if (TReportValue v = t.Number(row, col)) {
          if (energy) *v /= 10000;
          cell.Text = FormatFixed(*v, energy ? kEnergyDecimals : decimals);
          if (std::isfinite(static_cast<double>(*v))) cell.Number = static_cast<double>(*v);
        } else {
          cell.Text = t.CellText(t.Rows[r], col);  // "—" for an indicator that does not exist
        }
      } else {
        cell.Text = t.DisplayText(r, c);
        if (energy && col.Kind == ckUnits) cell.Text = "万kWh";
        if (energy && col.Kind == ckName) {
          const std::string kwh = "(kW·h)";
          const size_t at = cell.Text.find(kwh);
          if (at != std::string::npos) cell.Text.replace(at, kwh.size(), "(万kW·h)");
        }
      }
      cells.push_back(std::move(cell));
    }
    s.Rows.push_back(std::move(cells));
  }
  // Year tables are in 万元 (the indicator list and the book values carry
  // their units in a column).
  if (!list) s.Unit = "万元";
  if (t.ShowNote) s.Note = t.Note;
  return s;
}

TPrintSource PrintSourceOfSensitive(const TSensitiveTable& t, int id) {
  TPrintSource s;
  s.ReportID = id;
  s.Title = GetReportTitle(id);
  s.GroupSize = 0;  // as many as fit, a factor's schemes kept together
  s.Margin = kYearMargin;
  // The widths of the sensitivity views.
  std::vector<int> px;
  switch (id) {
    case 12: px = {300}; break;
    case 13: px = {240}; break;
    default: px = {200, 100, 145, 100, 100}; break;
  }
  for (size_t c = 0; c < t.Columns.size(); ++c) {
    const std::string& title = t.Columns[c];
    const size_t bar = title.find('|');
    // The twenty scheme columns of the single-factor table are a little
    // narrower than on screen, so that two factors fit on one page.
    const double width = c < px.size() ? FromPixels(px[c]) : id == 13 ? kSchemeWidth : FromPixels(80);
    TPrintColumn col = Column(bar == std::string::npos ? title : title.substr(bar + 1), width,
                              c == 0 ? paLeft : paRight, false, c == 0);
    if (bar != std::string::npos) col.Band = title.substr(0, bar);
    s.Columns.push_back(std::move(col));
  }
  // Table 14 shows a factor's name and its critical point once per factor.
  // A critical point equal to the one of the factor above ("—" for both,
  // say) is still shown: it is hidden only under its own factor's name.
  const auto field = [&](size_t c) { return c < t.Fields.size() ? t.Fields[c] : std::string(); };
  const auto cellOf = [&](size_t r, size_t c) { return c < t.Rows[r].size() ? t.Rows[r][c] : std::string(); };
  for (size_t r = 0; r < t.Rows.size(); ++r) {
    std::vector<TPrintCell> cells;
    const bool sameFactor = id == 14 && r > 0 && cellOf(r, 0) == cellOf(r - 1, 0);
    for (size_t c = 0; c < t.Columns.size(); ++c) {
      TPrintCell cell;
      cell.Text = cellOf(r, c);
      const bool hides = field(c) == "Name" || field(c) == "Critical";
      if (sameFactor && hides && cellOf(r - 1, c) == cell.Text) cell.Text.clear();
      cells.push_back(std::move(cell));
    }
    s.Rows.push_back(std::move(cells));
  }
  return s;
}

TPrintSource MakePrintSource(const TProject& project, int id, const TReportOptions& options, std::string* error) {
  if (error) error->clear();
  if (IsSensitivityReport(id)) {
    const TSensitiveManager* model = project.SensitiveManager();
    if (!model || !project.ParamManager()) return {};
    switch (id) {
      case 12: return WithHeader(PrintSourceOfSensitive(MultiFactorTable(project, *model), id), project);
      case 13: return WithHeader(PrintSourceOfSensitive(SingleFactorTable(project, *model), id), project);
      default: return WithHeader(PrintSourceOfSensitive(CoefficientTable(project, *model), id), project);
    }
  }
  const TReportTable table = BuildReport(project, id, options);
  if (!table.Ok() && error) *error = table.Error;
  // Print carries money with two decimals (the digit setting rules the screen).
  return WithHeader(PrintSourceOfTable(table, kPrintMoneyDecimals), project);
}

}  // namespace ravo::gui
