/*
 * Shows a table of per-year parameter values: a flat model holds the columns and rows, a delegate
 * paints the current and selected cells, and the grid view draws a second view over its left
 * columns so that they stay put while the rest scroll. A frame builds the table with BeginLayout,
 * then the Add… calls, then EndLayout, which resets the model and sizes the columns. ReplaceRows
 * later swaps only the rows. An edited cell goes from setData through Store to SetFieldValue,
 * which hands it to OnSetField or records it with the parameter manager set by SetRecorder. The
 * overlay shares the grid's model, selection model and delegate, so both views always show the
 * same cells and the same selection.
 */
#include "uYearGrid.h"

#include <QApplication>
#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <cmath>

#include "shell/uGuiServices.h"
#include "store/uInputRules.h"
#include "uPublicFunction.h"

namespace ravo::gui {

namespace {

// Fixed height of every row in both views; FitHeight relies on it, so 12 rows take 240 pixels
// below the header.
constexpr int kRowHeight = 20;

// An invalid or null value counts as 0, so a cell that was emptied is saved as 0 and not skipped.
double Number(const QVariant& v) { return v.isValid() && !v.isNull() ? v.toDouble() : 0.0; }

}  // namespace

// ------------------------------------------------------------------ the model

TYearTableModel::TYearTableModel(TYearGrid& grid) : QAbstractTableModel(&grid), FGrid(grid) {}

// The table is flat: a child index has no rows or columns.
int TYearTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TYearTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

QVariant TYearTableModel::data(const QModelIndex& index, int role) const {
  // A row may hold fewer cells than there are columns until Store pads it; a missing cell reads as
  // an invalid value and shows as empty.
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  const TGridColumn& col = FColumns[static_cast<size_t>(index.column())];
  const auto& cells = FRows[static_cast<size_t>(index.row())].Cells;
  const QVariant v = static_cast<size_t>(index.column()) < cells.size() ? cells[static_cast<size_t>(index.column())]
                                                                          : QVariant();
  switch (role) {
    case Qt::DisplayRole:
      if (!v.isValid() || v.isNull()) return QString();
      // Display rounds to the configured digits, while the edit role below uses FloatText, so the
      // editor opens with the full value ("0.6", not a rounded figure).
      if (col.Numeric) return Q(FormatByType(FGrid.Config().DigitsSumPrice(), v.toDouble()));
      return v.toString();
    case Qt::EditRole:
      if (!v.isValid() || v.isNull()) return QString();
      return col.Numeric ? FloatText(v.toDouble()) : v.toString();
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::AlignVCenter | (col.Numeric ? Qt::AlignRight : Qt::AlignLeft));
    case Qt::BackgroundRole:
      // Read-only cells, and every cell of a read-only grid, get the read-only colour; other cells
      // keep the palette's base.
      if (col.ReadOnly || FGrid.IsReadOnly()) return ToQColor(FGrid.Config().ColorReadOnly());
      return {};
    case Qt::ToolTipRole: {
      // The row's meaning, and why the table cannot be edited when it cannot.
      QString tip = FRows[static_cast<size_t>(index.row())].ToolTip;
      // The grid's own tooltip is the read-only reason set by SetReadOnly; it follows the row's
      // text after a line break.
      if (!FGrid.toolTip().isEmpty()) tip += (tip.isEmpty() ? "" : "\n") + FGrid.toolTip();
      return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    default: return {};
  }
}

QVariant TYearTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
    return FColumns[static_cast<size_t>(section)].Title;
  // Rows are numbered from 1, though the constructor hides this header.
  if (orientation == Qt::Vertical && role == Qt::DisplayRole) return section + 1;
  return {};
}

Qt::ItemFlags TYearTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // A cell is editable only when both the grid and its column are writable.
  if (!FGrid.IsReadOnly() && !FColumns[static_cast<size_t>(index.column())].ReadOnly) f |= Qt::ItemIsEditable;
  return f;
}

