/*
 * Builds the risk analysis view as a scrolling page with a factor grid (one row per risk factor),
 * run options, three buttons and four result tabs. Setup() reads the controls into a TRiskSetup
 * and SetSetup() writes one back, so a stored result can restore the controls it was made with.
 * Analyse() runs the Monte Carlo analysis behind a window-modal progress dialog, with the nested
 * TProgress relaying reports and the cancel flag; it then stores the result and goes on to
 * AnalyseTornado(). LoadData() loads the stored results once. ShowResult(), ShowTornado() and
 * Redraw() repaint tables and charts from FResult and FTornadoResult, and ExportTo() writes the
 * two grids to a workbook.
 */
#include "uFrmRiskAnalysis.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "reports/uExportGrid.h"
#include "reports/uXlsxExport.h"
#include "shell/uGuiServices.h"
#include "store/uDatabase.h"
#include "store/uPubFunc.h"
#include "uRiskCharts.h"

namespace ravo::gui {

namespace {

// Column indices of the factor grid; fcCount is also the column count given to the table, so a new
// column must go before it.
enum TFactorColumn { fcName = 0, fcDistribution, fcMin, fcMode, fcMax, fcSd, fcCount };

/// The default of each factor: triangular −10 %, 0, +10 %; output normal 8 %.
TRiskFactorChoice DefaultFactorChoice(TRiskFactor f) {
  TRiskFactorChoice s{f};
  if (f == rfOutput) {
    s.Distribution = rdNormal;
    // Stored as a fraction: SetSetup multiplies by 100, so the grid shows 8.00%.
    s.StdDev = 0.08;
  }
  return s;
}

// Makes an unframed percent editor for a grid cell; lo and hi are in percent, so callers pass
// fractional limits times 100, e.g. a limit of 0.5 becomes 50.
QDoubleSpinBox* PercentBox(double lo, double hi) {
  auto* box = new QDoubleSpinBox;
  box->setRange(lo, hi);
  box->setDecimals(2);
  box->setSuffix("%");
  box->setFrame(false);
  return box;
}

}  // namespace

/// Moves the progress bar and keeps the window responsive between the
/// workers' reports; 取消 sets the flag it answers with.
class TFrmRiskAnalysis::TProgress : public IRiskProgress {
public:
  explicit TProgress(TFrmRiskAnalysis& f) : F(f) {}
  // Called with the steps done so far; the maximum is at least 1, so a total of 0 still gives the
  // dialog a valid range.
  void Progress(int done, int total) override {
    if (QProgressDialog* d = F.FProgressDialog) {
      d->setMaximum(std::max(total, 1));
      d->setLabelText(QString("正在进行风险分析：%1 / %2").arg(done).arg(total));
      // The last step is shown by the view's status line: setValue(total)
      // would close the dialog while the tornado is still to come.
      d->setValue(std::clamp(done, 0, std::max(total - 1, 0)));
    }
    // The hook runs before events are processed, so a Cancel() it makes is seen by the next
    // Cancelled() call.
    if (F.OnProgress) F.OnProgress(done, total);
    // Lets the dialog repaint and its 取消 button deliver canceled to Cancel() while RunRiskAnalysis
    // has not yet returned.
    QCoreApplication::processEvents();
  }
  // The flag is cleared only at the start of Analyse(), so a cancel stays in force until the next
  // run.
  bool Cancelled() override { return F.FCancelRequested; }

private:
  // The TProgress lives only inside Analyse(), so this reference never outlives the view.
  TFrmRiskAnalysis& F;
};

TFrmRiskAnalysis::TFrmRiskAnalysis(TProject& project, TSysConfig& config, QWidget* parent)
    : QWidget(parent), FProject(project), FConfig(config) {
  setObjectName("FrmRiskAnalysis");
  // The view scrolls rather than widening the project page: its page stack
  // is as large as its largest view needs.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  outer->addWidget(scroll);
  auto* content = new QWidget;
  // Tall enough that every chart keeps a readable height under the factor
  // table and the options; a smaller window scrolls.
  content->setMinimumHeight(900);
  scroll->setWidget(content);
  auto* layout = new QVBoxLayout(content);

  auto* factorsBox = new QGroupBox("风险因素（变化幅度相对于基本方案）");
  auto* factorsLayout = new QVBoxLayout(factorsBox);
  // Row r is factor r: Setup, SetSetup and LoadData all cast the row index straight to
  // TRiskFactor.
  FFactors = new QTableWidget(kRiskFactorCount, fcCount);
  FFactors->setObjectName("RiskFactorGrid");
  FFactors->setHorizontalHeaderLabels({"风险因素", "分布", "最小值", "最可能值", "最大值", "标准差"});
  FFactors->verticalHeader()->hide();
  FFactors->setSelectionMode(QAbstractItemView::NoSelection);
  // Filled before the height below is computed, so the header length already counts every row.
  BuildFactorGrid();
  FFactors->horizontalHeader()->setSectionResizeMode(fcName, QHeaderView::ResizeToContents);
  // The minimum and maximum are both set to fit the rows and the header, plus 4 pixels, so the
  // grid keeps a fixed height and the page scrolls instead.
  FFactors->setMinimumHeight(FFactors->verticalHeader()->length() + FFactors->horizontalHeader()->height() + 4);
  FFactors->setMaximumHeight(FFactors->minimumHeight());
  factorsLayout->addWidget(FFactors);
  layout->addWidget(factorsBox);

  auto* options = new QGridLayout;
  FRuns = new QSpinBox;
  FRuns->setObjectName("RiskRuns");
  FRuns->setRange(1, kRiskMaxRuns);
  FRuns->setValue(kRiskDefaultRuns);
  FSeed = new QSpinBox;
  FSeed->setObjectName("RiskSeed");
  // The upper bound is the largest int; SetSetup caps a larger 64-bit seed at the same value.
  FSeed->setRange(0, 2147483647);
  FSeed->setValue(1);
  FCorrelation = new QDoubleSpinBox;
  FCorrelation->setObjectName("RiskCorrelation");
  FCorrelation->setRange(-0.99, 0.99);
  FCorrelation->setSingleStep(0.1);
  FCorrelation->setDecimals(2);
  FIndicator = new QComboBox;
  FIndicator->setObjectName("RiskIndicator");
  // Item index equals the TRiskIndicator value; Redraw and AnalyseTornado cast the index back.
  for (int i = 0; i < kRiskIndicatorCount; ++i)
    FIndicator->addItem(Q(RiskIndicatorInfo(static_cast<TRiskIndicator>(i)).Caption));
  FTornadoRange = new QComboBox;
  FTornadoRange->setObjectName("TornadoRange");
  // Index 0 takes each factor's P10 and P90. Indexes 1 and 2 are fixed swings, which
  // AnalyseTornado maps to 0.1 and 0.2.
  FTornadoRange->addItems({"各因素分布的P10和P90", "±10%", "±20%"});
  options->addWidget(new QLabel("运行次数："), 0, 0);
  options->addWidget(FRuns, 0, 1);
  options->addWidget(new QLabel("随机种子："), 0, 2);
  options->addWidget(FSeed, 0, 3);
  options->addWidget(new QLabel("发电量与电价的相关系数："), 0, 4);
  options->addWidget(FCorrelation, 0, 5);
  options->addWidget(new QLabel("图表指标："), 1, 0);
  options->addWidget(FIndicator, 1, 1, 1, 3);
  options->addWidget(new QLabel("龙卷风图的低值和高值："), 1, 4);
  options->addWidget(FTornadoRange, 1, 5);
  options->setColumnStretch(6, 1);
  layout->addLayout(options);

  auto* buttons = new QHBoxLayout;
  FAnalyse = new QPushButton("分析");
  FAnalyse->setObjectName("RiskAnalyse");
  FTornadoButton = new QPushButton("只算龙卷风图");
  FTornadoButton->setObjectName("RiskTornadoOnly");
  FExport = new QPushButton("导出");
  FExport->setObjectName("RiskExport");
  FStatus = new QLabel;
  FStatus->setObjectName("RiskStatus");
  buttons->addWidget(FAnalyse);
  buttons->addWidget(FTornadoButton);
  buttons->addWidget(FExport);
  buttons->addWidget(FStatus, 1);
  layout->addLayout(buttons);

  FTabs = new QTabWidget;
  FTabs->setObjectName("RiskTabs");
  FResultGrid = new QTableView;
  FResultGrid->setObjectName("RiskResultGrid");
  // The models are members and the views only display them; FillRiskTableModel refills them in
  // place.
  FResultGrid->setModel(&FResultModel);
  FResultGrid->verticalHeader()->hide();
  FResultGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTabs->addTab(FResultGrid, "结果表");
  FHistogram = new TRiskHistogramChart(project, config);
  FTabs->addTab(FHistogram, "直方图");
  FCdf = new TRiskCdfChart(project, config);
  FTabs->addTab(FCdf, "累积概率分布图");
  auto* tornadoPage = new QWidget;
  auto* tornadoLayout = new QVBoxLayout(tornadoPage);
  tornadoLayout->setContentsMargins(0, 0, 0, 0);
  FTornado = new TTornadoChart(project, config);
  FTornadoTitle = new QLabel;
  FTornadoGrid = new QTableView;
  FTornadoGrid->setObjectName("TornadoGrid");
  FTornadoGrid->setModel(&FTornadoModel);
  FTornadoGrid->verticalHeader()->hide();
  FTornadoGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTornadoGrid->setMaximumHeight(180);
  FTornado->setMinimumHeight(300);
  tornadoLayout->addWidget(FTornado, 1);
  tornadoLayout->addWidget(FTornadoTitle);
  tornadoLayout->addWidget(FTornadoGrid);
  FTabs->addTab(tornadoPage, "龙卷风图");
  layout->addWidget(FTabs, 1);

  connect(FAnalyse, &QPushButton::clicked, this, [this] { Analyse(); });
  connect(FTornadoButton, &QPushButton::clicked, this, [this] { AnalyseTornado(); });
  connect(FExport, &QPushButton::clicked, this, [this] { Export(); });
  // Only the histogram and cumulative chart follow the indicator at once; the tornado keeps the
  // indicator it was computed for until it is run again.
  connect(FIndicator, &QComboBox::currentIndexChanged, this, [this] { Redraw(); });

  // Every factor starts ticked with its default, including factors the project hides.
  TRiskSetup defaults;
  for (int f = 0; f < kRiskFactorCount; ++f) defaults.Factors.push_back(DefaultFactorChoice(static_cast<TRiskFactor>(f)));
  SetSetup(defaults);
}

void TFrmRiskAnalysis::BuildFactorGrid() {
  for (int r = 0; r < kRiskFactorCount; ++r) {
    const TRiskFactor f = static_cast<TRiskFactor>(r);
    auto* name = new QTableWidgetItem(Q(RiskFactorName(f)));
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    name->setCheckState(Qt::Checked);
    FFactors->setItem(r, fcName, name);
    // Curtailment is offered where the project uses a curtailment rate.
    FFactors->setRowHidden(r, !RiskFactorApplies(FProject, f));
    auto* distribution = new QComboBox;
    distribution->setFrame(false);
    // Setup() casts the combo index straight to TRiskDistribution, so this order must match that
    // enumeration.
    for (TRiskDistribution d : {rdTriangular, rdNormal, rdUniform}) distribution->addItem(Q(RiskDistributionName(d)));
    FFactors->setCellWidget(r, fcDistribution, distribution);
    FFactors->setCellWidget(r, fcMin, PercentBox(kRiskMinChange * 100, kRiskMaxChange * 100));
    FFactors->setCellWidget(r, fcMode, PercentBox(kRiskMinChange * 100, kRiskMaxChange * 100));
    FFactors->setCellWidget(r, fcMax, PercentBox(kRiskMinChange * 100, kRiskMaxChange * 100));
    FFactors->setCellWidget(r, fcSd, PercentBox(0, 100));
    // Only the cells the chosen distribution uses can be edited.
    connect(distribution, &QComboBox::currentIndexChanged, this, [this, r](int d) {
      FFactors->cellWidget(r, fcMode)->setEnabled(d == static_cast<int>(rdTriangular));
      FFactors->cellWidget(r, fcMin)->setEnabled(d != static_cast<int>(rdNormal));
      FFactors->cellWidget(r, fcMax)->setEnabled(d != static_cast<int>(rdNormal));
      FFactors->cellWidget(r, fcSd)->setEnabled(d == static_cast<int>(rdNormal));
    });
  }
}

// Reads the controls into a setup. Percent cells are divided by 100, so 10.00% becomes 0.1. Hidden
// or unticked rows are left out of Factors, so the core never sees them.
TRiskSetup TFrmRiskAnalysis::Setup() const {
  TRiskSetup s;
  s.Runs = FRuns->value();
  s.Seed = static_cast<std::uint64_t>(FSeed->value());
  s.OutputTariffCorrelation = FCorrelation->value();
  auto percent = [&](int r, int c) { return static_cast<QDoubleSpinBox*>(FFactors->cellWidget(r, c))->value() / 100; };
  for (int r = 0; r < kRiskFactorCount; ++r) {
    if (FFactors->isRowHidden(r) || FFactors->item(r, fcName)->checkState() != Qt::Checked) continue;
    TRiskFactorChoice f{static_cast<TRiskFactor>(r)};
    f.Distribution =
        static_cast<TRiskDistribution>(static_cast<QComboBox*>(FFactors->cellWidget(r, fcDistribution))->currentIndex());
    f.Min = percent(r, fcMin);
    f.Mode = percent(r, fcMode);
    f.Max = percent(r, fcMax);
    // All four values are read whatever the distribution, so disabled cells keep their values
    // through a Setup/SetSetup round trip.
    f.StdDev = percent(r, fcSd);
    s.Factors.push_back(f);
  }
  return s;
}

void TFrmRiskAnalysis::SetSetup(const TRiskSetup& setup) {
  // Out-of-range run counts are pulled into 1..kRiskMaxRuns, e.g. 0 becomes 1.
  FRuns->setValue(std::clamp(setup.Runs, 1, kRiskMaxRuns));
  // A seed above 2147483647 is capped there, so such a seed reads back from Setup() as a different
  // value.
  FSeed->setValue(static_cast<int>(std::min<std::uint64_t>(setup.Seed, 2147483647)));
  FCorrelation->setValue(setup.OutputTariffCorrelation);
  for (int r = 0; r < kRiskFactorCount; ++r) {
    const TRiskFactor factor = static_cast<TRiskFactor>(r);
    auto it = std::find_if(setup.Factors.begin(), setup.Factors.end(), [&](const auto& f) { return f.Factor == factor; });
    FFactors->item(r, fcName)->setCheckState(it != setup.Factors.end() ? Qt::Checked : Qt::Unchecked);
    // An absent factor is unticked but still gets its default values, so ticking it again shows a
    // usable choice.
    const TRiskFactorChoice choice = it != setup.Factors.end() ? *it : DefaultFactorChoice(factor);
    auto* distribution = static_cast<QComboBox*>(FFactors->cellWidget(r, fcDistribution));
    // Setting -1 first makes the next call emit currentIndexChanged even when the index is the
    // same, so the enabled cells are always refreshed.
    distribution->setCurrentIndex(-1);
    distribution->setCurrentIndex(static_cast<int>(choice.Distribution));
    static_cast<QDoubleSpinBox*>(FFactors->cellWidget(r, fcMin))->setValue(choice.Min * 100);
    static_cast<QDoubleSpinBox*>(FFactors->cellWidget(r, fcMode))->setValue(choice.Mode * 100);
    static_cast<QDoubleSpinBox*>(FFactors->cellWidget(r, fcMax))->setValue(choice.Max * 100);
    static_cast<QDoubleSpinBox*>(FFactors->cellWidget(r, fcSd))->setValue(choice.StdDev * 100);
  }
}

void TFrmRiskAnalysis::LoadData(TTab tab) {
  // The inputs may have changed since the view was made.
  for (int r = 0; r < kRiskFactorCount; ++r)
    FFactors->setRowHidden(r, !RiskFactorApplies(FProject, static_cast<TRiskFactor>(r)));
  // The stored result is read at most once per view, and not at all once Analyse() has produced
  // one; FLoaded stays true even when nothing was stored.
  if (!FLoaded && !FResult) {
    FLoaded = true;
    Guarded([&] {
      if (std::optional<TRiskResult> stored = LoadRiskResult(FProject)) {
        FResult = std::move(stored);
        // Restores the controls to the setup the stored result was computed with.
        SetSetup(FResult->Setup);
        FStatus->setText(QString("上次分析的结果：运行%1次，随机种子%2").arg(FResult->Runs).arg(FResult->Setup.Seed));
      }
      if (!FTornadoResult) FTornadoResult = LoadTornadoResult(FProject);
    });
  }
  // Both repaints run on every call, so the tables pick up the current parameter manager's names.
  ShowResult();
  ShowTornado();
  FTabs->setCurrentIndex(tab);
}

// Disables every input and button while a run goes on. FRunning also makes Analyse and
// AnalyseTornado return false if they are reached through processEvents.
void TFrmRiskAnalysis::SetRunning(bool running) {
  FRunning = running;
  for (QWidget* w : std::initializer_list<QWidget*>{FFactors, FRuns, FSeed, FCorrelation, FIndicator, FTornadoRange,
                                                    FAnalyse, FTornadoButton, FExport})
    w->setEnabled(!running);
}

// Returns false without running when a run is in progress or RiskSetupRefusal returns a message. A
// cancelled or unfinished run leaves the previous FResult in place.
bool TFrmRiskAnalysis::Analyse() {
  if (FRunning) return false;
  const TRiskSetup setup = Setup();
  if (std::string refused = RiskSetupRefusal(setup); !refused.empty()) {
    Common::MsgBox(refused, mtInfo);
    return false;
  }
  FCancelRequested = false;
  SetRunning(true);
  TRiskResult result;
  {
    // Scoped so the dialog is destroyed, and FProgressDialog is already cleared, before the result
    // is handled.
    QProgressDialog dialog("正在进行风险分析...", "取消", 0, setup.Runs, this);
    dialog.setWindowTitle("风险分析");
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(0);
    // Auto close and reset are off so the dialog stays open at the last report; TProgress also
    // never sets the value to the maximum.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    connect(&dialog, &QProgressDialog::canceled, this, [this] { Cancel(); });
    FProgressDialog = &dialog;
    dialog.show();
    TProgress progress(*this);
    // If Guarded reports a failure, result stays default-constructed and goes on to the status
    // checks below.
    Guarded([&] { result = RunRiskAnalysis(FProject, setup, &progress); });
    FProgressDialog = nullptr;
  }
  SetRunning(false);
  if (result.Status == rrCancelled) {
    FStatus->setText("已取消，项目参数未改变");
    return false;
  }
  if (result.Status != rrDone) {
    FStatus->setText("未完成");
    return false;
  }
  // Only a finished run replaces the shown result and is stored in the project.
  FResult = std::move(result);
  FLoaded = true;
  Guarded([&] { StoreRiskResult(FProject, *FResult); });
  QString status = QString("完成：运行%1次").arg(FResult->Runs);
  if (FResult->Stopped > 0)
    status += QString("，其中%1次计算中止（不计入指标）：%2").arg(FResult->Stopped).arg(Q(FResult->StopMessage));
  FStatus->setText(status);
  ShowResult();
  // Uses the same setup; a tornado failure does not change the true returned here.
  AnalyseTornado();
  emit Analysed();
  return true;
}

bool TFrmRiskAnalysis::AnalyseTornado() {
  if (FRunning) return false;
  const TRiskSetup setup = Setup();
  const int range = FTornadoRange->currentIndex();
  TTornadoResult t;
  Guarded([&] {
    // The bool asks for P10/P90 bounds when index 0 is chosen; otherwise the swing is 0.2 for
    // index 2 and 0.1 for index 1.
    t = RunTornado(FProject, setup, static_cast<TRiskIndicator>(FIndicator->currentIndex()), range == 0,
                   range == 2 ? 0.2 : 0.1);
  });
  // A tornado that did not finish keeps the previous one shown and stored.
  if (t.Status != rrDone) return false;
  FTornadoResult = std::move(t);
  // Kept in the project like the Monte Carlo result: the view shows it
  // again when the project is opened the next time.
  if (!FProject.ReadOnly()) Guarded([&] { StoreTornadoResult(FProject, *FTornadoResult); });
  ShowTornado();
  return true;
}

void FillRiskTableModel(QStandardItemModel& model, const TRiskTable& table) {
  // clear() also drops the old headers, so a table with fewer columns leaves none behind.
  model.clear();
  model.setColumnCount(static_cast<int>(table.Columns.size()));
  QStringList titles;
  for (const std::string& c : table.Columns) titles << Q(c);
  model.setHorizontalHeaderLabels(titles);
  for (const auto& row : table.Rows) {
    QList<QStandardItem*> items;
    // Each row is taken at its own length; a row shorter than Columns leaves its trailing cells
    // empty.
    for (size_t c = 0; c < row.size(); ++c) {
      auto* item = new QStandardItem(Q(row[c]));
      item->setTextAlignment(c < 2 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
      items << item;
    }
    model.appendRow(items);
  }
}

void TFrmRiskAnalysis::ShowResult() {
  if (FResult) {
    FillRiskTableModel(FResultModel, RiskResultTable(*FResult, *FProject.ParamManager()));
  } else {
    FResultModel.clear();
  }
  FResultGrid->resizeColumnsToContents();
  // Redraws the charts here too, so they clear when there is no result.
  Redraw();
}

void TFrmRiskAnalysis::ShowTornado() {
  if (FTornadoResult) {
    const TRiskTable t = TornadoTable(*FTornadoResult, *FProject.ParamManager());
    FillRiskTableModel(FTornadoModel, t);
    FTornadoTitle->setText(Q(t.Title));
    FTornado->Draw(*FTornadoResult);
  } else {
    FTornadoModel.clear();
    FTornadoTitle->setText("尚未计算龙卷风图：点“分析”或“只算龙卷风图”。");
    FTornado->Draw(TTornadoResult{});
  }
  FTornadoGrid->resizeColumnsToContents();
}

void TFrmRiskAnalysis::Redraw() {
  // An index of -1 (nothing selected) is taken as indicator 0.
  const TRiskIndicator ind = static_cast<TRiskIndicator>(std::max(0, FIndicator->currentIndex()));
  // With no result, each chart is given a default-constructed result to draw.
  const TRiskResult none;
  FHistogram->Draw(FResult ? *FResult : none, ind);
  FCdf->Draw(FResult ? *FResult : none, ind);
}

// Exports what the grids show, so ShowResult and ShowTornado must have filled them. The tornado
// sheet is added only when a tornado exists.
std::string TFrmRiskAnalysis::ExportTo(const std::string& fileName) {
  if (!FResult) return "请先进行风险分析！";
  std::vector<TExportSheet> sheets;
  sheets.push_back(SheetFromGrid(*FResultGrid, "风险分析结果", "风险分析结果"));
  if (FTornadoResult) {
    const std::string heading = TornadoTable(*FTornadoResult, *FProject.ParamManager()).Title;
    sheets.push_back(SheetFromGrid(*FTornadoGrid, "龙卷风图", heading));
  }
  return WriteWorkbook(sheets, fileName);
}

void TFrmRiskAnalysis::Export() {
  if (!FResult) {
    Common::MsgBox("请先进行风险分析！", mtInfo);
    return;
  }
  // Suggested next to the project file.
  const QString suggested = QFileInfo(Q(FProject.FileName())).dir().filePath("风险分析结果.xlsx");
  // A chooser set through SetExportFileChooser replaces the save dialog; an empty answer cancels.
  const QString file = FChooser ? FChooser(this, suggested)
                                : QFileDialog::getSaveFileName(this, "导出", suggested, "Excel 工作簿 (*.xlsx)");
  if (file.isEmpty()) return;
  const std::string error = ExportTo(file.toStdString());
  Common::MsgBox(error.empty() ? "导出到" + file.toStdString() + "成功！" : error, mtInfo);
}

}  // namespace ravo::gui
