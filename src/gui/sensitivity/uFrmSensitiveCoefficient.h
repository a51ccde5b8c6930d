// The table of sensitivity coefficients and critical points (report 14,
// "敏感性系数与临界点"): the base case's after-tax project IRR, then for
// each selected scheme of each selected factor its change, the IRR, the
// sensitivity coefficient and the factor's critical point.  A factor's name
// and critical point are shown once per factor.
#pragma once

#include "uFrmSensitiveTable.h"

namespace ravo::gui {

class TFrmSensitiveCoefficient : public TFrmSensitiveTable {
  Q_OBJECT
public:
  TFrmSensitiveCoefficient(TProject& project, TSysConfig& config, QWidget* parent = nullptr);
  /// Reloads the table from the project's stored analysis: the results when
  /// the project holds single-factor results of a selected factor,
  /// otherwise the empty layout.
  void LoadData();
  /// The empty layout: "基本方案", then five rows of each factor's name.
  void Init();
};

}  // namespace ravo::gui
