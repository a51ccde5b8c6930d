// The indicators of ravo-cli: `calc --format json` and `batch`, the summary
// of many projects in one table.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "reports/uReport.h"

namespace ravo {

class TProject;

/// One row of the financial indicators summary (财务指标汇总表) of a project.
struct TIndicator {
  std::string Name;
  std::string Units;
  TReportValue Value;  ///< empty for an indicator that does not exist
  std::string Text;    ///< as the report shows it ("—" when it does not exist)
};

/// The indicators of the project as its summary report lists them, in
/// order; `error` is set (and the rows before it kept) when the report
/// cannot be built.
std::vector<TIndicator> ProjectIndicators(const TProject& project, std::string& error);

/// The indicators as one JSON object: {"file", "name", "saved",
/// "indicators": [{"name", "unit", "value", "text"}], "warnings": [...]}.
/// A value is a number, or null for an indicator that does not exist.
std::string IndicatorsJson(const std::string& file, const std::string& projectName, bool saved,
                           const std::vector<TIndicator>& indicators, const std::vector<std::string>& warnings);

/// One project of a batch: opens it (nullptr after the reason was reported)
/// and closes it again.
struct TBatchAccess {
  std::function<TProject*(const std::string& file)> Open;
  std::function<void(TProject*)> Close;
};

/// `batch OUT.csv|OUT.xlsx PROJECT|FOLDER... [--save]`: calculates every
/// project (each .ravo file of a folder, by name) and writes one table, a
/// row per project: file, project name, then every indicator (its name and
/// unit as the title; one column per name over all projects, in the order
/// first met).  A project that cannot be opened or calculated gets its
/// reason in the column "错误" and the others are still written; the exit
/// code is then 1.  Without --save the projects are calculated in memory
/// and left unchanged.  positional[0] is the command, [1] the table file.
int CliBatch(const TBatchAccess& access, const std::vector<std::string>& positional,
             const std::map<std::string, std::string>& named);

}  // namespace ravo
