/*
 * Turns a built report table into a Qt table model, draws column titles in two rows where a column
 * has an upper title, and keeps the first columns of a report view fixed at the left.
 * TReportGridModel hands cell texts, alignment and numbers to the views. TTwoLevelHeader reads
 * each column's titles through HeaderTitles and paints one shared upper cell across neighbouring
 * columns. TReportGrid lays a second QTableView over its own left edge. That view shares the
 * grid's model and selection model, and the grid keeps its column widths, row heights, vertical
 * scroll position and geometry in step whenever the model, the sizes or the scroll bars change.
 */
#include "uReportGrid.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <cmath>

#include "sensitivity/uSensitiveGrid.h"
#include "shell/uGuiServices.h"

namespace ravo::gui {

// An explicit band role takes precedence; otherwise only the first "|" splits the title, and only
// when something comes before it. For example, "投资变化分析|方案1" gives {"投资变化分析", "方案1"}, "a|b|c" gives
// {"a", "b|c"}, and "|x" stays one-level with caption "|x".
std::pair<QString, QString> HeaderTitles(const QAbstractItemModel* model, int section) {
  if (!model) return {};
  // The sensitivity tables keep their upper titles under a role of their own.
  const int bandRole =
      qobject_cast<const TSensitiveTableModel*>(model) ? TSensitiveTableModel::kBandRole : kHeaderBandRole;
  const QString band = model->headerData(section, Qt::Horizontal, bandRole).toString();
  const QString text = model->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
  if (band.isEmpty()) {
    const qsizetype bar = text.indexOf('|');
    if (bar > 0) return {text.left(bar), text.mid(bar + 1)};
  }
  return {band, text};
}

// ------------------------------------------------------------ TReportGridModel

TReportGridModel::TReportGridModel(QObject* parent) : QAbstractTableModel(parent) {}

// Resetting around the swap makes attached views drop every index and cached size, since rows and
// columns may both change.
void TReportGridModel::SetTable(TReportTable table) {
  beginResetModel();
  FTable = std::move(table);
  endResetModel();
}

int TReportGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FTable.Rows.size());
}

int TReportGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FTable.Columns.size());
}

QVariant TReportGridModel::data(const QModelIndex& index, int role) const {
  // Guards against indices from a model state that no longer matches the table, which would
  // otherwise read past Rows or Columns.
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  const auto r = static_cast<size_t>(index.row());
  const auto c = static_cast<size_t>(index.column());
  const TReportColumn& col = FTable.Columns[c];
  switch (role) {
    case Qt::DisplayRole: return Q(FTable.DisplayText(r, c));
    case Qt::ToolTipRole: {
      // Only text cells get a tooltip, so a text too long for its column can still be read;
      // numbers never get one.
      if (col.Numeric()) return {};
      const std::string text = FTable.CellText(FTable.Rows[r], col);
      return text.empty() ? QVariant() : QVariant(Q(text));
    }
    case Qt::TextAlignmentRole: {
      if (col.Numeric() || col.Align == caRight) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
      if (col.Align == caCenter) return QVariant::fromValue(Qt::AlignHCenter | Qt::AlignVCenter);
      return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    }
    case kCellNumberRole: {
      if (!col.Numeric()) return {};
      const TReportValue v = FTable.Number(FTable.Rows[r], col);
      // An empty value or a NaN or infinite number gives an invalid variant, so readers of this
      // role see only usable doubles.
      if (!v || !std::isfinite(static_cast<double>(*v))) return {};
      return static_cast<double>(*v);
    }
    default: return {};
  }
}

QVariant TReportGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Row numbers start at 1: section 0 is labelled 1.
  if (orientation == Qt::Vertical) return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
  if (section < 0 || section >= columnCount()) return {};
  const TReportColumn& col = FTable.Columns[static_cast<size_t>(section)];
  switch (role) {
    case Qt::DisplayRole: return Q(col.Caption);
    case kHeaderBandRole: return Q(col.Band);
    case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::AlignCenter);
    default: return {};
  }
}

// ------------------------------------------------------------- TTwoLevelHeader

