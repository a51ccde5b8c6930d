/*
 * Builds the sensitivity set-up dialog and runs the analysis from it. Two TSensitiveSetupModel
 * instances, one with the single layout and one with the multi layout, back two grids in a stacked
 * widget that the radio buttons switch, and Init reloads both from the project's sensitive
 * manager. Analyse commits any open cell editor, collects the factors, disables the controls and
 * calls CalcAnalysis synchronously on this thread with a TProgress that pumps events. Because of
 * that, 取消, close and reject only set FCancelRequested, which the run polls. The status is kept in
 * FLastStatus and reported in the label and memo, and Analysed is emitted only on srDone.
 */
#include "uFrmSensitive.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "shell/uGuiServices.h"
#include "uSensitiveSetupModel.h"

namespace ravo::gui {

namespace {

constexpr int kTickWidth = 30;
constexpr int kNameWidth = 125;  // "市场电价变化分析" in full
constexpr int kSingleSchemeWidth = 55;
constexpr int kMoreSchemeWidth = 75;

}  // namespace

/// Moves the progress bar, hands the run's messages to the memo and lets
/// the dialog handle its events between recalculations.
class TFrmSensitive::TProgress : public ISensitiveProgress {
public:
  explicit TProgress(TFrmSensitive& f) : F(f) {}
  // The maximum is at least 1, so a total of 0 still gives a determinate bar, and done is clamped
  // into that range. The label carries the "正在计算：" prefix only while done < total; the final text
  // is shown bare.
  void Progress(int done, int total, const std::string& text) override {
    F.pbProgress->setRange(0, std::max(total, 1));
    F.pbProgress->setValue(std::clamp(done, 0, std::max(total, 1)));
    F.lbProgress->setText(done < total ? "正在计算：" + Q(text) : Q(text));
    // The run blocks the thread, so this call is what repaints the dialog and delivers clicks on
    // 取消 between recalculations.
    QCoreApplication::processEvents();
  }
  bool Cancelled() override {
    // Pumping events before reading the flag lets a click made since the last Progress call be
    // seen.
    QCoreApplication::processEvents();
    return F.FCancelRequested;
  }
  void Hint(const std::string& text) override { F.Memo1->appendPlainText(Q(text)); }

private:
  TFrmSensitive& F;
};

TFrmSensitive::TFrmSensitive(TProject& project, TSysConfig& config, QWidget* parent)
    : QDialog(parent), FProject(project), FConfig(config) {
  setObjectName("FrmSensitive");
  setWindowTitle("敏感性分析");
  setModal(true);

  auto* layout = new QVBoxLayout(this);

  auto* kinds = new QHBoxLayout;
  rb1 = new QRadioButton("单因素敏感性分析");
  rb1->setObjectName("rb1");
  rb2 = new QRadioButton("多因素敏感性分析");
  rb2->setObjectName("rb2");
  auto* group = new QButtonGroup(this);
  group->addButton(rb1);
  group->addButton(rb2);
  kinds->addWidget(rb1);
  kinds->addSpacing(24);
  kinds->addWidget(rb2);
  kinds->addStretch(1);
  layout->addLayout(kinds);

  // Both models take the same read-only colour from the configuration.
  const QColor readOnly = ToQColor(config.ColorReadOnly());
  mtSensitiveSingle = new TSensitiveSetupModel(TSensitiveSetupModel::TLayout::Single, readOnly, this);
  mtSensitiveSingle->setObjectName("mtSensitiveSingle");
  mtSensitiveMore = new TSensitiveSetupModel(TSensitiveSetupModel::TLayout::Multi, readOnly, this);
  mtSensitiveMore->setObjectName("mtSensitiveMore");

  pnlPanels = new QStackedWidget;
  pnlPanels->setObjectName("pnlPanels");

  pnlSingle = new QWidget;
  pnlSingle->setObjectName("pnlSingle");
  auto* single = new QVBoxLayout(pnlSingle);
  single->setContentsMargins(0, 0, 0, 0);
  grdSensitiveSingle = MakeGrid(mtSensitiveSingle, "grdSensitiveSingle");
  grdSensitiveSingle->setColumnWidth(TSensitiveSetupModel::kSelectedColumn, kTickWidth);
  grdSensitiveSingle->setColumnWidth(TSensitiveSetupModel::kNameColumn, kNameWidth);
  for (int k = 0; k < TSensitiveSetupModel::kSchemes; ++k) {
    grdSensitiveSingle->setColumnWidth(mtSensitiveSingle->SchemeSelectedColumn(k), kTickWidth);
    grdSensitiveSingle->setColumnWidth(mtSensitiveSingle->SchemeColumn(k), kSingleSchemeWidth);
  }
  single->addWidget(grdSensitiveSingle);
  pnlPanels->addWidget(pnlSingle);

  pnlMore = new QWidget;
  pnlMore->setObjectName("pnlMore");
  auto* more = new QVBoxLayout(pnlMore);
  more->setContentsMargins(0, 0, 0, 0);
  more->setSpacing(2);
  grdSensitiveMore = MakeGrid(mtSensitiveMore, "grdSensitiveMore");
  grdSensitiveMore->setColumnWidth(TSensitiveSetupModel::kSelectedColumn, kTickWidth);
  grdSensitiveMore->setColumnWidth(TSensitiveSetupModel::kNameColumn, kNameWidth);
  // The five scheme positions, each above its scheme column.
  auto* checks = new QHBoxLayout;
  checks->setContentsMargins(0, 0, 0, 0);
  checks->setSpacing(0);
  // The leading space equals the grid frame plus the tick and name column widths, so each check
  // box lines up above its scheme column. The constants must stay equal to the column widths set
  // here.
  checks->addSpacing(grdSensitiveMore->frameWidth() + kTickWidth + kNameWidth);
  for (int k = 0; k < TSensitiveSetupModel::kSchemes; ++k) {
    grdSensitiveMore->setColumnWidth(mtSensitiveMore->SchemeColumn(k), kMoreSchemeWidth);
    auto* box = new QCheckBox(QString("方案%1").arg(k + 1));
    box->setObjectName(QString("CheckBox%1").arg(k + 1));
    box->setFixedWidth(kMoreSchemeWidth);
    // The boxes are kept for Init, which unticks them, and for Analyse, which reads them as scheme
    // positions.
    FSchemeChecks[static_cast<size_t>(k)] = box;
    checks->addWidget(box);
  }
  checks->addStretch(1);
  more->addLayout(checks);
  more->addWidget(grdSensitiveMore);
  pnlPanels->addWidget(pnlMore);
  layout->addWidget(pnlPanels, 1);

  auto* run = new QHBoxLayout;
  lbProgress = new QLabel;
  lbProgress->setObjectName("lbProgress");
  lbProgress->setMinimumWidth(180);
  pbProgress = new QProgressBar;
  pbProgress->setObjectName("pbProgress");
  // The range 0..1 at value 0 shows an empty bar before any run.
  pbProgress->setRange(0, 1);
  pbProgress->setValue(0);
  pbProgress->setTextVisible(true);
  btnCancel = new QPushButton("取消");
  btnCancel->setObjectName("btnCancel");
  btnCancel->setEnabled(false);
  // Without autoDefault, no button becomes the dialog's default, so Enter while editing a cell
  // does not press one.
  btnCancel->setAutoDefault(false);
  MlSkinButton1 = new QPushButton("分析");
  MlSkinButton1->setObjectName("MlSkinButton1");
  MlSkinButton1->setAutoDefault(false);
  btnClose = new QPushButton("关闭");
  btnClose->setObjectName("btnClose");
  btnClose->setAutoDefault(false);
  run->addWidget(lbProgress);
  run->addWidget(pbProgress, 1);
  run->addWidget(btnCancel);
  run->addSpacing(16);
  run->addWidget(MlSkinButton1);
  run->addWidget(btnClose);
  layout->addLayout(run);

  Memo1 = new QPlainTextEdit;
  Memo1->setObjectName("Memo1");
  Memo1->setReadOnly(true);
  Memo1->setFixedHeight(96);
  layout->addWidget(Memo1);

  connect(rb1, &QRadioButton::toggled, this, [this](bool on) {
    if (on) pnlPanels->setCurrentWidget(pnlSingle);
  });
  connect(rb2, &QRadioButton::toggled, this, [this](bool on) {
    if (on) pnlPanels->setCurrentWidget(pnlMore);
  });
  connect(MlSkinButton1, &QPushButton::clicked, this, &TFrmSensitive::Analyse);
  // Closing goes through the overridden reject, so during a run it cancels instead of closing.
  connect(btnClose, &QPushButton::clicked, this, &TFrmSensitive::reject);
  // This only sets the flag; the running calculation reads it through TProgress::Cancelled.
  connect(btnCancel, &QPushButton::clicked, this, [this] { FCancelRequested = true; });
  // Refusing a typed scheme says so once the editor has closed, so the box
  // does not take the focus from an editor that is still committing.
  for (TSensitiveSetupModel* m : {mtSensitiveSingle, mtSensitiveMore})
    connect(m, &TSensitiveSetupModel::SchemeRejected, this, &TFrmSensitive::SchemeRejected, Qt::QueuedConnection);

  resize(620, 430);
  Init();
}

QTableView* TFrmSensitive::MakeGrid(TSensitiveSetupModel* model, const char* name) {
  auto* grid = new QTableView;
  grid->setObjectName(name);
  grid->setModel(model);
  // The delegate is parented to its grid and is deleted with it.
  grid->setItemDelegate(new TCheckCellDelegate(grid));
  grid->verticalHeader()->hide();
  grid->verticalHeader()->setDefaultSectionSize(20);
  grid->verticalHeader()->setMinimumSectionSize(20);
  grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid->horizontalHeader()->setHighlightSections(false);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setSelectionBehavior(QAbstractItemView::SelectItems);
  // AnyKeyPressed lets typing on a selected cell start editing at once.
  grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                        QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  QPalette pal = grid->palette();
  pal.setColor(QPalette::Highlight, ToQColor(FConfig.ColorSelected()));
  pal.setColor(QPalette::HighlightedText, Qt::black);
  grid->setPalette(pal);
  grid->setMinimumHeight(130);
  return grid;
}

void TFrmSensitive::Init() {
  // Init returns to the single panel and clears the scheme ticks. Without a sensitive manager, the
  // models keep whatever they held before.
  rb1->setChecked(true);
  pnlPanels->setCurrentWidget(pnlSingle);
  for (QCheckBox* box : FSchemeChecks) box->setChecked(false);
  if (const TSensitiveManager* m = FProject.SensitiveManager()) {
    mtSensitiveSingle->Load(*m);
    mtSensitiveMore->Load(*m);
  }
}

void TFrmSensitive::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The memo is cleared only when no run is going on, so a running analysis keeps its messages.
  if (!FRunning) Memo1->clear();
}

