// Deductions from the output: whether "折减后发电系数" is entered or worked
// out from the curtailment and degradation rates, the first-year and the
// annual degradation, and the curtailment rate for all years or per year;
// the frame of the panel "发电量折减".
#pragma once

#include "uInvestCostKit.h"

namespace ravo::gui {

class TFrameOutputDeduction : public TFrameWithReload {
  Q_OBJECT
public:
  explicit TFrameOutputDeduction(const TFrameContext& context, QWidget* parent = nullptr);
  /// Binds once; run again, it loads every control and the table anew.
  void Init() override;
  /// "限电率各年不同" over the calculation period.
  void LoadTable() override;
  void RefreshTable() override { Init(); }

  QRadioButton* RbEntered;  ///< "直接输入折减后发电系数" = 0
  QRadioButton* RbNamed;    ///< "按限电率和衰减率计算" = 1
  QLineEdit* EdtFirstYear;  ///< "首年衰减率"
  QLineEdit* EdtAnnual;     ///< "逐年衰减率"
  QRadioButton* RbSame;     ///< curtailment "各年相同" = 0
  QRadioButton* RbPerYear;  ///< curtailment "各年不同" = 1
  QLineEdit* EdtCurtailment;
  TYearGrid* grdYear;

private:
  /// The rates take part only when the coefficient is worked out from them.
  void ApplyMethod();
  TParamRadios* FMethod = nullptr;
  TParamRadios* FSame = nullptr;
};

}  // namespace ravo::gui
