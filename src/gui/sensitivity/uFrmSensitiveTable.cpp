/*
 * Lays a bold heading over a TSensitiveGrid whose model the widget owns. ShowTable turns a core
 * table into rows keyed by field name and hides every column the table leaves out. ShowRows resets
 * the model, applies the hidden flags, selects the first cell and refits the heading, which is
 * sized from the visible columns.
 */
#include "uFrmSensitiveTable.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "shell/uGuiServices.h"

namespace ravo::gui {

TFrmSensitiveTable::TFrmSensitiveTable(TProject& project, TSysConfig& config, const QString& heading,
                                       std::vector<TSensitiveColumn> columns, int frozenColumns, QWidget* parent)
    : QWidget(parent), FProject(project), FConfig(config) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);

  FHeading = new QLabel(heading);
  FHeading->setObjectName("lblTitle");
  FHeading->setAlignment(Qt::AlignCenter);
  QFont font = FHeading->font();
  font.setBold(true);
  font.setPixelSize(20);
  FHeading->setFont(font);
  FHeading->setMinimumHeight(33);
  auto* top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 0, 0);
  top->addWidget(FHeading, 1);
  top->addStretch(0);
  layout->addLayout(top);

  // The model is parented to this widget, and the grid is reparented when the layout takes it.
  FModel = new TSensitiveTableModel(std::move(columns), this);
  FGrid = new TSensitiveGrid(config);
  FGrid->setObjectName("grdSensitive");
  FGrid->setModel(FModel);
  // Called after setModel because the frozen overlay is only made visible once the grid has a
  // model.
  FGrid->SetFrozenColumns(frozenColumns);
  layout->addWidget(FGrid, 1);
  FitHeading();
}

void TFrmSensitiveTable::ShowRows(std::vector<QStringList> rows, const std::vector<bool>& hidden) {
  FModel->SetRows(std::move(rows));
  FGrid->ApplyColumns(hidden);
  FGrid->scrollToTop();
  // The first cell is selected only when there are rows; an empty model has no valid index to
  // select.
  if (FModel->rowCount() > 0) FGrid->setCurrentIndex(FModel->index(0, 0));
  // Refitted last: VisibleWidth depends on the hidden flags and widths that ApplyColumns has just
  // set.
  FitHeading();
}

void TFrmSensitiveTable::ShowTable(const TSensitiveTable& table) {
  const int n = FModel->columnCount();
  std::vector<int> target;  // the grid column of each column of the table
  // Every column starts hidden and is shown only when the table names its field; a field with no
  // grid column maps to -1 and its cells are dropped.
  std::vector<bool> hidden(static_cast<size_t>(n), true);
  for (const std::string& field : table.Fields) {
    const int c = FModel->FieldColumn(Q(field));
    target.push_back(c);
    if (c >= 0) hidden[static_cast<size_t>(c)] = false;
  }
  std::vector<QStringList> rows;
  for (const auto& cells : table.Rows) {
    QStringList row;
    // Pre-filled with n empty strings so the assignment below is always in range.
    for (int c = 0; c < n; ++c) row << QString();
    // Cells beyond the listed fields are ignored. With Fields {"Name", "T1"} in the single-factor
    // layout, target is {0, 1}, and a row {"IRR", "8.1"} fills columns 0 and 1 and leaves the rest
    // empty.
    for (size_t i = 0; i < cells.size() && i < target.size(); ++i)
      if (target[i] >= 0) row[target[i]] = Q(cells[i]);
    rows.push_back(std::move(row));
  }
  ShowRows(std::move(rows), hidden);
}

// The 200-pixel floor keeps the heading readable when few or no columns are visible.
void TFrmSensitiveTable::FitHeading() {
  // The heading stands centred over the visible columns (but never wider
  // than the window lets it be).
  FHeading->setMaximumWidth(std::max(FGrid->VisibleWidth(), 200));
}

}  // namespace ravo::gui