void TFrmSensitive::SchemeRejected(const QString&, const QString& reason) {
  // An empty reason falls back to a general message.
  Common::MsgBox(reason.isEmpty() ? std::string("请输入正确定的数字！") : reason.toStdString(), mtInfo);
}

void TFrmSensitive::SetRunning(bool running) {
  FRunning = running;
  // The cancel flag is reset at both start and end, so a request left over from one run cannot
  // stop the next.
  FCancelRequested = false;
  for (QWidget* w : std::initializer_list<QWidget*>{rb1, rb2, pnlPanels, MlSkinButton1, btnClose})
    w->setEnabled(!running);
  btnCancel->setEnabled(running);
  if (running) btnCancel->setFocus();
}

void TFrmSensitive::CommitEdits() {
  for (QTableView* grid : {grdSensitiveSingle, grdSensitiveMore}) {
    // Only the editor on each grid's current cell is looked for; a grid with no open editor is
    // skipped.
    QWidget* editor = grid->indexWidget(grid->currentIndex());
    if (!editor) continue;
    // commitData and closeEditor are protected, so they are reached through the meta-object with a
    // direct call. This puts the typed value into the model before Factors() reads it.
    QMetaObject::invokeMethod(grid, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, editor));
    QMetaObject::invokeMethod(grid, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget*, editor),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
  }
}

