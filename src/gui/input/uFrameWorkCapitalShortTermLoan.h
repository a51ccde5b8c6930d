// Working capital and short-term loans: the frame of the panel
// "流动资金及短期借款".
#pragma once

#include "uInvestCostKit.h"

namespace ravo::gui {

class TFrameWorkCapitalShortTermLoan : public TFrameWithReload {
  Q_OBJECT
public:
  explicit TFrameWorkCapitalShortTermLoan(const TFrameContext& context, QWidget* parent = nullptr);
  void Init() override;

  QLineEdit* Edt1;  ///< "流动资金率" (元/kW)
  QLineEdit* Edt2;  ///< "流动资本金比例"
  QLineEdit* Edt3;  ///< "流动资金借款年利率"
  QLineEdit* Edt4;  ///< "短期借款年利率"
};

}  // namespace ravo::gui
