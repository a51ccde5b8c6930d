#include "uFrmSensitive.h"

namespace ravo::gui {

TFrmSensitive::TFrmSensitive(TProject& project, TSysConfig& config, QWidget* parent)
    : QDialog(parent), FProject(project), FConfig(config) {
  setObjectName("FrmSensitive");
  setWindowTitle("敏感性分析");
}

}  // namespace ravo::gui
