// The IRR sensitivity charts: one line per analysed factor.
//
// Each selected factor of the last single-factor analysis is drawn as the
// IRR (after-tax project investment, or equity) against the factor's
// relative change, with its own colour and marker style; a dashed green
// line marks the benchmark rate and a blue vertical line the base case.
// Both axes show percentages.
#pragma once

#include <QLineSeries>
#include <optional>
#include <string>
#include <vector>

#include "sensitivity/uSensitive.h"
#include "uChartPanel.h"

namespace ravo::gui {

class TFrmProjectInvestInnerYieldChart : public TChartPanel {
  Q_OBJECT
public:
  /// One plotted point: a relative change (a fraction) and the IRR there.
  struct TPoint {
    double X = 0;
    double Y = 0;
  };

  TFrmProjectInvestInnerYieldChart(TProject& project, TSysConfig& config, QWidget* parent = nullptr);
  /// The after-tax project investment IRR against each factor's change.
  void DrawAllLinesIRR();
  /// The equity IRR against each factor's change.
  void DrawAllLinesIRRCapital();

  /// Empties the point list.
  void ClearPointsList();
  /// The extent of every point of every selected factor.  Without any
  /// point the bounds stay as they were (before the first drawing: changes
  /// −10 % to +10 %, rates 0).
  void InitMinMaxXY();
  /// The points of one factor, sorted by change: one per selected scheme
  /// whose change is new among the factor's selected schemes and which has
  /// a stored result (a scheme whose calculation broke off has none and
  /// is left out rather than drawn at 0).
  void SensitiveToPCoord(const TSensitivePlane& plane);
  /// The stored value of the indicator being drawn for scheme `id`, as a
  /// fraction; none when the analysis stored no such result.
  std::optional<double> GetValueByID(int id, const TSensitivePlane& plane) const;

  /// A line of width 2 in `color` and `style` through the point list, with
  /// markers of the current style, which then advances (also across drawings).
  QLineSeries* AddFactorSeries(const QString& title, const QColor& color, Qt::PenStyle style = Qt::SolidLine);
  /// The dashed green "基准收益率" line at the benchmark rate of the named
  /// parameter across the changes' extent; widens the rate extent to it.
  /// A missing parameter leaves the line empty.
  QLineSeries* AddBenchmarkLine(const std::string& paramName);
  /// The grey "基准线" at change 0 across the rate extent.
  QLineSeries* AddZeroLine();

  /// The colour of the factor at `position` of the model's plane list.
  static QColor FactorColor(int position);
  /// The line style of the factor at `position`: solid, dashed, dash-dot, …
  static Qt::PenStyle FactorPenStyle(int position);

  const std::vector<TPoint>& PointsList() const { return FPointsList; }
  const std::string& ParameterName() const { return FParameterName; }
  double XValueMin() const { return FXValueMin; }
  double XValueMax() const { return FXValueMax; }
  double YValueMin() const { return FYValueMin; }
  double YValueMax() const { return FYValueMax; }
  /// Factors applied to the changes and rates when they are plotted: the
  /// axes show percentages ("-10.00%" for a change of −0.1).
  double XValueRound() const { return FXValueRound; }
  double YValueRound() const { return FYValueRound; }
  /// The marker style the next factor line receives.
  TSeriesPointerStyle SeriesPointerStyle() const { return FSeriesPointerStyle; }
  QValueAxis* AxisX() const { return FAxisX; }
  QValueAxis* AxisY() const { return FAxisY; }

private:
  void DrawAllLines(const char* title, const char* axisTitle, const char* indicator, const char* benchmark);
  /// Calls f(change, value) for every point SensitiveToPCoord takes from
  /// `plane`, in scheme order; returns the number of selected schemes with
  /// a new change but no stored result.
  template <class F>
  int ForEachPoint(const TSensitivePlane& plane, F&& f) const;

  std::string FParameterName;
  std::vector<TPoint> FPointsList;
  double FXValueMin = -0.1;
  double FXValueMax = 0.1;
  double FYValueMin = 0;
  double FYValueMax = 0;
  double FXValueRound = 100;
  double FYValueRound = 100;
  TSeriesPointerStyle FSeriesPointerStyle = spRectangle;
  /// Factor lines are drawn (single-factor results exist).
  bool FDrawFactors = false;
  QValueAxis* FAxisX = nullptr;
  QValueAxis* FAxisY = nullptr;
};

}  // namespace ravo::gui
