// The long-term loan: interest rate (nominal, with the number of times a
// year it is compounded, and the effective rate that follows), planned
// repayment period with its grace years, how principal and interest are
// repaid (equal instalments, equal principal, as much as the funds allow,
// or a plan of principal per year with its table) and how construction
// drawings bear interest; the frame of the panel "长期借款利息".
#pragma once

#include "uInvestCostKit.h"

class QLabel;

namespace ravo::gui {

class TFrameLongTermLoan : public TFrameWithReload {
  Q_OBJECT
public:
  explicit TFrameLongTermLoan(const TFrameContext& context, QWidget* parent = nullptr);
  /// Binds what the project file has; a control whose parameter is missing
  /// stays unbound and empty.
  void Init() override;
  /// The bound controls, the effective rate and the plan's check from the
  /// stored values.
  void Reload() override;
  /// The plan of principal "长期借款还本计划" over the calculation period.
  void LoadTable() override;

  QLineEdit* EdtRate;        ///< "长期借款利率" (nominal, per year)
  QLineEdit* EdtHK;          ///< "预定还款期" (years)
  QLineEdit* EdtGrace;       ///< "宽限期" (years)
  QLineEdit* EdtPeriods;     ///< "长期借款年计息次数"
  QLabel* LbEffectiveRate;   ///< the effective annual rate the calculation uses
  QRadioButton* Rb1;         ///< "等额还本付息" = 0
  QRadioButton* Rb2;         ///< "等额还本利息照付" = 1
  QRadioButton* RbCapacity;  ///< "按最大偿还能力" = 2
  QRadioButton* RbPlan;      ///< "按还本计划" = 3
  QLabel* LbMethod;          ///< what the chosen method does
  TYearGrid* GrdPlan;        ///< the plan of principal, shown for method 3
  QLabel* LbPlanCheck;       ///< whether the plan adds up to the loan
  QRadioButton* RbDrawMid;   ///< "建设期借款提款方式" 0: half a year's interest
  QRadioButton* RbDrawStart; ///< 1: a whole year's interest

private:
  void ShowEffectiveRate();
  void ShowMethod(int method);
  void ShowPlanCheck();
};

}  // namespace ravo::gui
