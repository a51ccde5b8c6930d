#include "uFrmSensitiveSingle.h"

#include <QTableView>
#include <QVBoxLayout>

namespace ravo::gui {

TFrmSensitiveSingle::TFrmSensitiveSingle(TProject& project, TSysConfig& config, QWidget* parent)
    : QWidget(parent), FProject(project), FConfig(config) {
  setObjectName("FrmSensitiveSingle");
  auto* l = new QVBoxLayout(this);
  FGrid = new QTableView;
  l->addWidget(FGrid);
}

void TFrmSensitiveSingle::LoadData() {}

}  // namespace ravo::gui
