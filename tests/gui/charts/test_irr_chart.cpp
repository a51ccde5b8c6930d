// The IRR sensitivity charts drawn from a real single-factor analysis of
// the template's wind project: the factor lines (titles, colours, points
// from the stored results), repeated and unordered changes, the benchmark
// and zero lines and the bounds they widen, the marker styles that move on
// from drawing to drawing, and the charts without results to draw.
#include <QLineSeries>
#include <QValueAxis>
#include <cmath>

#include "chart_fixture.h"
#include "charts/uFrmProjectInvestInnerYieldChart.h"

using namespace ravo;
using namespace ravo::gui;
using ravo::test::TChartProject;

namespace {

const char* const kProjectIrr = "所得税后项目投资财务内部收益率";
const char* const kEquityIrr = "项目资本金财务内部收益率";

QList<QLineSeries*> Lines(const TFrmProjectInvestInnerYieldChart& chart) {
  QList<QLineSeries*> r;
  for (QAbstractSeries* s : chart.Chart()->series()) r << qobject_cast<QLineSeries*>(s);
  return r;
}

QStringList Titles(const TFrmProjectInvestInnerYieldChart& chart) {
  QStringList r;
  for (QAbstractSeries* s : chart.Chart()->series()) r << s->name();
  return r;
}

QList<qreal> Xs(const QLineSeries* s) {
  QList<qreal> r;
  for (const QPointF& p : s->points()) r << p.x();
  return r;
}

/// Fuzzy comparison of plotted percentages.
bool Near(double a, double b, double tol = 1e-9) { return std::abs(a - b) <= tol * std::max(1.0, std::abs(b)); }

}  // namespace

class TestIrrChart : public QObject {
  Q_OBJECT
private slots:
  void factorLinesFromTheStoredResults();
  void equityChartReadsTheEquityResults();
  void repeatedAndUnorderedChanges_data();
  void repeatedAndUnorderedChanges();
  void benchmarkWidensTheRateBounds_data();
  void benchmarkWidensTheRateBounds();
  void markerStylesMoveOnAcrossDrawings();
  void chartsWithoutSingleFactorResults_data();
  void chartsWithoutSingleFactorResults();
  void schemeWithoutResultIsLeftOut();
  void noFactorSelected();
};

void TestIrrChart::factorLinesFromTheStoredResults() {
  TChartProject p;
  QVERIFY(p.Calculate());
  QCOMPARE(p.Analyse({0, 1, 2}).Status, srDone);
  TFrmProjectInvestInnerYieldChart chart(*p.Project, p.Config);
  chart.resize(1000, 650);
  chart.DrawAllLinesIRR();

  QCOMPARE(Titles(chart), QStringList({"投资变化分析", "产量变化分析", "电价变化分析", "基准收益率", "基准线"}));
  QCOMPARE(chart.Chart()->title(), QString("项目投资财务内部收益率分析图"));
  QCOMPARE(chart.Chart()->titleFont().family(), QString("黑体"));
  QCOMPARE(chart.Chart()->titleFont().pointSize(), 18);
  QCOMPARE(chart.AxisX()->titleText(), QString("变化率"));
  QCOMPARE(chart.AxisY()->titleText(), QString("项目投资财务内部收益率"));
  // Both axes read as percentages of the plotted (×100) values.
  QCOMPARE(chart.AxisX()->labelFormat(), QString("%.2f%%"));
  QCOMPARE(chart.AxisY()->labelFormat(), QString("%.2f%%"));
  QVERIFY(chart.Note().isEmpty());

  const auto lines = Lines(chart);
  // No factor shares a colour with the benchmark or the zero line, and
  // each has a line style of its own.
  const QColor colours[] = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(230, 120, 0)};
  const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DashDotLine};
  double yMin = 1e9, yMax = -1e9;
  for (int f = 0; f < 3; ++f) {
    const TSensitivePlane& plane = *p.Model().Items(f);
    QLineSeries* s = lines[f];
    QCOMPARE(s->pen().color(), colours[f]);
    QCOMPARE(s->pen().style(), styles[f]);
    QCOMPARE(s->pen().widthF(), 2.0);
    QVERIFY(s->pointsVisible());
    // The template's schemes: −10 %, −5 %, +5 %, +10 %, +15 %, plotted in percent.
    QCOMPARE(Xs(s), QList<qreal>({-10, -5, 5, 10, 15}));
    for (int k = 0; k < 5; ++k) {
      const double stored = p.StoredResult(plane.ValueItems(k)->ID(), kProjectIrr);
      QVERIFY2(std::isfinite(stored), "the run stored every scheme");
      QVERIFY2(Near(s->at(k).y(), stored * 100), qPrintable(QString("factor %1 scheme %2").arg(f).arg(k)));
      yMin = std::min(yMin, stored);
      yMax = std::max(yMax, stored);
    }
  }
  // More investment lowers the rate of return; more output or a higher price raises it.
  QVERIFY(lines[0]->at(0).y() > lines[0]->at(4).y());
  QVERIFY(lines[1]->at(0).y() < lines[1]->at(4).y());
  QVERIFY(lines[2]->at(0).y() < lines[2]->at(4).y());

  // Benchmark: dashed green at 8 % across the changes' extent.
  QLineSeries* bench = lines[3];
  QCOMPARE(bench->pen().color(), QColor(0, 128, 0));
  QCOMPARE(bench->pen().style(), Qt::DashLine);
  QCOMPARE(bench->points(), QList<QPointF>({{-10, 8}, {15, 8}}));
  // Zero line: grey at change 0 over the rates, the benchmark included.
  QLineSeries* zero = lines[4];
  QCOMPARE(zero->pen().color(), QColor(96, 96, 96));
  QCOMPARE(zero->count(), 2);
  QCOMPARE(zero->at(0).x(), 0.0);
  QVERIFY(Near(zero->at(0).y(), std::min(yMin, 0.08) * 100));
  QVERIFY(Near(zero->at(1).y(), std::max(yMax, 0.08) * 100));
  QVERIFY(chart.AxisY()->min() <= zero->at(0).y() && chart.AxisY()->max() >= zero->at(1).y());
  QVERIFY(chart.AxisX()->min() <= -10 && chart.AxisX()->max() >= 15);
  ravo::test::KeepShot(&chart, "irr_project");
}

