// Export of report tables to spreadsheet files (.xlsx): one worksheet per
// report, named by its title, laid out as the report grid shows it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "uReport.h"

namespace ravo {

class TProject;

/// A sheet as a grid shows it: heading, one- or two-level column titles,
/// rows of text and numbers, frozen columns and a note.  Report tables and
/// the program's grids both become sheets, written by one writer.
struct TExportCell {
  std::string Text;               ///< as shown
  std::optional<double> Number;   ///< set when the cell shows a number
  /// Decimals the number is shown with; also set (for the number format)
  /// on an empty cell of a number column.  −1: a text cell.
  int Decimals = -1;
  TColumnAlign Align = caLeft;
};

struct TExportColumn {
  std::string Band;     ///< upper title; empty: one level
  std::string Caption;  ///< lower title, or the only one
  int Width = 10;       ///< display width in characters
};

struct TExportSheet {
  std::string Title;    ///< worksheet name
  std::string Heading;  ///< line above the titles
  std::vector<TExportColumn> Columns;
  std::vector<std::vector<TExportCell>> Rows;
  int FrozenColumns = 0;
  std::string Note;     ///< written under the table when not empty
};

/// The message shown when a file cannot be written.
std::string ExportFileOpenMessage(const std::string& fileName);

/// Why `fileName` may not be the target of an export (a report, a chart):
/// a protected project (told by its first bytes, whatever its name), or a
/// name the program opens as a project (containing ".ravo"); `example` is
/// the ending the message suggests (".xlsx").  Empty when it may be.
std::string ProjectFileTargetRefusal(const std::string& fileName, const std::string& example);

/// Writes a new file beside `fileName` with `write` (given the new file's
/// name; true when it wrote everything) and renames it onto the target when
/// complete, keeping the target's permissions; the target is untouched on
/// any failure.  Returns what went wrong (a target that is a folder or a
/// project file, a missing folder, a read-only target, a folder that may
/// not be written, a full disk; ExportFileOpenMessage for a target in use
/// or any other failure), else empty.
std::string WriteFileBeside(const std::string& fileName, const std::function<bool(const std::string&)>& write);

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
/// WriteFileBeside's message when the file cannot be written; the table's own error for a table whose building failed; a
/// message naming the report for a table without columns or a title that
/// occurs twice; "请先选择需要导出的报表！" for an empty list.
std::string ExportReportsToXlsx(const std::vector<TReportTable>& tables, const std::string& fileName);

/// A report table laid out as its grid shows it.
TExportSheet SheetFromReport(const TReportTable& table);

/// Writes the sheets into one new workbook at `fileName`.  The workbook is
/// written beside the target and renamed onto it when complete, so a
/// failure leaves the target as it was.  Returns the message to show, or
/// empty on success: "文件【…】已经被打开！" when the file cannot be written,
/// a message naming the sheet for two sheets of one name, and
/// "请先选择需要导出的报表！" for an empty list.
std::string WriteWorkbook(const std::vector<TExportSheet>& sheets, const std::string& fileName);

/// Builds the reports `ids` of `project` (in that order) and writes them as
/// above.  Nothing is written when any report cannot be built.
std::string ExportProjectReports(const TProject& project, const std::vector<int>& ids, const TReportOptions& options,
                                 const std::string& fileName);

}  // namespace ravo
