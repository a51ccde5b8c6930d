#include "uFrmChartAnalysis.h"

namespace ravo::gui {

TFrmChartAnalysis::TFrmChartAnalysis(TProject& project, TSysConfig& config, QWidget* parent)
    : QWidget(parent), FProject(project), FConfig(config) {
  setObjectName("FrmChartAnalysis");
}

void TFrmChartAnalysis::DrawBEP() {}
void TFrmChartAnalysis::DrawNetCashFlowChart() {}
void TFrmChartAnalysis::DrawNetCashFlowCapitalChart() {}
void TFrmChartAnalysis::DrawElecYearChart() {}

}  // namespace ravo::gui
