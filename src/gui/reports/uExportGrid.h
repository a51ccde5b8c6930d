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

#include "reports/uXlsxExport.h"

class QTableView;

namespace ravo::gui {

/// The grid as it is shown: its visible columns in their shown order with
/// their titles (two levels where the model gives them), every row of its
/// model with each cell's shown text; a cell that shows a number is a
/// number shown with the same decimals.
TExportSheet SheetFromGrid(const QTableView& grid, const std::string& title, const std::string& heading);

/// One grid into a new workbook (see WriteWorkbook).
std::string ExportGrid(const QTableView& grid, const std::string& title, const std::string& fileName);

}  // namespace ravo::gui
