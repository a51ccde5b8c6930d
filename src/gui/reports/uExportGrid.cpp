/*
 * Turns a QTableView into an export sheet as the user sees it. Columns come in header (visual)
 * order with hidden ones skipped, titled through HeaderTitles, with pixel widths converted to
 * character counts. Each non-hidden row becomes one cell per exported column through CellOf, which
 * keeps the shown text and alignment and adds a number with its decimals when the cell holds or
 * shows one. The frozen-column count comes only from TReportGrid or TSensitiveGrid, and ExportGrid
 * writes the single sheet through WriteWorkbook.
 */
#include "uExportGrid.h"


#include <QHeaderView>
#include <QRegularExpression>
#include <QTableView>
#include <algorithm>
#include <cmath>

#include "reports/uReportText.h"
#include "reports/uXlsxExport.h"
#include "sensitivity/uSensitiveGrid.h"
#include "store/uPubFunc.h"
#include "uReportGrid.h"

namespace ravo::gui {

namespace {

/// A shown text that is a plain decimal number ("12", "-0.25"), with its
/// decimals; nothing for anything else ("-10%", "1.2.1", "").
std::optional<std::pair<double, int>> ShownNumber(const QString& text) {
  // Optional sign, digits, an optional fraction captured as group 2, and surrounding spaces;
  // exponents, separators and percent signs never match.
  static const QRegularExpression re(R"(^\s*[+-]?\d+(\.(\d+))?\s*$)");
  const QRegularExpressionMatch m = re.match(text);
  if (!m.hasMatch()) return std::nullopt;
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  // Decimals are the length of the fraction: "-0.25" gives 2, and "12" gives 0 because group 2 is
  // empty.
  return std::make_pair(v, static_cast<int>(m.captured(2).size()));
}

TColumnAlign AlignOf(const QVariant& v) {
  if (!v.isValid()) return caLeft;
  // Centre is tested before right, so a value of Qt::AlignCenter exports as centred; an absent
  // alignment is left.
  const Qt::Alignment a(v.toInt());
  if (a & Qt::AlignHCenter) return caCenter;
  if (a & Qt::AlignRight) return caRight;
  return caLeft;
}

// Only these numeric metatypes count, so a QString that holds digits is not a number type here.
bool IsNumberType(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return true;
    default: return false;
  }
}

TExportCell CellOf(const QModelIndex& index) {
  TExportCell cell;
  const QVariant shown = index.data(Qt::DisplayRole);
  const QString text = shown.toString();
  cell.Text = text.toStdString();
  cell.Align = AlignOf(index.data(Qt::TextAlignmentRole));
  const auto shownNumber = ShownNumber(text);
  const QVariant number = index.data(kCellNumberRole);
  // The model's number role wins; its decimals follow the shown text when that reads as a plain
  // number, else kReportNumberDecimals (for example a shown "1,234.5" does not match).
  if (number.isValid() && std::isfinite(number.toDouble())) {
    cell.Number = number.toDouble();
    cell.Decimals = shownNumber ? shownNumber->second : kReportNumberDecimals;
  } else if (shownNumber && (IsNumberType(shown) || cell.Align == caRight)) {
    // Text that the grid shows as a number (right-aligned, or a number
    // held by the model) goes out as that number with the same decimals.
    cell.Number = shownNumber->first;
    cell.Decimals = shownNumber->second;
  }
  return cell;
}

}  // namespace

TExportSheet SheetFromGrid(const QTableView& grid, const std::string& title, const std::string& heading) {
  TExportSheet sheet;
  sheet.Title = title;
  sheet.Heading = heading;
  const QAbstractItemModel* m = grid.model();
  if (!m) return sheet;

  // Visible columns in the order they are shown.
  const QHeaderView* header = grid.horizontalHeader();
  std::vector<int> columns;
  for (int v = 0; v < header->count(); ++v) {
    const int logical = header->logicalIndex(v);
    // logicalIndex maps each visual position to a model column, so moved columns are exported in
    // their shown order.
    if (logical >= 0 && logical < m->columnCount() && !grid.isColumnHidden(logical)) columns.push_back(logical);
  }
  const int charWidth = std::max(1, grid.fontMetrics().horizontalAdvance(QLatin1Char('0')));
  for (int logical : columns) {
    const auto [band, caption] = HeaderTitles(m, logical);
    TExportColumn col;
    col.Band = band.toStdString();
    col.Caption = caption.toStdString();
    // Pixel width in units of the '0' advance, at least 1; for example 80 px with an 8 px digit
    // gives 10.
    col.Width = std::max(1, static_cast<int>(std::lround(static_cast<double>(grid.columnWidth(logical)) / charWidth)));
    sheet.Columns.push_back(std::move(col));
  }
  for (int r = 0; r < m->rowCount(); ++r) {
    if (grid.isRowHidden(r)) continue;
    std::vector<TExportCell> cells;
    cells.reserve(columns.size());
    for (int logical : columns) cells.push_back(CellOf(m->index(r, logical)));
    sheet.Rows.push_back(std::move(cells));
  }
  int frozen = 0;
  if (const auto* report = qobject_cast<const TReportGrid*>(&grid)) frozen = report->FrozenColumns();
  if (const auto* sensitive = qobject_cast<const TSensitiveGrid*>(&grid)) frozen = sensitive->FrozenColumns();
  // Only exported columns below the frozen index count: with 2 frozen and column 1 hidden, the
  // sheet freezes 1.
  sheet.FrozenColumns =
      static_cast<int>(std::count_if(columns.begin(), columns.end(), [&](int c) { return c < frozen; }));
  return sheet;
}

std::string ExportGrid(const QTableView& grid, const std::string& title, const std::string& fileName) {
  // The title serves as both the worksheet title and its heading.
  return WriteWorkbook({SheetFromGrid(grid, title, title)}, fileName);
}

}  // namespace ravo::gui