TTwoLevelHeader::TTwoLevelHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setDefaultAlignment(Qt::AlignCenter);
  setSectionsClickable(false);
  setHighlightSections(false);
  // A change of titles may change the height (one line or two).
  connect(this, &QHeaderView::sectionCountChanged, this, &TTwoLevelHeader::TitlesChanged);
  // Band cells span several sections, so any change of section positions requires repainting the
  // whole viewport, not just the moved sections.
  connect(this, &QHeaderView::geometriesChanged, this, [this] { viewport()->update(); });
}

void TTwoLevelHeader::setModel(QAbstractItemModel* m) {
  // Re-setting the same model would needlessly drop and re-create the reset and header
  // connections.
  if (m == model()) return;
  for (const auto& c : FModelConnections) disconnect(c);
  FModelConnections.clear();
  QHeaderView::setModel(m);
  if (m) {
    FModelConnections.push_back(connect(m, &QAbstractItemModel::modelReset, this, &TTwoLevelHeader::TitlesChanged));
    FModelConnections.push_back(
        connect(m, &QAbstractItemModel::headerDataChanged, this, &TTwoLevelHeader::TitlesChanged));
  }
  // Called even for a null model, so the header falls back to the one-line height at once.
  TitlesChanged();
}

void TTwoLevelHeader::TitlesChanged() {
  updateGeometry();
  viewport()->update();
}

bool TTwoLevelHeader::HasBands() const {
  // Hidden columns count too, so that a view showing only some columns
  // (the frozen ones) has the same height as the full view beside it.
  const QAbstractItemModel* m = model();
  if (!m) return false;
  for (int i = 0; i < count(); ++i)
    if (!HeaderTitles(m, i).first.isEmpty()) return true;
  return false;
}

std::pair<int, int> TTwoLevelHeader::BandRange(int logical) const {
  // The walk runs in visual order and skips hidden sections, stopping at the first visible section
  // whose band differs. With bands "", 建设期, 建设期, 运营期 at visual 0–3, logical at visual 2 gives {1,
  // 2}.
  const int v = visualIndex(logical);
  const QString band = HeaderTitles(model(), logical).first;
  if (band.isEmpty() || v < 0) return {v, v};
  int first = v, last = v;
  for (int i = v - 1; i >= 0; --i) {
    const int l = logicalIndex(i);
    if (isSectionHidden(l)) continue;
    if (HeaderTitles(model(), l).first != band) break;
    first = i;
  }
  for (int i = v + 1; i < count(); ++i) {
    const int l = logicalIndex(i);
    if (isSectionHidden(l)) continue;
    if (HeaderTitles(model(), l).first != band) break;
    last = i;
  }
  return {first, last};
}

int TTwoLevelHeader::LineHeight() const {
  const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
  // Font height 16 with a header margin of 3 gives 16 + 6 + 2 = 24 pixels per line, so a two-level
  // header is 48.
  return fontMetrics().height() + 2 * margin + 2;
}

QSize TTwoLevelHeader::sizeHint() const {
  QSize s = QHeaderView::sizeHint();
  s.setHeight(LineHeight() * (HasBands() ? 2 : 1));
  return s;
}

void TTwoLevelHeader::SetLeftInset(int width) {
  if (width == FLeftInset) return;
  FLeftInset = width;
  viewport()->update();
}

void TTwoLevelHeader::PaintCell(QPainter* painter, const QRect& rect, int logical, const QString& text,
                                const QRect& textRect) const {
  QStyleOptionHeader opt;
  initStyleOption(&opt);
  opt.rect = rect;
  opt.section = logical;
  opt.textAlignment = Qt::AlignCenter;
  opt.position = QStyleOptionHeader::Middle;
  opt.selectedPosition = QStyleOptionHeader::NotAdjacent;
  style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
  // The section frame fills `rect`, while the label may be centred in a narrower `textRect`, the
  // visible part of a band.
  opt.rect = textRect.isValid() ? textRect : rect;
  opt.text = text;
  style()->drawControl(QStyle::CE_HeaderLabel, &opt, painter, this);
}

