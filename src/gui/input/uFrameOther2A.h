// The CDM inputs and the subsidy income of an acquisition project: the
// frame of its panel "其它".
#pragma once

#include "uFrameOther2.h"

namespace ravo::gui {

inline constexpr char kFrameOther2A[] = "TFrameOther2A";

class TFrameOther2A : public TFrameOther2 {
  Q_OBJECT
public:
  explicit TFrameOther2A(const TFrameContext& context, QWidget* parent = nullptr);

protected:
  /// One row, "补贴收入四".
  std::vector<TRow> TableRows() const override;
};

}  // namespace ravo::gui
