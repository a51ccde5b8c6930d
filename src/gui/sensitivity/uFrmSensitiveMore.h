// The multi-factor sensitivity table (report 12, "多因素敏感性分析"): the
// change of every factor in each of the five scheme positions, then the
// evaluation indicators of each position.
#pragma once

#include "uFrmSensitiveTable.h"

namespace ravo::gui {

class TFrmSensitiveMore : public TFrmSensitiveTable {
  Q_OBJECT
public:
  TFrmSensitiveMore(TProject& project, TSysConfig& config, QWidget* parent = nullptr);
  /// Reloads the table from the project's stored analysis: the results when
  /// the project holds multi-factor results, otherwise the empty layout.
  void LoadData();
  /// The empty layout: the four factor rows, the "评价指标" row and the ten
  /// indicator rows, without values.
  void Init();
};

}  // namespace ravo::gui
