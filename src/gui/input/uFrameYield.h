// The annual utilisation hours and how the energy fed to the grid is
// obtained (a yearly generation coefficient, or yearly quantities): the
// frame of the panel "产量".
#pragma once

#include "uFrameBase.h"

class QRadioButton;
class QStackedWidget;

namespace ravo::gui {

class TFrameYield : public TFrameBase {
  Q_OBJECT
public:
  explicit TFrameYield(const TFrameContext& context, QWidget* parent = nullptr);
  void Init() override;
  /// The coefficient table "折减后发电系数" over the calculation period.
  void LoadTable() override;
  /// The quantity table "上网电量（输入）" over the calculation period.
  void LoadTable2();
  /// Both tables.
  void RefreshTable() override;

  QLineEdit* EdtHours;
  QRadioButton* Rb1;  ///< "发电量系数" = 0
  QRadioButton* Rb2;  ///< "发电量" = 1
  /// The two tables in one place, the one of the chosen method in front.
  QStackedWidget* pnlTables;
  TYearGrid* grdYear;
  TYearGrid* grdYear2;

private:
  void ShowTable(int method);
  /// After an undo or a redo: every control from the stored values.
  void Reload() override;
  TParamRadios* FMethod = nullptr;
};

}  // namespace ravo::gui
