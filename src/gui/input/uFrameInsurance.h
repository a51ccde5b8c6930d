// Insurance: one rate for all years or a rate per year; the frame of the
// panel "保险费".  Both inputs stay usable, the method tells the
// calculation which one to use.
#pragma once

#include "uInvestCostKit.h"

namespace ravo::gui {

class TFrameInsurance : public TFrameWithReload {
  Q_OBJECT
public:
  explicit TFrameInsurance(const TFrameContext& context, QWidget* parent = nullptr);
  /// Binds once; run again, it loads every control and the table anew.
  void Init() override;
  /// "保险费率各年不同" over the calculation period.
  void LoadTable() override;
  void RefreshTable() override { Init(); }

  QRadioButton* RadioButton1;  ///< "各年相同" = 0
  QRadioButton* RadioButton2;  ///< "各年不同" = 1
  QLineEdit* EdtInsuranceRate;
  TYearGrid* grdYear;
  /// The basis of the premium (original or net fixed-asset value): kept in
  /// the frame but neither shown nor bound.
  QWidget* pnlBase;
  QRadioButton* RbOriginal;
  QRadioButton* RbNet;
};

}  // namespace ravo::gui
