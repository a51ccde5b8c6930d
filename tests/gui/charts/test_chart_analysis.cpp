// The break-even chart and the year bar charts of a calculated wind
// project: what they read from the project (checked against the file), the
// break-even geometry, the bars with their value marks, the year captions
// by the settings, and projects with nothing (or not everything) to draw.
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <cmath>
#include <numeric>

#include "chart_fixture.h"
#include "charts/uFrmChartAnalysis.h"

using namespace ravo;
using namespace ravo::gui;
using ravo::test::TChartProject;

namespace {

// The tolerance is relative to b once |b| exceeds 1 and absolute below that. For example, with b =
// 2000 and tol = 1e-9, a may differ by up to 2e-6.
bool Near(double a, double b, double tol = 1e-9) { return std::abs(a - b) <= tol * std::max(1.0, std::abs(b)); }

double Sum(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0); }

// The list keeps the chart's series order. qobject_cast puts a null entry for any series that is
// not a QLineSeries, so callers index it by position.
QList<QLineSeries*> Lines(const TFrmChartAnalysis& chart) {
  QList<QLineSeries*> r;
  for (QAbstractSeries* s : chart.Chart()->series()) r << qobject_cast<QLineSeries*>(s);
  return r;
}

/// x where the lines through a and b meet.
double Crossing(const QLineSeries* a, const QLineSeries* b) {
  // Only the first two points of each series are used. Each line is reduced to a slope and an
  // intercept (base), and the crossing is solved as (base_b − base_a) / (slope_a − slope_b). For
  // example, a through (0,0),(1,1) and b flat at y = 2 give x = 2. Parallel lines divide by zero.
  auto slope = [](const QLineSeries* s) { return (s->at(1).y() - s->at(0).y()) / (s->at(1).x() - s->at(0).x()); };
  auto base = [&](const QLineSeries* s) { return s->at(0).y() - slope(s) * s->at(0).x(); };
  return (base(b) - base(a)) / (slope(a) - slope(b));
}

// These values travel through the data tables as ints. The tests use -1 for the break-even chart,
// which is not part of this enum.
enum TDrawing { dCashFlow, dCapitalCashFlow, dElec };

void Draw(TFrmChartAnalysis& chart, int drawing) {
  switch (drawing) {
    case dCashFlow: chart.DrawNetCashFlowChart(); break;
    case dCapitalCashFlow: chart.DrawNetCashFlowCapitalChart(); break;
    // The default branch serves dElec and any other value.
    default: chart.DrawElecYearChart(); break;
  }
}

QStringList Categories(const TFrmChartAnalysis& chart) {
  // A break-even chart has a value axis as X, so the cast fails and an empty list comes back.
  auto* axis = qobject_cast<QBarCategoryAxis*>(chart.AxisX());
  return axis ? axis->categories() : QStringList();
}

}  // namespace

class TestChartAnalysis : public QObject {
  Q_OBJECT
private slots:
  void breakEvenChart();
  void breakEvenOfALossMakingProject_data();
  void breakEvenOfALossMakingProject();
  void yearBars_data();
  void yearBars();
  void yearCaptions_data();
  void yearCaptions();
  void nothingCalculated();
  void missingParameter_data();
  void missingParameter();
};

