// Storage built with the plant (配储): power (kW or a ratio of the
// capacity), duration, unit cost, its shares of the construction years,
// O&M, losses, life, replacement and capacity lease.  The frame of the
// panel "配储".
#pragma once

#include "uInvestCostKit.h"

class QCheckBox;
class QLabel;
class QRadioButton;

namespace ravo::gui {

class TFrameStorage : public TFrameWithReload {
  Q_OBJECT
public:
  explicit TFrameStorage(const TFrameContext& context, QWidget* parent = nullptr);
  void Init() override;
  /// The table "储能投资分年比例" over the construction years.
  void LoadTable() override;

  QCheckBox* chkStorage;    ///< "配置储能"
  QWidget* pnlStorage;      ///< everything the switch turns on
  QRadioButton* powerRadio; ///< "输入储能功率" = 0
  QRadioButton* ratioRadio; ///< "按装机容量比例" = 1
  QLineEdit* powerEdit;
  QLineEdit* ratioEdit;
  QLineEdit* durationEdit;
  QLineEdit* unitCostEdit;
  QLineEdit* omRateEdit;
  QLineEdit* lossRateEdit;
  QLineEdit* lifeEdit;
  QLineEdit* replacementYearEdit;
  QLineEdit* replacementShareEdit;
  QLineEdit* leasePriceEdit;
  TYearGrid* grdShares;

private:
  void ShowPowerMethod(int method);
};

}  // namespace ravo::gui
