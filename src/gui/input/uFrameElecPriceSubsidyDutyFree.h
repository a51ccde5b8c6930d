// The electricity price subsidies free of income tax: the frame of the panel
// "电价补贴免税".
#pragma once

#include "uFrameElecPriceSubsidyBase.h"

namespace ravo::gui {

class TFrameElecPriceSubsidyDutyFree : public TFrameElecPriceSubsidyBase {
  Q_OBJECT
public:
  explicit TFrameElecPriceSubsidyDutyFree(const TFrameContext& context, QWidget* parent = nullptr);
};

}  // namespace ravo::gui
