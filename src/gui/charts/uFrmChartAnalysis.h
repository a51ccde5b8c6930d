// The break-even chart and the yearly bar charts of a calculated project.
#pragma once

#include <QWidget>

#include "store/uProject.h"
#include "store/uSysConfig.h"

namespace ravo::gui {

class TFrmChartAnalysis : public QWidget {
  Q_OBJECT
public:
  TFrmChartAnalysis(TProject& project, TSysConfig& config, QWidget* parent = nullptr);
  void DrawBEP();
  void DrawNetCashFlowChart();
  void DrawNetCashFlowCapitalChart();
  void DrawElecYearChart();

private:
  TProject& FProject;
  TSysConfig& FConfig;
};

}  // namespace ravo::gui
