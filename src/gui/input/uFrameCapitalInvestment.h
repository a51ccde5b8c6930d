// The capital contribution (in proportion to the investment or by amount
// per construction year) and the benchmark rates of return: the frame of
// the panel "资本金投入".
#pragma once

#include "uInvestCostKit.h"

namespace ravo::gui {

class TFrameCapitalInvestment : public TFrameWithReload {
  Q_OBJECT
public:
  explicit TFrameCapitalInvestment(const TFrameContext& context, QWidget* parent = nullptr);
  void Init() override;
  /// The amount table of the row `rec` ("投入资本金（金额）") over the
  /// construction years.
  void LoadTable(TParameter& rec);
  /// The amount table again when the project has its row; else nothing.
  void LoadTable() override;
  void RefreshTable() override { LoadTable(); }

  QRadioButton* Rbbl;  ///< "等比例投入" = 0
  QRadioButton* RbJe;  ///< "按金额投入" = 1
  QLineEdit* EdtBL;    ///< "资本金投入比例"
  QRadioButton* RbWithInterest;     ///< "资本金比例计算基数" 0: of the investment with its interest
  QRadioButton* RbWithoutInterest;  ///< 1: of the investment alone
  QLineEdit* EdtSYY;   ///< "项目资本金基准收益率"
  QLineEdit* EdtCBY;   ///< "资本成本率"
  QLineEdit* EdtSH;    ///< "所得税后项目投资基准收益率"
  QLineEdit* EdtSQ;    ///< "所得税前项目投资基准收益率"
  TYearGrid* grdYear;
};

}  // namespace ravo::gui
