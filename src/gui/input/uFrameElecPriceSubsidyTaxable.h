// The electricity price subsidies subject to income tax: the frame of the panel
// "电价补贴应税".
#pragma once

#include "uFrameElecPriceSubsidyBase.h"

namespace ravo::gui {

class TFrameElecPriceSubsidyTaxable : public TFrameElecPriceSubsidyBase {
  Q_OBJECT
public:
  explicit TFrameElecPriceSubsidyTaxable(const TFrameContext& context, QWidget* parent = nullptr);
};

}  // namespace ravo::gui
