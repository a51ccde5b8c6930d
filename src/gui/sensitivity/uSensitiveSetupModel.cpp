/*
 * Holds one editable row per applicable factor for the analysis setup. Load fills the rows from
 * the manager's planes, setData handles ticks and typed scheme values, and Factors turns the rows
 * back into choices. The Single layout gives each scheme its own tick column; the other layout has
 * only values, and the ticks come as shared positions passed to Factors. TCheckCellDelegate draws
 * a centred check box and toggles it through setData.
 */
#include "uSensitiveSetupModel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "sensitivity/uSensitiveTables.h"
#include "shell/uGuiServices.h"

namespace ravo::gui {

namespace {

// The text is trimmed first; empty, unparseable, infinite and NaN input all give nullopt.
std::optional<double> ReadNumber(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace

TSensitiveSetupModel::TSensitiveSetupModel(TLayout layout, const QColor& readOnly, QObject* parent)
    : QAbstractTableModel(parent), FLayout(layout), FReadOnly(readOnly) {}

QString TSensitiveSetupModel::SchemeText(double change) { return Q(SensitiveChangePercent(change)); }

// Without a percent sign, the number is taken as a fraction. It is re-formatted with SchemeText,
// and the shown text without its last character is read back as a percent and divided by 100, so
// the stored value equals what the cell shows. With a percent sign, " 5 % " becomes 0.05 and the
// typed text is kept.
std::optional<TSensitiveSetupModel::TEntry> TSensitiveSetupModel::ReadScheme(const QString& typed) {
  if (!typed.contains('%')) {
    const std::optional<double> x = ReadNumber(typed);
    if (!x) return std::nullopt;
    // A refused value is returned unformatted so that setData's refusal check reports it against
    // the typed text.
    if (!SchemeChangeRefusal(*x).empty()) return TEntry{typed, *x};  // refused by setData
    // What the cell shows is what the analysis uses.
    const QString text = SchemeText(*x);
    QString number = text;
    number.chop(1);
    return TEntry{text, number.toDouble() / 100};
  }
  QString rest = typed;
  rest.remove('%');
  const std::optional<double> x = ReadNumber(rest);
  if (!x) return std::nullopt;
  return TEntry{typed, *x / 100};
}

// Planes with no values or that do not apply are skipped. At most kSchemes values are read; later
// schemes keep Exists false. Load sets no Selected flags, so ticks start at the struct's defaults.
void TSensitiveSetupModel::Load(const TSensitiveManager& model) {
  beginResetModel();
  FRows.clear();
  for (const auto& plane : model.SensitivePlaneList()) {
    // Curtailment and the market price are offered where the project has them.
    if (plane->ValueItemCount() == 0 || !model.Applies(*plane)) continue;
    TFactorRow row;
    row.SensitiveID = plane->SensitiveID();
    row.Name = Q(plane->Name());
    for (int k = 0; k < kSchemes && k < plane->ValueItemCount(); ++k) {
      TScheme& s = row.Schemes[static_cast<size_t>(k)];
      s.Exists = true;
      s.Value = plane->Values(k);
      s.Text = SchemeText(s.Value);
    }
    FRows.push_back(std::move(row));
  }
  endResetModel();
}

// The inverse of SchemeColumn; the name and tick columns give -1.
int TSensitiveSetupModel::SchemeOfColumn(int column) const {
  for (int k = 0; k < kSchemes; ++k)
    if (column == SchemeColumn(k)) return k;
  return -1;
}

bool TSensitiveSetupModel::IsTickColumn(int column) const {
  if (column == kSelectedColumn) return true;
  for (int k = 0; k < kSchemes; ++k)
    if (column == SchemeSelectedColumn(k)) return true;
  return false;
}

// Schemes are collected up to the first one that does not exist. A scheme counts as chosen only
// when its factor is ticked and its tick is set: its own tick in the Single layout, or
// positions[k], shared by every factor, otherwise.
std::vector<TSensitiveFactorChoice> TSensitiveSetupModel::Factors(const std::array<bool, kSchemes>& positions) const {
  std::vector<TSensitiveFactorChoice> r;
  for (const TFactorRow& row : FRows) {
    TSensitiveFactorChoice f;
    f.SensitiveID = row.SensitiveID;
    f.Selected = row.Selected;
    for (int k = 0; k < kSchemes; ++k) {
      const TScheme& s = row.Schemes[static_cast<size_t>(k)];
      if (!s.Exists) break;
      const bool ticked = FLayout == TLayout::Single ? s.Selected : positions[static_cast<size_t>(k)];
      f.Schemes.push_back({s.Value, row.Selected && ticked});
    }
    r.push_back(std::move(f));
  }
  return r;
}

int TSensitiveSetupModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TSensitiveSetupModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // Single has a name column, a factor tick, and a tick plus a value column per scheme; the other
  // layout has no per-scheme ticks. With five schemes that is 12 columns against 7.
  return FLayout == TLayout::Single ? 2 + 2 * kSchemes : 2 + kSchemes;
}

QVariant TSensitiveSetupModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const TFactorRow& row = FRows[static_cast<size_t>(index.row())];
  const int c = index.column();
  if (c == kNameColumn) {
    if (role == Qt::DisplayRole || role == Qt::EditRole) return row.Name;
    // The name cell is painted in the read-only colour.
    if (role == Qt::BackgroundRole) return FReadOnly;
    return {};
  }
  if (c == kSelectedColumn) {
    if (role == Qt::CheckStateRole) return row.Selected ? Qt::Checked : Qt::Unchecked;
    return {};
  }
  for (int k = 0; k < kSchemes; ++k) {
    const TScheme& s = row.Schemes[static_cast<size_t>(k)];
    if (c == SchemeSelectedColumn(k)) {
      // A missing scheme has no check state, so the delegate paints it as a plain cell.
      if (role == Qt::CheckStateRole && s.Exists) return s.Selected ? Qt::Checked : Qt::Unchecked;
      return {};
    }
    if (c == SchemeColumn(k)) {
      if ((role == Qt::DisplayRole || role == Qt::EditRole) && s.Exists) return s.Text;
      return {};
    }
  }
  return {};
}

// Emits the whole row, since a tick can change the factor's tick and its scheme ticks together.
void TSensitiveSetupModel::RowChanged(int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); }

