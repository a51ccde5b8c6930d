/*
 * Draws the IRR sensitivity charts. For each selected single-factor plane of the project's
 * sensitivity model, one line shows the chosen IRR result against the schemes' change, and a
 * benchmark line and a line at change 0 are added. DrawAllLines fixes the order: it decides
 * whether factors are drawn, InitMinMaxXY takes the extent from all points, SensitiveToPCoord
 * fills FPointsList per plane for AddFactorSeries, and the benchmark and zero lines use that
 * extent last. ForEachPoint is the one rule for which schemes count, shared by the extent, the
 * points and the missing count.
 */
#include "uFrmProjectInvestInnerYieldChart.h"

#include <QPalette>
#include <algorithm>
#include <cmath>

#include "sensitivity/uSensitiveTables.h"
#include "shell/uGuiServices.h"
#include "store/uProjectInfo.h"

namespace ravo::gui {

namespace {

/// Two changes closer than this are the same change (they come from
/// percentages with a few decimals).
constexpr double kSameChange = 1e-9;

}  // namespace

TFrmProjectInvestInnerYieldChart::TFrmProjectInvestInnerYieldChart(TProject& project, TSysConfig& config,
                                                                   QWidget* parent)
    : TChartPanel(project, config, parent) {
  setObjectName("FrmProjectInvestInnerYieldChart");
}

void TFrmProjectInvestInnerYieldChart::DrawAllLinesIRR() {
  DrawAllLines("项目投资财务内部收益率分析图", "项目投资财务内部收益率", "所得税后项目投资财务内部收益率",
               "所得税后项目投资基准收益率");
}

void TFrmProjectInvestInnerYieldChart::DrawAllLinesIRRCapital() {
  DrawAllLines("资本金财务内部收益率分析图", "资本金财务内部收益率", "项目资本金财务内部收益率",
               "项目资本金基准收益率");
}

QColor TFrmProjectInvestInnerYieldChart::FactorColor(int position) {
  // Neither the benchmark's green nor the zero line's grey, and no colour
  // too light to see on white.
  static const QColor colors[] = {
      QColor(255, 0, 0),   QColor(0, 0, 255),   QColor(230, 120, 0), QColor(128, 0, 160), QColor(0, 0, 128),
      QColor(0, 128, 128), QColor(),            QColor(128, 0, 0),   QColor(0, 0, 0),     QColor(160, 82, 45),
  };
  // Example: position 12 gives index 2, and position -1 gives 9, because the double modulo keeps
  // negative positions in range.
  constexpr int n = static_cast<int>(std::size(colors));
  // More factors than colours start the list again.
  const int i = ((position % n) + n) % n;
  // The window system's colour of an active title bar.
  if (i == 6) return QPalette().color(QPalette::Active, QPalette::Highlight);
  return colors[i];
}

void TFrmProjectInvestInnerYieldChart::DrawAllLines(const char* title, const char* axisTitle, const char* indicator,
                                                    const char* benchmark) {
  ResetChart(title, 18);
  FAxisX = AddValueAxis(Qt::AlignBottom, "变化率", "%.2f%%");
  FAxisY = AddValueAxis(Qt::AlignLeft, axisTitle, "%.2f%%");
  // GetValueByID matches results by this name, so it must be set before any point is read.
  FParameterName = indicator;

  // Which results there are to draw.
  const TSensitiveManager* model = FProject.SensitiveManager();
  bool anyResult = false;
  bool anySelected = false;
  if (model) {
    for (const auto& plane : model->SensitivePlaneList()) {
      anySelected = anySelected || plane->Selected();
      // A result counts if any plane, selected or not, holds one with the indicator's name.
      for (const auto& r : plane->ResultList()) anyResult = anyResult || r->Name() == FParameterName;
    }
  }
  // Multi-factor results (kept beside the single-factor ones) are not drawn.
  const bool single = model && HasSingleFactorResults(FProject, *model);
  const bool multi = model && HasMultiFactorResults(FProject, *model);
  anyResult = anyResult && single;
  // Factors are drawn only with matching results, single-factor results and at least one selected
  // plane.
  FDrawFactors = anyResult && anySelected;
  if (!anyResult && multi)
    SetNote("当前只有多因素敏感性分析的结果，本图只绘制单因素分析的结果。\n请先进行单因素敏感性分析！");
  else if (!anyResult)
    SetNote("尚未进行敏感性分析，没有可绘制的收益率曲线。\n请先进行单因素敏感性分析！");
  else if (!anySelected)
    SetNote("没有选中的敏感性因素，图中只有基准收益率线和基准线。");

  // Without factors the extent stays as it was, either the last drawing's or the initial -0.1 to
  // 0.1 with rates 0, and the benchmark and zero lines use it.
  InitMinMaxXY();
  int missing = 0;
  if (FDrawFactors) {
    const auto& planes = model->SensitivePlaneList();
    for (size_t i = 0; i < planes.size(); ++i) {
      const TSensitivePlane& plane = *planes[i];
      if (!plane.Selected()) continue;
      SensitiveToPCoord(plane);
      // The empty callback only counts schemes without a result for the hint below;
      // SensitiveToPCoord has already collected the points.
      missing += ForEachPoint(plane, [](double, double) {});
      // Colour and pen style follow the plane's index in the full list, not among the selected
      // planes, so a factor keeps its look when others are deselected.
      AddFactorSeries(Q(plane.Name()), FactorColor(static_cast<int>(i)), FactorPenStyle(static_cast<int>(i)));
    }
  }
  // The benchmark may widen the rate extent, so the zero line drawn after it spans the benchmark
  // too.
  AddBenchmarkLine(benchmark);
  AddZeroLine();

  // The zero line stands at change 0: the horizontal extent includes it.
  SetNiceRange(FAxisX, std::min(FXValueMin, 0.0) * FXValueRound, std::max(FXValueMax, 0.0) * FXValueRound);
  // A little room, so that a line at the extent is not drawn on the frame.
  const double room = (FYValueMax - FYValueMin) * FYValueRound * 0.04;
  SetNiceRange(FAxisY, FYValueMin * FYValueRound - room, FYValueMax * FYValueRound + room);

  // Schemes without results take precedence over the out-of-date hint.
  if (missing > 0)
    SetHint(QString("有%1个方案没有计算结果（该方案计算中断或内部收益率不存在），未绘入图中。").arg(missing));
  else if (anyResult && FProject.NeedCal())
    SetHint("项目参数在敏感性分析后已修改，图中为上次敏感性分析的结果，请重新进行敏感性分析！");
}

void TFrmProjectInvestInnerYieldChart::ClearPointsList() { FPointsList.clear(); }

std::optional<double> TFrmProjectInvestInnerYieldChart::GetValueByID(int id, const TSensitivePlane& plane) const {
  for (const auto& r : plane.ResultList())
    if (r->FSVID == id && r->Name() == FParameterName) {
      const double v = static_cast<double>(r->Value());
      if (!std::isfinite(v)) return std::nullopt;
      return v;
    }
  return std::nullopt;
}

template <class F>
int TFrmProjectInvestInnerYieldChart::ForEachPoint(const TSensitivePlane& plane, F&& f) const {
  std::vector<double> seen;
  int missing = 0;
  for (int k = 0; k < plane.ValueItemCount(); ++k) {
    const TSensitiveValue* scheme = plane.ValueItems(k);
    if (!scheme || !scheme->Selected()) continue;
    const double x = scheme->Value();
    // A change within kSameChange of an earlier selected scheme is skipped entirely, neither drawn
    // nor counted as missing. Example: 0.1 and 0.1 + 1e-12 are one point.
    if (std::any_of(seen.begin(), seen.end(), [&](double s) { return std::abs(s - x) < kSameChange; })) continue;
    seen.push_back(x);
    if (const auto y = GetValueByID(scheme->ID(), plane))
      f(x, *y);
    else
      ++missing;
  }
  return missing;
}

void TFrmProjectInvestInnerYieldChart::SensitiveToPCoord(const TSensitivePlane& plane) {
  ClearPointsList();
  ForEachPoint(plane, [this](double x, double y) { FPointsList.push_back({x, y}); });
  // A stable sort keeps the scheme order among points with equal changes.
  std::stable_sort(FPointsList.begin(), FPointsList.end(), [](const TPoint& a, const TPoint& b) { return a.X < b.X; });
}

void TFrmProjectInvestInnerYieldChart::InitMinMaxXY() {
  const TSensitiveManager* model = FProject.SensitiveManager();
  if (!FDrawFactors || !model) return;
  bool first = true;
  for (const auto& plane : model->SensitivePlaneList()) {
    if (!plane->Selected()) continue;
    ForEachPoint(*plane, [&](double x, double y) {
      // The first point sets all four bounds, so the old extent is replaced only when at least one
      // point exists.
      if (first) {
        FXValueMin = FXValueMax = x;
        FYValueMin = FYValueMax = y;
        first = false;
        return;
      }
      FXValueMin = std::min(FXValueMin, x);
      FXValueMax = std::max(FXValueMax, x);
      FYValueMin = std::min(FYValueMin, y);
      FYValueMax = std::max(FYValueMax, y);
    });
  }
}

Qt::PenStyle TFrmProjectInvestInnerYieldChart::FactorPenStyle(int position) {
  // Output and price often give nearly the same rates: lines that lie on
  // one another still show both.
  static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DashDotLine, Qt::DashDotDotLine};
  constexpr int n = static_cast<int>(std::size(styles));
  // Example: position 5 gives DashLine, and position -1 gives DashDotDotLine.
  return styles[((position % n) + n) % n];
}

