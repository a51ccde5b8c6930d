#include "uFrmProjectInfo.h"

namespace ravo::gui {

TFrmProjectInfo::TFrmProjectInfo(TProject& project, TSysConfig& config, QWidget* parent)
    : QWidget(parent), FProject(project), FConfig(config) {
  setObjectName("FrmProjectInfo");
}

void TFrmProjectInfo::OnViewRefresh(const TViewRefresh&) {}
void TFrmProjectInfo::ShowYearInstalledCapacitySchedule() {}
void TFrmProjectInfo::ShowYearInvestCapitalInvestment() {}
void TFrmProjectInfo::ShowWorkCapitalShortLongTermLoan() {}
void TFrmProjectInfo::ShowWagesBenefits() {}
void TFrmProjectInfo::ShowMaintenanceCosts() {}
void TFrmProjectInfo::ShowDepreciationMaterail() {}
void TFrmProjectInfo::ShowMaterail() {}
void TFrmProjectInfo::ShowInsuranceAmortization() {}
void TFrmProjectInfo::ShowAmortization() {}
void TFrmProjectInfo::ShowOther() {}
void TFrmProjectInfo::ShowCW() {}
void TFrmProjectInfo::ShowYieldElecPrice() {}
void TFrmProjectInfo::ShowElecPrice() {}
void TFrmProjectInfo::ShowElecPriceSubsidy() {}
void TFrmProjectInfo::ShowOther2() {}
void TFrmProjectInfo::ShowTax() {}
void TFrmProjectInfo::OccurOnExit() {}
void TFrmProjectInfo::RefreshYearStyle() {}
void TFrmProjectInfo::ScrollToTop() {}

}  // namespace ravo::gui
