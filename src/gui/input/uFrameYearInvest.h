// The investment of every construction year: the frame of the panel
// "建设期分年度投资".
#pragma once

#include "uInvestCostKit.h"

namespace ravo::gui {

class TFrameYearInvest : public TFrameWithReload {
  Q_OBJECT
public:
  explicit TFrameYearInvest(const TFrameContext& context, QWidget* parent = nullptr);
  /// Builds the table: one row per investment parameter (GroupID 2, in the
  /// order of the project file), one column per construction year.
  void Init() override;
  void LoadTable() override { Init(); }
  /// After a change of the construction period or of the year captions.
  void RefreshTable() override { Init(); }

  TYearGrid* grdYearInvest;
};

}  // namespace ravo::gui
