// Depreciation: residual value rate and depreciation period of the fixed
// assets; the frame of the panel "折旧费".
#pragma once

#include "uInvestCostKit.h"

namespace ravo::gui {

class TFrameDepreciation : public TFrameWithReload {
  Q_OBJECT
public:
  explicit TFrameDepreciation(const TFrameContext& context, QWidget* parent = nullptr);
  void Init() override;

  QLineEdit* residualRateEdit;   ///< "固定资产净残值率"
  QLineEdit* depreciationYearsEdit;  ///< "折旧年限"
  /// A composite depreciation rate as the other method: kept in the frame
  /// but neither shown nor bound.
  QWidget* pnlMethod;
  QRadioButton* compositeRateRadio;
  QRadioButton* depreciationYearsRadio;
  QLineEdit* compositeRateEdit;
};

}  // namespace ravo::gui
