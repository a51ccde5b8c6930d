// The report commands of ravo-cli: show one report table, or export
// reports to a spreadsheet file.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace ravo {

class TProject;

/// `report FILE ID [--format text|csv|json]`: prints report ID of the open
/// project on stdout.  positional[0] is the command, [1] the file, [2] the
/// report ID; named may hold "--format" (default text).  Returns 0, or 1
/// after reporting the error through Common::MsgBox (when a parameter is
/// missing, the rows built before it are printed first).
int CliReport(TProject& project, const std::vector<std::string>& positional,
              const std::map<std::string, std::string>& named);

/// `export FILE OUT.xlsx [--reports 1,4,2,...]`: writes the reports (by
/// default every report of the project's kind except the sensitivity
/// tables) into one workbook, one worksheet per report in the given order.
/// positional[2] is the output path; named may hold "--reports".  Returns 0,
/// or 1 after reporting the error through Common::MsgBox; a failed export
/// leaves no file behind.
int CliExport(TProject& project, const std::vector<std::string>& positional,
              const std::map<std::string, std::string>& named);

}  // namespace ravo
