/*
 * Builds the page of one open project: the left navigation form beside a stack of views, each made
 * over the same project and settings, with the input view shown first. The optional loading
 * callback is told each step before that group of views is built. The page registers itself as the
 * project's view listener at the end of construction and detaches in the destructor. Parameter
 * changes are passed on to the log and the input view, and recorded commands to OnRecorded. The
 * sensitivity set-up dialog is made on first use and, after each analysis, reloads the sensitivity
 * table on screen.
 */
#include "uProjectPage.h"

#include <QHBoxLayout>
#include <QStackedWidget>

#include "charts/uFrmChartAnalysis.h"
#include "risk/uFrmRiskAnalysis.h"
#include "risk/uFrmScenario.h"
#include "charts/uFrmProjectInvestInnerYieldChart.h"
#include "input/uFormLeft.h"
#include "input/uFrmProjectInfo.h"
#include "reports/uFrmReport.h"
#include "sensitivity/uFrmSensitive.h"
#include "sensitivity/uFrmSensitiveCoefficient.h"
#include "sensitivity/uFrmSensitiveMore.h"
#include "sensitivity/uFrmSensitiveSingle.h"

namespace ravo::gui {

TProjectPage::TProjectPage(TProject& project, TSysConfig& config, const TActionLookup& action,
                           IViewRefreshListener* log, const std::function<void(const QString&)>& loading,
                           QWidget* parent)
    : QWidget(parent), FProject(&project), FConfig(config), FLog(log) {
  setObjectName("ProjectPage");
  // An empty std::function, the default, means no step is reported.
  auto step = [&](const char* text) {
    if (loading) loading(text);
  };
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  step("加载基本参数...");
  FLeft = new TFrmLeft(project.ProjectSort(), action);
  layout->addWidget(FLeft);
  FViews = new QStackedWidget;
  FViews->setObjectName("ProjectViews");
  // Stretch factor 1 gives the stack all the spare width; the left form keeps its own size.
  layout->addWidget(FViews, 1);
  FInfo = new TFrmProjectInfo(project, config);
  FViews->addWidget(FInfo);

  step("加载报表...");
  FReport = new TFrmReport(project, config);
  FViews->addWidget(FReport);

  step("加载敏感性分析...");
  FSensitiveMore = new TFrmSensitiveMore(project, config);
  FSensitiveSingle = new TFrmSensitiveSingle(project, config);
  FSensitiveCoefficient = new TFrmSensitiveCoefficient(project, config);
  FIrrChart = new TFrmProjectInvestInnerYieldChart(project, config);
  FChartAnalysis = new TFrmChartAnalysis(project, config);
  FRisk = new TFrmRiskAnalysis(project, config);
  FScenarios = new TFrmScenario(project, config);
  // Adding each view to the stack makes FViews its parent, so the views go with the page.
  for (QWidget* w : std::initializer_list<QWidget*>{FSensitiveMore, FSensitiveSingle, FSensitiveCoefficient,
                                                     FIrrChart, FChartAnalysis, FRisk, FScenarios})
    FViews->addWidget(w);
  FViews->setCurrentWidget(FInfo);
  // Registered only after every view exists, so a forwarded refresh always finds FInfo built.
  project.SetViewListener(this);
}

TProjectPage::~TProjectPage() {
  // Detaching stops the project from calling back into a page that is being destroyed.
  if (FProject) FProject->SetViewListener(nullptr);
}

TFrmSensitive* TProjectPage::SensitiveSetup() {
  if (!FSensitiveSetup) {
    // Parented to the page, so the dialog is destroyed with it and made at most once per page.
    FSensitiveSetup = new TFrmSensitive(*FProject, FConfig, this);
    // A table on screen during a run shows the new results at once.
    connect(FSensitiveSetup, &TFrmSensitive::Analysed, this, [this] {
      // Only the table on screen reloads here; a table shown later is not reloaded by this
      // handler.
      if (CurrentView() == FSensitiveMore) FSensitiveMore->LoadData();
      else if (CurrentView() == FSensitiveSingle) FSensitiveSingle->LoadData();
      else if (CurrentView() == FSensitiveCoefficient) FSensitiveCoefficient->LoadData();
    });
  }
  return FSensitiveSetup;
}

void TProjectPage::ShowView(QWidget* view) {
  // A null widget, or one that is not in this stack, leaves the current view unchanged.
  if (view && FViews->indexOf(view) >= 0) FViews->setCurrentWidget(view);
}

QWidget* TProjectPage::CurrentView() const { return FViews->currentWidget(); }

void TProjectPage::OnCommandRecorded() {
  if (OnRecorded) OnRecorded();
}

void TProjectPage::OnParamsChanged(const TParamsChanged& change) {
  // FLog may be nullptr, as the constructor allows.
  if (FLog) FLog->OnParamsChanged(change);
  if (FInfo) FInfo->OnParamsChanged(change);
}

}  // namespace ravo::gui
