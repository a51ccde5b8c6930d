// The grid of a report: a table model over a built report table, a column
// header that draws two-level titles (a period such as "建设期" spanning
// its years), and a table view whose first columns stay in place while the
// rest scroll.  The header and the frozen columns serve any model: a model
// gives a column an upper title through kHeaderBandRole, or as the text
// before "|" of its title ("投资变化分析|方案1").
#pragma once

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QTableView>
#include <utility>
#include <vector>

#include "reports/uReport.h"

namespace ravo::gui {

/// Role of a horizontal header section's upper title (empty: one level).
inline constexpr int kHeaderBandRole = Qt::UserRole + 101;
/// Role of a cell's number (a double) where the cell shows one; invalid
/// for text cells and empty cells.
inline constexpr int kCellNumberRole = Qt::UserRole + 102;

/// The two titles of column `section` of `model`: {upper, lower}; the upper
/// one is empty for a one-level title.  Read from kHeaderBandRole (the
/// sensitivity tables' own band role for their models), else from a title
/// "upper|lower".
std::pair<QString, QString> HeaderTitles(const QAbstractItemModel* model, int section);

/// A report table as the grid shows it: the cells' texts exactly as the
/// table displays them (numbers in "0.0000", consecutive equal numbers of
/// the first column shown once), numbers right-aligned, units centred.
class TReportGridModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit TReportGridModel(QObject* parent = nullptr);

  void SetTable(TReportTable table);
  const TReportTable& Table() const { return FTable; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
  TReportTable FTable;
};

/// A horizontal header that draws a column's upper title once over all the
/// neighbouring columns that share it, and the lower titles under it;
/// one-level titles take the full height.
class TTwoLevelHeader : public QHeaderView {
  Q_OBJECT
public:
  explicit TTwoLevelHeader(QWidget* parent = nullptr);

  /// Whether any visible column has an upper title.
  bool HasBands() const;
  /// The visual range [first, last] of the visible columns that share the
  /// upper title of `logical` (just its own visual index when it has none).
  std::pair<int, int> BandRange(int logical) const;
  /// Height of one title line.
  int LineHeight() const;
  /// Width at the left edge covered by something else (frozen columns);
  /// an upper title is centred in the part of its cell that can be seen.
  void SetLeftInset(int width);

  QSize sizeHint() const override;
  void setModel(QAbstractItemModel* model) override;

protected:
  void paintSection(QPainter* painter, const QRect& rect, int logical) const override;

private:
  void PaintCell(QPainter* painter, const QRect& rect, int logical, const QString& text,
                 const QRect& textRect = {}) const;
  void TitlesChanged();

  int FLeftInset = 0;
  std::vector<QMetaObject::Connection> FModelConnections;
};

/// A read-only report grid: rows 20 pixels high (or the font's height),
/// two-level titles, whole-row selection in the settings' colours, and
/// FrozenColumns() columns that stay at the left while the others scroll.
class TReportGrid : public QTableView {
  Q_OBJECT
public:
  explicit TReportGrid(QWidget* parent = nullptr);

  void setModel(QAbstractItemModel* model) override;
  /// How many leading columns stay in place (0: none).
  void SetFrozenColumns(int count);
  int FrozenColumns() const { return FFrozenCount; }
  /// The view that shows the frozen columns over the scrolling ones.
  QTableView* FrozenView() const { return FFrozen; }
  /// Sum of the widths of the visible columns.
  int ColumnsWidth() const;

protected:
  void resizeEvent(QResizeEvent* event) override;
  void updateGeometries() override;
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

private:
  void SyncFrozenColumns();
  void UpdateFrozenGeometry();
  int FrozenWidth() const;

  QTableView* FFrozen = nullptr;
  int FFrozenCount = 0;
  std::vector<QMetaObject::Connection> FModelConnections;
};

}  // namespace ravo::gui
