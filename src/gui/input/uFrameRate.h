// The tax and reserve rates, the VAT refund, the income-tax holiday and the
// income-tax rate (one rate or one per year): the frame of the panel "税率".
#pragma once

#include "uFrameBase.h"

class QCheckBox;
class QRadioButton;

namespace ravo::gui {

class TFrameRate : public TFrameBase {
  Q_OBJECT
public:
  explicit TFrameRate(const TFrameContext& context, QWidget* parent = nullptr);
  void Init() override;
  /// The table of "所得税率各年不同" over the calculation period.
  void LoadTable() override;
  /// With `ASame`, incomeTaxRateEdit is enabled and the year table read-only; else the
  /// reverse.
  void RefreshSameDifferentYears(bool ASame);

  QLineEdit* vatRateEdit;  ///< "增值税率"
  QLineEdit* educationSurchargeRateEdit;  ///< "教育费附加费率"
  QLineEdit* profitPayoutRatioEdit;  ///< "应付利润比例"
  QLineEdit* cityConstructionTaxRateEdit;  ///< "城市维护建设税率"
  QLineEdit* statutoryReserveRatioEdit;  ///< "法定盈余公积金比例"
  QLineEdit* discretionaryReserveRatioEdit;  ///< "任意盈余公积金比例"
  QCheckBox* vatRefundCheck;   ///< "增值税即征即退50%"
  QWidget* vatRefundPanel;    ///< shown while vatRefundCheck is ticked
  QCheckBox* taxHolidayCheck;   ///< "所得税N免M减半"
  QWidget* taxHolidayPanel;    ///< the holiday years, shown while taxHolidayCheck is ticked
  QLineEdit* taxExemptYearsEdit;  ///< "所得税免除年限" (N)
  QLineEdit* taxHalvedYearsEdit;  ///< "所得税减半年限" (M)
  QRadioButton* sameTaxRateRadio;  ///< "各年相同" = 0
  QRadioButton* yearlyTaxRateRadio;  ///< "各年不同" = 1
  QLineEdit* incomeTaxRateEdit;    ///< "所得税率各年相同"
  TYearGrid* grdYear;

private:
  void Reload() override;
  /// A check box takes the stored value with its handler detached.
  void SyncCheckBox(QCheckBox* box, const char* param);
  TParamRadios* FTaxStyle = nullptr;
};

}  // namespace ravo::gui
