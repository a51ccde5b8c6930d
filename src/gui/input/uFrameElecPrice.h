// The tariff of a wind project: entered (one tariff, yearly tariffs, or a
// two-stage tariff) or solved from a target rate of return; the frame of
// the panel "电价" of wind projects.
#pragma once

#include "uFrameElecPriceBase.h"

class QCheckBox;

namespace ravo::gui {

class TFrameElecPrice : public TFrameElecPriceBase {
  Q_OBJECT
public:
  explicit TFrameElecPrice(const TFrameContext& context, QWidget* parent = nullptr);
  void Init() override;
  /// Method 0: the two-stage check box, and either the two-stage panel
  /// (ticked) or the same-or-yearly tariff; method 1 and 2: the target
  /// rate of return of the method.
  void RefreshUI() override;

  QWidget* pnlIsTwo;
  QCheckBox* chkCbIsTwo;  ///< "两阶段电价"
  QWidget* pnlElecPrice2;
  QLineEdit* EdtHours;     ///< "第一阶段小时数"
  QLineEdit* Edt1stPrice;  ///< "第一阶段电价"
  QLineEdit* Edt2ndElec;   ///< "第二阶段电价"

protected:
  TParamUpdateClass EditClass() const override;
  TParamValueUpdateClass CellClass() const override;
  void SyncButtons() override;

private:
  /// The check box takes the stored "两阶段电价", its handler detached.
  void SyncCheckBox();
};

}  // namespace ravo::gui
