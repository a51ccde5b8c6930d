// The charts of the risk analysis: the histogram of one indicator over the
// Monte Carlo runs, its cumulative distribution with the benchmark marked,
// and the tornado of one indicator.  Each is a TChartPanel (save as
// PNG/JPG/BMP/SVG/PDF, copy, print) drawn from the core's results; none
// writes the project.
#pragma once

#include "charts/uChartPanel.h"
#include "risk/uRisk.h"

namespace ravo::gui {

/// The figure of an indicator as the charts and tables show it (IRRs in %).
double RiskShown(TRiskIndicator indicator, double value);

class TRiskHistogramChart : public TChartPanel {
  Q_OBJECT
public:
  static constexpr int kBins = 30;
  TRiskHistogramChart(TProject& project, TSysConfig& config, QWidget* parent = nullptr);
  /// Bars of the runs' values in kBins equal classes (share of the runs
  /// where the indicator exists, in %), the benchmark as a vertical line.
  void Draw(const TRiskResult& result, TRiskIndicator indicator);
  /// The shares of the classes last drawn, in % (for tests).
  const std::vector<double>& Shares() const { return FShares; }

private:
  std::vector<double> FShares;
};

class TRiskCdfChart : public TChartPanel {
  Q_OBJECT
public:
  TRiskCdfChart(TProject& project, TSysConfig& config, QWidget* parent = nullptr);
  /// The cumulative distribution (probability in % that the indicator is
  /// at most x), the benchmark as a vertical line.
  void Draw(const TRiskResult& result, TRiskIndicator indicator);
};

class TTornadoChart : public TChartPanel {
  Q_OBJECT
public:
  TTornadoChart(TProject& project, TSysConfig& config, QWidget* parent = nullptr);
  /// One bar per factor from its low to its high value, the largest swing
  /// on top, the base value as the axis.
  void Draw(const TTornadoResult& tornado);
};

}  // namespace ravo::gui
