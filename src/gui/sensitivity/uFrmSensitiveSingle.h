// The single-factor sensitivity table (report 13, "单因素敏感性分析"): for
// each factor (investment, output, electricity price, interest rate) five
// scheme columns under the factor's name; the first row gives each scheme's
// change in percent, the others the evaluation indicators.  The columns of
// unselected schemes and factors are hidden.
#pragma once

#include "uFrmSensitiveTable.h"

namespace ravo::gui {

class TFrmSensitiveSingle : public TFrmSensitiveTable {
  Q_OBJECT
public:
  TFrmSensitiveSingle(TProject& project, TSysConfig& config, QWidget* parent = nullptr);
  /// Reloads the table from the project's stored analysis: the results when
  /// the project holds single-factor results of a selected factor,
  /// otherwise the empty layout.
  void LoadData();
  /// The empty layout: every column, the "变化幅度（%）" row and the ten
  /// indicator rows, without values.
  void Init();
};

}  // namespace ravo::gui