void TestIrrChart::equityChartReadsTheEquityResults() {
  TChartProject p;
  QVERIFY(p.Calculate());
  QCOMPARE(p.Analyse({0}).Status, srDone);
  TFrmProjectInvestInnerYieldChart chart(*p.Project, p.Config);
  chart.resize(1000, 650);
  chart.DrawAllLinesIRRCapital();
  QCOMPARE(chart.Chart()->title(), QString("资本金财务内部收益率分析图"));
  QCOMPARE(chart.AxisY()->titleText(), QString("资本金财务内部收益率"));
  QCOMPARE(Titles(chart), QStringList({"投资变化分析", "基准收益率", "基准线"}));
  const TSensitivePlane& plane = *p.Model().Items(0);
  const QLineSeries* s = Lines(chart)[0];
  QCOMPARE(s->count(), 5);
  for (int k = 0; k < 5; ++k) {
    const double equity = p.StoredResult(plane.ValueItems(k)->ID(), kEquityIrr);
    const double project = p.StoredResult(plane.ValueItems(k)->ID(), kProjectIrr);
    QVERIFY(Near(s->at(k).y(), equity * 100));
    QVERIFY(!Near(equity, project, 1e-6));  // not the project's rate by mistake
  }
  // The equity benchmark "项目资本金基准收益率" is 10 % in the template.
  QCOMPARE(Lines(chart)[1]->at(0).y(), 10.0);
  ravo::test::KeepShot(&chart, "irr_equity");
}

void TestIrrChart::repeatedAndUnorderedChanges_data() {
  QTest::addColumn<QList<double>>("changes");
  QTest::addColumn<QList<bool>>("selected");
  QTest::addColumn<QList<qreal>>("plotted");
  QTest::newRow("unordered, one repeated") << QList<double>{0.1, -0.1, 0, 0.1, 0.05}
                                           << QList<bool>{true, true, true, true, true}
                                           << QList<qreal>{-10, 0, 5, 10};
  QTest::newRow("all the same") << QList<double>{0.05, 0.05, 0.05, 0.05, 0.05}
                                << QList<bool>{true, true, true, true, true} << QList<qreal>{5};
  QTest::newRow("twin of an unselected scheme") << QList<double>{-0.1, -0.1, 0.2, -0.05, 0.2}
                                                << QList<bool>{false, true, true, true, false}
                                                << QList<qreal>{-10, -5, 20};
  QTest::newRow("descending") << QList<double>{0.15, 0.1, 0.05, -0.05, -0.1}
                              << QList<bool>{true, true, true, true, true} << QList<qreal>{-10, -5, 5, 10, 15};
}

