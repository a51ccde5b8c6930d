// The two factor grids of the sensitivity set-up dialog: one row per factor
// with its name, its tick and up to five schemes (relative changes shown as
// percentages).  The single-factor grid ticks each scheme on its own and
// couples those ticks with the row's; the multi-factor grid has no scheme
// ticks (the dialog's five check boxes above it choose the positions).
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QStyledItemDelegate>
#include <array>
#include <optional>
#include <vector>

#include "sensitivity/uSensitive.h"

namespace ravo::gui {

class TSensitiveSetupModel : public QAbstractTableModel {
  Q_OBJECT
public:
  static constexpr int kSchemes = 5;
  enum class TLayout { Single, Multi };

  struct TScheme {
    bool Exists = false;  ///< the factor has a scheme at this position
    QString Text;         ///< as shown: "-10%", or what was typed with "%"
    double Value = 0;     ///< the relative change the text stands for
    bool Selected = false;
  };
  struct TFactorRow {
    int SensitiveID = 0;
    QString Name;
    bool Selected = false;
    std::array<TScheme, kSchemes> Schemes;
  };
  /// A scheme entry as it is kept: the text shown and the change it means.
  struct TEntry {
    QString Text;
    double Value = 0;
  };

  /// `readOnly`: the background of the name cells.
  TSensitiveSetupModel(TLayout layout, const QColor& readOnly, QObject* parent = nullptr);

  /// One row per factor that has schemes, in factor order, with the first
  /// five schemes (a sixth and later are not shown); nothing ticked.
  void Load(const TSensitiveManager& model);
  const std::vector<TFactorRow>& Rows() const { return FRows; }
  TLayout Layout() const { return FLayout; }

  static constexpr int kSelectedColumn = 0;
  static constexpr int kNameColumn = 1;
  /// The column of scheme k (0-based).
  int SchemeColumn(int k) const { return FLayout == TLayout::Single ? 3 + 2 * k : 2 + k; }
  /// The tick column of scheme k; -1 in the multi-factor grid.
  int SchemeSelectedColumn(int k) const { return FLayout == TLayout::Single ? 2 + 2 * k : -1; }
  /// The scheme a column shows (0-based), -1 for the other columns.
  int SchemeOfColumn(int column) const;

  /// The factors as the analysis takes them: the changes as shown, a factor
  /// chosen when its row is ticked.  A scheme is chosen when it is ticked
  /// (single-factor grid) or when its position is ticked in `positions`
  /// (multi-factor grid).
  std::vector<TSensitiveFactorChoice> Factors(const std::array<bool, kSchemes>& positions = {}) const;

  /// Reads a typed scheme: a number x without "%" is the fraction x and is
  /// shown as x × 100 with up to two decimals and "%" ("0.05" → "5%"); text
  /// with "%" must read as a number once every "%" is removed, is kept as
  /// typed and means that many percent ("8%" → 0.08).  Anything else
  /// (empty text included) is no scheme.
  static std::optional<TEntry> ReadScheme(const QString& typed);
  /// A change as the grids show it (−0.1 → "-10%").
  static QString SchemeText(double change);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
  /// A typed scheme was refused; the cell keeps its text.  `reason` is
  /// empty for text that is not a number, else the message of the range.
  void SchemeRejected(const QString& typed, const QString& reason);

private:
  bool IsTickColumn(int column) const;
  void RowChanged(int row);

  TLayout FLayout;
  QColor FReadOnly;
  std::vector<TFactorRow> FRows;
};

/// Draws a tick cell as a check box in the middle of the cell and toggles
/// it with a click anywhere in the cell or with the space bar.
class TCheckCellDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

}  // namespace ravo::gui
