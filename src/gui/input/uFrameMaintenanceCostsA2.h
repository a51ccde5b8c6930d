// Maintenance cost of the enterprise after the acquisition: the frame of the panel
// "收购后企业修理费", showing the years P + 1 … N.
#pragma once

#include "uFrameMaintenanceCosts.h"

namespace ravo::gui {

class TFrameMaintenanceCostsA2 : public TFrameMaintenanceCostsBase {
  Q_OBJECT
public:
  explicit TFrameMaintenanceCostsA2(const TFrameContext& context, QWidget* parent = nullptr);
};

}  // namespace ravo::gui
