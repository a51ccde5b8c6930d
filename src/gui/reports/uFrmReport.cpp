#include "uFrmReport.h"

namespace ravo::gui {

TFrmReport::TFrmReport(TProject& project, TSysConfig& config, QWidget* parent)
    : QWidget(parent), FProject(project), FConfig(config) {
  setObjectName("FrmReport");
}

void TFrmReport::ShowReport() {}

}  // namespace ravo::gui
