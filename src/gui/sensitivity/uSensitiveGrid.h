// What the sensitivity windows share: a read-only table model of text cells
// with one- or two-level column titles, the header that draws those titles,
// and a grid whose leading columns can stay in place while the others
// scroll.
//
// How a grid's titles are read (the export of a grid relies on this):
//   headerData(section, Qt::Horizontal, Qt::DisplayRole)
//       the title of the column, or its lower title when it has two levels
//       ("方案1");
//   headerData(section, Qt::Horizontal, TSensitiveTableModel::kBandRole)
//       the upper title of a two-level column ("投资变化分析"); empty for a
//       column of one level.  Neighbouring visible columns with the same
//       upper title share one cell above their own titles;
//   headerData(section, Qt::Horizontal, TSensitiveTableModel::kTitleRole)
//       both levels as "投资变化分析|方案1" (a one-level column: its title),
//       the spelling the core's report tables use;
//   headerData(section, Qt::Horizontal, TSensitiveTableModel::kFieldRole)
//       the column's field name ("Name", "T1", "Scheme1", ...).
// data(index, Qt::DisplayRole) is a cell as shown (empty where a column
// hides a repeated value); kValueRole is its full text.  Columns that are
// not shown are hidden in the view (QTableView::isColumnHidden), never
// removed from the model.
#pragma once

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QStringList>
#include <QTableView>
#include <vector>

namespace ravo {
class TSysConfig;
}

namespace ravo::gui {

/// One column of a result table.
struct TSensitiveColumn {
  QString Field;    ///< "Name", "T1", "Scheme1", ...
  QString Band;     ///< upper title of a two-level column; empty for one level
  QString Caption;  ///< the title (the lower one of two levels)
  int Width = 80;
  Qt::Alignment Align = Qt::AlignLeft;
  /// A cell equal to the cell above is shown empty...
  bool HideDuplicates = false;
  /// ...when the cells of this column are equal too (-1: any rows).
  int DuplicateGroup = -1;
};

/// The cells of a result table, every one of them text.
class TSensitiveTableModel : public QAbstractTableModel {
  Q_OBJECT
public:
  static constexpr int kBandRole = Qt::UserRole + 1;
  static constexpr int kTitleRole = Qt::UserRole + 2;
  static constexpr int kFieldRole = Qt::UserRole + 3;
  static constexpr int kValueRole = Qt::UserRole + 4;

  explicit TSensitiveTableModel(std::vector<TSensitiveColumn> columns, QObject* parent = nullptr);

  const std::vector<TSensitiveColumn>& Columns() const { return FColumns; }
  /// The column of a field name, -1 when there is none.
  int FieldColumn(const QString& field) const;
  /// Replaces every row; a row is padded with empty cells (or cut) to the
  /// number of columns.
  void SetRows(std::vector<QStringList> rows);
  /// The full text of a cell; empty outside the table.
  QString Cell(int row, int column) const;
  /// The text a cell shows (empty where a repeated value is hidden).
  QString ShownCell(int row, int column) const;
  bool HasBands() const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
  std::vector<TSensitiveColumn> FColumns;
  std::vector<QStringList> FRows;
};

/// A horizontal header drawing two-level titles: the upper title spans the
/// visible columns that share it, the lower titles stand below it; a
/// one-level title takes both rows.  It reads the titles from the model's
/// kBandRole and DisplayRole.
class TBandHeader : public QHeaderView {
  Q_OBJECT
public:
  explicit TBandHeader(QWidget* parent = nullptr);
  QSize sizeHint() const override;
  /// Pixels at the left that something else covers (frozen columns): an
  /// upper title is centred in the part of its cell that can be seen.
  void SetCoveredLeft(int pixels) { FCoveredLeft = pixels; }

protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
  bool HasBands() const;
  QString Band(int logicalIndex) const;
  void DrawCell(QPainter* painter, const QRect& rect, int logicalIndex, const QString& text,
                const QRect& textRect = {}) const;

  int FCoveredLeft = 0;
};

/// A grid prepared the way every sensitivity grid looks: rows 20 pixels
/// high, no row numbers, the settings' selection colour, two-level titles.
/// With frozen columns, the leading columns stay put while the grid scrolls
/// sideways (they are drawn by a second view laid over the grid's left
/// edge, sharing its model and selection).
class TSensitiveGrid : public QTableView {
  Q_OBJECT
public:
  TSensitiveGrid(const TSysConfig& config, QWidget* parent = nullptr);

  void setModel(QAbstractItemModel* model) override;
  /// Scrolls a cell into view beside the frozen columns.
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  /// Keeps the first `count` columns in place (0: none).
  void SetFrozenColumns(int count);
  int FrozenColumns() const { return FFrozenCount; }
  /// The view drawing the frozen columns; nullptr without any.
  QTableView* FrozenView() const { return FFrozen; }
  /// Hides the columns flagged in `hidden` and shows all others; the
  /// widths are those of the TSensitiveTableModel's columns, widened where
  /// a text would not fit.  Kept when the model is reset.
  void ApplyColumns(const std::vector<bool>& hidden);
  /// The width of the visible columns together, frame included.
  int VisibleWidth() const;

protected:
  void resizeEvent(QResizeEvent* event) override;
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
  void updateGeometries() override;

private:
  void Reapply();
  void PlaceFrozen();
  int FrozenWidth() const;

  std::vector<bool> FHidden;

  int FFrozenCount = 0;
  QTableView* FFrozen = nullptr;
};

}  // namespace ravo::gui
