// The risk analysis view of a project (under 敏感性分析 in the left form):
// the factors with their distributions, runs, seed and correlation, 分析
// with progress and 取消 (a window-modal progress dialog: nothing else of
// the window can be used while the project is being recalculated), the
// result table, the histogram and cumulative
// distribution of one indicator with its benchmark, the tornado with its
// table, and the export of both tables into one workbook.  The run is the
// core's (RunRiskAnalysis, RunTornado); the view stores the result in the
// project and shows the stored one when the project opens.
#pragma once

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QWidget>
#include <functional>
#include <optional>

#include "risk/uRisk.h"
#include "store/uProject.h"
#include "store/uSysConfig.h"

namespace ravo::gui {

class TRiskHistogramChart;
class TRiskCdfChart;
class TTornadoChart;

/// Shows a risk table (scenario comparison, Monte Carlo result, tornado) in
/// a model: its columns as headers, the first two columns (name, unit) left,
/// the figures right-aligned.
void FillRiskTableModel(QStandardItemModel& model, const TRiskTable& table);

class TFrmRiskAnalysis : public QWidget {
  Q_OBJECT
public:
  enum TTab { tbResults = 0, tbHistogram, tbCumulative, tbTornado };

  TFrmRiskAnalysis(TProject& project, TSysConfig& config, QWidget* parent = nullptr);

  /// Shows the stored result (when the view has none of its own yet) and
  /// brings `tab` to the front.
  void LoadData(TTab tab);

  /// The set-up the controls describe.
  TRiskSetup Setup() const;
  /// Sets the controls from a set-up (factors not in it are not ticked).
  void SetSetup(const TRiskSetup& setup);
  /// 分析: runs the Monte Carlo analysis and the tornado, stores the result,
  /// shows it.  False when refused, failed or cancelled.
  bool Analyse();
  /// Only the tornado of the chosen indicator.
  bool AnalyseTornado();
  /// 取消 during a run.
  void Cancel() { FCancelRequested = true; }
  /// The progress dialog while a run goes on, else nullptr.
  QProgressDialog* ProgressDialog() const { return FProgressDialog; }
  /// Writes the result and tornado tables into one workbook; "" or the message.
  std::string ExportTo(const std::string& fileName);
  /// 导出: asks for the file, exports, says how it went.
  void Export();

  QTableWidget* FactorGrid() const { return FFactors; }
  QSpinBox* RunsEdit() const { return FRuns; }
  QSpinBox* SeedEdit() const { return FSeed; }
  QDoubleSpinBox* CorrelationEdit() const { return FCorrelation; }
  QComboBox* IndicatorBox() const { return FIndicator; }
  QComboBox* TornadoRangeBox() const { return FTornadoRange; }
  QPushButton* AnalyseButton() const { return FAnalyse; }
  QTabWidget* Tabs() const { return FTabs; }
  QTableView* ResultGrid() const { return FResultGrid; }
  QTableView* TornadoGrid() const { return FTornadoGrid; }
  TRiskHistogramChart* Histogram() const { return FHistogram; }
  TRiskCdfChart* Cumulative() const { return FCdf; }
  TTornadoChart* Tornado() const { return FTornado; }
  QLabel* StatusLabel() const { return FStatus; }
  const std::optional<TRiskResult>& Result() const { return FResult; }
  const std::optional<TTornadoResult>& TornadoResult() const { return FTornadoResult; }

  /// Called between the run's progress reports (tests cancel from it).
  std::function<void(int done, int total)> OnProgress;
  using TFileChooser = std::function<QString(QWidget* parent, const QString& suggested)>;
  void SetExportFileChooser(TFileChooser chooser) { FChooser = std::move(chooser); }

signals:
  void Analysed();

private:
  class TProgress;
  void BuildFactorGrid();
  void ShowResult();
  void ShowTornado();
  void Redraw();
  void SetRunning(bool running);

  TProject& FProject;
  TSysConfig& FConfig;
  QTableWidget* FFactors = nullptr;
  QSpinBox* FRuns = nullptr;
  QSpinBox* FSeed = nullptr;
  QDoubleSpinBox* FCorrelation = nullptr;
  QComboBox* FIndicator = nullptr;
  QComboBox* FTornadoRange = nullptr;
  QPushButton* FAnalyse = nullptr;
  QPushButton* FTornadoButton = nullptr;
  QPushButton* FExport = nullptr;
  QProgressDialog* FProgressDialog = nullptr;
  QLabel* FStatus = nullptr;
  QTabWidget* FTabs = nullptr;
  QStandardItemModel FResultModel;
  QStandardItemModel FTornadoModel;
  QTableView* FResultGrid = nullptr;
  QTableView* FTornadoGrid = nullptr;
  QLabel* FTornadoTitle = nullptr;
  TRiskHistogramChart* FHistogram = nullptr;
  TRiskCdfChart* FCdf = nullptr;
  TTornadoChart* FTornado = nullptr;
  std::optional<TRiskResult> FResult;
  std::optional<TTornadoResult> FTornadoResult;
  bool FLoaded = false;
  bool FCancelRequested = false;
  bool FRunning = false;
  TFileChooser FChooser;
};

}  // namespace ravo::gui
