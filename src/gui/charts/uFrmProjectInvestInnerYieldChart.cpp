#include "uFrmProjectInvestInnerYieldChart.h"

namespace ravo::gui {

TFrmProjectInvestInnerYieldChart::TFrmProjectInvestInnerYieldChart(TProject& project, TSysConfig& config,
                                                                   QWidget* parent)
    : QWidget(parent), FProject(project), FConfig(config) {
  setObjectName("FrmProjectInvestInnerYieldChart");
}

void TFrmProjectInvestInnerYieldChart::DrawAllLinesIRR() {}
void TFrmProjectInvestInnerYieldChart::DrawAllLinesIRRCapital() {}

}  // namespace ravo::gui
