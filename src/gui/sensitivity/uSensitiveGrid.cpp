/*
 * A text table model, a two-level header and a grid with frozen leading columns. The model stores
 * every cell as text, and ShownCell blanks repeated values in the columns that ask for it.
 * TBandHeader merges neighbouring upper titles into one cell. TSensitiveGrid lays a second view
 * over its left edge that shares its model and selection model, and keeps vertical scrolling in
 * step both ways. On each model reset it re-measures column widths and reapplies the hidden flags.
 * PlaceFrozen then positions the overlay and tells the header how much of its left part is
 * covered.
 */
#include "uSensitiveGrid.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <algorithm>

#include "shell/uGuiServices.h"
#include "store/uSysConfig.h"

namespace ravo::gui {

// ------------------------------------------------------------ the table model

TSensitiveTableModel::TSensitiveTableModel(std::vector<TSensitiveColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), FColumns(std::move(columns)) {}

// A linear search; if two columns have the same field, the first one wins.
int TSensitiveTableModel::FieldColumn(const QString& field) const {
  for (size_t c = 0; c < FColumns.size(); ++c)
    if (FColumns[c].Field == field) return static_cast<int>(c);
  return -1;
}

// The reset brackets the replacement so that views drop their old indices. Padding or cutting
// every row to the column count means Cell never indexes past a row's end; for example, a row of 3
// cells in a 6-column table gets 3 empty cells appended.
void TSensitiveTableModel::SetRows(std::vector<QStringList> rows) {
  beginResetModel();
  const int n = static_cast<int>(FColumns.size());
  for (QStringList& r : rows) {
    while (r.size() < n) r << QString();
    while (r.size() > n) r.removeLast();
  }
  FRows = std::move(rows);
  endResetModel();
}

QString TSensitiveTableModel::Cell(int row, int column) const {
  // Both row and column are range-checked here; the length of the inner list is guaranteed by
  // SetRows.
  if (row < 0 || row >= static_cast<int>(FRows.size()) || column < 0 || column >= static_cast<int>(FColumns.size()))
    return {};
  return FRows[static_cast<size_t>(row)][column];
}

QString TSensitiveTableModel::ShownCell(int row, int column) const {
  const QString text = Cell(row, column);
  // Row 0 has no row above it, so its cells and all empty cells are always shown as they are.
  if (text.isEmpty() || row == 0 || column < 0 || column >= static_cast<int>(FColumns.size())) return text;
  const TSensitiveColumn& c = FColumns[static_cast<size_t>(column)];
  // A cell is blanked only when it equals the full text above it.
  if (!c.HideDuplicates || Cell(row - 1, column) != text) return text;
  // When a group column is set, that column's full texts must match as well. In the coefficient
  // table, Critical groups on column 0: a critical point repeated within one factor's rows is
  // blanked, but the first row of the next factor shows it even when the value is the same,
  // because the names differ.
  if (c.DuplicateGroup >= 0 && Cell(row - 1, c.DuplicateGroup) != Cell(row, c.DuplicateGroup)) return text;
  return {};
}

// True when any column has an upper title.
bool TSensitiveTableModel::HasBands() const {
  return std::any_of(FColumns.begin(), FColumns.end(), [](const TSensitiveColumn& c) { return !c.Band.isEmpty(); });
}

int TSensitiveTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TSensitiveTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

QVariant TSensitiveTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  switch (role) {
    // Display shows the blanked text, while kValueRole and the tooltip carry the full text, so a
    // hidden repeat can still be read.
    case Qt::DisplayRole: return ShownCell(index.row(), index.column());
    case kValueRole: return Cell(index.row(), index.column());
    case Qt::ToolTipRole: {
      const QString text = Cell(index.row(), index.column());
      return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case Qt::TextAlignmentRole:
      // The column is not range-checked; this relies on the index coming from this model.
      return QVariant::fromValue(FColumns[static_cast<size_t>(index.column())].Align | Qt::AlignVCenter);
    default: return {};
  }
}

QVariant TSensitiveTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) {
    // The vertical header reports 1-based row numbers, even though the grid hides that header.
    if (role == Qt::DisplayRole) return section + 1;
    return {};
  }
  if (section < 0 || section >= static_cast<int>(FColumns.size())) return {};
  const TSensitiveColumn& c = FColumns[static_cast<size_t>(section)];
  switch (role) {
    case Qt::DisplayRole: return c.Caption;
    case kBandRole: return c.Band;
    // For example, Band "投资变化分析" and Caption "方案1" give "投资变化分析|方案1".
    case kTitleRole: return c.Band.isEmpty() ? c.Caption : c.Band + "|" + c.Caption;
    case kFieldRole: return c.Field;
    case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    default: return {};
  }
}

