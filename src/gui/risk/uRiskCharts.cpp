/*
 * Draws the three risk charts (a histogram, a cumulative curve and a tornado) from results
 * computed elsewhere, each time rebuilding its chart through the TChartPanel helpers ResetChart,
 * AddValueAxis, SetNiceRange, SetNote and SetHint. Every value passes through RiskShown before
 * plotting, so indicators whose unit is "%" appear multiplied by 100. Bars are QAreaSeries filled
 * between an upper and a lower QLineSeries. When there is nothing to draw, the axes are still
 * created and a note replaces the data. The histogram keeps its class shares in FShares so they
 * can be read after drawing.
 */
#include "uRiskCharts.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QLegendMarker>
#include <QLineSeries>
#include <algorithm>
#include <cmath>

#include "shell/uGuiServices.h"

namespace ravo::gui {

namespace {

const QString kNoRuns = "没有可绘制的数据，请先进行风险分析！";

QString AxisTitle(TRiskIndicator i) {
  const TRiskIndicatorInfo& info = RiskIndicatorInfo(i);
  return Q(info.Caption) + "（" + Q(info.Unit) + "）";
}

QString BenchmarkName(TRiskIndicator i) { return i == riNpv ? "净现值为0" : "基准收益率"; }

/// Hides the legend entry of a series.
void HideFromLegend(QChart* chart, QAbstractSeries* s) {
  // Lets several series share one legend entry: the tornado hides the entry of every bar after the
  // first of each side.
  for (QLegendMarker* m : chart->legend()->markers(s)) m->setVisible(false);
}

// Builds an axis-aligned rectangle as the area between two horizontal two-point lines. min/max
// order the x ends, so a bar that runs left of the base (base 5, value 3) still spans 3 to 5.
QAreaSeries* Rectangle(qreal x0, qreal x1, qreal y0, qreal y1, const QColor& color) {
  auto* upper = new QLineSeries;
  auto* lower = new QLineSeries;
  upper->append(std::min(x0, x1), y1);
  upper->append(std::max(x0, x1), y1);
  lower->append(std::min(x0, x1), y0);
  lower->append(std::max(x0, x1), y0);
  auto* area = new QAreaSeries(upper, lower);
  area->setColor(color);
  area->setBorderColor(color.darker(130));
  return area;
}

}  // namespace

// Scales only when the unit text is exactly "%": 0.085 becomes 8.5, and any other unit is returned
// unchanged.
double RiskShown(TRiskIndicator indicator, double value) {
  return RiskIndicatorInfo(indicator).Unit == std::string("%") ? value * 100 : value;
}

// ---------------------------------------------------------------- histogram

TRiskHistogramChart::TRiskHistogramChart(TProject& project, TSysConfig& config, QWidget* parent)
    : TChartPanel(project, config, parent) {
  setObjectName("RiskHistogramChart");
}

void TRiskHistogramChart::Draw(const TRiskResult& result, TRiskIndicator indicator) {
  ResetChart(Q(RiskIndicatorInfo(indicator).Caption) + "分布直方图", 12);
  // Cleared before the empty-data return, so Shares() is empty rather than stale after a chart
  // with no runs.
  FShares.clear();
  const TRiskStatistics& st = result.Of(indicator);
  QValueAxis* x = AddValueAxis(Qt::AlignBottom, AxisTitle(indicator), "%.2f");
  QValueAxis* y = AddValueAxis(Qt::AlignLeft, "频率（%）", "%.1f");
  if (st.Sorted.empty()) {
    SetNote(kNoRuns);
    return;
  }
  // Sorted is ascending, so its front and back are the smallest and largest values.
  const double lo = RiskShown(indicator, st.Sorted.front()), hi = RiskShown(indicator, st.Sorted.back());
  // When every run gives the same value (hi == lo), a width of 1 avoids dividing by zero and every
  // value lands in class 0.
  const double width = hi > lo ? (hi - lo) / kBins : 1;
  FShares.assign(kBins, 0);
  for (double v : st.Sorted) {
    // The class is floor((v - lo) / width). The maximum gives exactly kBins and is clamped into
    // the last class: with lo 0, hi 30 and width 1, the value 30 goes to class 29.
    const int k = std::clamp(static_cast<int>((RiskShown(indicator, v) - lo) / width), 0, kBins - 1);
    // Each run adds 100/n percent, so the shares of the runs in Sorted sum to 100. With 200 runs
    // each adds 0.5.
    FShares[static_cast<size_t>(k)] += 100.0 / static_cast<double>(st.Sorted.size());
  }
  // upper takes two points per class at the class height to form a stepped top, while lower stays
  // on zero.
  auto* upper = new QLineSeries;
  auto* lower = new QLineSeries;
  for (int k = 0; k < kBins; ++k) {
    const double a = lo + k * width, b = a + width;
    upper->append(a, FShares[static_cast<size_t>(k)]);
    upper->append(b, FShares[static_cast<size_t>(k)]);
    lower->append(a, 0);
    lower->append(b, 0);
  }
  auto* bars = new QAreaSeries(upper, lower);
  bars->setName("频率");
  bars->setColor(QColor(143, 188, 143));
  bars->setBorderColor(QColor(85, 130, 85));
  Chart()->addSeries(bars);
  bars->attachAxis(x);
  bars->attachAxis(y);
  // The tallest bar plus 10% sets the height of the y range and of the benchmark line.
  const double top = *std::max_element(FShares.begin(), FShares.end()) * 1.1;
  double left = lo, right = lo + kBins * width;
  // The benchmark is drawn only when its probability exists, and the x range is widened so the
  // line stays visible.
  if (st.BenchmarkProbability) {
    const double b = RiskShown(indicator, st.Benchmark);
    auto* line = new QLineSeries;
    line->setName(BenchmarkName(indicator) + QString(" %1").arg(b, 0, 'f', 2));
    line->setPen(QPen(Qt::darkGreen, 2, Qt::DashLine));
    line->append(b, 0);
    line->append(b, top);
    Chart()->addSeries(line);
    line->attachAxis(x);
    line->attachAxis(y);
    left = std::min(left, b);
    right = std::max(right, b);
  }
  SetNiceRange(x, left, right);
  SetNiceRange(y, 0, top);
  if (st.NotDefined > 0)
    SetHint(QString("%1次运行中该指标不存在，未画入图中。").arg(st.NotDefined));
}

// ---------------------------------------------------------------- cumulative

TRiskCdfChart::TRiskCdfChart(TProject& project, TSysConfig& config, QWidget* parent)
    : TChartPanel(project, config, parent) {
  setObjectName("RiskCdfChart");
}

void TRiskCdfChart::Draw(const TRiskResult& result, TRiskIndicator indicator) {
  ResetChart(Q(RiskIndicatorInfo(indicator).Caption) + "累积概率分布图", 12);
  const TRiskStatistics& st = result.Of(indicator);
  QValueAxis* x = AddValueAxis(Qt::AlignBottom, AxisTitle(indicator), "%.2f");
  QValueAxis* y = AddValueAxis(Qt::AlignLeft, "累积概率（%）", "%.0f");
  if (st.Sorted.empty()) {
    SetNote(kNoRuns);
    return;
  }
  // Among the complete runs: those without the indicator lie above the curve.
  const int complete = st.Defined + st.NotDefined;
  // The curve ends at the share of defined runs among the complete ones, not at 100. For example,
  // 90 defined and 10 undefined runs make it end at 90%.
  const double scale = complete > 0 ? 100.0 * st.Defined / complete : 100;
  auto* curve = new QLineSeries;
  curve->setName("累积概率");
  curve->setPen(QPen(QColor(0, 0, 139), 2));
  const size_t n = st.Sorted.size();
  // The k-th sorted value is plotted at scale*k/(n-1), running from 0 to scale. With n=5 and scale
  // 100 the points are 0, 25, 50, 75 and 100; a single run sits at scale.
  for (size_t k = 0; k < n; ++k)
    curve->append(RiskShown(indicator, st.Sorted[k]), n > 1 ? scale * static_cast<double>(k) / (n - 1) : scale);
  Chart()->addSeries(curve);
  curve->attachAxis(x);
  curve->attachAxis(y);
  double left = RiskShown(indicator, st.Sorted.front()), right = RiskShown(indicator, st.Sorted.back());
  if (st.BenchmarkProbability) {
    const double b = RiskShown(indicator, st.Benchmark);
    auto* line = new QLineSeries;
    // The legend names the benchmark value and BenchmarkProbability*100 with one decimal.
    line->setName(BenchmarkName(indicator) + QString(" %1（达到的概率 %2%）")
                                                 .arg(b, 0, 'f', 2)
                                                 .arg(*st.BenchmarkProbability * 100, 0, 'f', 1));
    line->setPen(QPen(Qt::darkGreen, 2, Qt::DashLine));
    line->append(b, 0);
    line->append(b, 100);
    Chart()->addSeries(line);
    line->attachAxis(x);
    line->attachAxis(y);
    left = std::min(left, b);
    right = std::max(right, b);
  }
  SetNiceRange(x, left, right);
  // The y range is fixed at 0 to 100, and 11 ticks give steps of 10.
  y->setRange(0, 100);
  y->setTickCount(11);
}

// ---------------------------------------------------------------- tornado

TTornadoChart::TTornadoChart(TProject& project, TSysConfig& config, QWidget* parent)
    : TChartPanel(project, config, parent) {
  setObjectName("TornadoChart");
}

void TTornadoChart::Draw(const TTornadoResult& t) {
  const TRiskIndicator ind = t.Indicator;
  ResetChart(Q(RiskIndicatorInfo(ind).Caption) + "龙卷风图", 12);
  QValueAxis* x = AddValueAxis(Qt::AlignBottom, AxisTitle(ind), "%.2f");
  auto* y = new QCategoryAxis;
  y->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  Chart()->addAxis(y, Qt::AlignLeft);
  // The base-case message appears only when the run finished but Base is missing. Any other
  // failure, or an empty bar list, shows the no-runs note.
  if (t.Status != rrDone || t.Bars.empty() || !t.Base) {
    SetNote(t.Status == rrDone && !t.Base ? "基本方案中该指标不存在，无法绘制龙卷风图！" : kNoRuns);
    return;
  }
  const double base = RiskShown(ind, *t.Base);
  const int n = static_cast<int>(t.Bars.size());
  double left = base, right = base;
  bool lowNamed = false, highNamed = false;
  std::vector<QString> rowLabels(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const TTornadoBar& b = t.Bars[static_cast<size_t>(i)];
    // With n=4, bar 0 gets row 3 and bar 3 gets row 0.
    const int row = n - 1 - i;  // the largest swing on top
    for (int side = 0; side < 2; ++side) {
      const std::optional<double>& end = side == 0 ? b.Low : b.High;
      // A side without a value draws no rectangle, so a bar may extend to one side only.
      if (!end) continue;
      const double v = RiskShown(ind, *end);
      // Each rectangle spans base to v and is 0.7 tall around its row, leaving a gap of 0.3
      // between rows.
      QAreaSeries* r = Rectangle(base, v, row - 0.35, row + 0.35, side == 0 ? QColor(70, 130, 180) : QColor(230, 145, 56));
      bool& named = side == 0 ? lowNamed : highNamed;
      r->setName(side == 0 ? "因素取低值" : "因素取高值");
      Chart()->addSeries(r);
      r->attachAxis(x);
      r->attachAxis(y);
      // Only the first rectangle of each side keeps a legend entry, so the legend shows one entry
      // for the low side and one for the high side.
      if (named) HideFromLegend(Chart(), r);
      named = true;
      left = std::min(left, v);
      right = std::max(right, v);
    }
    // The label gives the factor name with its low and high changes in percent, to one decimal.
    rowLabels[static_cast<size_t>(row)] = QString("%1（%2% / %3%）")
                                             .arg(Q(RiskFactorName(b.Factor)))
                                             .arg(b.LowChange * 100, 0, 'f', 1)
                                             .arg(b.HighChange * 100, 0, 'f', 1);
  }
  // A category axis keeps only categories appended in increasing order of
  // their end values: bottom row first.
  for (int row = 0; row < n; ++row) y->append(rowLabels[static_cast<size_t>(row)], row);
  // The base line runs the full y range (-0.6 to n-0.4), crossing every row.
  auto* axisLine = new QLineSeries;
  axisLine->setName(QString("基本方案 %1").arg(base, 0, 'f', 2));
  axisLine->setPen(QPen(Qt::black, 1.5));
  axisLine->append(base, -0.6);
  axisLine->append(base, n - 0.4);
  Chart()->addSeries(axisLine);
  axisLine->attachAxis(x);
  axisLine->attachAxis(y);
  SetNiceRange(x, left, right);
  // This leaves 0.6 above the top row and below the bottom row. setStartValue makes the first
  // category begin at the range's bottom.
  y->setRange(-0.6, n - 0.4);
  y->setStartValue(-0.6);
}

}  // namespace ravo::gui
