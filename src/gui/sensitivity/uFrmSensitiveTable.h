// What the three sensitivity result windows have in common: a heading over
// a read-only grid of text cells, filled from the project's stored analysis
// (the tables of sensitivity/uSensitiveTables.h) or with the empty layout
// of the table.  The grid's model is a TSensitiveTableModel; how an
// exporter reads its titles is described in uSensitiveGrid.h.
#pragma once

#include <QStringList>
#include <QWidget>
#include <vector>

#include "sensitivity/uSensitiveTables.h"
#include "store/uProject.h"
#include "store/uSysConfig.h"
#include "uSensitiveGrid.h"

class QLabel;
class QTableView;

namespace ravo::gui {

class TFrmSensitiveTable : public QWidget {
  Q_OBJECT
public:
  /// The grid the table is shown in (exported as it stands).
  QTableView* Grid() const { return FGrid; }
  TSensitiveTableModel* Model() const { return FModel; }
  QLabel* Heading() const { return FHeading; }

protected:
  TFrmSensitiveTable(TProject& project, TSysConfig& config, const QString& heading,
                     std::vector<TSensitiveColumn> columns, int frozenColumns, QWidget* parent);

  /// Shows `rows`, the columns flagged in `hidden` hidden.
  void ShowRows(std::vector<QStringList> rows, const std::vector<bool>& hidden = {});
  /// Shows a table of the core: its cells go to the columns of the same
  /// field; columns it leaves out are hidden.
  void ShowTable(const TSensitiveTable& table);
  /// Runs `build`, which shows the stored results; when it throws (a
  /// result that cannot be shown) the error is reported and `fallback`
  /// shows the empty layout.
  template <class Build, class Fallback>
  void LoadOrInit(Build&& build, Fallback&& fallback);

  TProject& FProject;
  TSysConfig& FConfig;

private:
  void FitHeading();

  QLabel* FHeading = nullptr;
  TSensitiveGrid* FGrid = nullptr;
  TSensitiveTableModel* FModel = nullptr;
};

template <class Build, class Fallback>
void TFrmSensitiveTable::LoadOrInit(Build&& build, Fallback&& fallback) {
  const TSensitiveManager* model = FProject.SensitiveManager();
  if (!model) {
    fallback();
    return;
  }
  try {
    build(*model);
  } catch (const std::exception& e) {
    Common::MsgBox(e.what(), mtError);
    fallback();
  }
}

}  // namespace ravo::gui