void TFrmSensitive::Analyse() {
  // Guards against starting a second run from within the event pumping of a running one.
  if (FRunning) return;
  TSensitiveManager* model = FProject.SensitiveManager();
  if (!model) return;
  // A scheme still being typed counts.
  CommitEdits();

  const bool single = rb1->isChecked();
  TSensitiveChoices choices;
  choices.Mode = single ? smSingle : smMulti;
  if (single) {
    choices.Factors = mtSensitiveSingle->Factors();
  } else {
    std::array<bool, TSensitiveSetupModel::kSchemes> positions{};
    // Each ticked box selects the scheme at the same position for the multi-factor run.
    for (size_t k = 0; k < positions.size(); ++k) positions[k] = FSchemeChecks[k]->isChecked();
    choices.Factors = mtSensitiveMore->Factors(positions);
  }

  SetRunning(true);
  Memo1->appendPlainText(single ? "开始单因素敏感性分析。" : "开始多因素敏感性分析。");
  pbProgress->setRange(0, 1);
  pbProgress->setValue(0);
  TProgress progress(*this);
  TSensitiveRunResult result;
  // When Guarded returns false, the result is ignored and the status is taken as srFailed.
  const bool completed = Guarded([&] { result = model->CalcAnalysis(choices, &progress); });
  // The controls are re-enabled after every outcome, including failure and cancellation.
  SetRunning(false);

  FLastStatus = completed ? result.Status : srFailed;
  switch (FLastStatus) {
    case srDone: {
      lbProgress->setText("完成");
      pbProgress->setValue(pbProgress->maximum());
      QString done = QString("敏感性分析完成，共计算%1次").arg(result.Calculations);
      // Schemes whose calculation stopped are counted in the completion message.
      if (result.BrokenSchemes > 0) done += QString("，其中%1个方案计算中止，没有结果").arg(result.BrokenSchemes);
      Memo1->appendPlainText(done + "。");
      emit Analysed();
      break;
    }
    case srCancelled:
      lbProgress->setText("已取消");
      pbProgress->setValue(0);
      break;
    case srFailed:
      lbProgress->setText("未完成");
      pbProgress->setValue(0);
      Memo1->appendPlainText("敏感性分析未完成，原有结果未改变。");
      break;
  }
}

void TFrmSensitive::reject() {
  // Closing while a run goes on stops the run first.
  if (FRunning) {
    // The dialog stays open: only the run is cancelled, and a second close is needed once it has
    // ended.
    FCancelRequested = true;
    return;
  }
  QDialog::reject();
}

void TFrmSensitive::closeEvent(QCloseEvent* event) {
  if (FRunning) {
    FCancelRequested = true;
    // Ignoring the event keeps the window open while the run notices the cancel request.
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

}  // namespace ravo::gui
