// Which income tax the after-tax profitability indicators use, and how the
// adjusted income tax treats a negative EBIT: the frame of the panel
// "盈利能力分析指标计算采用所得税类型".
#pragma once

#include "uFrameBase.h"

class QLabel;
class QRadioButton;

namespace ravo::gui {

class TFrameProfitabilityAnalysis : public TFrameBase {
  Q_OBJECT
public:
  explicit TFrameProfitabilityAnalysis(const TFrameContext& context, QWidget* parent = nullptr);
  void Init() override;
  /// The stored choices again, and the after-tax benchmark rate in the
  /// caption of the net present value.
  void Reload() override;

  QRadioButton* rb1;  ///< "所得税" = 0
  QRadioButton* rb2;  ///< "调整所得税" = 1
  QRadioButton* RbNegativeTax;  ///< "调整所得税计算方式" 0: a negative EBIT, a negative tax
  QRadioButton* RbCarryLosses;  ///< 1: no tax, the loss carried forward

private:
  /// Shows the after-tax project benchmark rate in the NPV's caption.
  void ShowDiscountRate();

  QLabel* FNpvCaption = nullptr;  ///< "· 项目投资财务净现值（税后）(ic=8%)"
  TParamRadios* FTaxType = nullptr;
  TParamRadios* FAdjustedTaxMode = nullptr;
};

}  // namespace ravo::gui
