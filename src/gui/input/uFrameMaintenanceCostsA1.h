// Maintenance cost of the target enterprise before the acquisition: the frame of the panel
// "目标企业修理费", showing the years 1 … P.
#pragma once

#include "uFrameMaintenanceCosts.h"

namespace ravo::gui {

class TFrameMaintenanceCostsA1 : public TFrameMaintenanceCostsBase {
  Q_OBJECT
public:
  explicit TFrameMaintenanceCostsA1(const TFrameContext& context, QWidget* parent = nullptr);
};

}  // namespace ravo::gui