void TestChartAnalysis::breakEvenChart() {
  TChartProject p;
  QVERIFY(p.Calculate());
  TFrmChartAnalysis chart(*p.Project, p.Config);
  chart.resize(1000, 650);
  chart.DrawBEP();

  // The five values, against the file: the output is one year's, so the
  // costs and the revenue are yearly averages over the operation years.
  const double years = p.Stored("运营期");
  // The stored yearly sums are divided by this count, so it must be a real number of operation
  // years.
  QVERIFY(years >= 2);
  const double fixed = Sum(p.StoredYears("固定成本")) / years;
  const double total = Sum(p.StoredYears("总成本费用")) / years;
  // Revenue is taken net of the sales taxes and surcharges, matching the chart's revenue line.
  const double revenue = (Sum(p.StoredYears("销售收入")) - Sum(p.StoredYears("销售税金附加"))) / years;
  const double output = p.Stored("年上网电量2");
  const double bep = p.Stored("盈亏平衡点（产量）");
  // These orderings guarantee that the break-even output lies between zero and the year's output,
  // so the crossing falls inside the drawn lines.
  QVERIFY(fixed > 0 && total > fixed && revenue > total && output > 0 && bep > 0 && bep < output);
  QVERIFY(Near(double(chart.FixedCost()), fixed));
  QVERIFY(Near(double(chart.TotalCost()), total));
  QVERIFY(Near(double(chart.SalesOutTax()), revenue));
  QVERIFY(Near(double(chart.AvgElecYear()), output));
  QVERIFY(Near(double(chart.BepElec()), bep));

  QCOMPARE(chart.Chart()->title(), QString("项目盈亏平衡分析图"));
  QCOMPARE(chart.Chart()->titleFont().pointSize(), 18);
  QCOMPARE(chart.AxisX()->titleText(), QString("上网电量（kWh）"));
  QCOMPARE(chart.AxisY()->titleText(), QString("万元/年"));
  QCOMPARE(qobject_cast<QValueAxis*>(chart.AxisX())->labelFormat(), QString("%.2f"));
  QCOMPARE(chart.AxisY()->labelFormat(), QString("%.2f"));
  QCOMPARE(chart.Chart()->legend()->alignment(), Qt::AlignRight);

  // Positions matter here. The series come in the order fixed cost, total cost, revenue, reference
  // line.
  const auto lines = Lines(chart);
  QCOMPARE(lines.size(), 4);
  const QStringList titles{"固定成本", "总成本", "营业收入扣除税金", "参考线"};
  // Dark gold for the fixed costs: yellow is hard to see on white.
  const QColor colours[] = {QColor(184, 134, 11), QColor(0, 128, 0), QColor(255, 0, 0), QColor(0, 0, 255)};
  for (int i = 0; i < 4; ++i) {
    QCOMPARE(lines[i]->name(), titles[i]);
    QCOMPARE(lines[i]->pen().color(), colours[i]);
    QCOMPARE(lines[i]->pen().widthF(), 2.0);
  }
  QLineSeries* fixedLine = lines[0];
  QLineSeries* costLine = lines[1];
  QLineSeries* revenueLine = lines[2];
  QLineSeries* ref = lines[3];
  QCOMPARE(fixedLine->count(), 2);
  QCOMPARE(fixedLine->at(0).x(), 0.0);
  QVERIFY(Near(fixedLine->at(0).y(), fixed) && Near(fixedLine->at(1).y(), fixed));
  // The fixed-cost line is flat from zero output to the year's output.
  QVERIFY(Near(fixedLine->at(1).x(), output));
  // Total cost: the fixed cost at no output, the yearly average at the average output.
  QVERIFY(Near(costLine->at(0).y(), fixed) && costLine->at(0).x() == 0);
  QVERIFY(Near(costLine->at(1).x(), output) && Near(costLine->at(1).y(), total));
  // Revenue is proportional to output, so its line starts at the origin.
  QVERIFY(revenueLine->at(0) == QPointF(0, 0));
  QVERIFY(Near(revenueLine->at(1).x(), output) && Near(revenueLine->at(1).y(), revenue));
  // Revenue meets total cost at the engine's break-even output.
  QVERIFY2(Near(Crossing(costLine, revenueLine), bep, 1e-6),
           qPrintable(QString("%1 vs %2").arg(Crossing(costLine, revenueLine)).arg(bep)));
  // The reference line stands there, from the axis to that meeting point,
  // with hollow circles in its colour.
  QCOMPARE(ref->count(), 3);
  // The reference line is vertical at the break-even output. Its three points sit on the axis, at
  // the fixed-cost height, and at the revenue height.
  for (const QPointF& pt : ref->points()) QVERIFY(Near(pt.x(), bep));
  QCOMPARE(ref->at(0).y(), 0.0);
  QVERIFY(Near(ref->at(1).y(), fixed));
  // Revenue is linear through the origin, so at the break-even output it equals revenue · bep /
  // output. The looser 1e-6 tolerance absorbs rounding in the stored break-even figure.
  QVERIFY(Near(ref->at(2).y(), revenue * bep / output, 1e-6));
  QCOMPARE(PointerStyleOf(ref), int(spCircle));
  QCOMPARE(ref->markerSize(), 7.0);
  // A transparent pixel inside the marker image is what makes the circle hollow.
  QVERIFY(qAlpha(ref->lightMarker().pixel(3, 3)) == 0);  // hollow
  // The three cost and revenue lines carry no point markers, which PointerStyleOf reports as -1.
  for (int i = 0; i < 3; ++i) QCOMPARE(PointerStyleOf(lines[i]), -1);
  QVERIFY(chart.Note().isEmpty());
  QVERIFY(chart.Hint().isEmpty());
  QVERIFY(chart.ValueMarkTexts().isEmpty());
  ravo::test::KeepShot(&chart, "break_even");
}

