// Which income tax the after-tax profitability indicators use: the frame
// of the panel "盈利能力分析指标计算采用所得税类型".
#pragma once

#include "uFrameBase.h"

class QRadioButton;

namespace ravo::gui {

class TFrameProfitabilityAnalysis : public TFrameBase {
  Q_OBJECT
public:
  explicit TFrameProfitabilityAnalysis(const TFrameContext& context, QWidget* parent = nullptr);
  void Init() override;

  QRadioButton* rb1;  ///< "所得税" = 0
  QRadioButton* rb2;  ///< "调整所得税" = 1

private:
  TParamRadios* FTaxType = nullptr;
};

}  // namespace ravo::gui
