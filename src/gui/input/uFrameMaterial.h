// Material cost: by a rate per kW or entered per year; the frame of the
// panel "材料费".  Both inputs stay visible, the method tells the
// calculation which one to use.
#pragma once

#include "uInvestCostKit.h"

namespace ravo::gui {

class TFrameMaterial : public TFrameWithReload {
  Q_OBJECT
public:
  explicit TFrameMaterial(const TFrameContext& context, QWidget* parent = nullptr);
  void Init() override;
  /// "材料费（金额）" over the calculation period.
  void LoadTable() override;

  QRadioButton* rb1;  ///< "参数计算（元/kW）" = 0
  QRadioButton* rb2;  ///< "手动输入（万元）" = 1
  QLineEdit* EdtMaterial;
  TYearGrid* grdYear;
};

}  // namespace ravo::gui
