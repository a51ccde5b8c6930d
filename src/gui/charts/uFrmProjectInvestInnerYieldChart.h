// The IRR sensitivity charts: one line per analysed factor.
#pragma once

#include <QWidget>

#include "store/uProject.h"
#include "store/uSysConfig.h"

namespace ravo::gui {

class TFrmProjectInvestInnerYieldChart : public QWidget {
  Q_OBJECT
public:
  TFrmProjectInvestInnerYieldChart(TProject& project, TSysConfig& config, QWidget* parent = nullptr);
  /// The after-tax project investment IRR against each factor's change.
  void DrawAllLinesIRR();
  /// The equity IRR against each factor's change.
  void DrawAllLinesIRRCapital();

private:
  TProject& FProject;
  TSysConfig& FConfig;
};

}  // namespace ravo::gui
