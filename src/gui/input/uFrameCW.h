// The other financial expenses by year: the frame of the panel "财务费用".
#pragma once

#include "uInvestCostKit.h"

namespace ravo::gui {

class TFrameCW : public TFrameWithReload {
  Q_OBJECT
public:
  explicit TFrameCW(const TFrameContext& context, QWidget* parent = nullptr);
  void Init() override { LoadTable(); }
  /// "汇兑净损失", "借款相关手续费", "筹资发生的其他费用" over the calculation
  /// period; the names cannot be edited.
  void LoadTable() override;

  TYearGrid* grdYear;
};

}  // namespace ravo::gui
