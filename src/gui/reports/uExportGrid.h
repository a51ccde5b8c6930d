// Spreadsheet export of grids as they are shown.  A grid (or a report
// table) becomes a sheet description - heading, one- or two-level column
// titles, rows of text and numbers, frozen columns, note - and any list of
// sheets is written into one workbook, one worksheet per sheet, in the
// layout the report workbooks use: the heading over the whole width, each
// upper title merged over its columns, one-level titles merged over both
// title rows, numbers as numbers in the format they are shown with, frozen
// panes, widths that fit the labels.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "reports/uReport.h"

class QTableView;

namespace ravo::gui {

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

/// The grid as it is shown: its visible columns in their shown order with
/// their titles (two levels where the model gives them), every row of its
/// model with each cell's shown text; a cell that shows a number is a
/// number shown with the same decimals.
TExportSheet SheetFromGrid(const QTableView& grid, const std::string& title, const std::string& heading);

/// A report table laid out as its grid shows it.
TExportSheet SheetFromReport(const TReportTable& table);

/// Writes the sheets into one new workbook at `fileName`.  The workbook is
/// written beside the target and renamed onto it when complete, so a
/// failure leaves the target as it was.  Returns the message to show, or
/// empty on success: "文件【…】已经被打开！" when the file cannot be written,
/// a message naming the sheet for two sheets of one name, and
/// "请先选择需要导出的报表！" for an empty list.
std::string WriteWorkbook(const std::vector<TExportSheet>& sheets, const std::string& fileName);

/// One grid into a new workbook (see WriteWorkbook).
std::string ExportGrid(const QTableView& grid, const std::string& title, const std::string& fileName);

}  // namespace ravo::gui