bool TYearTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // The flags are checked again here, so a programmatic setData cannot write a read-only cell
  // either.
  if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable)) return false;
  // A message shown while a cell is checked takes the focus from the
  // editor, which commits it a second time: that second commit is ignored.
  if (FInSetData) return false;
  // The guard object clears the flag on every way out, including an exception from the handler.
  FInSetData = true;
  struct TReset {
    bool& f;
    ~TReset() { f = false; }
  } reset{FInSetData};
  const int r = index.row(), c = index.column();
  const TGridColumn& col = FColumns[static_cast<size_t>(c)];
  // A double is turned into text by FloatText, so it takes the same parsing path as typed text.
  const QString text = value.typeId() == QMetaType::Double ? FloatText(value.toDouble()) : value.toString();
  bool accepted;
  // A column with UpdateData decides for itself from row, column and text; without it, a numeric
  // column accepts only empty text or a number.
  if (col.UpdateData) {
    accepted = col.UpdateData(r, c, text);
  } else {
    Extended x = 0;
    accepted = !col.Numeric || text.trimmed().isEmpty() || TryStrToFloat(text, x);
  }
  if (!accepted) return false;
  QVariant nv;
  // A numeric cell is parsed again even when UpdateData accepted it: "abc" is refused here, and
  // empty text stores 0 because x keeps its initial value.
  if (col.Numeric) {
    Extended x = 0;
    if (!text.trimmed().isEmpty() && !TryStrToFloat(text, x)) return false;
    nv = static_cast<double>(x);
  } else {
    nv = text;
  }
  Store(r, c, nv);
  return true;
}

// Indexes outside the table are ignored; otherwise the value goes through Store and is recorded,
// with no check of the column's read-only flag.
void TYearTableModel::SetCellValue(int row, int column, const QVariant& value) {
  if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return;
  Store(row, column, value);
}

void TYearTableModel::Store(int r, int c, const QVariant& nv) {
  auto& cells = FRows[static_cast<size_t>(r)].Cells;
  // Pads the row so the column index is valid in the cell vector.
  if (cells.size() < FColumns.size()) cells.resize(FColumns.size());
  const QVariant old = cells[static_cast<size_t>(c)];
  // The generation is read before the handler runs, so any Reset or SetRows that the handler
  // causes can be detected afterwards.
  const int generation = FGeneration;
  // The handler records the change; a refresh it causes replaces the rows,
  // and the rows then already show what was stored.
  const bool ok = Guarded([&] { FGrid.SetFieldValue(r, c, old, nv); });
  // When the handler failed, the rows were replaced meanwhile, or the row no longer exists, the
  // cell is not written, since the rows already show what was stored.
  if (!ok || generation != FGeneration || r >= rowCount()) return;
  FRows[static_cast<size_t>(r)].Cells[static_cast<size_t>(c)] = nv;
  emit dataChanged(index(r, c), index(r, c));
}

namespace {

// Columns compare equal on every field except their UpdateData handlers, which cannot be compared.
bool SameShape(const std::vector<TGridColumn>& a, const std::vector<TGridColumn>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].Field != b[i].Field || a[i].Title != b[i].Title || a[i].Width != b[i].Width ||
        a[i].ReadOnly != b[i].ReadOnly || a[i].Hidden != b[i].Hidden || a[i].Numeric != b[i].Numeric)
      return false;
  return true;
}

// Rows compare equal on their IDs alone; their cells may differ.
bool SameRows(const std::vector<TYearTableModel::TRow>& a, const std::vector<TYearTableModel::TRow>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].ID != b[i].ID) return false;
  return true;
}

}  // namespace

