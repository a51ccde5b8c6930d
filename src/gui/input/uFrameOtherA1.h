// Other costs of the target enterprise before the acquisition: the frame of the panel "目标企业其他费用",
// showing the years 1 … P.
#pragma once

#include "uFrameOther.h"

namespace ravo::gui {

class TFrameOtherA1 : public TFrameOtherBase {
  Q_OBJECT
public:
  explicit TFrameOtherA1(const TFrameContext& context, QWidget* parent = nullptr);
};

}  // namespace ravo::gui