QLineSeries* TFrmProjectInvestInnerYieldChart::AddFactorSeries(const QString& title, const QColor& color,
                                                               Qt::PenStyle style) {
  auto* s = new QLineSeries;
  s->setName(title);
  QPen pen(color, 2);
  pen.setStyle(style);
  s->setPen(pen);
  // Rectangles get size 3 and other marker styles size 4. The style then advances and is never
  // reset, so the next drawing continues from where this one stopped.
  SetSeriesPointer(s, FSeriesPointerStyle, color, FSeriesPointerStyle == spRectangle ? 3 : 4);
  FSeriesPointerStyle = NextPointerStyle(FSeriesPointerStyle);
  // Stored fractions are scaled to percent only here, when they are plotted.
  for (const TPoint& p : FPointsList) s->append(p.X * FXValueRound, p.Y * FYValueRound);
  Chart()->addSeries(s);
  s->attachAxis(FAxisX);
  s->attachAxis(FAxisY);
  return s;
}

QLineSeries* TFrmProjectInvestInnerYieldChart::AddBenchmarkLine(const std::string& paramName) {
  auto* s = new QLineSeries;
  s->setName("基准收益率");
  QPen pen(QColor(0, 128, 0), 2);
  pen.setStyle(Qt::DashLine);
  s->setPen(pen);
  const TParameter* p = FProject.ParamManager() ? FProject.ParamManager()->GetParamByName(paramName) : nullptr;
  // A missing or non-finite benchmark leaves the series without points, but it is still added to
  // the chart.
  if (p && std::isfinite(static_cast<double>(p->Value()))) {
    const double b = static_cast<double>(p->Value());
    FYValueMin = std::min(FYValueMin, b);
    FYValueMax = std::max(FYValueMax, b);
    // The line spans the change extent as it stands after InitMinMaxXY.
    s->append(FXValueMin * FXValueRound, b * FYValueRound);
    s->append(FXValueMax * FXValueRound, b * FYValueRound);
  }
  Chart()->addSeries(s);
  s->attachAxis(FAxisX);
  s->attachAxis(FAxisY);
  return s;
}

QLineSeries* TFrmProjectInvestInnerYieldChart::AddZeroLine() {
  auto* s = new QLineSeries;
  s->setName("基准线");
  s->setPen(QPen(QColor(96, 96, 96), 2));
  // A vertical line at change 0 spanning the rate extent, after the benchmark has widened it.
  s->append(0, FYValueMin * FYValueRound);
  s->append(0, FYValueMax * FYValueRound);
  Chart()->addSeries(s);
  s->attachAxis(FAxisX);
  s->attachAxis(FAxisY);
  return s;
}

}  // namespace ravo::gui
