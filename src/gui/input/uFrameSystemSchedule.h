// Grid connection mode and the month-by-month installation schedule of the
// construction years: the frame of the panel "系统及装机进度".
#pragma once

#include <optional>

#include "uFrameBase.h"

class QRadioButton;

namespace ravo::gui {

class TFrameSystemSchedule : public TFrameBase {
  Q_OBJECT
public:
  explicit TFrameSystemSchedule(const TFrameContext& context, QWidget* parent = nullptr);
  void Init() override;
  /// The schedule grid: one row per month, B year columns.
  void LoadTable() override;
  /// Refills the rows with the current values (the columns stay).
  void RefreshYearData();
  /// After the construction period changed: the grid again.  The command
  /// has already completed the schedule up to the installed capacity.
  void RefreshInstall();

  QRadioButton* Rb1;  ///< "本月装机次月并网" = 0
  QRadioButton* Rb2;  ///< "全部机组装机完成统一并网" = 1
  TYearGrid* grdYear;

private:
  bool grdYearColumnsUpdateData(int row, int column, const QString& text);
  std::vector<const TParameter*> ScheduleParams() const;
};

}  // namespace ravo::gui