void TTwoLevelHeader::paintSection(QPainter* painter, const QRect& rect, int logical) const {
  if (!rect.isValid()) return;
  const auto [band, caption] = HeaderTitles(model(), logical);
  if (band.isEmpty()) {
    PaintCell(painter, rect, logical, caption);
    return;
  }
  // The lower half holds the column's own title; the upper half, `upper` pixels, is the band cell.
  const int upper = rect.height() / 2;
  PaintCell(painter, QRect(rect.left(), rect.top() + upper, rect.width(), rect.height() - upper), logical, caption);

  // The upper title is one cell over the whole run of columns that share
  // it; each section paints its own slice of that cell.
  const auto [first, last] = BandRange(logical);
  const int lf = logicalIndex(first), ll = logicalIndex(last);
  const int left = sectionViewportPosition(lf);
  const int right = sectionViewportPosition(ll) + sectionSize(ll);
  // Its title stands in the middle of the part that can be seen, so it
  // stays in view while a long run of years scrolls.
  const QRect cell(left, rect.top(), right - left, upper);
  QRect seen = cell.intersected(QRect(FLeftInset, rect.top(), viewport()->width() - FLeftInset, upper));
  // If the visible part is too narrow for the band text plus 8 pixels, the title is centred in the
  // whole cell instead, even if part of it is off-screen.
  if (seen.width() < fontMetrics().horizontalAdvance(band) + 8) seen = cell;
  painter->save();
  // Every section of the run draws the same full-width cell, clipped to its own upper slice, so
  // together they form one seamless cell.
  painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), upper));
  PaintCell(painter, cell, logical, band, seen);
  painter->restore();
}

// ----------------------------------------------------------------- TReportGrid

namespace {

void SetUpGridView(QTableView* view) {
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  view->setWordWrap(false);
  view->setCornerButtonEnabled(false);
  view->setTabKeyNavigation(false);
  view->verticalHeader()->hide();
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view->verticalHeader()->setMinimumSectionSize(1);
  // Rows are at least 20 pixels; a font 17 pixels high gives 23.
  view->verticalHeader()->setDefaultSectionSize(std::max(20, view->fontMetrics().height() + 6));
}

}  // namespace

TReportGrid::TReportGrid(QWidget* parent) : QTableView(parent) {
  // The two-level header is installed before SetUpGridView, so that function configures it like
  // any other header.
  setHorizontalHeader(new TTwoLevelHeader(this));
  SetUpGridView(this);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);

  FFrozen = new QTableView(this);
  FFrozen->setObjectName("grdFrozen");
  FFrozen->setHorizontalHeader(new TTwoLevelHeader(FFrozen));
  SetUpGridView(FFrozen);
  FFrozen->setFocusPolicy(Qt::NoFocus);
  FFrozen->setFrameShape(QFrame::NoFrame);
  FFrozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  FFrozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FFrozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FFrozen->hide();
  // The frozen view is a child of the grid stacked above the scrolling viewport, so it covers the
  // viewport's first columns.
  viewport()->stackUnder(FFrozen);

  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
    // Only frozen columns need their width copied; resizing one also changes how wide the overlay
    // is.
    if (logical < FFrozenCount) {
      FFrozen->setColumnWidth(logical, size);
      UpdateFrozenGeometry();
    }
  });
  connect(verticalHeader(), &QHeaderView::sectionResized, this,
          [this](int logical, int, int size) { FFrozen->setRowHeight(logical, size); });
  // Upper titles are centred in what is seen of them: repaint them whole.
  connect(horizontalScrollBar(), &QAbstractSlider::valueChanged, horizontalHeader()->viewport(),
          qOverload<>(&QWidget::update));
  // The vertical scroll bars are linked in both directions; QAbstractSlider emits valueChanged
  // only when the value actually changes, so the pair does not loop.
  connect(FFrozen->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
          &QAbstractSlider::setValue);
  connect(verticalScrollBar(), &QAbstractSlider::valueChanged, FFrozen->verticalScrollBar(),
          &QAbstractSlider::setValue);
}

void TReportGrid::setModel(QAbstractItemModel* m) {
  if (m == model()) return;
  for (const auto& c : FModelConnections) disconnect(c);
  FModelConnections.clear();
  QTableView::setModel(m);
  FFrozen->setModel(m);
  // Sharing the selection model makes a row selected in either view show as selected in both.
  FFrozen->setSelectionModel(selectionModel());
  if (m) {
    // Any change that can add, drop or reorder columns must re-apply which columns the overlay
    // shows.
    const auto sync = [this] { SyncFrozenColumns(); };
    FModelConnections.push_back(connect(m, &QAbstractItemModel::modelReset, this, sync));
    FModelConnections.push_back(connect(m, &QAbstractItemModel::layoutChanged, this, sync));
    FModelConnections.push_back(connect(m, &QAbstractItemModel::columnsInserted, this, sync));
    FModelConnections.push_back(connect(m, &QAbstractItemModel::columnsRemoved, this, sync));
  }
  SyncFrozenColumns();
}