// When the layout is unchanged, the data are swapped and a dataChanged is emitted instead of a
// model reset, so the views keep their current cell and scroll positions. The very first build,
// with no columns yet, always resets.
void TYearTableModel::Reset(std::vector<TGridColumn> columns, std::vector<TRow> rows) {
  if (!FColumns.empty() && SameShape(FColumns, columns) && SameRows(FRows, rows)) {
    FColumns = std::move(columns);  // the same columns with the handlers of this build
    FRows = std::move(rows);
    ++FGeneration;
    // One dataChanged covers the whole table.
    if (!FRows.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    return;
  }
  beginResetModel();
  FColumns = std::move(columns);
  FRows = std::move(rows);
  ++FGeneration;
  endResetModel();
}

// The generation is raised before anything else, so a Store that is waiting on a handler which
// calls this drops its own write.
void TYearTableModel::SetRows(std::vector<TRow> rows) {
  ++FGeneration;
  if (rows.size() == FRows.size()) {
    FRows = std::move(rows);
    // With no rows or no columns, index(-1, …) would be invalid, so nothing is emitted.
    if (!FRows.empty() && !FColumns.empty())
      emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    return;
  }
  beginResetModel();
  FRows = std::move(rows);
  endResetModel();
}

// ------------------------------------------------------------------ delegate

TYearGridDelegate::TYearGridDelegate(TYearGrid& grid) : QStyledItemDelegate(&grid), FGrid(grid) {}

// The current cell takes the focus colour and the other selected cells the selection colour. The
// text turns white on a dark background (lightness below 128) and black otherwise.
void TYearGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem opt(option);
  initStyleOption(&opt, index);
  const bool current = FGrid.currentIndex() == index;
  const bool selected = opt.state & QStyle::State_Selected;
  QColor back;
  if (current) back = ToQColor(FGrid.Config().ColorFocusCell());
  else if (selected) back = ToQColor(FGrid.Config().ColorSelected());
  if (back.isValid()) {
    painter->fillRect(opt.rect, back);
    opt.backgroundBrush = back;
    const QColor text = back.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black);
    opt.palette.setColor(QPalette::Text, text);
    opt.palette.setColor(QPalette::HighlightedText, text);
    opt.palette.setColor(QPalette::Highlight, back);
  }
  // The focus frame is dropped because the colour already marks the current cell.
  opt.state &= ~QStyle::State_HasFocus;
  QStyledItemDelegate::paint(painter, opt, index);
}

// A frameless plain line edit without a key filter; the text it holds reaches setData through the
// base delegate.
QWidget* TYearGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
  auto* e = new QLineEdit(parent);
  e->setObjectName("GridCellEditor");
  e->setFrame(false);
  return e;
}

// ------------------------------------------------------------------ the grid

namespace {

/// The overlaid view of the frozen columns; the grid hands it the editing
/// of those columns.
class TFrozenView : public QTableView {
public:
  using QTableView::QTableView;
  // Makes the protected edit callable, so that the grid can hand the editing of a frozen cell to
  // this view.
  bool EditFrom(const QModelIndex& index, EditTrigger trigger, QEvent* event) { return edit(index, trigger, event); }
  bool Editing() const { return state() == EditingState; }
};

}  // namespace