void TestIrrChart::repeatedAndUnorderedChanges() {
  QFETCH(QList<double>, changes);
  QFETCH(QList<bool>, selected);
  QFETCH(QList<qreal>, plotted);
  TChartProject p;
  QVERIFY(p.Calculate());
  std::vector<TSensitiveSchemeChoice> schemes;
  for (int k = 0; k < changes.size(); ++k) schemes.push_back({changes[k], selected[k]});
  QCOMPARE(p.AnalyseInvestment(schemes).Status, srDone);
  const double baseIrr = static_cast<double>(p.Project->GetValueByName(kProjectIrr));

  TFrmProjectInvestInnerYieldChart chart(*p.Project, p.Config);
  chart.DrawAllLinesIRR();
  QCOMPARE(chart.PointsList().size(), size_t(plotted.size()));
  const QLineSeries* s = Lines(chart)[0];
  QCOMPARE(Xs(s), plotted);
  // Each point carries the result of its own change: rates fall as the
  // investment grows, and the unchanged case is the project's own rate.
  for (int i = 1; i < s->count(); ++i) QVERIFY(s->at(i).y() < s->at(i - 1).y());
  for (const QPointF& pt : s->points())
    if (pt.x() == 0) QVERIFY(Near(pt.y(), baseIrr * 100, 1e-9));
  // The extent is that of the plotted points (as fractions).
  QVERIFY(Near(chart.XValueMin(), plotted.first() / 100));
  QVERIFY(Near(chart.XValueMax(), plotted.last() / 100));
}

void TestIrrChart::benchmarkWidensTheRateBounds_data() {
  QTest::addColumn<double>("benchmark");
  QTest::addColumn<bool>("above");
  QTest::newRow("above every rate") << 0.5 << true;
  QTest::newRow("below every rate") << -0.2 << false;
}

void TestIrrChart::benchmarkWidensTheRateBounds() {
  QFETCH(double, benchmark);
  QFETCH(bool, above);
  TChartProject p;
  QVERIFY(p.Calculate());
  QCOMPARE(p.Analyse({0}).Status, srDone);
  // A negative benchmark is refused as an input; a file may still hold one
  // from before the input rules, so it is written directly.
  TParameter& rate = p.Params().Param("所得税后项目投资基准收益率");
  rate.SetValue(benchmark);
  rate.SaveValue();
  p.Project->SetNeedCal(true);  // as an edit would

  TFrmProjectInvestInnerYieldChart chart(*p.Project, p.Config);
  chart.DrawAllLinesIRR();
  const auto lines = Lines(chart);
  double lo = 1e9, hi = -1e9;
  for (const QPointF& pt : lines[0]->points()) {
    lo = std::min(lo, pt.y());
    hi = std::max(hi, pt.y());
  }
  QVERIFY(above ? benchmark * 100 > hi : benchmark * 100 < lo);
  QCOMPARE(above ? chart.YValueMax() : chart.YValueMin(), benchmark);
  QCOMPARE(lines[1]->at(0).y(), benchmark * 100);
  // The zero line reaches the benchmark, and so does the axis.
  const QLineSeries* zero = lines[2];
  QCOMPARE(above ? zero->at(1).y() : zero->at(0).y(), benchmark * 100);
  QVERIFY(Near(above ? zero->at(0).y() : zero->at(1).y(), (above ? lo : hi)));
  QVERIFY(above ? chart.AxisY()->max() >= benchmark * 100 : chart.AxisY()->min() <= benchmark * 100);
  // The edit came after the analysis: the chart says its results are old.
  QVERIFY(chart.Hint().contains("已修改"));
}

void TestIrrChart::markerStylesMoveOnAcrossDrawings() {
  TChartProject p;
  QVERIFY(p.Calculate());
  QCOMPARE(p.Analyse({1, 3}).Status, srDone);
  TFrmProjectInvestInnerYieldChart chart(*p.Project, p.Config);
  auto styles = [&] {
    QList<int> r;
    for (QLineSeries* s : Lines(chart).mid(0, 2)) r << PointerStyleOf(s);
    return r;
  };
  chart.DrawAllLinesIRR();
  QCOMPARE(styles(), QList<int>({int(spRectangle), int(spCircle)}));
  // The factor keeps its colour by its place in the model (output blue, interest purple).
  QCOMPARE(Lines(chart)[0]->pen().color(), QColor(0, 0, 255));
  QCOMPARE(Lines(chart)[1]->pen().color(), QColor(128, 0, 160));
  const QList<qreal> rectSize{Lines(chart)[0]->markerSize(), Lines(chart)[1]->markerSize()};
  QCOMPARE(rectSize, QList<qreal>({7, 9}));  // rectangles are smaller than the rest

  chart.DrawAllLinesIRR();
  QCOMPARE(styles(), QList<int>({int(spTriangle), int(spDownTriangle)}));
  chart.DrawAllLinesIRRCapital();  // the other chart of the window carries on
  QCOMPARE(styles(), QList<int>({int(spCross), int(spDiagCross)}));
  for (int i = 0; i < 3; ++i) chart.DrawAllLinesIRR();
  // Twelve styles handed out: after the right triangle comes the rectangle again.
  QCOMPARE(styles(), QList<int>({int(spLeftTriangle), int(spRightTriangle)}));
  QCOMPARE(chart.SeriesPointerStyle(), spRectangle);
  // The marker pictures differ as their names say: a rectangle is inked in
  // its corner, a cross only along its arms, "nothing" nowhere.
  const QImage rect = PointerImage(spRectangle, Qt::red, 3, false);
  const QImage cross = PointerImage(spCross, Qt::red, 3, false);
  const QImage none = PointerImage(spNothing, Qt::red, 4, false);
  QVERIFY(qAlpha(rect.pixel(1, 1)) > 0);
  QCOMPARE(qAlpha(cross.pixel(1, 1)), 0);
  QVERIFY(qAlpha(cross.pixel(3, 1)) > 0);
  int inked = 0;
  for (int y = 0; y < none.height(); ++y)
    for (int x = 0; x < none.width(); ++x) inked += qAlpha(none.pixel(x, y)) > 0;
  QCOMPARE(inked, 0);
}