// Worked rows: sales 60 gives 100 · 50 / 30 ≈ 166.7 kWh, beyond the 100 kWh output. Sales 20 gives
// −500, which is negative and undefined. Sales 30 leaves no margin, so the flag is set and 0 is
// stored. The last row sets the flag over a positive figure.
void TestChartAnalysis::breakEvenOfALossMakingProject_data() {
  // Hand-set results: output 100 kWh a year; over all years fixed cost 50,
  // total cost 80 (variable 30), revenue `sales`, no taxes.  The engine's
  // break-even output is 100 · 50 / (sales − 30).
  QTest::addColumn<double>("sales");
  QTest::addColumn<double>("bep");
  QTest::addColumn<bool>("flagged");
  QTest::addColumn<bool>("defined");
  QTest::newRow("break-even beyond the output") << 60.0 << 100 * 50 / 30.0 << false << true;
  QTest::newRow("revenue below variable cost") << 20.0 << 100 * 50 / -10.0 << false << false;
  QTest::newRow("no contribution margin") << 30.0 << 0.0 << true << false;
  // The flag decides, whatever figure the indicator holds.
  QTest::newRow("marked as not existing") << 60.0 << 100 * 50 / 30.0 << true << false;
}

void TestChartAnalysis::breakEvenOfALossMakingProject() {
  QFETCH(double, sales);
  QFETCH(double, bep);
  QFETCH(bool, flagged);
  QFETCH(bool, defined);
  TChartProject p;
  // The whole sum goes into the first year and every other year is zeroed, so the years add up to
  // `first`.
  auto setYears = [&](const char* name, double first) {
    TParameter& param = p.Params().Param(name);
    for (int i = 0; i < param.ValueCount(); ++i) param.SetParamValues(i, i == 0 ? first : 0);
  };
  setYears("固定成本", 50);
  setYears("总成本费用", 80);
  setYears("销售收入", sales);
  setYears("销售税金附加", 0);
  // The results are set directly and Calculate is never run, so the hand-set figures are the ones
  // the chart reads.
  p.Params().Param("年上网电量2").SetValue(100);
  p.Params().Param("盈亏平衡点（产量）").SetValue(bep);
  p.Params().Param("盈亏平衡点（产量）不存在").SetValue(flagged ? 1 : 0);
  // The sums are spread over the operation years: the lines are yearly.
  const double years = p.Params().Param("运营期").Value();
  TFrmChartAnalysis chart(*p.Project, p.Config);
  chart.DrawBEP();
  const auto lines = Lines(chart);
  // Without a defined break-even, the reference line is left out, which leaves three lines.
  QCOMPARE(lines.size(), defined ? 4 : 3);
  QVERIFY(chart.Note().isEmpty());
  if (!defined) {
    QVERIFY2(chart.Hint().contains("盈亏平衡点无定义"), qPrintable(chart.Hint()));
    // In the undefined case, the lines stop at the 100 kWh output.
    QCOMPARE(lines[1]->at(1).x(), 100.0);  // the lines end at the output
    return;
  }
  // The lines reach the break-even output, where revenue meets total cost.
  for (int i = 0; i < 3; ++i) QVERIFY(Near(lines[i]->at(1).x(), bep));
  // Total cost at the break-even output is fixed plus variable cost scaled by output. For bep ≈
  // 166.7: 50 + 30 · 1.667 = 100, then divided by the operation years.
  QVERIFY(Near(lines[1]->at(1).y(), (50 + 30 * bep / 100) / years));
  QVERIFY(Near(Crossing(lines[1], lines[2]), bep));
  // This is the reference line's top point. It is the revenue at the break-even output, 60 · 166.7
  // / 100 = 100 for the first row, spread over the years.
  QVERIFY(Near(lines[3]->at(2).y(), sales * bep / 100 / years));
  QVERIFY(qobject_cast<QValueAxis*>(chart.AxisX())->max() >= bep);
}

void TestChartAnalysis::yearBars_data() {
  QTest::addColumn<int>("drawing");
  QTest::addColumn<QString>("title");
  QTest::addColumn<int>("titleSize");
  QTest::addColumn<QString>("axisTitle");
  QTest::addColumn<QString>("param");
  QTest::addColumn<QString>("barTitle");
  QTest::newRow("project net cash flow") << int(dCashFlow) << "项目投资净现金流分析图" << 18 << "净现金流量（万元）"
                                         << "所得税后净现金流量" << "净现金流量";
  QTest::newRow("equity net cash flow") << int(dCapitalCashFlow) << "项目资本金净现金流分析图" << 18
                                        << "净现金流量（万元）" << "资本金净现金流量" << "净现金流量";
  QTest::newRow("on-grid output") << int(dElec) << "上网电量趋势图" << 20 << "上网电量（kWh）" << "年上网电量"
                                  << "上网电量";
}

