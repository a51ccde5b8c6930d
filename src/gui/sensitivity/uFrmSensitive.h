// The sensitivity set-up dialog: factors, schemes, single or multi-factor,
// and the "分析" button that runs the analysis.
//
// The dialog is created once per project and keeps its grids between
// openings (they open with nothing ticked, the schemes as stored); its
// memo, which shows the run's messages, is emptied each time it is shown.
// The run happens on the user-interface thread: between recalculations the
// dialog's events are handled, so the progress bar moves and "取消" (or
// closing the dialog) stops the run, which then leaves the project as it
// was.
#pragma once

#include <QDialog>
#include <array>

#include "sensitivity/uSensitive.h"
#include "store/uProject.h"
#include "store/uSysConfig.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableView;

namespace ravo::gui {

class TSensitiveSetupModel;

class TFrmSensitive : public QDialog {
  Q_OBJECT
public:
  TFrmSensitive(TProject& project, TSysConfig& config, QWidget* parent = nullptr);

  QRadioButton* SingleChoice() const { return rb1; }
  QRadioButton* MultiChoice() const { return rb2; }
  QTableView* SingleGrid() const { return grdSensitiveSingle; }
  QTableView* MoreGrid() const { return grdSensitiveMore; }
  TSensitiveSetupModel* SingleModel() const { return mtSensitiveSingle; }
  TSensitiveSetupModel* MoreModel() const { return mtSensitiveMore; }
  /// The scheme position check boxes of the multi-factor panel, k = 0..4.
  QCheckBox* SchemeCheck(int k) const { return FSchemeChecks[static_cast<size_t>(k)]; }
  QPushButton* AnalyseButton() const { return MlSkinButton1; }
  QPushButton* CancelButton() const { return btnCancel; }
  QProgressBar* Progress() const { return pbProgress; }
  QPlainTextEdit* Memo() const { return Memo1; }
  /// Whether an analysis is running.
  bool Running() const { return FRunning; }
  /// How the last run ended (srFailed before any run).
  TSensitiveRunStatus LastStatus() const { return FLastStatus; }

  /// Fills both grids from the stored factors and schemes, nothing ticked.
  void Init();

signals:
  /// A run stored new results (the result tables and charts should reload).
  void Analysed();

public slots:
  /// "分析": runs the analysis of the chosen kind with the dialog's factors
  /// and schemes.
  void Analyse();
  void reject() override;

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  class TProgress;
  friend class TProgress;

  QTableView* MakeGrid(TSensitiveSetupModel* model, const char* name);
  void SetRunning(bool running);
  void CommitEdits();
  void SchemeRejected(const QString& typed, const QString& reason);

  TProject& FProject;
  TSysConfig& FConfig;

  QRadioButton* rb1 = nullptr;
  QRadioButton* rb2 = nullptr;
  QStackedWidget* pnlPanels = nullptr;
  QWidget* pnlSingle = nullptr;
  QWidget* pnlMore = nullptr;
  QTableView* grdSensitiveSingle = nullptr;
  QTableView* grdSensitiveMore = nullptr;
  TSensitiveSetupModel* mtSensitiveSingle = nullptr;
  TSensitiveSetupModel* mtSensitiveMore = nullptr;
  std::array<QCheckBox*, 5> FSchemeChecks{};
  QPushButton* MlSkinButton1 = nullptr;
  QPushButton* btnClose = nullptr;
  QPushButton* btnCancel = nullptr;
  QProgressBar* pbProgress = nullptr;
  QLabel* lbProgress = nullptr;
  QPlainTextEdit* Memo1 = nullptr;

  bool FRunning = false;
  bool FCancelRequested = false;
  TSensitiveRunStatus FLastStatus = srFailed;
};

}  // namespace ravo::gui
