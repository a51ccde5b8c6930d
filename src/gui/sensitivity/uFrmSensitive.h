// The sensitivity set-up dialog: factors, schemes, single or multi-factor,
// and the "分析" button that runs the analysis.
#pragma once

#include <QDialog>

#include "store/uProject.h"
#include "store/uSysConfig.h"

namespace ravo::gui {

class TFrmSensitive : public QDialog {
  Q_OBJECT
public:
  TFrmSensitive(TProject& project, TSysConfig& config, QWidget* parent = nullptr);

private:
  TProject& FProject;
  TSysConfig& FConfig;
};

}  // namespace ravo::gui
