// The break-even chart and the yearly bar charts of a calculated project.
//
// Break-even: costs and revenue (万元, summed over all years) against the
// yearly on-grid output (kWh): the fixed cost, the total cost rising from
// the fixed cost at no output to the total cost at the average output, the
// revenue less sales taxes rising from nothing, and a reference line
// standing at the break-even output, where revenue meets total cost.
// Year charts: one bar per year of the project's or the equity's net cash
// flow, or of the on-grid output, titled "第n年"-style (1, 2, …) or by
// calendar year from "建设起始年", as the settings say.
#pragma once

#include <QAbstractBarSeries>
#include <QBarCategoryAxis>
#include <QLineSeries>
#include <QPointF>
#include <QPointer>
#include <string>
#include <vector>

#include "uChartPanel.h"

namespace ravo::gui {

class TFrmChartAnalysis : public TChartPanel {
  Q_OBJECT
public:
  TFrmChartAnalysis(TProject& project, TSysConfig& config, QWidget* parent = nullptr);
  void DrawBEP();
  void DrawNetCashFlowChart();
  void DrawNetCashFlowCapitalChart();
  void DrawElecYearChart();

  /// Reads the values of the break-even chart: the break-even and the
  /// average output (kWh a year), and the total cost, fixed cost and
  /// revenue less taxes as averages over the operation years (万元 a year);
  /// false (with the missing parameter's name in `missing`) when the file
  /// lacks one.
  bool LoadBreakEvenValues(std::string* missing = nullptr);
  /// The year points of a per-year parameter: (first year + i, value of
  /// year i), the first year 1 or, with calendar-year captions, the rounded
  /// "建设起始年".  False when the parameter does not exist (no points).
  bool LoadYearPoints(const std::string& paramName);
  /// The bar series of the year points, with value marks.
  QAbstractBarSeries* AddYearBars(const QString& title);

  Extended BepElec() const { return FBepElec; }
  Extended AvgElecYear() const { return FAvgElecYear; }
  Extended TotalCost() const { return FTotalCost; }
  Extended FixedCost() const { return FFixedCost; }
  Extended SalesOutTax() const { return FSalesOutTax; }
  /// The engine marked the break-even point as not existing.
  bool BepNotDefined() const { return FBepNotDefined; }
  const std::vector<QPointF>& Points() const { return FPoints; }
  /// The texts of the value marks of the bar chart shown (empty for the
  /// break-even chart).
  QStringList ValueMarkTexts() const;
  QAbstractAxis* AxisX() const { return FAxisX.data(); }
  QValueAxis* AxisY() const { return FAxisY; }

private:
  void DrawYearChart(const char* title, int titlePointSize, const char* axisTitle, const char* paramName,
                     const char* barTitle);
  QLineSeries* AddLine(const QString& title, const QColor& color, const std::vector<QPointF>& points);
  /// The hint for results that were changed since the last calculation.
  void HintIfOutOfDate();
  /// Year captions stand upright when they are wider than a bar's slot.
  void FitYearLabels();

  std::vector<QPointF> FPoints;
  Extended FBepElec = 0;
  Extended FAvgElecYear = 0;
  Extended FTotalCost = 0;
  Extended FFixedCost = 0;
  Extended FSalesOutTax = 0;
  bool FBepNotDefined = false;
  QPointer<QAbstractAxis> FAxisX;
  QValueAxis* FAxisY = nullptr;
  QPointer<TBarValueMarks> FMarks;
};

}  // namespace ravo::gui