Qt::ItemFlags TSensitiveTableModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// ------------------------------------------------------------------ the header

TBandHeader::TBandHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  // The header is not clickable and does not highlight, so it offers no sorting or column
  // selection.
  setSectionsClickable(false);
  setHighlightSections(false);
  setDefaultAlignment(Qt::AlignCenter);
}

QString TBandHeader::Band(int logicalIndex) const {
  return model() ? model()->headerData(logicalIndex, Qt::Horizontal, TSensitiveTableModel::kBandRole).toString()
                 : QString();
}

bool TBandHeader::HasBands() const {
  if (!model()) return false;
  for (int c = 0; c < model()->columnCount(); ++c)
    if (!Band(c).isEmpty()) return true;
  return false;
}

// With any upper title, the header is two lines high, each line being the font height plus 8
// pixels; otherwise it is at least one such line.
QSize TBandHeader::sizeHint() const {
  QSize s = QHeaderView::sizeHint();
  const int line = fontMetrics().height() + 8;
  s.setHeight(HasBands() ? 2 * line : std::max(s.height(), line));
  return s;
}

// Draws the section background over rect, then the label in textRect when that is valid, so a
// title can be centred in part of a cell whose background covers all of it; save and restore keep
// the painter's state for the next section.
void TBandHeader::DrawCell(QPainter* painter, const QRect& rect, int logicalIndex, const QString& text,
                           const QRect& textRect) const {
  QStyleOptionHeader opt;
  initStyleOption(&opt);
  opt.rect = rect;
  opt.section = logicalIndex;
  opt.textAlignment = Qt::AlignCenter;
  // Every cell is styled as a middle section that is not next to a selection, so each piece of a
  // shared cell looks alike no matter which column paints it.
  opt.position = QStyleOptionHeader::Middle;
  opt.selectedPosition = QStyleOptionHeader::NotAdjacent;
  opt.state |= QStyle::State_Enabled;
  painter->save();
  style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
  opt.text = text;
  if (textRect.isValid()) opt.rect = textRect;
  style()->drawControl(QStyle::CE_HeaderLabel, &opt, painter, this);
  painter->restore();
}

void TBandHeader::paintSection(QPainter* painter, const QRect& rect, int logical) const {
  if (!rect.isValid() || !model()) return;
  const QString caption = model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
  const QString band = Band(logical);
  // A one-level column draws its caption over the full height.
  if (band.isEmpty()) {
    DrawCell(painter, rect, logical, caption);
    return;
  }
  // The visible neighbours with the same upper title share its cell; each
  // of them draws the whole cell, so whichever is painted last draws it
  // the same way.
  const int visual = visualIndex(logical);
  int first = visual, last = visual;
  // Walks the visual neighbours in both directions, skipping hidden sections, so a hidden column
  // between two columns with the same band does not split their shared cell.
  for (int v = visual - 1; v >= 0; --v) {
    const int l = QHeaderView::logicalIndex(v);
    if (isSectionHidden(l)) continue;
    if (Band(l) != band) break;
    first = v;
  }
  for (int v = visual + 1; v < count(); ++v) {
    const int l = QHeaderView::logicalIndex(v);
    if (isSectionHidden(l)) continue;
    if (Band(l) != band) break;
    last = v;
  }
  // The offset between the rect passed in and this section's viewport position is added to the
  // span's ends, so they are measured in the same coordinates as rect.
  const int shift = rect.x() - sectionViewportPosition(logical);
  const int left = sectionViewportPosition(QHeaderView::logicalIndex(first)) + shift;
  const int lastLogical = QHeaderView::logicalIndex(last);
  const int right = sectionViewportPosition(lastLogical) + sectionSize(lastLogical) + shift;
  // The upper title gets the top half and the caption the rest; with a height of 41 pixels that is
  // 20 and 21.
  const int half = rect.height() / 2;
  const QRect bandRect(left, rect.y(), right - left, half);
  QRect seen = bandRect;
  // The band text is centred only in the part to the right of the frozen columns. For example,
  // with a band from -100 to 300 and 240 pixels covered, it is centred in 240 to 300. If the band
  // lies wholly under the frozen columns, the width is zero or less and the full rect is used.
  seen.setLeft(std::max(bandRect.left(), FCoveredLeft));
  DrawCell(painter, bandRect, logical, band, seen.width() > 0 ? seen : bandRect);
  DrawCell(painter, QRect(rect.x(), rect.y() + half, rect.width(), rect.height() - half), logical, caption);
}