TYearGrid::TYearGrid(TSysConfig& config, QWidget* parent) : QTableView(parent), FConfig(config) {
  FModel = new TYearTableModel(*this);
  setModel(FModel);
  setItemDelegate(new TYearGridDelegate(*this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setFrameShape(QFrame::Box);
  setFrameShadow(QFrame::Plain);
  setWordWrap(true);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(kRowHeight);
  verticalHeader()->setMinimumSectionSize(kRowHeight);
  horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setHighlightSections(false);

  // The overlay has no focus, so the keys stay with the grid. It has no scroll bars of its own;
  // its vertical position is tied to the grid's.
  FFrozen = new TFrozenView(this);
  FFrozen->setObjectName("FrozenColumns");
  FFrozen->setModel(FModel);
  FFrozen->setSelectionModel(selectionModel());
  FFrozen->setItemDelegate(itemDelegate());
  FFrozen->setFocusPolicy(Qt::NoFocus);
  FFrozen->setEditTriggers(editTriggers());
  FFrozen->setSelectionMode(selectionMode());
  FFrozen->verticalHeader()->hide();
  FFrozen->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  FFrozen->verticalHeader()->setDefaultSectionSize(kRowHeight);
  FFrozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  FFrozen->horizontalHeader()->setDefaultAlignment(horizontalHeader()->defaultAlignment());
  FFrozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FFrozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FFrozen->setFrameShape(QFrame::NoFrame);
  FFrozen->setWordWrap(true);
  FFrozen->setStyleSheet("QTableView { border: none; border-right: 1px solid palette(mid); }");
  // Puts the grid's viewport below the overlay, so that the overlay paints on top of the left
  // columns.
  viewport()->stackUnder(FFrozen);
  FFrozen->show();

  // A resized frozen column is resized in the overlay too. Outside a build, the height is fitted
  // again.
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
    if (section < FFrozenCount) {
      FFrozen->setColumnWidth(section, size);
      UpdateFrozenGeometry();
    }
    if (FAutoHeight && !FBuilding) FitHeight();
  });
  // Two-way link; a slider only signals a change of value, so the pair does not loop.
  connect(FFrozen->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
          &QAbstractSlider::setValue);
  connect(verticalScrollBar(), &QAbstractSlider::valueChanged, FFrozen->verticalScrollBar(),
          &QAbstractSlider::setValue);
  // Header height follows the main header (titles on several lines).
  connect(horizontalHeader(), &QHeaderView::geometriesChanged, this, [this] { UpdateFrozenGeometry(); });

  setContextMenuPolicy(Qt::CustomContextMenu);
  FFrozen->setContextMenuPolicy(Qt::CustomContextMenu);
  // Menus come only when SetFillMenu is on. A click on a cell makes it current first, and the
  // position is sent in global coordinates.
  auto request = [this](QAbstractItemView* v, const QPoint& pos) {
    if (!FFillMenu) return;
    const QModelIndex i = v->indexAt(pos);
    if (i.isValid()) setCurrentIndex(i);
    emit FillMenuRequested(this, v->viewport()->mapToGlobal(pos));
  };
  connect(this, &QWidget::customContextMenuRequested, this, [this, request](const QPoint& p) { request(this, p); });
  connect(FFrozen, &QWidget::customContextMenuRequested, this, [this, request](const QPoint& p) { request(FFrozen, p); });
}

// Starts a build: the pending columns and rows are gathered until EndLayout.
void TYearGrid::BeginLayout() {
  FBuilding = true;
  FPendingColumns.clear();
  FPendingRows.clear();
}

int TYearGrid::AddColumn(const TGridColumn& column) {
  FPendingColumns.push_back(column);
  return static_cast<int>(FPendingColumns.size()) - 1;
}

int TYearGrid::AddNameColumn(int width, const QString& title, bool editable) {
  TGridColumn c;
  c.Field = "Name";
  c.Title = title;
  c.Width = width;
  c.ReadOnly = !editable;
  c.Numeric = false;
  return AddColumn(c);
}

// Adds n columns with fields Year0 … Year{n-1}. For n = 3 with YearStyle 0, the titles are 第1年,
// 第2年 and 第3年; otherwise they are startYear + i followed by 年.
void TYearGrid::AddYearColumns(int n, int startYear,
                               const std::function<bool(int, int, const QString&)>& updateData) {
  for (int i = 0; i < n; ++i) {
    TGridColumn c;
    c.Field = QString("Year%1").arg(i);
    c.Title = FConfig.YearStyle() != 0 ? QString("%1年").arg(startYear + i) : QString("第%1年").arg(i + 1);
    c.Width = 80;
    c.UpdateData = updateData;
    AddColumn(c);
  }
}

int TYearGrid::AddValueColumn(const QString& title, int width) {
  TGridColumn c;
  c.Field = "Value";
  c.Title = title;
  c.Width = width;
  return AddColumn(c);
}

// The cells are padded or cut to the number of pending columns, so rows are to be added after all
// columns.
void TYearGrid::AddRow(int id, std::vector<QVariant> cells) {
  cells.resize(FPendingColumns.size());
  FPendingRows.push_back({id, std::move(cells)});
}

namespace {

// Fills cells by field: YearN takes value N, Name takes the display name plus the suffix, and
// Value takes the scalar value; other fields stay empty.
std::vector<QVariant> ParamCells(const std::vector<TGridColumn>& columns, const TParameter& p, const QString& suffix) {
  std::vector<QVariant> cells(columns.size());
  for (size_t i = 0; i < columns.size(); ++i) {
    const QString& f = columns[i].Field;
    const int y = TYearGrid::YearOfField(f);
    if (y >= 0) cells[i] = static_cast<double>(p.GetParamValues(y));
    else if (f == "Name") cells[i] = Q(p.ShowName()) + suffix;
    else if (f == "Value") cells[i] = static_cast<double>(p.Value());
  }
  return cells;
}

}  // namespace

