#include "uFrmSensitiveCoefficient.h"

#include <QTableView>
#include <QVBoxLayout>

namespace ravo::gui {

TFrmSensitiveCoefficient::TFrmSensitiveCoefficient(TProject& project, TSysConfig& config, QWidget* parent)
    : QWidget(parent), FProject(project), FConfig(config) {
  setObjectName("FrmSensitiveCoefficient");
  auto* l = new QVBoxLayout(this);
  FGrid = new QTableView;
  l->addWidget(FGrid);
}

void TFrmSensitiveCoefficient::LoadData() {}

}  // namespace ravo::gui
