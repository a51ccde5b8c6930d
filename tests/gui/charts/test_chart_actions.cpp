// The chart views inside the main window: each chart action of a project
// draws its chart in the project's view, shows it and makes the chart
// module current.
#include <QAction>
#include <QStackedWidget>

#include "chart_fixture.h"
#include "charts/uFrmChartAnalysis.h"
#include "charts/uFrmProjectInvestInnerYieldChart.h"
#include "shell/uMain.h"
#include "shell/uProjectPage.h"

using namespace ravo;
using namespace ravo::gui;

// Each row triggers one chart action in a real main window. It then checks where the chart landed
// and what it drew.
class TestChartActions : public QObject {
  Q_OBJECT
private slots:
  void actionsDrawAndShowTheirChart_data();
  void actionsDrawAndShowTheirChart();
};

// Columns: the action's object name, whether the chart is drawn in the project page's IRR view
// (true) or its analysis view (false), the expected title, and the expected series count. The IRR
// and break-even charts draw four series; the year bar charts draw one.
void TestChartActions::actionsDrawAndShowTheirChart_data() {
  QTest::addColumn<QString>("action");
  QTest::addColumn<bool>("irrView");
  QTest::addColumn<QString>("title");
  QTest::addColumn<int>("series");
  QTest::newRow("project IRR") << "ActShowProjectInvestInnerYieldChart" << true << "项目投资财务内部收益率分析图" << 4;
  QTest::newRow("equity IRR") << "ActShowOwnInvestInnerYieldChart" << true << "资本金财务内部收益率分析图" << 4;
  QTest::newRow("break-even") << "ActShowBreakEvenChart" << false << "项目盈亏平衡分析图" << 4;
  QTest::newRow("net cash flow") << "ActShowCashFlowChart" << false << "项目投资净现金流分析图" << 1;
  QTest::newRow("equity net cash flow") << "ActShowCapitalCashFlowChart" << false << "项目资本金净现金流分析图" << 1;
  QTest::newRow("on-grid output") << "ActShowEnergyYieldChart" << false << "上网电量趋势图" << 1;
}

void TestChartActions::actionsDrawAndShowTheirChart() {
  QFETCH(QString, action);
  QFETCH(bool, irrView);
  QFETCH(QString, title);
  QFETCH(int, series);
  // Each row gets its own app folder and message sink, so the empty-sink check at the end sees
  // only this row's messages.
  ravo::test::TAppFolder app;
  ravo::test::TRecordingSink sink;
  TFrmMain main;
  const std::string file = ravo::test::MakeProject(app.Project("a.ravo"));
  QVERIFY(main.OpenProject(QString::fromStdString(file)));
  QVERIFY(main.CalcAll());
  TProject& project = *main.Projects().ActiveProject();
  TSensitiveChoices c = project.SensitiveManager()->StoredChoices(smSingle);
  // Only the first two factors are selected. Their stored schemes are left as they are. The
  // analysis must finish with srDone before any action runs, so the IRR charts have results to
  // draw.
  for (size_t i = 0; i < c.Factors.size(); ++i) c.Factors[i].Selected = i < 2;  // investment and output
  QCOMPARE(project.SensitiveManager()->CalcAnalysis(c).Status, srDone);

  QAction* a = main.Action(action);
  QVERIFY(a);
  a->trigger();
  TProjectPage* page = main.ActivePage();
  // The IRR view is cast to TChartPanel so both kinds of view compare against CurrentView() the
  // same way.
  TChartPanel* view = irrView ? static_cast<TChartPanel*>(page->IrrChart()) : page->ChartAnalysis();
  QCOMPARE(page->CurrentView(), static_cast<QWidget*>(view));
  QCOMPARE(project.CurModule(), miChart);
  QCOMPARE(view->Chart()->title(), title);
  QCOMPARE(view->Chart()->series().size(), series);
  // An empty note and an empty sink together show that the chart drew without complaint.
  QVERIFY(view->Note().isEmpty());
  QVERIFY(sink.Messages.empty());
  // Only one row shows and resizes the window. That row keeps a screenshot, and KeepShot writes it
  // only when RAVO_SHOTS_DIR is set.
  if (action == "ActShowProjectInvestInnerYieldChart") {
    main.resize(1280, 800);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    ravo::test::KeepShot(&main, "main_window_irr");
  }
}

RAVO_GUI_TEST(TestChartActions);
#include "test_chart_actions.moc"
