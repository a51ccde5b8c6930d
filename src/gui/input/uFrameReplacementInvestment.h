// Replacement investment during the operation years (inverters, batteries,
// major overhauls): capitalised or expensed, and the amount of each year.
// The frame of the panel "维持运营投资".
#pragma once

#include "uInvestCostKit.h"

class QLabel;
class QRadioButton;

namespace ravo::gui {

class TFrameReplacementInvestment : public TFrameWithReload {
  Q_OBJECT
public:
  explicit TFrameReplacementInvestment(const TFrameContext& context, QWidget* parent = nullptr);
  void Init() override;
  /// The table "维持运营投资（金额）" over the calculation period.
  void LoadTable() override;

  QRadioButton* capitalisedRadio;  ///< "资本化" = 0
  QRadioButton* expensedRadio;     ///< "费用化" = 1
  QLabel* lblTreatment;            ///< what the chosen treatment does
  TYearGrid* grdYear;

private:
  void ShowTreatment(int mode);
};

}  // namespace ravo::gui
