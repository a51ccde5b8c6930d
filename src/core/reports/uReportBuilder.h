// Internal to the reports: the object that builds one report table.  It
// holds the periods read at the start, lays out the columns, and offers the
// row operations the fillers of the individual reports (uReportRows.cpp)
// are written in.
#pragma once

#include <optional>
#include <string>

#include "store/uProjectInfo.h"
#include "uReport.h"

namespace ravo::reports {

/// The label of a row: a text, or std::nullopt for the parameter's own
/// display name.
using TLabel = std::optional<std::string>;
inline constexpr std::nullopt_t kOwnName = std::nullopt;

/// Two ideographic spaces: the indent of the partner rows.
inline constexpr const char* kIndent = "\u3000\u3000";

/// Periods beyond this many years are taken as this many (no real project
/// comes near; it only keeps a corrupt file from asking for millions of
/// columns).
inline constexpr int kMaxReportYears = 1000;

class TReportBuilder {
public:
  TReportBuilder(const TProject& project, const TReportOptions& options, TReportTable& table);

  /// Reads the periods and builds columns and rows of `id`.  Throws
  /// EParamNotFound when a parameter is missing; the rows added before stay
  /// in the table.
  void Build(int id);

private:
  // -- reading parameters
  const TParameter& Find(const std::string& name) const { return FPM.Param(name); }
  Extended Value(const std::string& name) const { return FPM.Param(name).Value(); }
  /// The scalar of the row as it stands in the file (the period properties).
  Extended FileValue(const std::string& name) const;
  /// The first year index the year rows fill: the acquisition year's for an
  /// acquisition project, else 0.
  int FirstIndex() const { return FAcquisition ? FPcYears - 1 : 0; }
  /// Number of joint-venture partners ("合资企业个数", rounded).
  int PartnerCount() const;
  /// A partner's name: the display name of "合资企业"i"股份" in the file.
  std::string PartnerName(int i) const;
  /// Whether the project has storage ("配储"); false for a file without it.
  bool HasStorage() const;
  /// Whether any year of a per-year result is not 0 (false without the row).
  bool AnyYear(const std::string& name) const;
  static std::string Partner(int i, const char* suffix) { return "合资企业" + std::to_string(i) + suffix; }

  // -- column layouts
  void AddColumn(TColumnKind kind, const std::string& field, const std::string& band, const std::string& caption,
                 int width, TColumnAlign align, int year = 0);
  void AddYearColumn(int k, const std::string& band, int width = 15);
  void BuildYearColumns(int nameWidth);
  void BuildInvestmentColumns();
  void BuildBalanceColumns();
  void BuildIndicatorColumns();
  void BuildValueColumns();
  void BuildPerformanceColumns();
  void BuildForecastColumns();

  // -- row operations
  TReportRow& NewRow(const std::string& no, const std::string& name);
  TReportRow& AddYearRow(const std::string& no, const std::string& param, const TLabel& label, bool withSum);
  TReportRow& AddSumRow(const std::string& no, const std::string& param, const TLabel& label, TFormatType digits);
  void AddTextRow(const std::string& no, const std::string& name) { NewRow(no, name); }
  void AddHeadingRow(const std::string& no, const std::string& name) { NewRow(no, name); }
  void AddGroupRow(const std::string& name) { NewRow({}, name); }
  void AddPeriodRow(const std::string& param, const TLabel& label, bool zeroConstruction);
  Extended AddIndicatorRow(const std::string& no, const std::string& param, const std::string& units,
                           const TLabel& label);
  void AddBookValueRow(const std::string& no, const std::string& param, const TLabel& label, int index);
  /// A value rounded by `digits` as every cell is: 0 stays 0.
  static Extended Rounded(TFormatType digits, Extended v) { return v == 0 ? 0 : RoundByType(digits, v); }
  static double Factor(const TParameter& p);

  // -- the reports
  void FillInvestmentPlan();      // 1
  void FillTotalCost();           // 2
  void FillProfit();              // 3
  void FillLoanRepayment();       // 4
  void FillFinancialPlan();       // 5
  void FillProjectCashFlow();     // 6
  void FillEquityCashFlow();      // 7
  void FillBalanceSheet();        // 9
  void FillIndicators();          // 10
  void FillEva();                 // 11
  void FillPartiesCashFlow();     // 15
  void FillBookValue();           // 16
  void FillPerformance();         // 17
  void FillForecast();            // 18

  const TParamManager& FPM;
  TProjectSort FSort;
  bool FAcquisition;
  TReportOptions FOptions;
  TReportTable& FTable;
  int FReportID = 0;
  int FStartYear = 0;
  int FCalcYears = 0;
  int FBuildYears = 0;
  int FPcYears = 1;
  int FColCount = 0;
};

}  // namespace ravo::reports
