#include "uFrmSensitiveMore.h"

#include <QTableView>
#include <QVBoxLayout>

namespace ravo::gui {

TFrmSensitiveMore::TFrmSensitiveMore(TProject& project, TSysConfig& config, QWidget* parent)
    : QWidget(parent), FProject(project), FConfig(config) {
  setObjectName("FrmSensitiveMore");
  auto* l = new QVBoxLayout(this);
  FGrid = new QTableView;
  l->addWidget(FGrid);
}

void TFrmSensitiveMore::LoadData() {}

}  // namespace ravo::gui
