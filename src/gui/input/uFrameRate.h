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
  /// With `ASame`, Edt9 is enabled and the year table read-only; else the
  /// reverse.
  void RefreshSameDifferentYears(bool ASame);

  QLineEdit* Edt1;  ///< "增值税率"
  QLineEdit* Edt2;  ///< "教育费附加费率"
  QLineEdit* Edt3;  ///< "应付利润比例"
  QLineEdit* Edt4;  ///< "城市维护建设税率"
  QLineEdit* Edt5;  ///< "法定盈余公积金比例"
  QLineEdit* Edt6;  ///< "任意盈余公积金比例"
  QCheckBox* cb1;   ///< "增值税即征即退50%"
  QWidget* pnl1;    ///< shown while cb1 is ticked
  QCheckBox* cb2;   ///< "所得税N免M减半"
  QWidget* pnl2;    ///< the holiday years, shown while cb2 is ticked
  QLineEdit* Edt7;  ///< "所得税免除年限" (N)
  QLineEdit* Edt8;  ///< "所得税减半年限" (M)
  QRadioButton* rb1;  ///< "各年相同" = 0
  QRadioButton* rb2;  ///< "各年不同" = 1
  QLineEdit* Edt9;    ///< "所得税率各年相同"
  TYearGrid* grdYear;

private:
  void Reload() override;
  /// A check box takes the stored value with its handler detached.
  void SyncCheckBox(QCheckBox* box, const char* param);
  TParamRadios* FTaxStyle = nullptr;
};

}  // namespace ravo::gui
