// Periods, installed capacity and the construction start: the frame of the
// panel "年限及装机容量".
#pragma once

#include "uFrameBase.h"

class QLabel;
class QLineEdit;

namespace ravo::gui {

class TFrameYearInstalledCapacity : public TFrameBase {
  Q_OBJECT
public:
  explicit TFrameYearInstalledCapacity(const TFrameContext& context, QWidget* parent = nullptr);
  void Init() override;

  QLineEdit* EdtBuild;               ///< "建设期"
  QLineEdit* EdtCal;                 ///< "运营期"
  QLineEdit* EdtCapacity;            ///< "装机容量"
  QLineEdit* EdtBuildStartYear;      ///< "建设起始年"
  QLineEdit* EdtBuildStartMonth;     ///< "建设起始月"
  QLineEdit* EdtLastYearMonthNum;    ///< "建设末年施工月数"
  QLineEdit* EdtFirstYearMonthNum;   ///< "建设首年施工月数" (hidden)
  QLabel* lbFirstYearMonthNum;       ///< its hidden label

  /// The construction start year the year titles were last built for.
  double FOldStartYear = 0;

private:
  void EdtBuildStartYearAfter();
};

}  // namespace ravo::gui
