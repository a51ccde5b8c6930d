// The long-term loan: interest rate, planned repayment period and how
// principal and interest are repaid; the frame of the panel "长期借款利息".
#pragma once

#include "uInvestCostKit.h"

namespace ravo::gui {

class TFrameLongTermLoan : public TFrameWithReload {
  Q_OBJECT
public:
  explicit TFrameLongTermLoan(const TFrameContext& context, QWidget* parent = nullptr);
  /// Binds what the project file has; a control whose parameter is missing
  /// stays unbound and empty.
  void Init() override;

  QLineEdit* EdtRate;  ///< "长期借款利率"
  QLineEdit* EdtHK;    ///< "预定还款期" (years)
  QRadioButton* Rb1;   ///< "等额还本付息" = 0
  QRadioButton* Rb2;   ///< "等额还本利息照付" = 1
};

}  // namespace ravo::gui
