// The input view of a project: one collapsible category panel per input
// group, each holding the frame that edits it.
#pragma once

#include <QWidget>

#include "store/uProject.h"
#include "store/uSysConfig.h"

namespace ravo::gui {

class TFrmProjectInfo : public QWidget, public IViewRefreshListener {
  Q_OBJECT
public:
  TFrmProjectInfo(TProject& project, TSysConfig& config, QWidget* parent = nullptr);

  /// What commands ask of the frames (the project's view listener).
  void OnViewRefresh(const TViewRefresh& r) override;

  // Open one input group (collapse all, expand its panel(s), scroll to it).
  void ShowYearInstalledCapacitySchedule();
  void ShowYearInvestCapitalInvestment();
  void ShowWorkCapitalShortLongTermLoan();
  void ShowWagesBenefits();
  void ShowMaintenanceCosts();
  void ShowDepreciationMaterail();
  void ShowMaterail();
  void ShowInsuranceAmortization();
  void ShowAmortization();
  void ShowOther();
  void ShowCW();
  void ShowYieldElecPrice();
  void ShowElecPrice();
  void ShowElecPriceSubsidy();
  void ShowOther2();
  void ShowTax();

  /// Commits the edit box being typed in (focus to the panel group).
  void OccurOnExit();
  /// Rebuilds every per-year table after the year captions changed.
  void RefreshYearStyle();
  /// Scrolls the panel group to the top.
  void ScrollToTop();

private:
  TProject& FProject;
  TSysConfig& FConfig;
};

}  // namespace ravo::gui
