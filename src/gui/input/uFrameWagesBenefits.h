// Labour cost of a sole-owner or joint-venture project: by parameters
// (staff, average wage, welfare coefficient) or as yearly amounts; the
// frame of the panel "人工工资及福利费".
#pragma once

#include "uFrameBase.h"

class QLabel;
class QRadioButton;

namespace ravo::gui {

inline constexpr char kFrameWagesBenefits[] = "TFrameWagesBenefits";

class TFrameWagesBenefits : public TFrameBase {
  Q_OBJECT
public:
  explicit TFrameWagesBenefits(const TFrameContext& context, QWidget* parent = nullptr);
  void Init() override;
  /// The yearly table: one row "人工费（金额）" over the calculation period.
  void LoadTable() override;
  /// Loads the method, the edits and the table again.
  void RefreshTable() override;

  QRadioButton* Rb1;  ///< "参数计算" = 0
  QRadioButton* Rb2;  ///< "手动输入" = 1
  QWidget* pnlWages;  ///< the parameters, method 0
  QWidget* pnlYear;   ///< the yearly amounts, method 1
  QLineEdit* EdtPersons1;
  QLineEdit* EdtWages1;
  QLineEdit* EdtOther1;
  /// The category count of the acquisition frames; this frame has no such
  /// parameter, so the edit is neither shown nor bound.
  QLineEdit* EdtPostTypeNum;
  QLabel* lbPostTypeNum;
  TYearGrid* grdYear;

private:
  void ShowMethod(int method);
  TParamRadios* FMethod = nullptr;
};

}  // namespace ravo::gui