void TestChartAnalysis::yearBars() {
  QFETCH(int, drawing);
  QFETCH(QString, title);
  QFETCH(int, titleSize);
  QFETCH(QString, axisTitle);
  QFETCH(QString, param);
  QFETCH(QString, barTitle);
  TChartProject p;
  QVERIFY(p.Calculate());
  TFrmChartAnalysis chart(*p.Project, p.Config);
  chart.resize(1000, 650);
  // Drawing break-even first proves the later year chart replaces all four lines with its single
  // bar series.
  chart.DrawBEP();  // the window's earlier drawing is replaced
  Draw(chart, drawing);

  QCOMPARE(chart.Chart()->title(), title);
  QCOMPARE(chart.Chart()->titleFont().pointSize(), titleSize);
  QCOMPARE(chart.AxisX()->titleText(), QString("年"));
  QCOMPARE(chart.AxisY()->titleText(), axisTitle);
  QCOMPARE(chart.AxisY()->labelFormat(), QString("%.2f"));
  QCOMPARE(chart.Chart()->series().size(), 1);
  auto* bars = qobject_cast<QStackedBarSeries*>(chart.Chart()->series().first());
  QVERIFY(bars);
  QCOMPARE(bars->barWidth(), 0.5);
  QCOMPARE(bars->count(), 1);
  QBarSet* set = bars->barSets().first();
  QCOMPARE(set->label(), barTitle);
  QCOMPARE(set->color(), QColor(143, 188, 143));
  QCOMPARE(set->pen().style(), Qt::NoPen);

  // StoredYears stops after the calculation period, so the count checked next compares the two
  // sources.
  const std::vector<double> stored = p.StoredYears(param.toStdString().c_str());
  const int n = static_cast<int>(std::lround(p.Stored("计算期")));
  QCOMPARE(int(stored.size()), n);
  QCOMPARE(set->count(), n);
  QStringList years, marks;
  // Both bounds start at zero, so the axis check also requires the axis to include zero.
  double lo = 0, hi = 0;
  for (int i = 0; i < n; ++i) {
    QVERIFY2(Near(set->at(i), stored[size_t(i)]), qPrintable(QString("year %1").arg(i + 1)));
    years << QString::number(i + 1);
    // The expected value marks are the stored values with two decimals, one per year in order.
    marks << QString::number(stored[size_t(i)], 'f', 2);
    lo = std::min(lo, stored[size_t(i)]);
    hi = std::max(hi, stored[size_t(i)]);
  }
  QVERIFY(hi > 0);
  QCOMPARE(Categories(chart), years);
  QCOMPARE(chart.ValueMarkTexts(), marks);
  QVERIFY(chart.AxisY()->min() <= lo && chart.AxisY()->max() >= hi);
  QVERIFY(chart.Note().isEmpty());
  if (drawing == dCashFlow) {
    // The construction years have negative net cash flow, so bars must reach below the axis.
    QVERIFY(lo < 0);  // construction years spend: bars below the axis
    ravo::test::KeepShot(&chart, "net_cash_flow");
  }
  if (drawing == dElec) ravo::test::KeepShot(&chart, "energy");
}

// Style 0 numbers the years from 1, and style 1 uses calendar years from the construction start
// year. Style 2 is expected to fall back to numbering from 1.
void TestChartAnalysis::yearCaptions_data() {
  QTest::addColumn<int>("style");
  QTest::addColumn<double>("start");
  QTest::addColumn<int>("first");
  QTest::newRow("n-th year") << 0 << 2016.0 << 1;
  QTest::newRow("calendar year") << 1 << 2016.0 << 2016;
  QTest::newRow("calendar year, later start") << 1 << 2031.0 << 2031;
  QTest::newRow("other style number") << 2 << 2016.0 << 1;
}

