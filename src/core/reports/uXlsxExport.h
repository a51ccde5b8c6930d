// Export of report tables to spreadsheet files (.xlsx): one worksheet per
// report, named by its title, laid out as the report grid shows it.
#pragma once

#include <string>
#include <vector>

#include "uReport.h"

namespace ravo {

class TProject;

/// The message shown when a file cannot be written.
std::string ExportFileOpenMessage(const std::string& fileName);

/// Writes `tables` into one workbook at `fileName`, one worksheet per table
/// in the given order, each named by the table's title.  A worksheet holds
/// the heading, the column titles on one or two rows (each period title
/// merged over its years, the one-level titles merged over both rows), the
/// rows with the grid's number format "0.0000", the frozen columns (and the
/// title rows), column widths that fit the labels, and the note under the
/// table when the report shows one.
///
/// The workbook is written to a new file beside the target and renamed onto
/// it when complete, so a failure leaves neither a partial file nor a
/// changed target.  Returns the message to show, or empty on success:
/// ExportFileOpenMessage when the file cannot be written (the target is
/// locked, read-only or a folder, the folder does not exist, the disk is
/// full); the table's own error for a table whose building failed; a
/// message naming the report for a table without columns or a title that
/// occurs twice; "请先选择需要导出的报表！" for an empty list.
std::string ExportReportsToXlsx(const std::vector<TReportTable>& tables, const std::string& fileName);

/// Builds the reports `ids` of `project` (in that order) and writes them as
/// above.  Nothing is written when any report cannot be built.
std::string ExportProjectReports(const TProject& project, const std::vector<int>& ids, const TReportOptions& options,
                                 const std::string& fileName);

}  // namespace ravo
