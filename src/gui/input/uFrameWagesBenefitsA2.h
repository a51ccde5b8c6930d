// Labour cost of the enterprise after the acquisition: the years after the acquisition year; the frame of the panel "收购后企业人工工资及福利".
#pragma once

#include "uFrameWagesBenefitsAcquire.h"

namespace ravo::gui {

inline constexpr char kFrameWagesBenefitsA2[] = "TFrameWagesBenefitsA2";

class TFrameWagesBenefitsA2 : public TFrameWagesBenefitsAcquire {
  Q_OBJECT
public:
  explicit TFrameWagesBenefitsA2(const TFrameContext& context, QWidget* parent = nullptr);
};

}  // namespace ravo::gui
