// The CDM inputs, the subsidy income and the income received through each
// partner enterprise of a joint venture: the frame of its panel "其它".
#pragma once

#include "uFrameOther2.h"

namespace ravo::gui {

inline constexpr char kFrameOther2JV[] = "TFrameOther2JV";

class TFrameOther2JV : public TFrameOther2 {
  Q_OBJECT
public:
  explicit TFrameOther2JV(const TFrameContext& context, QWidget* parent = nullptr);

protected:
  /// "补贴收入（万元）", then for partners 1 … k their rental income, then
  /// their technology income, each named after the partner; the subsidy
  /// row alone when k is not 2 to 5.
  std::vector<TRow> TableRows() const override;
};

}  // namespace ravo::gui
