// Other costs of the enterprise after the acquisition: the frame of the panel "收购后企业其他费用",
// showing the years P + 1 … N.
#pragma once

#include "uFrameOther.h"

namespace ravo::gui {

class TFrameOtherA2 : public TFrameOtherBase {
  Q_OBJECT
public:
  explicit TFrameOtherA2(const TFrameContext& context, QWidget* parent = nullptr);
};

}  // namespace ravo::gui
