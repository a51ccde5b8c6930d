// The risk analysis view inside the main window: its navigation entries
// open it, 分析 runs the core's analysis and shows its figures in the
// table and charts, stores them for the next opening, 取消 leaves the
// project as it was, a refused set-up says why, and the tables export.
#include <QAction>
#include <QAreaSeries>
#include <QCategoryAxis>
#include <QFileInfo>
#include <QLineSeries>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numeric>

#include "gui_fixture.h"
#include "risk/uFrmRiskAnalysis.h"
#include "risk/uRiskCharts.h"
#include "shell/uMain.h"
#include "shell/uProjectPage.h"
#include "store/uProjectInfo.h"
#include "../../shared/param_bits.h"
#include "risk_view_helpers.h"

using ravo::test::AllValues;
using ravo::test::KeepShot;
using ravo::test::Row;

using namespace ravo;
using namespace ravo::gui;

class TestRiskView : public QObject {
  Q_OBJECT
private slots:
  void analyseShowsStoresAndReopens();
  void cancelLeavesTheProjectAsItWas();
  void refusedSetupSaysWhy();
};

void TestRiskView::analyseShowsStoresAndReopens() {
  ravo::test::TAppFolder app;
  ravo::test::TRecordingSink sink;
  const std::string file = ravo::test::MakeProject(app.Project("a.ravo"));
  std::vector<QStringList> shown;
  QStringList tornadoTop;
  int tornadoRows = 0;
  {
    TFrmMain main;
    QVERIFY(main.OpenProject(QString::fromStdString(file)));
    QVERIFY(main.CalcAll());
    QAction* act = main.Action("ActRiskAnalysis");
    QVERIFY(act);
    act->trigger();
    TProjectPage* page = main.ActivePage();
    TFrmRiskAnalysis* view = page->Risk();
    QCOMPARE(page->CurrentView(), static_cast<QWidget*>(view));
    QCOMPARE(page->Project()->CurModule(), miSensitive);
    QCOMPARE(view->Tabs()->currentIndex(), int(TFrmRiskAnalysis::tbResults));
    // Nothing stored yet: empty table, charts with their note.
    QCOMPARE(view->ResultGrid()->model()->rowCount(), 0);
    QVERIFY(!view->Histogram()->Note().isEmpty());

    view->RunsEdit()->setValue(300);
    view->SeedEdit()->setValue(9);
    const std::vector<double> before = AllValues(*page->Project()->ParamManager());
    QVERIFY(view->Analyse());
    QCOMPARE(AllValues(*page->Project()->ParamManager()), before);
    QVERIFY(view->Result().has_value());
    const TRiskResult& r = *view->Result();
    QCOMPARE(r.Runs, 300);
    // The grid shows the core's table cell for cell.
    const TRiskTable table = RiskResultTable(r, *page->Project()->ParamManager());
    const QAbstractItemModel& grid = *view->ResultGrid()->model();
    QCOMPARE(grid.rowCount(), kRiskIndicatorCount);
    for (int i = 0; i < kRiskIndicatorCount; ++i) QCOMPARE(Row(grid, i), Row(table, size_t(i)));
    for (int i = 0; i < kRiskIndicatorCount; ++i) shown.push_back(Row(grid, i));
    tornadoTop = Row(*view->TornadoGrid()->model(), 0);
    tornadoRows = view->TornadoGrid()->model()->rowCount();
    // The histogram's classes hold every run where the IRR exists; the
    // cumulative chart has its curve and the benchmark line.
    const std::vector<double>& shares = view->Histogram()->Shares();
    QCOMPARE(int(shares.size()), TRiskHistogramChart::kBins);
    QVERIFY(std::fabs(std::accumulate(shares.begin(), shares.end(), 0.0) - 100) < 1e-9);
    QVERIFY(view->Histogram()->Note().isEmpty());
    QCOMPARE(view->Cumulative()->Chart()->series().size(), 2);
    auto* curve = qobject_cast<QLineSeries*>(view->Cumulative()->Chart()->series().at(0));
    QVERIFY(curve);
    QCOMPARE(curve->count(), r.Of(riProjectIrr).Defined);
    QCOMPARE(curve->at(0).x(), r.Of(riProjectIrr).Sorted.front() * 100);
    // The tornado: one row and two bars per factor, the greatest swing first
    // (every factor but curtailment, which this wind farm does not use).
    const int factors = kRiskFactorCount - 1;
    QCOMPARE(int(r.Setup.Factors.size()), factors);
    QVERIFY(view->TornadoResult().has_value());
    QCOMPARE(view->TornadoGrid()->model()->rowCount(), factors);
    QCOMPARE(Row(*view->TornadoGrid()->model(), 0), Row(TornadoTable(*view->TornadoResult(), *page->Project()->ParamManager()), 0));
    QVERIFY(view->Tornado()->Note().isEmpty());
    QCOMPARE(view->Tornado()->Chart()->series().size(), 2 * factors + 1);
    // Every bar is named on the vertical axis, the greatest swing on top.
    const auto verticalAxes = view->Tornado()->Chart()->axes(Qt::Vertical);
    QCOMPARE(verticalAxes.size(), 1);
    auto* factorAxis = qobject_cast<QCategoryAxis*>(verticalAxes.front());
    QVERIFY(factorAxis);
    const QStringList factorLabels = factorAxis->categoriesLabels();
    QCOMPARE(factorLabels.size(), factors);
    QVERIFY(factorLabels.back().startsWith(Q(RiskFactorName(view->TornadoResult()->Bars.front().Factor))));

    // Another chart indicator redraws the histogram of that indicator.
    view->IndicatorBox()->setCurrentIndex(int(riNpv));
    QVERIFY(view->Histogram()->Chart()->title().startsWith("项目投资财务净现值"));

    // The tornado entry opens the same view at its tab.
    main.Action("ActRiskTornado")->trigger();
    QCOMPARE(view->Tabs()->currentIndex(), int(TFrmRiskAnalysis::tbTornado));

    // Both tables into one workbook.
    const std::string out = app.File("风险.xlsx");
    QCOMPARE(view->ExportTo(out), std::string());
    QVERIFY(QFileInfo(QString::fromStdString(out)).size() > 0);

    main.resize(1400, 900);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    for (auto [tab, name] : {std::pair{0, "risk_results"}, {1, "risk_histogram"}, {2, "risk_cumulative"}, {3, "risk_tornado"}}) {
      view->IndicatorBox()->setCurrentIndex(0);
      view->Tabs()->setCurrentIndex(tab);
      QTest::qWait(50);
      KeepShot(&main, name);
    }
    main.CloseProject(page->Project());
  }
  // Opened again, the view shows the stored figures and set-up.
  TFrmMain main;
  QVERIFY(main.OpenProject(QString::fromStdString(file)));
  main.Action("ActRiskAnalysis")->trigger();
  TFrmRiskAnalysis* view = main.ActivePage()->Risk();
  QCOMPARE(view->RunsEdit()->value(), 300);
  QCOMPARE(view->SeedEdit()->value(), 9);
  // The tornado of the last run is back too, bar for bar.
  QVERIFY(view->TornadoResult().has_value());
  QCOMPARE(view->TornadoGrid()->model()->rowCount(), tornadoRows);
  QCOMPARE(Row(*view->TornadoGrid()->model(), 0), tornadoTop);
  QVERIFY(view->Tornado()->Note().isEmpty());
  QCOMPARE(view->ResultGrid()->model()->rowCount(), kRiskIndicatorCount);
  for (int i = 0; i < kRiskIndicatorCount; ++i) QCOMPARE(Row(*view->ResultGrid()->model(), i), shown[size_t(i)]);
  QVERIFY(view->Histogram()->Note().isEmpty());
  QVERIFY(sink.Messages.empty());
}

