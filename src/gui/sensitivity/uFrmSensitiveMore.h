#pragma once

#include <QWidget>

#include "store/uProject.h"
#include "store/uSysConfig.h"

class QTableView;

namespace ravo::gui {

class TFrmSensitiveMore : public QWidget {
  Q_OBJECT
public:
  TFrmSensitiveMore(TProject& project, TSysConfig& config, QWidget* parent = nullptr);
  /// Reloads the table from the project's stored analysis.
  void LoadData();
  /// The grid the table is shown in (exported as it stands).
  QTableView* Grid() const { return FGrid; }

private:
  TProject& FProject;
  TSysConfig& FConfig;
  QTableView* FGrid = nullptr;
};

}  // namespace ravo::gui