void TReportGrid::SetFrozenColumns(int count) {
  // A negative count is treated as 0, meaning no frozen columns.
  FFrozenCount = std::max(0, count);
  SyncFrozenColumns();
}

int TReportGrid::ColumnsWidth() const {
  int w = 0;
  if (model())
    for (int c = 0; c < model()->columnCount(); ++c)
      if (!isColumnHidden(c)) w += columnWidth(c);
  return w;
}

int TReportGrid::FrozenWidth() const {
  int w = 0;
  // The count is clamped to the model's columns, so a frozen count larger than the table sums only
  // existing columns.
  const int n = model() ? std::min(FFrozenCount, model()->columnCount()) : 0;
  for (int c = 0; c < n; ++c)
    if (!isColumnHidden(c)) w += columnWidth(c);
  return w;
}

void TReportGrid::SyncFrozenColumns() {
  if (!FFrozen) return;  // while the base class is being set up
  const int n = model() ? model()->columnCount() : 0;
  for (int c = 0; c < n; ++c) {
    // The overlay shows exactly the columns that are below the frozen count and visible in the
    // grid; all others are hidden in it.
    const bool frozen = c < FFrozenCount && !isColumnHidden(c);
    FFrozen->setColumnHidden(c, !frozen);
    if (frozen) FFrozen->setColumnWidth(c, columnWidth(c));
  }
  const int rows = model() ? model()->rowCount() : 0;
  for (int r = 0; r < rows; ++r)
    if (FFrozen->rowHeight(r) != rowHeight(r)) FFrozen->setRowHeight(r, rowHeight(r));
  UpdateFrozenGeometry();
}

void TReportGrid::UpdateFrozenGeometry() {
  if (!FFrozen) return;
  const int width = FrozenWidth();
  // Frozen columns that would leave no room for the others scroll with them.
  const bool show = width > 0 && width < viewport()->width() * 3 / 4;
  FFrozen->setVisible(show);
  // With the overlay hidden, the inset returns to 0, so band titles are centred across the full
  // header again.
  if (auto* header = qobject_cast<TTwoLevelHeader*>(horizontalHeader())) header->SetLeftInset(show ? width : 0);
  if (!show) return;
  FFrozen->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
  const int left = frameWidth() + (verticalHeader()->isVisible() ? verticalHeader()->width() : 0);
  // The overlay starts at the frame edge and is as tall as the header plus the viewport, so its
  // own header covers the grid's header.
  FFrozen->setGeometry(left, frameWidth(), width, viewport()->height() + horizontalHeader()->height());
  // On appearing, the overlay takes the grid's current vertical position instead of starting at
  // the top.
  FFrozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void TReportGrid::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  UpdateFrozenGeometry();
}

void TReportGrid::updateGeometries() {
  QTableView::updateGeometries();
  UpdateFrozenGeometry();
}

QModelIndex TReportGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
  const QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
  // Moving left onto a column hidden under the frozen ones scrolls it out.
  if (FFrozen && FFrozen->isVisible() && cursorAction == MoveLeft && current.column() >= FFrozenCount) {
    const int x = visualRect(current).left();
    const int width = FrozenWidth();
    // With 150 pixels frozen and the new cell starting at x = 90, the view scrolls 60 pixels left
    // so the cell lies just right of the overlay.
    if (x < width) horizontalScrollBar()->setValue(horizontalScrollBar()->value() + x - width);
  }
  return current;
}

void TReportGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (!FFrozen || !FFrozen->isVisible() || index.column() >= FFrozenCount) {
    QTableView::scrollTo(index, hint);
    return;
  }
  // A frozen cell is always in view sideways: scroll up or down only.
  const int h = horizontalScrollBar()->value();
  // The base call may scroll sideways toward a frozen column under the overlay; restoring the
  // saved value keeps only the vertical part of the scroll.
  QTableView::scrollTo(index, hint);
  horizontalScrollBar()->setValue(h);
}

}  // namespace ravo::gui