void TestChartAnalysis::yearCaptions() {
  QFETCH(int, style);
  QFETCH(double, start);
  QFETCH(int, first);
  TChartProject p;
  QVERIFY(p.Calculate());
  // Editing the start year after the calculation leaves the results stale, which the chart's hint
  // must report after drawing.
  QVERIFY(p.Edit("建设起始年", start));
  // The year style is read from the same config object that the chart receives.
  p.Config.SetYearStyle(style);
  TFrmChartAnalysis chart(*p.Project, p.Config);
  const int n = static_cast<int>(std::lround(p.Stored("计算期")));
  // One chart object draws both year charts in turn, and each drawing must recompute its captions.
  for (int drawing : {int(dCashFlow), int(dElec)}) {
    Draw(chart, drawing);
    const QStringList years = Categories(chart);
    QCOMPARE(years.size(), n);
    QCOMPARE(years.first(), QString::number(first));
    // The captions run consecutively. For example, a 2031 start over n years ends at 2031 + n − 1.
    QCOMPARE(years.last(), QString::number(first + n - 1));
    // The first plotted point's x uses the caption year, not the year index.
    QCOMPARE(chart.Points().front().x(), double(first));
  }
  // The edit since the calculation is noticed.
  QVERIFY(chart.Hint().contains("已修改"));
  // Only the first calendar-year row resizes the chart and keeps a picture.
  if (style == 1 && first == 2016) {
    chart.resize(1000, 650);
    ravo::test::KeepShot(&chart, "energy_calendar_years");
  }
}

void TestChartAnalysis::nothingCalculated() {
  TChartProject p;
  // A project file whose results are all zero: as created, before any run.
  p.Project->Connection().Execute(
      "update ParamsValueList set Value=0 where ParamID in (select ID from Params where ParamType=1)");
  // Parameters of ParamType 1 are zeroed in both the per-year table and the scalar table, so every
  // result reads as zero.
  p.Project->Connection().Execute("update Params set Value=0 where ParamType=1");
  // The project is closed and reopened so it loads the zeroed file instead of its values in
  // memory.
  p.Projects.CloseProject(p.Project);
  p.Project = p.Projects.OpenProject(p.File, nullptr);
  QVERIFY(p.Project);
  TFrmChartAnalysis chart(*p.Project, p.Config);
  chart.resize(800, 500);
  // -1 stands for the break-even chart. Each drawing must give the same note with no series and no
  // value marks.
  for (int drawing : {-1, int(dCashFlow), int(dCapitalCashFlow), int(dElec)}) {
    if (drawing < 0)
      chart.DrawBEP();
    else
      Draw(chart, drawing);
    QCOMPARE(chart.Note(), QString("没有可绘制的数据，请先进行方案计算！"));
    QVERIFY(chart.Chart()->series().isEmpty());
    QVERIFY(chart.ValueMarkTexts().isEmpty());
    // The title is still set, so the empty chart still says which chart it is.
    QVERIFY(!chart.Chart()->title().isEmpty());
  }
  // The empty case shows the note only; nothing goes to the message sink.
  QVERIFY(p.Sink.Messages.empty());
}

void TestChartAnalysis::missingParameter_data() {
  QTest::addColumn<QString>("param");
  // Only the -1 rows exercise the break-even chart.
  QTest::addColumn<int>("drawing");  // -1 break-even
  QTest::newRow("output of the energy chart") << "年上网电量" << int(dElec);
  QTest::newRow("cash flow") << "所得税后净现金流量" << int(dCashFlow);
  QTest::newRow("fixed cost of the break-even chart") << "固定成本" << -1;
  QTest::newRow("break-even output") << "盈亏平衡点（产量）" << -1;
}

void TestChartAnalysis::missingParameter() {
  QFETCH(QString, param);
  QFETCH(int, drawing);
  // The project is closed before the file is edited through its own TDatabase. The inner scope
  // releases that connection before the reopen.
  TChartProject p;
  // A damaged file: the row is there under another name.
  p.Projects.CloseProject(p.Project);
  {
    TDatabase db(p.File, kDefaultDatabaseKey);
    // The row is kept but its name gets a suffix, so looking it up by name fails while the data
    // remains.
    db.Execute("update Params set Name=Name||'（旧）' where Name=?", param.toStdString());
  }
  p.Project = p.Projects.OpenProject(p.File, nullptr);
  QVERIFY(p.Project);
  TFrmChartAnalysis chart(*p.Project, p.Config);
  if (drawing < 0)
    chart.DrawBEP();
  else
    Draw(chart, drawing);
  // The note quotes the exact parameter name that could not be found, and no series is drawn.
  QCOMPARE(chart.Note(), "项目文件中缺少参数“" + param + "”，无法绘制该图！");
  QVERIFY(chart.Chart()->series().isEmpty());
}

RAVO_GUI_TEST(TestChartAnalysis);
#include "test_chart_analysis.moc"
