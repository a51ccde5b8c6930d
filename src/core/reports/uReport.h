// The report catalogue and the report tables: which financial statements
// exist, which of them belong to each kind of project, and how one of them
// is built from the project's parameters into a table of rows and columns
// that the report view, the preview, the spreadsheet export and the command
// line all show the same way.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "store/uPubFunc.h"
#include "store/uTypes.h"

namespace ravo {

class TProject;
class TSysConfig;

// ------------------------------------------------------------------ catalogue

inline constexpr int kFirstReportID = 1;
inline constexpr int kLastReportID = 18;

/// The title of a report ID ("项目总投资使用计划与资金筹措表" for 1, ...);
/// empty for an ID outside 1..18.
std::string GetReportTitle(int id);
/// As above, but leaves `title` unchanged for an ID outside 1..18.
void GetReportTitle(int id, std::string& title);
/// The heading the report view shows above the table: the title.
std::string GetReportHeading(int id);
/// The reports of an ownership kind in the order the export selection
/// lists them, the sensitivity tables included.
const std::vector<int>& ReportsOfSort(TProjectSort sort);
/// Whether `id` is one of the reports of that kind.
bool ReportBelongsTo(int id, TProjectSort sort);
/// 12, 13 and 14: the tables of the sensitivity analysis.
bool IsSensitivityReport(int id);

/// How the columns of a report are laid out.
enum class TReportLayout {
  rlNone,         ///< no table here (8, and the sensitivity tables 12-14)
  rlYear,         ///< No, Name, sum, one column per year
  rlInvestment,   ///< the investment plan: the construction years (and one more)
  rlBalance,      ///< balance sheet: no sum column
  rlIndicator,    ///< No, Name, Units, Value
  rlValue,        ///< No, Name, Value
  rlPerformance,  ///< Name, the years before the acquisition
  rlForecast,     ///< Name, the years from the acquisition on
};
using enum TReportLayout;

TReportLayout ReportLayout(int id);

// -------------------------------------------------------------------- options

/// The settings a report is built with (taken from TSysConfig by the caller).
struct TReportOptions {
  TFormatType DigitsFactor = ftThree;   ///< rates, ratios and the acquisition tables
  TFormatType DigitsSumPrice = ftFour;  ///< money and every other year value
  int YearStyle = 0;                    ///< 0: "第k年", otherwise the calendar year

  static TReportOptions FromConfig(const TSysConfig& config);
};

// ---------------------------------------------------------------------- table

/// The display format of every number of a report table.
inline constexpr const char* kReportNumberFormat = "0.0000";
inline constexpr int kReportNumberDecimals = 4;

/// A number as the report grid shows it: "0.0000", halves to even.
std::string FormatReportNumber(Extended value);

/// The caption of calculation year k (1-based): "第k年" with the year style
/// 0, otherwise the calendar year startYear + k - 1 followed by "年".
std::string YearCaption(int k, int startYear, int yearStyle);

enum class TColumnKind { ckNo, ckName, ckUnits, ckSum, ckValue, ckYear };
using enum TColumnKind;

enum class TColumnAlign { caLeft, caCenter, caRight };
using enum TColumnAlign;

struct TReportColumn {
  TColumnKind Kind = ckName;
  int Year = 0;          ///< calculation year k of a ckYear column
  std::string Field;     ///< "No", "Name", "Units", "SumValue", "Value", "Value"k
  std::string Band;      ///< upper title ("建设期", "运营期", "计算期"); empty: one level
  std::string Caption;   ///< lower title, or the only one
  int Width = 15;        ///< display width in characters
  TColumnAlign Align = caLeft;

  bool Numeric() const { return Kind == ckSum || Kind == ckValue || Kind == ckYear; }
  /// "建设期|第1年", or the caption alone.
  std::string Title() const { return Band.empty() ? Caption : Band + "|" + Caption; }
};

/// A number cell; empty (no value) when not set.
using TReportValue = std::optional<Extended>;

struct TReportRow {
  std::string No;
  std::string Name;
  std::string Units;
  /// The parameter a single-figure indicator row shows (the indicator list);
  /// empty for every other row.
  std::string Param;
  TReportValue SumValue;
  TReportValue Value;
  std::vector<TReportValue> Years;  ///< Years[k - 1] is "Value"k
  /// An indicator that does not exist: its total and value cells are
  /// empty as numbers and show "—".
  bool NotDefined = false;
  /// YearsNotDefined[k - 1]: year k holds no figure of a per-year indicator
  /// (a coverage ratio of a year with nothing due); the cell is empty as a
  /// number and shows "—".
  std::vector<bool> YearsNotDefined;

  /// The cell of year k (1-based); empty outside the row.
  TReportValue Year(int k) const;
  void SetYear(int k, TReportValue v);
  /// Whether year k (1-based) holds no figure.
  bool YearNotDefined(int k) const;
  /// Marks year k (1-based) as holding no figure; its cell becomes empty.
  void SetYearNotDefined(int k);
};

/// One report as built: its columns, its rows and its note.
class TReportTable {
public:
  int ID = 0;
  std::string Title;    ///< catalogue title (file and sheet names)
  std::string Heading;  ///< heading shown above the table
  TReportLayout Layout = rlNone;
  std::vector<TReportColumn> Columns;
  std::vector<TReportRow> Rows;
  int FrozenColumns = 0;
  /// The periods the table was built with (the preview lays out its pages
  /// by them): "建设起始年", "计算期" and "建设期" rounded, and for an
  /// acquisition "收购发生于" (1 for the other kinds).
  int StartYear = 0;
  int CalcYears = 0;
  int BuildYears = 0;
  int PcYears = 1;
  /// The note the report carries; ShowNote says whether it is shown
  /// (never for acquisition projects).
  std::string Note;
  bool ShowNote = false;
  /// Set when building stopped: the message to show, and the parameter
  /// that was missing (if that was the cause).  The rows built before stay.
  std::string Error;
  std::string MissingParam;

  bool Ok() const { return Error.empty(); }
  /// Index of the column of `field`, or -1.
  int FindColumn(const std::string& field) const;
  /// The first row with that number and (when given) label, or nullptr.
  const TReportRow* FindRow(const std::string& no, const std::string& name = {}) const;
  /// The number in a numeric column (empty for text columns and empty cells).
  TReportValue Number(const TReportRow& row, const TReportColumn& column) const;
  /// The cell as the grid shows it: text as stored, numbers as "0.0000",
  /// the value of an indicator that does not exist (and a year of a
  /// per-year indicator that holds no figure) as "—", empty cells as "".  Consecutive equal texts of the first column are
  /// shown once (the "计算指标" rows), so the row index is needed.
  std::string DisplayText(size_t row, size_t column) const;
  /// The raw text of a cell without hiding duplicates.
  std::string CellText(const TReportRow& row, const TReportColumn& column) const;
  /// Whether any column has an upper title (two header lines).
  bool HasBands() const;
};

/// Builds report `id` of `project` from its parameters as they stand in
/// memory (the periods, the start year and the partners' names as they stand
/// in the file, like the input views show them).  Never throws for a missing parameter: the table then carries
/// Error and MissingParam and keeps the rows added before.  An ID outside
/// 1..18, or one that does not belong to the project's ownership kind, gives
/// an empty table with Error set; 8 and 12-14 give an empty table without
/// columns and without error (they have no table here).
TReportTable BuildReport(const TProject& project, int id, const TReportOptions& options);

}  // namespace ravo