// -------------------------------------------------------------------- the grid

namespace {

/// Room beside a cell's text (the style's margins and a little air).
constexpr int kCellPadding = 14;

// Applied to both the grid and its frozen overlay, so the two look alike; each gets its own
// TBandHeader.
void PrepareView(QTableView* v, const TSysConfig& config) {
  v->setHorizontalHeader(new TBandHeader(v));
  v->verticalHeader()->hide();
  v->verticalHeader()->setMinimumSectionSize(20);
  v->verticalHeader()->setDefaultSectionSize(20);
  v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  v->setEditTriggers(QAbstractItemView::NoEditTriggers);
  v->setSelectionBehavior(QAbstractItemView::SelectItems);
  v->setSelectionMode(QAbstractItemView::SingleSelection);
  v->setWordWrap(false);
  v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  v->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  QPalette pal = v->palette();
  pal.setColor(QPalette::Highlight, ToQColor(config.ColorSelected()));
  pal.setColor(QPalette::HighlightedText, Qt::black);
  v->setPalette(pal);
}

}  // namespace

TSensitiveGrid::TSensitiveGrid(const TSysConfig& config, QWidget* parent) : QTableView(parent) {
  PrepareView(this, config);
  // The overlay is a child of the grid and, from this point on, shares its model, selection model
  // and column widths.
  FFrozen = new QTableView(this);
  FFrozen->setObjectName("FrozenColumns");
  PrepareView(FFrozen, config);
  FFrozen->setFocusPolicy(Qt::NoFocus);
  FFrozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FFrozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FFrozen->setFrameShape(QFrame::NoFrame);
  FFrozen->hide();
  // The viewport is placed below the overlay so the frozen columns draw on top of the scrolled
  // ones.
  viewport()->stackUnder(FFrozen);
  // QAbstractSlider only emits valueChanged when the value actually changes, so this two-way link
  // settles after one round instead of looping.
  connect(FFrozen->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
          &QAbstractSlider::setValue);
  connect(verticalScrollBar(), &QAbstractSlider::valueChanged, FFrozen->verticalScrollBar(),
          &QAbstractSlider::setValue);
  // An upper title is centred in its visible part, which moves as the grid
  // scrolls: the whole header is drawn again rather than shifted.
  connect(horizontalScrollBar(), &QAbstractSlider::valueChanged, this, [this] {
    horizontalHeader()->viewport()->update();
  });
  // Only resizes of frozen columns are copied to the overlay, followed by its repositioning
  // because its width may change.
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
    if (logical < FFrozenCount) {
      FFrozen->setColumnWidth(logical, size);
      PlaceFrozen();
    }
  });
}

void TSensitiveGrid::setModel(QAbstractItemModel* model) {
  // Drops the old model's links to this grid, such as its modelReset to Reapply, so a model that
  // is no longer shown cannot resize columns.
  if (QAbstractItemModel* old = this->model()) disconnect(old, nullptr, this, nullptr);
  QTableView::setModel(model);
  FFrozen->setModel(model);
  // The selection model is taken after QTableView::setModel has created a new one, so a selection
  // in either view shows in both.
  FFrozen->setSelectionModel(selectionModel());
  // Every reset, including each SetRows, reapplies the stored hidden flags and widths.
  if (model) connect(model, &QAbstractItemModel::modelReset, this, &TSensitiveGrid::Reapply);
  Reapply();
}

void TSensitiveGrid::SetFrozenColumns(int count) {
  // A negative count is treated as 0.
  FFrozenCount = std::max(0, count);
  // The overlay is shown only when there are frozen columns and a model.
  FFrozen->setVisible(FFrozenCount > 0 && model() != nullptr);
  Reapply();
}

void TSensitiveGrid::ApplyColumns(const std::vector<bool>& hidden) {
  FHidden = hidden;
  Reapply();
}