void TYearGrid::AddParamRow(const TParameter& param, const QString& nameSuffix) {
  // Outside a build, the cells follow the model's current columns.
  const auto& columns = FBuilding ? FPendingColumns : FModel->Columns();
  FPendingRows.push_back({param.ID(), ParamCells(columns, param, nameSuffix), Q(InputDescription(param))});
}

// A negative frozen count becomes 0. The moved-from vectors are cleared so the next build starts
// empty.
void TYearGrid::EndLayout(int frozen) {
  FBuilding = false;
  FFrozenCount = std::max(0, frozen);
  FModel->Reset(std::move(FPendingColumns), std::move(FPendingRows));
  FPendingColumns.clear();
  FPendingRows.clear();
  ApplyColumns();
}

// Null parameters are skipped; the columns stay as they are.
void TYearGrid::ReplaceRows(const std::vector<const TParameter*>& params, const QString& nameSuffix) {
  std::vector<TYearTableModel::TRow> rows;
  for (const TParameter* p : params)
    if (p) rows.push_back({p->ID(), ParamCells(FModel->Columns(), *p, nameSuffix), Q(InputDescription(*p))});
  FModel->SetRows(std::move(rows));
  if (FAutoHeight) FitHeight();
}

void TYearGrid::ApplyColumns() {
  const auto& cols = FModel->Columns();
  for (int i = 0; i < static_cast<int>(cols.size()); ++i) {
    const TGridColumn& c = cols[static_cast<size_t>(i)];
    // A text column (the names) is at least as wide as its longest text, so
    // that no name is cut off.
    int width = c.Width;
    // A visible text column is widened to its longest text plus 14 pixels of margin.
    if (!c.Numeric && !c.Hidden)
      for (int r = 0; r < FModel->rowCount(); ++r)
        width = std::max(width, fontMetrics().horizontalAdvance(
                                    FModel->data(FModel->index(r, i), Qt::DisplayRole).toString()) + 14);
    setColumnWidth(i, width);
    setColumnHidden(i, c.Hidden);
    FFrozen->setColumnWidth(i, width);
    // The overlay shows only the first FFrozenCount columns; the grid shows them as well,
    // underneath.
    FFrozen->setColumnHidden(i, c.Hidden || i >= FFrozenCount);
  }
  // Titles on several lines: the header is as high as its tallest title.
  int lines = 1;
  // A title "A\nB" counts as two lines, giving a header of 2 × the font height + 8.
  for (const auto& c : cols) lines = std::max<int>(lines, static_cast<int>(c.Title.count('\n')) + 1);
  const int h = fontMetrics().height() * lines + 8;
  horizontalHeader()->setFixedHeight(h);
  FFrozen->horizontalHeader()->setFixedHeight(h);
  UpdateFrozenGeometry();
  if (FAutoHeight) FitHeight();
}

