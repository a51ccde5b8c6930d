// The acquisition parameters: the year of the acquisition, which splits the
// tables of the target enterprise and of the enterprise after it, the price
// the acquirer's loan and the appraisal increment of the target's net
// assets; the frame of the panel "收购参数".
#pragma once

#include "uFrameBase.h"

class QRadioButton;

namespace ravo::gui {

class TNumberEdit;

inline constexpr char kFramePurchaseA[] = "TFramePurchaseA";

class TFramePurchaseA : public TFrameBase {
  Q_OBJECT
public:
  explicit TFramePurchaseA(const TFrameContext& context, QWidget* parent = nullptr);
  void Init() override;
  /// The edits and the repayment method again.
  void RefreshTable() override;

  QLineEdit* Edt1;  ///< "收购发生于第几年："
  QLineEdit* Edt2;  ///< price
  QLineEdit* Edt3;  ///< acquirer's loan
  QLineEdit* Edt4;  ///< its planned repayment period
  QLineEdit* Edt5;  ///< "净资产评估增值（万元）：" (may be negative)
  QRadioButton* Rb1;  ///< "等额还本付息" = 0
  QRadioButton* Rb2;  ///< "等额还本利息照付" = 1

private:
  bool Edt1Check(Extended v);
  std::vector<TNumberEdit*> FEdits;
  TParamRadios* FMethod = nullptr;
};

}  // namespace ravo::gui