void TestIrrChart::chartsWithoutSingleFactorResults_data() {
  QTest::addColumn<int>("state");  // 0 never calculated, 1 calculated, 2 multi-factor analysis
  QTest::addColumn<QString>("note");
  QTest::newRow("never calculated") << 0 << "尚未进行敏感性分析";
  QTest::newRow("calculated, no analysis") << 1 << "尚未进行敏感性分析";
  QTest::newRow("multi-factor results") << 2 << "多因素";
}

void TestIrrChart::chartsWithoutSingleFactorResults() {
  QFETCH(int, state);
  QFETCH(QString, note);
  TChartProject p;
  if (state >= 1) QVERIFY(p.Calculate());
  if (state == 2) QCOMPARE(p.Analyse({0, 1}, smMulti).Status, srDone);
  TFrmProjectInvestInnerYieldChart chart(*p.Project, p.Config);
  chart.resize(800, 500);
  for (auto draw : {&TFrmProjectInvestInnerYieldChart::DrawAllLinesIRR,
                    &TFrmProjectInvestInnerYieldChart::DrawAllLinesIRRCapital}) {
    (chart.*draw)();
    QVERIFY2(chart.Note().contains(note), qPrintable(chart.Note()));
    // No factor line; the benchmark and zero lines still show the scale.
    QCOMPARE(Titles(chart), QStringList({"基准收益率", "基准线"}));
    QCOMPARE(Lines(chart)[0]->count(), 2);
    QVERIFY(Lines(chart)[0]->at(0).x() < Lines(chart)[0]->at(1).x());
  }
  // The markers were not used up by lines that were not drawn.
  QCOMPARE(chart.SeriesPointerStyle(), spRectangle);
  // The note is part of the picture.
  const QImage img = chart.RenderImage(QSize(800, 500));
  QVERIFY(ravo::test::CountColor(img, QColor(160, 40, 40)) > 50);
  if (state == 1) ravo::test::KeepImage(img, "irr_no_analysis");
  QVERIFY(p.Sink.Messages.empty());
}

void TestIrrChart::schemeWithoutResultIsLeftOut() {
  TChartProject p;
  QVERIFY(p.Calculate());
  QCOMPARE(p.Analyse({0}).Status, srDone);
  // A scheme whose calculation broke off has no stored result.
  const TSensitivePlane& plane = *p.Model().Items(0);
  const int broken = plane.ValueItems(1)->ID();  // −5 %
  p.Project->Connection().Execute("delete from SensitiveTargetResult where SensitiveValueID=?", broken);
  p.Model().LoadData();

  TFrmProjectInvestInnerYieldChart chart(*p.Project, p.Config);
  chart.DrawAllLinesIRR();
  QCOMPARE(Xs(Lines(chart)[0]), QList<qreal>({-10, 5, 10, 15}));
  for (const QPointF& pt : Lines(chart)[0]->points()) QVERIFY(pt.y() != 0);
  QVERIFY(chart.Hint().contains("1个方案没有计算结果"));
}

void TestIrrChart::noFactorSelected() {
  TChartProject p;
  QVERIFY(p.Calculate());
  QCOMPARE(p.Analyse({0}).Status, srDone);
  TFrmProjectInvestInnerYieldChart chart(*p.Project, p.Config);
  chart.DrawAllLinesIRR();
  const double xMin = chart.XValueMin(), xMax = chart.XValueMax();
  // The set-up dialog unticks every factor.
  for (const auto& plane : p.Model().SensitivePlaneList()) plane->SetSelected(false);
  chart.DrawAllLinesIRR();
  QCOMPARE(Titles(chart), QStringList({"基准收益率", "基准线"}));
  QVERIFY(!chart.Note().isEmpty());
  // Without points the extent of the last drawing stays.
  QCOMPARE(chart.XValueMin(), xMin);
  QCOMPARE(chart.XValueMax(), xMax);
  QCOMPARE(Lines(chart)[0]->points(), QList<QPointF>({{xMin * 100, 8}, {xMax * 100, 8}}));
}

RAVO_GUI_TEST(TestIrrChart);
#include "test_irr_chart.moc"