void TestRiskView::cancelLeavesTheProjectAsItWas() {
  ravo::test::TAppFolder app;
  ravo::test::TRecordingSink sink;
  TFrmMain main;
  QVERIFY(main.OpenProject(QString::fromStdString(ravo::test::MakeProject(app.Project("b.ravo")))));
  main.Action("ActRiskAnalysis")->trigger();
  TProjectPage* page = main.ActivePage();
  TFrmRiskAnalysis* view = page->Risk();
  view->RunsEdit()->setValue(kRiskMaxRuns);
  const std::vector<double> before = AllValues(*page->Project()->ParamManager());
  bool runningSeen = false;
  view->OnProgress = [&](int, int) {
    // While it runs the window waits behind the progress dialog; its 取消 stops the run.
    QProgressDialog* dialog = view->ProgressDialog();
    QVERIFY(dialog);
    runningSeen = dialog->windowModality() == Qt::WindowModal && !view->AnalyseButton()->isEnabled();
    auto* cancel = dialog->findChild<QPushButton*>();
    QVERIFY(cancel);
    QCOMPARE(cancel->text(), QString("取消"));
    QTest::mouseClick(cancel, Qt::LeftButton);
  };
  QVERIFY(!view->Analyse());
  QVERIFY(runningSeen);
  QCOMPARE(view->StatusLabel()->text(), QString("已取消，项目参数未改变"));
  QVERIFY(view->AnalyseButton()->isEnabled());
  QVERIFY(!view->Result().has_value());
  QCOMPARE(AllValues(*page->Project()->ParamManager()), before);
  QVERIFY(!LoadRiskResult(*page->Project()).has_value());
  QVERIFY(sink.Messages.empty());
}

void TestRiskView::refusedSetupSaysWhy() {
  ravo::test::TAppFolder app;
  ravo::test::TRecordingSink sink;
  TFrmMain main;
  QVERIFY(main.OpenProject(QString::fromStdString(ravo::test::MakeProject(app.Project("c.ravo")))));
  main.Action("ActRiskAnalysis")->trigger();
  TFrmRiskAnalysis* view = main.ActivePage()->Risk();
  for (int r = 0; r < kRiskFactorCount; ++r) view->FactorGrid()->item(r, 0)->setCheckState(Qt::Unchecked);
  QVERIFY(!view->Analyse());
  QCOMPARE(sink.Last(), std::string("请选择风险因素！"));
  // A triangle whose most likely change lies above its greatest.
  TRiskSetup s;
  s.Factors = {{rfTariff, rdTriangular, -0.1, 0.2, 0.1, 0}};
  view->SetSetup(s);
  QCOMPARE(view->Setup().Factors.size(), size_t(1));
  QVERIFY(!view->Analyse());
  QVERIFY(sink.Last().find("最小值 ≤ 最可能值 ≤ 最大值") != std::string::npos);
  QVERIFY(!view->Result().has_value());
}

RAVO_GUI_TEST(TestRiskView);
#include "test_risk_view.moc"
