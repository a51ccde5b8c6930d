// The tab of one open project: the left navigation form beside a stack of
// views (the input view, the report view, the three sensitivity tables and
// the two chart views).  The page is also the project's view listener: it
// keeps the main window's log of refresh requests and passes each request
// on to the input view.
#pragma once

#include <QWidget>
#include <functional>

#include "store/uProject.h"
#include "store/uSysConfig.h"

class QAction;
class QStackedWidget;

namespace ravo::gui {

class TFrmLeft;
class TFrmProjectInfo;
class TFrmReport;
class TFrmSensitive;
class TFrmSensitiveMore;
class TFrmSensitiveSingle;
class TFrmSensitiveCoefficient;
class TFrmProjectInvestInnerYieldChart;
class TFrmChartAnalysis;
class TFrmRiskAnalysis;
class TFrmScenario;

class TProjectPage : public QWidget, public IViewRefreshListener {
  Q_OBJECT
public:
  using TActionLookup = std::function<QAction*(const QString&)>;
  /// `log` also receives every refresh request (may be nullptr);
  /// `loading` is told the step being built ("加载基本参数..." …).
  TProjectPage(TProject& project, TSysConfig& config, const TActionLookup& action, IViewRefreshListener* log,
               const std::function<void(const QString&)>& loading = {}, QWidget* parent = nullptr);
  ~TProjectPage() override;

  TProject* Project() const { return FProject; }
  TFrmLeft* Left() const { return FLeft; }
  TFrmProjectInfo* Info() const { return FInfo; }
  TFrmReport* Report() const { return FReport; }
  TFrmSensitiveMore* SensitiveMore() const { return FSensitiveMore; }
  TFrmSensitiveSingle* SensitiveSingle() const { return FSensitiveSingle; }
  TFrmSensitiveCoefficient* SensitiveCoefficient() const { return FSensitiveCoefficient; }
  TFrmProjectInvestInnerYieldChart* IrrChart() const { return FIrrChart; }
  TFrmChartAnalysis* ChartAnalysis() const { return FChartAnalysis; }
  TFrmRiskAnalysis* Risk() const { return FRisk; }
  TFrmScenario* Scenarios() const { return FScenarios; }
  /// The sensitivity set-up dialog, created on first use.
  TFrmSensitive* SensitiveSetup();

  /// Brings one of the page's views to the front.
  void ShowView(QWidget* view);
  QWidget* CurrentView() const;

  void OnParamsChanged(const TParamsChanged& change) override;
  void OnCommandRecorded() override;
  /// Called after each recorded command (the main window updates its
  /// undo and redo actions).
  std::function<void()> OnRecorded;

private:
  TProject* FProject;
  TSysConfig& FConfig;
  IViewRefreshListener* FLog;
  TFrmLeft* FLeft = nullptr;
  QStackedWidget* FViews = nullptr;
  TFrmProjectInfo* FInfo = nullptr;
  TFrmReport* FReport = nullptr;
  TFrmSensitiveMore* FSensitiveMore = nullptr;
  TFrmSensitiveSingle* FSensitiveSingle = nullptr;
  TFrmSensitiveCoefficient* FSensitiveCoefficient = nullptr;
  TFrmProjectInvestInnerYieldChart* FIrrChart = nullptr;
  TFrmChartAnalysis* FChartAnalysis = nullptr;
  TFrmRiskAnalysis* FRisk = nullptr;
  TFrmScenario* FScenarios = nullptr;
  TFrmSensitive* FSensitiveSetup = nullptr;
};

}  // namespace ravo::gui
