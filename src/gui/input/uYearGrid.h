// The per-year tables of the input frames: a table model of our own (one
// row per parameter: hidden ID, name, one column per year or one "Value"
// column) and the grid that shows it with a frozen name column, the cell
// colours of the settings, a read-only state, and recording of every
// accepted cell through the parameter manager.
#pragma once

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>

class QLabel;
#include <functional>
#include <vector>

#include "store/uProjectInfo.h"
#include "store/uSysConfig.h"

namespace ravo::gui {

class TYearGrid;

/// One column of a table: the field it shows ("Name", "Year0" …, "Value",
/// or a frame's own field), its title, width and whether it is shown.
struct TGridColumn {
  QString Field;
  QString Title;
  int Width = 80;
  bool ReadOnly = false;  ///< painted in the read-only colour, never edited
  bool Hidden = false;    ///< keeps its field and is still filled
  bool Numeric = true;    ///< numbers (display format, numeric check) or text
  /// Decides whether an edited text is accepted; empty = the shared rule
  /// (empty text or a number for numeric columns, any text otherwise).  A
  /// refused edit leaves the cell as it was.
  std::function<bool(int row, int column, const QString& text)> UpdateData;
};

/// Rows of parameters with one value per column.  Numeric cells hold
/// doubles, text cells QStrings.
class TYearTableModel : public QAbstractTableModel {
  Q_OBJECT
public:
  struct TRow {
    int ID = 0;  ///< the parameter the row shows
    std::vector<QVariant> Cells;
    QString ToolTip = {};  ///< the parameter's meaning, unit and range
  };

  explicit TYearTableModel(TYearGrid& grid);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  /// An edit by the user: the column's update handler, then the set-field
  /// handler (which records), then the cell.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  const std::vector<TGridColumn>& Columns() const { return FColumns; }
  const std::vector<TRow>& Rows() const { return FRows; }
  /// Rebuilds the structure (columns and rows together).  When the columns
  /// and the rows' parameters are those shown already, only the cells are
  /// updated (no reset): the current cell and an open editor survive a
  /// reload after an edit.
  void Reset(std::vector<TGridColumn> columns, std::vector<TRow> rows);
  /// New rows for the same columns; cells are updated in place (no reset)
  /// when the row count is unchanged, so an open editor survives.
  void SetRows(std::vector<TRow> rows);
  /// Stores a value as the fill commands do: no update handler, the
  /// set-field handler records it.
  void SetCellValue(int row, int column, const QVariant& value);
  /// Increases every time the rows are replaced.
  int Generation() const { return FGeneration; }

private:
  void Store(int row, int column, const QVariant& v);

  TYearGrid& FGrid;
  std::vector<TGridColumn> FColumns;
  std::vector<TRow> FRows;
  int FGeneration = 0;
  bool FInSetData = false;
};

/// The grid of a per-year table.  Row height 20, titles on several lines,
/// the name column frozen, cells painted in the settings' selected and
/// focus colours, only existing rows edited.
class TYearGrid : public QTableView {
  Q_OBJECT
public:
  TYearGrid(TSysConfig& config, QWidget* parent = nullptr);

  TYearTableModel* Model() const { return FModel; }
  TSysConfig& Config() const { return FConfig; }

  // ---- building (LoadTable)
  /// Starts a new structure: no columns, no rows.
  void BeginLayout();
  /// Adds a column; returns its index.
  int AddColumn(const TGridColumn& column);
  /// The name column: read-only in the read-only colour unless `editable`.
  int AddNameColumn(int width = 200, const QString& title = {}, bool editable = false);
  /// n year columns "Year0" … titled "第1年" … or, with the calendar style,
  /// startYear + i "年"; width 80, the sum-price display format.
  void AddYearColumns(int n, int startYear,
                      const std::function<bool(int row, int column, const QString& text)>& updateData = {});
  /// The column of tables whose values are the same in every year.
  int AddValueColumn(const QString& title = QStringLiteral("值"), int width = 80);
  /// Appends a row (cells in column order; missing cells are empty).
  void AddRow(int id, std::vector<QVariant> cells);
  /// Appends the row of a parameter: its ShowName (+ suffix), then the
  /// parameter's per-year values for the year columns and its scalar for a
  /// "Value" column.
  void AddParamRow(const TParameter& param, const QString& nameSuffix = {});
  /// Ends the structure; the first `frozen` columns (hidden ones included)
  /// stay in place while the years scroll.
  void EndLayout(int frozen = 1);
  /// Replaces the rows, keeping the columns (RefreshYearData).
  void ReplaceRows(const std::vector<const TParameter*>& params, const QString& nameSuffix = {});