// Returns the first column whose field matches in any letter case, or -1.
int TYearGrid::ColumnOf(const QString& field) const {
  const auto& cols = FModel->Columns();
  for (size_t i = 0; i < cols.size(); ++i)
    if (cols[i].Field.compare(field, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

void TYearGrid::SetColumnHidden(const QString& field, bool hidden) {
  // An unknown field is ignored. The overlay keeps hiding every column past the frozen ones.
  const int c = ColumnOf(field);
  if (c < 0) return;
  setColumnHidden(c, hidden);
  FFrozen->setColumnHidden(c, hidden || c >= FFrozenCount);
  UpdateFrozenGeometry();
  if (FAutoHeight) FitHeight();
}

// Only "Year" plus 1 to 3 characters, case-insensitive, is accepted: "Year12" gives 12, while
// "Year", "Yearx" and "Year-1" give -1.
int TYearGrid::YearOfField(const QString& field) {
  if (field.size() < 5 || field.size() > 7 || !field.startsWith("Year", Qt::CaseInsensitive)) return -1;
  bool ok = false;
  const int y = field.mid(4).toInt(&ok);
  return ok && y >= 0 ? y : -1;
}

int TYearGrid::RowOfID(int id) const {
  const auto& rows = FModel->Rows();
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].ID == id) return static_cast<int>(i);
  return -1;
}

// Returns the edit form: FloatText for a number, and an empty string for an empty cell.
QVariant TYearGrid::Cell(int row, int column) const { return FModel->data(FModel->index(row, column), Qt::EditRole); }

QString TYearGrid::CellText(int row, int column) const {
  return FModel->data(FModel->index(row, column), Qt::DisplayRole).toString();
}

void TYearGrid::SetRecorder(TParamManager* pm, TParamValueUpdateClass valueClass, TParamUpdateClass scalarClass,
                            TParamUpdateClass nameClass) {
  FPM = pm;
  FValueClass = valueClass;
  FScalarClass = scalarClass;
  FNameClass = nameClass;
}

// An OnSetField handler that returns true takes the change over. Otherwise, year cells save the
// new and old values (0 when empty), Value saves the scalar, Name saves the display name, and
// other fields record nothing.
void TYearGrid::SetFieldValue(int row, int column, const QVariant& oldValue, const QVariant& newValue) {
  if (OnSetField && OnSetField(row, column, oldValue, newValue)) return;
  if (!FPM) return;
  const auto& rows = FModel->Rows();
  if (row < 0 || row >= static_cast<int>(rows.size())) return;
  const int id = rows[static_cast<size_t>(row)].ID;
  const QString& field = FModel->Columns()[static_cast<size_t>(column)].Field;
  if (const int y = YearOfField(field); y >= 0) {
    FPM->SaveParamValue(FValueClass, id, y, static_cast<Extended>(Number(newValue)),
                        static_cast<Extended>(Number(oldValue)));
  } else if (field.compare("Value", Qt::CaseInsensitive) == 0) {
    FPM->SaveParam(FScalarClass, id, static_cast<Extended>(Number(newValue)));
  } else if (field.compare("Name", Qt::CaseInsensitive) == 0) {
    FPM->SaveParamDisplayName(FNameClass, id, S(newValue.toString()));
  }
}

// The reason label is created once, and only when the parent's layout is a box layout holding the
// grid; it is inserted at the grid's index, which puts it above the grid.
void TYearGrid::SetReadOnly(bool readOnly, const QString& reason) {
  FReadOnly = readOnly;
  if (!reason.isEmpty() && !FReasonLabel) {
    auto* box = parentWidget() ? qobject_cast<QBoxLayout*>(parentWidget()->layout()) : nullptr;
    const int at = box ? box->indexOf(this) : -1;
    if (at >= 0) {
      FReasonLabel = new QLabel(parentWidget());
      FReasonLabel->setObjectName(objectName() + "Reason");
      FReasonLabel->setStyleSheet("color: #7a5200;");
      FReasonLabel->setWordWrap(true);
      box->insertWidget(at, FReasonLabel);
    }
  }
  // The label and tooltip show the reason only while the grid is read-only; making it writable
  // clears both.
  const bool explained = readOnly && !reason.isEmpty();
  if (FReasonLabel) {
    FReasonLabel->setText(explained ? reason : QString());
    FReasonLabel->setVisible(explained);
  }
  setToolTip(explained ? reason : QString());
  // The writable triggers match the ones the constructor sets.
  const auto triggers = readOnly ? QAbstractItemView::NoEditTriggers
                                 : (QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  setEditTriggers(triggers);
  FFrozen->setEditTriggers(triggers);
  QPalette p = palette();
  // The palette's base colour marks read-only areas outside the cells as well.
  p.setColor(QPalette::Base, readOnly ? ToQColor(FConfig.ColorReadOnly()) : QApplication::palette().color(QPalette::Base));
  setPalette(p);
  FFrozen->setPalette(p);
  viewport()->update();
  FFrozen->viewport()->update();
}

void TYearGrid::SetAutoHeight(bool on) {
  FAutoHeight = on;
  if (on) FitHeight();
}

int TYearGrid::YearCount() const {
  int n = 0;
  for (const auto& c : FModel->Columns())
    if (YearOfField(c.Field) >= 0) ++n;
  return n;
}

// The maximum width is limited to the visible columns: 120 + 3 × 80 with a 1-pixel frame gives
// 362. The horizontal bar's height is added only when the columns are wider than the inside of the
// frame.
void TYearGrid::FitHeight() {
  // As wide as the columns (a scroll bar when the frame is narrower) and as
  // high as every row.
  int content = 0;
  for (int i = 0; i < FModel->columnCount(); ++i)
    if (!isColumnHidden(i)) content += columnWidth(i);
  setMaximumWidth(content + 2 * frameWidth());
  const bool hbar = content > width() - 2 * frameWidth();
  const int h = horizontalHeader()->height() + FModel->rowCount() * kRowHeight + 2 * frameWidth() +
                (hbar ? horizontalScrollBar()->sizeHint().height() : 0);
  // Every row fits, so no vertical bar is needed.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Leaves the height alone when it is already fixed at h, so that no relayout is needed.
  if (height() != h || minimumHeight() != h) setFixedHeight(h);
}

void TYearGrid::SetFillMenu(bool on) { FFillMenu = on; }

// A frozen cell is measured in the overlay, which draws it; CellWidget gives the matching viewport
// for these coordinates.
QRect TYearGrid::CellRect(int row, int column) const {
  const QModelIndex i = FModel->index(row, column);
  if (column < FFrozenCount) return FFrozen->visualRect(i);
  return visualRect(i);
}

QWidget* TYearGrid::CellWidget(int column) const {
  return column < FFrozenCount ? FFrozen->viewport() : viewport();
}

// Sums the grid's widths of the visible frozen columns.
int TYearGrid::FrozenWidth() const {
  int w = 0;
  if (!FModel) return 0;
  for (int i = 0; i < std::min(FFrozenCount, FModel->columnCount()); ++i)
    if (!isColumnHidden(i)) w += columnWidth(i);
  return w;
}

void TYearGrid::UpdateFrozenGeometry() {
  if (!FFrozen) return;  // the base constructor lays out before the overlay exists
  const int w = FrozenWidth();
  FFrozen->setVisible(w > 0);
  // Placed inside the frame, as tall as the header plus the viewport.
  FFrozen->setGeometry(frameWidth(), frameWidth(), w, viewport()->height() + horizontalHeader()->height());
}

void TYearGrid::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  UpdateFrozenGeometry();
  // Only a width change can add or remove the horizontal bar, so only that triggers a new fit.
  if (FAutoHeight && event->size().width() != event->oldSize().width()) FitHeight();
}

void TYearGrid::updateGeometries() {
  QTableView::updateGeometries();
  UpdateFrozenGeometry();
}

// Moving left onto a cell partly under the overlay scrolls by the overlap: a cell at x = 40 with a
// frozen width of 150 lowers the scroll value by 110.
QModelIndex TYearGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
  QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
  // Keep the cursor's cell out from under the frozen columns.
  if (cursorAction == MoveLeft && current.column() >= FFrozenCount &&
      visualRect(current).topLeft().x() < FrozenWidth()) {
    const int newValue = horizontalScrollBar()->value() + visualRect(current).topLeft().x() - FrozenWidth();
    horizontalScrollBar()->setValue(newValue);
  }
  return current;
}

// A frozen cell is edited in the overlay, so the editor appears above it and not in the covered
// grid.
bool TYearGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  if (index.isValid() && index.column() < FFrozenCount && FFrozen && FFrozen->isVisible())
    return static_cast<TFrozenView*>(FFrozen)->EditFrom(index, trigger, event);
  return QTableView::edit(index, trigger, event);
}

bool TYearGrid::FrozenEditing() const { return FFrozen && static_cast<TFrozenView*>(FFrozen)->Editing(); }

// A frozen column is always shown by the overlay, so moving to it does not scroll the grid at all.
void TYearGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (index.column() >= FFrozenCount) QTableView::scrollTo(index, hint);
}

}  // namespace ravo::gui
