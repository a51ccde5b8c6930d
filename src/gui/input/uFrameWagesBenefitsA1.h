// Labour cost of the target enterprise before the acquisition: years 1 to the acquisition year; the frame of the panel "目标企业人工工资及福利".
#pragma once

#include "uFrameWagesBenefitsAcquire.h"

namespace ravo::gui {

inline constexpr char kFrameWagesBenefitsA1[] = "TFrameWagesBenefitsA1";

class TFrameWagesBenefitsA1 : public TFrameWagesBenefitsAcquire {
  Q_OBJECT
public:
  explicit TFrameWagesBenefitsA1(const TFrameContext& context, QWidget* parent = nullptr);
};

}  // namespace ravo::gui
