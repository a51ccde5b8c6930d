// Amortization periods of the intangible and the other assets: the frame of
// the panel "摊销费".
#pragma once

#include "uInvestCostKit.h"

namespace ravo::gui {

class TFrameAmortization : public TFrameWithReload {
  Q_OBJECT
public:
  explicit TFrameAmortization(const TFrameContext& context, QWidget* parent = nullptr);
  void Init() override;

  QLineEdit* Edt1;  ///< "无形资产摊销年限"
  QLineEdit* Edt2;  ///< "其他资产摊销年限"
};

}  // namespace ravo::gui