bool TSensitiveSetupModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Cells without ItemIsEnabled, such as those of a missing scheme, refuse any change.
  if (!index.isValid() || index.row() >= rowCount() || !(flags(index) & Qt::ItemIsEnabled)) return false;
  TFactorRow& row = FRows[static_cast<size_t>(index.row())];
  const int c = index.column();
  if (role == Qt::CheckStateRole && IsTickColumn(c)) {
    const bool on = value.toInt() == Qt::Checked;
    if (c == kSelectedColumn) {
      // Ticking a factor ticks all its schemes; unticking clears them.
      row.Selected = on;
      // Only the Single layout has per-scheme ticks to follow the factor's tick.
      if (FLayout == TLayout::Single)
        for (TScheme& s : row.Schemes)
          if (s.Exists) s.Selected = on;
    } else {
      // A factor is ticked exactly when one of its schemes is.
      row.Schemes[static_cast<size_t>((c - 2) / 2)].Selected = on;
      // The factor's tick is recomputed from its existing schemes.
      row.Selected = std::any_of(row.Schemes.begin(), row.Schemes.end(),
                                 [](const TScheme& s) { return s.Exists && s.Selected; });
    }
    RowChanged(index.row());
    return true;
  }
  const int k = SchemeOfColumn(c);
  if (role == Qt::EditRole && k >= 0) {
    TScheme& s = row.Schemes[static_cast<size_t>(k)];
    const QString typed = value.toString();
    // Committing the text already shown is accepted without re-parsing, so the value is not
    // re-rounded and no signal is sent.
    if (typed == s.Text) return true;
    const std::optional<TEntry> e = ReadScheme(typed);
    if (!e) {
      // An unreadable entry is rejected with an empty reason.
      emit SchemeRejected(typed, QString());
      return false;
    }
    if (const std::string refused = SchemeChangeRefusal(e->Value); !refused.empty()) {
      // The reason is prefixed with the 1-based scheme number, for example "方案2的…".
      emit SchemeRejected(typed, Q("方案" + std::to_string(k + 1) + "的" + refused));
      return false;
    }
    s.Text = e->Text;
    s.Value = e->Value;
    // Only this cell changes, so only this cell is signalled.
    emit dataChanged(index, index);
    return true;
  }
  return false;
}