  // ---- columns and cells
  int ColumnOf(const QString& field) const;
  void SetColumnHidden(const QString& field, bool hidden);
  /// Year index of a "Year<k>" field (letter case ignored, at most three
  /// digits), else -1.
  static int YearOfField(const QString& field);
  int RowOfID(int id) const;
  QVariant Cell(int row, int column) const;
  QString CellText(int row, int column) const;  ///< as displayed
  int CurrentColumn() const { return currentIndex().column(); }
  int CurrentRowIndex() const { return currentIndex().row(); }

  // ---- recording (mtYearSetFieldValue)
  /// The manager that records the accepted cells, and the command classes:
  /// year cells through SaveParamValue, "Value" cells through SaveParam,
  /// edited names through SaveParamDisplayName.
  void SetRecorder(TParamManager* pm, TParamValueUpdateClass valueClass = ValueUpdateClass<TParamValueUpdate>,
                   TParamUpdateClass scalarClass = UpdateClass<TParamUpdate>,
                   TParamUpdateClass nameClass = UpdateClass<TParamUpdate>);
  /// A frame's own set-field handler, asked first; returns true when it
  /// handled the field (the default recording is then skipped).
  std::function<bool(int row, int column, const QVariant& oldValue, const QVariant& newValue)> OnSetField;
  /// Records one cell (called by the model while the cell holds the old value).
  void SetFieldValue(int row, int column, const QVariant& oldValue, const QVariant& newValue);

  // ---- state
  /// Read-only: no editing, every cell in the read-only colour.  `reason`
  /// says why the table does not apply: shown while the table is read-only
  /// in a caption just above it (in the same layout) and as its tool tip.
  void SetReadOnly(bool readOnly, const QString& reason = {});
  bool IsReadOnly() const { return FReadOnly; }
  /// The caption of SetReadOnly's reason; nullptr until a reason was given.
  QLabel* ReasonLabel() const { return FReasonLabel; }
  /// Height that shows every row (and the scroll bar) without a vertical
  /// scroll bar; applied after each build when on.
  void SetAutoHeight(bool on);
  /// Year columns as built: count and titles follow the settings.
  int YearCount() const;

  /// The overlaid view of the frozen columns.
  QTableView* FrozenView() const { return FFrozen; }
  /// Where a cell is, in this grid's viewport coordinates (the frozen
  /// columns included).
  QRect CellRect(int row, int column) const;
  /// The widget to click for a cell: the frozen view for frozen columns.
  QWidget* CellWidget(int column) const;

  /// Scrolls a cell into view (frozen columns never scroll).
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

  /// Whether a cell editor is open.
  bool IsEditing() const { return state() == EditingState || FrozenEditing(); }

  /// Whether the grid asks for the navigator's fill menu.
  void SetFillMenu(bool on);
  bool HasFillMenu() const { return FFillMenu; }

signals:
  /// The user asked for the context menu of a cell (global position).
  void FillMenuRequested(TYearGrid* grid, const QPoint& globalPos);

protected:
  void resizeEvent(QResizeEvent* event) override;
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
  void updateGeometries() override;
  /// Cells of the frozen columns are edited in the overlaid view, where the
  /// user sees them.
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
  void ApplyColumns();
  void UpdateFrozenGeometry();
  int FrozenWidth() const;
  void FitHeight();
  bool FrozenEditing() const;

  TSysConfig& FConfig;
  TYearTableModel* FModel = nullptr;
  QTableView* FFrozen = nullptr;
  std::vector<TGridColumn> FPendingColumns;
  std::vector<TYearTableModel::TRow> FPendingRows;
  bool FBuilding = false;
  int FFrozenCount = 1;
  bool FReadOnly = false;
  QLabel* FReasonLabel = nullptr;
  bool FAutoHeight = false;
  bool FFillMenu = false;
  TParamManager* FPM = nullptr;
  TParamValueUpdateClass FValueClass = ValueUpdateClass<TParamValueUpdate>;
  TParamUpdateClass FScalarClass = UpdateClass<TParamUpdate>;
  TParamUpdateClass FNameClass = UpdateClass<TParamUpdate>;
};

/// Paints the settings' colours: selected cells, the focused (current)
/// cell, read-only cells; the editor is a plain line edit.
class TYearGridDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  explicit TYearGridDelegate(TYearGrid& grid);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
  TYearGrid& FGrid;
};

}  // namespace ravo::gui
