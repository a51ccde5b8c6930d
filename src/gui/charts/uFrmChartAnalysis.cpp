/*
 * Draws the break-even chart and three per-year bar charts on the inherited chart panel. Each Draw
 * method resets the chart, builds its axes into FAxisX and FAxisY, and then either sets a note
 * with a fallback 0 to 1 range or adds its series and fits the ranges to them. The break-even
 * values come from LoadBreakEvenValues into the FBep and cost fields. The year charts fill FPoints
 * through LoadYearPoints and turn them into one bar set with value marks kept in FMarks.
 * FitYearLabels runs right after the bars are added and again on every plot-area change.
 */
#include "uFrmChartAnalysis.h"

#include <QBarSet>
#include <QFontMetricsF>
#include <QStackedBarSeries>
#include <algorithm>
#include <cmath>

#include "engine/uNotDefined.h"
#include "shell/uGuiServices.h"
#include "store/uProjectInfo.h"

namespace ravo::gui {

namespace {

// Shown when the parameters exist but hold nothing to draw: every break-even input is zero, or no
// year has a non-zero value.
const QString kNoData = "没有可绘制的数据，请先进行方案计算！";

// The note for a parameter the parameter manager cannot find; a null manager also ends here, with
// the first name looked up.
QString MissingNote(const std::string& name) { return "项目文件中缺少参数“" + Q(name) + "”，无法绘制该图！"; }

}  // namespace

TFrmChartAnalysis::TFrmChartAnalysis(TProject& project, TSysConfig& config, QWidget* parent)
    : TChartPanel(project, config, parent) {
  setObjectName("FrmChartAnalysis");
  // The width of one year's slot depends on the plot area, so caption orientation is checked again
  // on every change; on the break-even chart the x axis is a value axis and the call returns at
  // once.
  connect(Chart(), &QChart::plotAreaChanged, this, [this] { FitYearLabels(); });
}

void TFrmChartAnalysis::FitYearLabels() {
  auto* axis = qobject_cast<QBarCategoryAxis*>(FAxisX.data());
  // A value axis makes the cast null, and an axis without categories would make the slot width
  // below a division by zero.
  if (!axis || axis->count() == 0) return;
  // Calendar years do not fit under narrow bars side by side: stand them up.
  const QFontMetricsF fm(axis->labelsFont());
  qreal widest = 0;
  for (const QString& c : axis->categories()) widest = std::max(widest, fm.horizontalAdvance(c));
  // Slot width is plot width over category count, with a 6 px margin. Example: a 600 px plot with
  // 30 years gives 20 px slots, so 28 px wide captions (20 < 34) turn to -90 degrees, while 10
  // years give 60 px slots and captions stay flat.
  const int angle = Chart()->plotArea().width() / axis->count() < widest + 6 ? -90 : 0;
  // The angle is set only when it differs, so repeated plot-area signals do not set the same value
  // again.
  if (axis->labelsAngle() != angle) axis->setLabelsAngle(angle);
}

void TFrmChartAnalysis::HintIfOutOfDate() {
  if (FProject.NeedCal()) SetHint("项目参数已修改或尚未计算，图中不是最新的计算结果，请重新计算！");
}

// FMarks is a QPointer, so it reads null both on the break-even chart and after the marks object
// has been destroyed.
QStringList TFrmChartAnalysis::ValueMarkTexts() const { return FMarks ? FMarks->Texts() : QStringList(); }

// Every line attaches to the current FAxisX and FAxisY, so both must be set before this is called.
QLineSeries* TFrmChartAnalysis::AddLine(const QString& title, const QColor& color, const std::vector<QPointF>& points) {
  auto* s = new QLineSeries;
  s->setName(title);
  s->setPen(QPen(color, 2));
  for (const QPointF& p : points) s->append(p);
  Chart()->addSeries(s);
  s->attachAxis(FAxisX);
  s->attachAxis(FAxisY);
  return s;
}

// ------------------------------------------------------------ break-even

bool TFrmChartAnalysis::LoadBreakEvenValues(std::string* missing) {
  // All outputs are reset first, so a failed or partial load leaves zeros rather than the previous
  // project's values.
  FBepElec = FAvgElecYear = FTotalCost = FFixedCost = FSalesOutTax = 0;
  FBepNotDefined = false;
  const TParamManager* pm = FProject.ParamManager();
  // Only the first missing name is recorded; later misses leave `missing` as it is, and a null
  // manager makes every lookup miss.
  auto find = [&](const char* name) -> const TParameter* {
    const TParameter* p = pm ? pm->GetParamByName(name) : nullptr;
    if (!p && missing && missing->empty()) *missing = name;
    return p;
  };
  // Adds up every stored year value of a per-year parameter; a null parameter sums to 0.
  auto sum = [](const TParameter* p) {
    Extended s = 0;
    if (p)
      for (int i = 0; i < p->ValueCount(); ++i) s += p->GetParamValues(i);
    return s;
  };
  const TParameter* bep = find("盈亏平衡点（产量）");
  const TParameter* avg = find("年上网电量2");
  const TParameter* total = find("总成本费用");
  const TParameter* fixed = find("固定成本");
  const TParameter* sales = find("销售收入");
  const TParameter* taxes = find("销售税金附加");
  const TParameter* operation = find("运营期");
  // The output on the x axis is one year's: costs and revenue are the
  // yearly averages over the operation years, so lines and axis are of one
  // year (the engine's break-even ratio is the same for sums and averages).
  const double years = operation ? std::nearbyint(static_cast<double>(operation->Value())) : 0;
  // Operation years are rounded to a whole number, and fewer than one gives perYear 0, which
  // zeroes all three yearly amounts. Example: 20 years and total costs summing to 10000 give
  // FTotalCost 500.
  const Extended perYear = years >= 1 ? 1 / static_cast<Extended>(years) : 0;
  FBepElec = bep ? bep->Value() : 0;
  // The not-defined flag comes from the engine's marker, not from the stored value, which may
  // still be an ordinary number such as 0.
  FBepNotDefined = pm && IsNotDefined(*pm, "盈亏平衡点（产量）");
  FAvgElecYear = avg ? avg->Value() : 0;
  FTotalCost = sum(total) * perYear;
  FFixedCost = sum(fixed) * perYear;
  FSalesOutTax = (sum(sales) - sum(taxes)) * perYear;
  // True only when all seven parameters exist; the fields are filled from whatever was found even
  // when it returns false.
  return bep && avg && total && fixed && sales && taxes && operation;
}

void TFrmChartAnalysis::DrawBEP() {
  ResetChart("项目盈亏平衡分析图", 18);
  // Clearing FMarks and FPoints makes ValueMarkTexts and Points report nothing for this chart
  // instead of the last year chart.
  FMarks = nullptr;
  FPoints.clear();
  QValueAxis* xAxis = AddValueAxis(Qt::AlignBottom, "上网电量（kWh）", "%.2f");
  FAxisX = xAxis;
  FAxisY = AddValueAxis(Qt::AlignLeft, "万元/年", "%.2f");

  std::string missing;
  if (!LoadBreakEvenValues(&missing)) {
    SetNote(MissingNote(missing));
    SetNiceRange(xAxis, 0, 1);
    SetNiceRange(FAxisY, 0, 1);
    return;
  }
  const double q = static_cast<double>(FAvgElecYear);
  const double qStar = static_cast<double>(FBepElec);
  const double fixed = static_cast<double>(FFixedCost);
  const double total = static_cast<double>(FTotalCost);
  const double revenue = static_cast<double>(FSalesOutTax);
  // The lines divide by q, so a zero, negative, NaN or infinite average output stops here. If all
  // five values are zero, nothing was calculated; otherwise only the output is zero.
  if (!(q > 0) || !std::isfinite(q)) {
    const bool nothing = q == 0 && qStar == 0 && fixed == 0 && total == 0 && revenue == 0;
    SetNote(nothing ? kNoData : QString("运营期年平均上网电量为0，无法绘制盈亏平衡分析图！"));
    SetNiceRange(xAxis, 0, 1);
    SetNiceRange(FAxisY, 0, 1);
    return;
  }

  // Costs and revenue are linear in the output: at no output the total
  // cost is the fixed cost, at the average output the average total cost.
  // A break-even output beyond the average output extends the lines to it.
  // A break-even point the engine marks as not existing (no contribution
  // margin), or a 0 with fixed costs to cover, has no point to mark.
  const bool defined = !FBepNotDefined && (qStar > 0 || fixed == 0);
  // Example: q 1e6 kWh and qStar 1.5e6 stretch every line to 1.5e6 so the marked point lies inside
  // the plot; an undefined point keeps the end at q.
  const double end = defined ? std::max(q, qStar) : q;
  // Example: fixed 100, total 300, q 1000 gives totalCost(500) = 200; revenue runs through the
  // origin and (q, revenue).
  auto totalCost = [&](double x) { return fixed + (total - fixed) * x / q; };
  auto revenueAt = [&](double x) { return revenue * x / q; };

  AddLine("固定成本", QColor(184, 134, 11), {{0, fixed}, {end, fixed}});
  AddLine("总成本", QColor(0, 128, 0), {{0, fixed}, {end, totalCost(end)}});
  AddLine("营业收入扣除税金", QColor(255, 0, 0), {{0, 0}, {end, revenueAt(end)}});
  // The lines are straight, so their values at 0 and at `end`, together with 0, bound the y range.
  double top = std::max({0.0, fixed, totalCost(end), revenueAt(end)});
  double bottom = std::min({0.0, fixed, totalCost(end), revenueAt(end)});
  if (defined) {
    // The reference line: from the axis through the fixed cost to the
    // break-even point itself, where revenue meets total cost.
    QLineSeries* ref = AddLine("参考线", QColor(0, 0, 255), {{qStar, 0}, {qStar, fixed}, {qStar, totalCost(qStar)}});
    SetSeriesPointer(ref, spCircle, QColor(0, 0, 255), 3, true);
  } else {
    SetHint("盈亏平衡点无定义：营业收入扣除税金不足以弥补可变成本。");
  }
  SetNiceRange(xAxis, 0, end);
  SetNiceRange(FAxisY, bottom, top);
  // The out-of-date hint is added only when no other hint, such as the undefined break-even one,
  // is already shown.
  if (Hint().isEmpty()) HintIfOutOfDate();
}

// ------------------------------------------------------------ year bars

void TFrmChartAnalysis::DrawNetCashFlowChart() {
  // All three year charts share DrawYearChart and differ only in title, title size, axis title,
  // parameter name and bar name.
  DrawYearChart("项目投资净现金流分析图", 18, "净现金流量（万元）", "所得税后净现金流量", "净现金流量");
}

void TFrmChartAnalysis::DrawNetCashFlowCapitalChart() {
  DrawYearChart("项目资本金净现金流分析图", 18, "净现金流量（万元）", "资本金净现金流量", "净现金流量");
}

void TFrmChartAnalysis::DrawElecYearChart() {
  DrawYearChart("上网电量趋势图", 20, "上网电量（kWh）", "年上网电量", "上网电量");
}

bool TFrmChartAnalysis::LoadYearPoints(const std::string& paramName) {
  FPoints.clear();
  const TParamManager* pm = FProject.ParamManager();
  const TParameter* p = pm ? pm->GetParamByName(paramName) : nullptr;
  if (!p) return false;
  double first = 1;
  // Without the calendar-year setting, or when the start parameter is missing, years count from 1.
  if (FConfig.YearStyle() == TSysConfig::ysCalendarYear) {
    if (const TParameter* start = pm->GetParamByName("建设起始年"))
      first = std::nearbyint(static_cast<double>(start->Value()));  // halves to even
  }
  // Example: first 1 and three stored values give points at x 1, 2, 3.
  for (int i = 0; i < p->ValueCount(); ++i) FPoints.emplace_back(first + i, static_cast<double>(p->GetParamValues(i)));
  // The x values are loaded in increasing order, so the stable sort keeps the loaded order.
  std::stable_sort(FPoints.begin(), FPoints.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
  return true;
}

QAbstractBarSeries* TFrmChartAnalysis::AddYearBars(const QString& title) {
  auto* set = new QBarSet(title);
  set->setColor(QColor(143, 188, 143));
  set->setPen(Qt::NoPen);
  QStringList years;
  QList<qreal> values;
  for (const QPointF& p : FPoints) {
    // Captions are the x values rounded to whole numbers and appended to the axis, which
    // DrawYearChart creates fresh for each drawing.
    years << QString::number(std::llround(p.x()));
    values << p.y();
    set->append(p.y());
  }
  auto* series = new QStackedBarSeries;
  // Bars take half of each category slot.
  series->setBarWidth(0.5);
  series->append(set);
  Chart()->addSeries(series);
  if (auto* axis = qobject_cast<QBarCategoryAxis*>(FAxisX.data())) axis->append(years);
  series->attachAxis(FAxisX);
  series->attachAxis(FAxisY);
  // The values are also handed to the marks object separately, which draws each bar's value.
  FMarks = new TBarValueMarks(Chart(), series, values, 2);
  // Fitted at once rather than only on the next plot-area change.
  FitYearLabels();
  return series;
}

void TFrmChartAnalysis::DrawYearChart(const char* title, int titlePointSize, const char* axisTitle,
                                      const char* paramName, const char* barTitle) {
  ResetChart(title, titlePointSize);
  FMarks = nullptr;
  auto* years = new QBarCategoryAxis;
  years->setTitleText("年");
  Chart()->addAxis(years, Qt::AlignBottom);
  FAxisX = years;
  FAxisY = AddValueAxis(Qt::AlignLeft, axisTitle, "%.2f");

  if (!LoadYearPoints(paramName)) {
    SetNote(MissingNote(paramName));
    SetNiceRange(FAxisY, 0, 1);
    return;
  }
  // A parameter that exists but has no values, or only zeros, counts as not calculated.
  if (FPoints.empty() || std::all_of(FPoints.begin(), FPoints.end(), [](const QPointF& p) { return p.y() == 0; })) {
    SetNote(kNoData);
    SetNiceRange(FAxisY, 0, 1);
    return;
  }
  AddYearBars(barTitle);
  double lo = 0, hi = 0;
  for (const QPointF& p : FPoints) {
    lo = std::min(lo, p.y());
    hi = std::max(hi, p.y());
  }
  // Room for the value marks above (below) the highest (lowest) bar.
  const double room = (hi - lo) * 0.12;
  SetNiceRange(FAxisY, lo < 0 ? lo - room : 0, hi > 0 ? hi + room : 0);
  HintIfOutOfDate();
}

}  // namespace ravo::gui