QVariant TSensitiveSetupModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) {
    if (section == kNameColumn) return QStringLiteral("敏感性因素");
    if (IsTickColumn(section)) return QStringLiteral("选择");
    if (const int k = SchemeOfColumn(section); k >= 0) return QStringLiteral("方案%1").arg(k + 1);
    return {};
  }
  if (role == Qt::TextAlignmentRole) {
    // In the Single layout, the scheme value titles are left-aligned; all other titles are
    // centred.
    const bool left = FLayout == TLayout::Single && SchemeOfColumn(section) >= 0;
    return QVariant::fromValue(Qt::Alignment((left ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter));
  }
  return {};
}

Qt::ItemFlags TSensitiveSetupModel::flags(const QModelIndex& index) const {
  if (!index.isValid() || index.row() >= rowCount()) return Qt::NoItemFlags;
  const int c = index.column();
  if (c == kNameColumn) return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (c == kSelectedColumn) return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
  const TFactorRow& row = FRows[static_cast<size_t>(index.row())];
  for (int k = 0; k < kSchemes; ++k) {
    // A missing scheme disables both its tick cell and its value cell.
    if (!row.Schemes[static_cast<size_t>(k)].Exists) {
      if (c == SchemeSelectedColumn(k) || c == SchemeColumn(k)) return Qt::NoItemFlags;
      continue;
    }
    if (c == SchemeSelectedColumn(k)) return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    if (c == SchemeColumn(k)) return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
  }
  return Qt::NoItemFlags;
}

// ------------------------------------------------------------- tick cells

void TCheckCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // A cell with no check state is drawn as a normal item.
  const QVariant state = index.data(Qt::CheckStateRole);
  if (!state.isValid()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const QWidget* w = option.widget;
  QStyle* style = w ? w->style() : QApplication::style();
  // The cell (background, selection, focus) without its own check mark...
  QStyleOptionViewItem cell = opt;
  // The text and the style's own indicator are stripped, so this pass draws only the background,
  // selection and focus.
  cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
  cell.text.clear();
  style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, w);
  // ...and the check box in its middle.
  QStyleOptionViewItem box = opt;
  const int bw = style->pixelMetric(QStyle::PM_IndicatorWidth, &opt, w);
  const int bh = style->pixelMetric(QStyle::PM_IndicatorHeight, &opt, w);
  // The box is centred in the cell, nudged by one pixel.
  box.rect = QRect(option.rect.center().x() - bw / 2 + 1, option.rect.center().y() - bh / 2 + 1, bw, bh);
  // The state flags are cleared and then set from the model's value, and focus is kept off the
  // box.
  box.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange | QStyle::State_HasFocus);
  box.state |= state.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
  // Items that are not enabled get a greyed box.
  if (!(index.flags() & Qt::ItemIsEnabled)) box.state &= ~QStyle::State_Enabled;
  style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, w);
}

// Toggles only on a left-button release inside the cell, or on Space or Select. A press or double
// click is consumed without toggling, so a single click toggles once, on release.
bool TCheckCellDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) {
  const QVariant state = index.data(Qt::CheckStateRole);
  if (!state.isValid()) return QStyledItemDelegate::editorEvent(event, model, option, index);
  const Qt::ItemFlags f = model->flags(index);
  // Items that cannot be checked, or that are not enabled, ignore the event.
  if (!(f & Qt::ItemIsUserCheckable) || !(f & Qt::ItemIsEnabled)) return false;
  switch (event->type()) {
    case QEvent::MouseButtonRelease: {
      const auto* me = static_cast<QMouseEvent*>(event);
      if (me->button() != Qt::LeftButton || !option.rect.contains(me->position().toPoint())) return false;
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: return true;
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key != Qt::Key_Space && key != Qt::Key_Select) return false;
      break;
    }
    default: return false;
  }
  // Flips the state through setData, which also updates the factor's and schemes' linked ticks.
  return model->setData(index, state.toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

}  // namespace ravo::gui