void TSensitiveGrid::Reapply() {
  auto* m = qobject_cast<TSensitiveTableModel*>(model());
  if (!m) return;
  // A column is as wide as its layout says, or wider where its texts need it
  // (the labels of the indicators in a larger font).
  const QFontMetrics cells(font());
  const QFontMetrics titles(horizontalHeader()->font());
  for (int c = 0; c < m->columnCount(); ++c) {
    const auto i = static_cast<size_t>(c);
    // The width is the largest of the layout width, the caption's width plus padding, and each
    // cell's width plus padding. For example, a layout width of 80, a 40-pixel caption and a
    // 90-pixel cell give 104. Full cell texts are measured, so blanked repeats still count, but
    // the upper title is not measured.
    int width = std::max(m->Columns()[i].Width, titles.horizontalAdvance(m->Columns()[i].Caption) + kCellPadding);
    for (int row = 0; row < m->rowCount(); ++row)
      width = std::max(width, cells.horizontalAdvance(m->Cell(row, c)) + kCellPadding);
    // A column is hidden only when FHidden has a true flag at its index, so a short or empty
    // vector leaves the remaining columns shown.
    setColumnHidden(c, i < FHidden.size() && FHidden[i]);
    setColumnWidth(c, width);
    // The overlay shows only the leading columns, and only those the grid itself shows.
    FFrozen->setColumnHidden(c, c >= FFrozenCount || isColumnHidden(c));
    FFrozen->setColumnWidth(c, width);
  }
  updateGeometries();
  PlaceFrozen();
}

// The summed width of the leading columns that are not hidden; this is the overlay's width.
int TSensitiveGrid::FrozenWidth() const {
  int w = 0;
  for (int c = 0; c < FFrozenCount && model() && c < model()->columnCount(); ++c)
    if (!isColumnHidden(c)) w += columnWidth(c);
  return w;
}

// Both frame edges plus every visible column, with no row header because it is hidden. For
// example, a frame of 1 and columns of 240 and 80 give 322.
int TSensitiveGrid::VisibleWidth() const {
  int w = 2 * frameWidth();
  for (int c = 0; model() && c < model()->columnCount(); ++c)
    if (!isColumnHidden(c)) w += columnWidth(c);
  return w;
}

void TSensitiveGrid::PlaceFrozen() {
  // The header is told the covered width even before the overlay is placed, so upper titles avoid
  // the frozen area.
  if (auto* header = qobject_cast<TBandHeader*>(horizontalHeader()))
    header->SetCoveredLeft(FFrozenCount > 0 ? FrozenWidth() : 0);
  if (!FFrozen || FFrozenCount == 0 || FFrozen->isHidden()) return;
  const QRect vp = viewport()->geometry();
  // The overlay starts at the viewport's left edge and the frame's top, and is tall enough to
  // cover the header and the viewport; its own header hides the main header's frozen titles.
  FFrozen->setGeometry(vp.left(), frameWidth(), FrozenWidth(), vp.height() + horizontalHeader()->height());
}

void TSensitiveGrid::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  // Repositions the overlay after every resize and every geometry update, since a scroll bar
  // appearing or disappearing moves the viewport.
  PlaceFrozen();
}

void TSensitiveGrid::updateGeometries() {
  QTableView::updateGeometries();
  PlaceFrozen();
}

// For example, with 240 frozen pixels, a target column whose left edge is at x=200 and a scroll
// value of 500, the new value is 500 + 200 - 240 = 460, which moves the column out to the frozen
// edge.
QModelIndex TSensitiveGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
  QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
  // Moving left onto a column that lies under the frozen ones: scroll it out.
  if (FFrozenCount > 0 && cursorAction == MoveLeft && current.column() >= FFrozenCount &&
      visualRect(current).topLeft().x() < FrozenWidth()) {
    const int newValue = horizontalScrollBar()->value() + visualRect(current).topLeft().x() - FrozenWidth();
    horizontalScrollBar()->setValue(newValue);
  }
  return current;
}

void TSensitiveGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
  // A request for a cell in a frozen column is dropped entirely, so the grid scrolls in neither
  // direction; any other cell scrolls normally.
  if (FFrozenCount == 0 || index.column() >= FFrozenCount) QTableView::scrollTo(index, hint);
}

}  // namespace ravo::gui
