/*
 * Runs the main window, which owns the settings, the open projects and one tab per project beside
 * the welcome tab. Actions built from the navigation table switch the active project's page to an
 * input, report, chart or sensitivity view. After each switch the code records the project's
 * current module and calls UpdateActions, which enables the actions from that module. Window
 * geometry and the left panel's open box are kept in the settings file, and the recent-file list
 * feeds both the menu and the welcome page. Work that can throw runs inside Guarded, so failures
 * end in a message box.
 */
#include "uMain.h"

#include "uNavigation.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QUrl>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QDialog>
#include <QToolBar>
#include <QVBoxLayout>

#include "engine/ProjectCalc.h"
#include "store/uDatabase.h"
#include "store/uPlatform.h"
#include "store/uIniFile.h"
#include "uAppInfo.h"
#include "uFormAbout.h"
#include "uFormLogin.h"
#include "uFormProtected.h"
#include "uFormSysOption.h"
#include "uFrmCalcWarnings.h"
#include "uNewProject.h"
#include "uRecentFiles.h"
#include "uWelcome.h"
#include "charts/uFrmChartAnalysis.h"
#include "charts/uFrmProjectInvestInnerYieldChart.h"
#include "input/uFormLeft.h"
#include "input/uFrmProjectInfo.h"
#include "reports/uFrmReport.h"
#include "reports/uReportActions.h"
#include "sensitivity/uFrmSensitive.h"
#include "sensitivity/uFrmSensitiveCoefficient.h"
#include "risk/uFrmRiskAnalysis.h"
#include "risk/uFrmScenario.h"
#include "sensitivity/uFrmSensitiveMore.h"
#include "sensitivity/uFrmSensitiveSingle.h"

namespace ravo::gui {

namespace {

// Type text with a trailing space, then the ownership text: a wind, sole project gives "风力发电
// 独资项目". An untyped purchase project gives an empty string.
QString KindText(TProject& p) {
  QString text;
  switch (p.ProjectType()) {
    case ptWindPower: text = "风力发电 "; break;
    case ptPv: text = "光伏发电 "; break;
    case ptUnType: break;
  }
  switch (p.ProjectSort()) {
    case psSole: text += "独资项目"; break;
    case psJoint: text += "合资项目"; break;
    case psPurchase: break;
  }
  return text;
}

/// Restores the normal cursor however the busy section ends.
class TBusyCursor {
public:
  // The cursor is set here and restored in the destructor, so leaving the scope by any path undoes
  // it. Copying is deleted so each set is restored exactly once.
  TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;
};

}  // namespace

// ---------------------------------------------------------------- TFrmMain

TFrmMain::TFrmMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName("FrmMain");
  setWindowTitle(ProductTitle());
  // The settings are created before the projects, because TProjects is built on them. The dialog
  // prompt is the default prompt until SetPasswordPrompt replaces it.
  FConfig = std::make_unique<TSysConfig>(Common::GetConfigFile());
  FProjects = std::make_unique<TProjects>(*FConfig);
  FDialogPrompt = std::make_unique<TGuiPasswordPrompt>(this);
  FPrompt = FDialogPrompt.get();

  // Actions come before menus and the status panel, since the menus add the actions and
  // SetProject/UpdateActions below use the labels and actions.
  CreateActions();
  CreateMenus();
  CreateStatusPanel();

  FPageControl = new QTabWidget;
  FPageControl->setObjectName("PageControl");
  FPageControl->setTabPosition(QTabWidget::South);
  FPageControl->setDocumentMode(true);
  FWelcome = new TFrmWelcome(*this);
  FPageControl->addTab(FWelcome, "  欢迎页");
  setCentralWidget(FPageControl);
  connect(FPageControl, &QTabWidget::currentChanged, this, &TFrmMain::OnTabChanged);

  // Needs both the recent menu and the welcome page, so it runs only after both exist.
  RefreshRecentFileMenu();
  SetProject();
  UpdateActions();
  resize(1200, 760);
  // Runs after the default resize, so stored geometry overrides the 1200×760 start size.
  RestoreWindowState();
}

namespace {

// Section and keys in the settings file used for the main window geometry and the left panel's
// open box.
constexpr char kWindowSection[] = "MainWindow";
constexpr char kGeometryKey[] = "Geometry";
constexpr char kLeftBoxKey[] = "LeftExpandedBox";

}  // namespace

void TFrmMain::RestoreWindowState() {
  Guarded([&] {
    const std::string geometry = TIniFile(FConfig->ConfigFile()).ReadString(kWindowSection, kGeometryKey, "");
    // Geometry is stored as base64; an empty value means nothing was stored, and the default size
    // stays.
    if (!geometry.empty()) restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(geometry)));
  });
}

void TFrmMain::SaveWindowState() {
  Guarded([&] {
    TIniFile(FConfig->ConfigFile())
        .WriteString(kWindowSection, kGeometryKey, saveGeometry().toBase64().toStdString());
  });
}

void TFrmMain::RestoreLeftState(TFrmLeft& left) {
  // The box the user had open last (-1: all closed); the form's own layout
  // when nothing is stored.
  int open = -2;
  // Stored -2 or any index outside the boxes, e.g. 7 with five boxes, leaves the form's layout; -1
  // closes every box.
  Guarded([&] { open = TIniFile(FConfig->ConfigFile()).ReadInteger(kWindowSection, kLeftBoxKey, -2); });
  const std::vector<TExpandBox*> boxes = left.Boxes();
  if (open >= 0 && open < static_cast<int>(boxes.size())) {
    boxes[static_cast<size_t>(open)]->SetExpanded(true);
  } else if (open == -1) {
    for (TExpandBox* b : boxes) b->SetExpanded(false);
  }
  for (TExpandBox* b : boxes)
    connect(b, &TExpandBox::Changed, this, [this, &left] {
      int expanded = -1;
      const std::vector<TExpandBox*> all = left.Boxes();
      for (size_t i = 0; i < all.size(); ++i)
        if (all[i]->Expanded()) expanded = static_cast<int>(i);
      Guarded([&] { TIniFile(FConfig->ConfigFile()).WriteInteger(kWindowSection, kLeftBoxKey, expanded); });
    });
}

TFrmMain::~TFrmMain() {
  // The tabs go first, while the projects and labels they reach still exist.
  disconnect(FPageControl, nullptr, this, nullptr);
  // This runs in the destructor body, before the member projects and settings are destroyed, so
  // the pages can still reach them.
  delete FPageControl;
  FPageControl = nullptr;
}

// A null prompt goes back to the built-in dialog prompt.
void TFrmMain::SetPasswordPrompt(IPasswordPrompt* prompt) { FPrompt = prompt ? prompt : FDialogPrompt.get(); }

void TFrmMain::CreateActions() {
  // SP_CustomBase stands for "no icon": only actions given a real standard pixmap get one.
  auto make = [this](const char* name, const QString& caption, QStyle::StandardPixmap icon = QStyle::SP_CustomBase) {
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    if (icon != QStyle::SP_CustomBase) a->setIcon(style()->standardIcon(icon));
    return a;
  };
  ActNewProject = make("ActNewProject", "新建项目", QStyle::SP_FileIcon);
  ActNewProject->setToolTip("新建工程");
  ActNewProject->setShortcut(QKeySequence("Ctrl+N"));
  ActOpenProject = make("ActOpenProject", "打开项目", QStyle::SP_DialogOpenButton);
  ActOpenProject->setToolTip("打开工程");
  ActSaveAs = make("ActSaveAs", "另存项目", QStyle::SP_DialogSaveButton);
  ActSaveAs->setToolTip("另存项目");
  ActProjectProtected = make("ActProjectProtected", "工程加密");
  ActCloseProject = make("ActCloseProject", "关闭项目", QStyle::SP_DialogCloseButton);
  ActCloseProject->setToolTip("关闭项目");
  ActExit = make("ActExit", " 退出");
  ActUndo = make("ActUndo", "撤销", QStyle::SP_ArrowBack);
  ActUndo->setShortcut(QKeySequence("Ctrl+Z"));
  ActRedo = make("ActRedo", "重做", QStyle::SP_ArrowForward);
  ActRedo->setShortcut(QKeySequence("Ctrl+Y"));
  ActCalcAll = make("ActCalcAll", "计算", QStyle::SP_MediaPlay);
  ActCalcAll->setToolTip("方案计算");
  ActSysOption = make("ActSysOption", "系统设置");
  ActCalc = make("ActCalc", "计算器");
  ActHelp = make("ActHelp", "帮助");
  ActHelp->setToolTip("帮助");
  ActHelp->setShortcut(QKeySequence::HelpContents);
  ActAbout = make("ActAbout", "关于");

  connect(ActNewProject, &QAction::triggered, this, &TFrmMain::OnNewProject);
  connect(ActOpenProject, &QAction::triggered, this, &TFrmMain::OnOpenProject);
  connect(ActSaveAs, &QAction::triggered, this, &TFrmMain::OnSaveAs);
  connect(ActProjectProtected, &QAction::triggered, this, &TFrmMain::OnProjectProtected);
  connect(ActCloseProject, &QAction::triggered, this, &TFrmMain::CloseActiveProject);
  connect(ActExit, &QAction::triggered, this, &QWidget::close);
  connect(ActUndo, &QAction::triggered, this, &TFrmMain::Undo);
  connect(ActRedo, &QAction::triggered, this, &TFrmMain::Redo);
  connect(ActCalcAll, &QAction::triggered, this, &TFrmMain::CalcAll);
  connect(ActSysOption, &QAction::triggered, this, &TFrmMain::OnSysOption);
  connect(ActCalc, &QAction::triggered, this, &TFrmMain::StartCalculator);
  connect(ActHelp, &QAction::triggered, this, &TFrmMain::ShowHelp);
  connect(ActAbout, &QAction::triggered, this, [this] {
    TFrmAbout dlg(this);
    dlg.exec();
  });
  CreateViewActions();
}

void TFrmMain::CreateViewActions() {
  auto make = [this](const char* name, const QString& caption) {
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    return a;
  };
  ActShowProjectInfo = make("ActShowProjectInfo", "项目信息");
  connect(ActShowProjectInfo, &QAction::triggered, this, [this] {
    TProjectPage* page = ActivePage();
    if (!page) return;
    page->ShowView(page->Info());
    page->Project()->SetCurModule(miBaseInfo);
    UpdateActions();
  });
  ActSensitive = make("ActSensitive", "敏感性分析");
  ActSensitive->setToolTip("敏感性分析");
  ActSensitive->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  connect(ActSensitive, &QAction::triggered, this, &TFrmMain::ShowSensitive);
  ActPreView = make("ActPreView", "报表预览");
  ActPreView->setToolTip("打印预览");
  ActPreView->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  connect(ActPreView, &QAction::triggered, this, [this] { PreviewReport(*this); });
  ActExport = make("ActExport", "导出");
  ActExport->setToolTip("导出");
  ActExport->setIcon(style()->standardIcon(QStyle::SP_DriveFDIcon));
  connect(ActExport, &QAction::triggered, this, [this] { ExportReport(*this); });
  ActExportAll = make("ActExportAll", "导出全部");
  ActExportAll->setToolTip("全部导出");
  ActExportAll->setIcon(style()->standardIcon(QStyle::SP_DirIcon));
  connect(ActExportAll, &QAction::triggered, this, [this] { ExportAllReports(*this); });
  ActReport = make("ActReport", "");
  connect(ActReport, &QAction::triggered, this, &TFrmMain::ShowReport);

  // One action per entry of the navigation table; an entry that names
  // nothing stops the start (CheckNavigationTable throws).
  CheckNavigationTable();
  // Each entry's section decides the handler; the table's action name becomes the object name that
  // Action() later finds.
  for (const TNavEntry& d : NavigationTable()) {
    QAction* a = make(d.Action, NavCaption(d));
    switch (d.Section) {
      case nsInput:
        connect(a, &QAction::triggered, this, [this, a, &d] { ShowInput(d, a); });
        break;
      case nsReport:
        // A report entry selects its report ID before showing. It also stops the wheel hook, which
        // only input sections turn on.
        connect(a, &QAction::triggered, this, [this, a, &d] {
          FReportID = d.ReportID;
          ShowReport();
          FWheelHook = false;
          if (d.Marks && ActivePage()) MarkButton(a);
        });
        break;
      case nsSensitivity:
        // Sensitivity entries are told apart in order: scenarios first, then a risk tab (0 or
        // above), otherwise a sensitivity table chosen by report ID.
        if (d.Scenarios)
          connect(a, &QAction::triggered, this, [this, a] { ShowScenarios(a); });
        else if (d.RiskTab >= 0)
          connect(a, &QAction::triggered, this, [this, a, tab = d.RiskTab] { ShowRisk(tab, a); });
        else
          connect(a, &QAction::triggered, this, [this, a, id = d.ReportID] { ShowSensitiveTable(id, a); });
        break;
      case nsChart:
        connect(a, &QAction::triggered, this, [this, a, &d] { ShowChart(d, a); });
        break;
    }
  }
  // The filter is installed application-wide, so wheel events over any widget pass through
  // eventFilter.
  qApp->installEventFilter(this);
}

// Only actions parented directly to this window are found by object name; project pages get this
// lookup for their buttons.
QAction* TFrmMain::Action(const QString& name) const { return findChild<QAction*>(name, Qt::FindDirectChildrenOnly); }

TProjectPage* TFrmMain::ActivePage() const { return PageOf(FProjects->ActiveProject()); }

// Every button is reset first, then only the action's button is highlighted; a null action leaves
// none highlighted.
void TFrmMain::MarkButton(QAction* action) {
  TProjectPage* page = ActivePage();
  if (!page) return;
  page->Left()->SetImgButtonDefaultColor();
  page->Left()->SetImgButtonSelectedColor(action ? page->Left()->ButtonOf(action) : nullptr);
}

void TFrmMain::ShowChart(const TNavEntry& entry, QAction* action) {
  TProjectPage* page = ActivePage();
  if (!page) return;
  // Remembered so CalcAll can re-trigger the same chart to redraw it with new results.
  FLastChartAction = action;
  Guarded([&] {
    switch (entry.Chart) {
      case ckIrrProject: page->IrrChart()->DrawAllLinesIRR(); break;
      case ckIrrCapital: page->IrrChart()->DrawAllLinesIRRCapital(); break;
      case ckBreakEven: page->ChartAnalysis()->DrawBEP(); break;
      case ckCashFlow: page->ChartAnalysis()->DrawNetCashFlowChart(); break;
      case ckCapitalCashFlow: page->ChartAnalysis()->DrawNetCashFlowCapitalChart(); break;
      case ckEnergyYield: page->ChartAnalysis()->DrawElecYearChart(); break;
    }
  });
  // Both IRR charts share the IRR view; every other chart kind draws into the chart analysis view.
  const bool irr = entry.Chart == ckIrrProject || entry.Chart == ckIrrCapital;
  page->ShowView(irr ? static_cast<QWidget*>(page->IrrChart()) : page->ChartAnalysis());
  page->Project()->SetCurModule(miChart);
  if (entry.Marks) MarkButton(action);
  UpdateActions();
}

void TFrmMain::ShowInput(const TNavEntry& entry, QAction* action) {
  TProjectPage* page = ActivePage();
  if (!page) return;
  page->ShowView(page->Info());
  Guarded([&] { page->Info()->ShowFrames(entry.Frames, entry.ToTop); });
  page->Project()->SetCurModule(miBaseInfo);
  MarkButton(action);
  // Only an input section turns the wheel hook on; report entries turn it off.
  FWheelHook = true;
  UpdateActions();
}

void TFrmMain::ShowReport() {
  TProjectPage* page = ActivePage();
  // A page without a report view is left as it is.
  if (!page || !page->Report()) return;
  // The report shown is the one last selected through FReportID, which ActReport reuses when
  // triggered on its own.
  page->Report()->SetReportID(FReportID);
  page->ShowView(page->Report());
  Guarded([&] { page->Report()->ShowReport(); });
  page->Project()->SetCurModule(miReport);
  UpdateActions();
}

void TFrmMain::ShowSensitiveTable(int reportId, QAction* action) {
  TProjectPage* page = ActivePage();
  if (!page) return;
  FReportID = reportId;
  QWidget* view = nullptr;
  Guarded([&] {
    // ID 12 is the multi-factor table, 13 the single-factor table, and every other ID the
    // coefficient table.
    switch (reportId) {
      case 12: page->SensitiveMore()->LoadData(); view = page->SensitiveMore(); break;
      case 13: page->SensitiveSingle()->LoadData(); view = page->SensitiveSingle(); break;
      default: page->SensitiveCoefficient()->LoadData(); view = page->SensitiveCoefficient(); break;
    }
  });
  page->ShowView(view);
  page->Project()->SetCurModule(miSensitive);
  MarkButton(action);
  UpdateActions();
}

void TFrmMain::ShowRisk(int tab, QAction* action) {
  TProjectPage* page = ActivePage();
  if (!page) return;
  Guarded([&] { page->Risk()->LoadData(static_cast<TFrmRiskAnalysis::TTab>(tab)); });
  page->ShowView(page->Risk());
  page->Project()->SetCurModule(miSensitive);
  MarkButton(action);
  UpdateActions();
}

void TFrmMain::ShowScenarios(QAction* action) {
  TProjectPage* page = ActivePage();
  if (!page) return;
  Guarded([&] { page->Scenarios()->LoadData(); });
  page->ShowView(page->Scenarios());
  page->Project()->SetCurModule(miSensitive);
  MarkButton(action);
  UpdateActions();
}

void TFrmMain::ShowSensitive() {
  TProjectPage* page = ActivePage();
  if (!page) return;
  page->SensitiveSetup()->exec();
  UpdateActions();
}

bool TFrmMain::eventFilter(QObject* watched, QEvent* event) {
  // While an input section was the last thing chosen, the wheel scrolls
  // the input page: the focus moves to its panel group first (which also
  // commits the edit box being typed in).
  if (FWheelHook && event->type() == QEvent::Wheel && watched->isWidgetType()) {
    TProjectPage* page = ActivePage();
    if (page && page->CurrentView() == page->Info() && page->Info()->isAncestorOf(static_cast<QWidget*>(watched)) &&
        !page->Info()->hasFocus())
      page->Info()->OccurOnExit();
  }
  // The event is never consumed here; the base filter decides, so the wheel still scrolls.
  return QMainWindow::eventFilter(watched, event);
}

std::string TFrmMain::HelpFile() { return Common::GetDataDir() + "help/index.html"; }

void TFrmMain::ShowHelp() {
  const QString file = Q(HelpFile());
  // A missing guide only shows a message with the expected path.
  if (!QFileInfo(file).isFile()) {
    Common::MsgBox("帮助文件" + HelpFile() + "不存在！", mtInfo);
    return;
  }
  // The guide is shown by the program itself, so it needs no browser.
  if (!FHelpWindow) {
    FHelpWindow = new QDialog(this, Qt::Window);
    FHelpWindow->setObjectName("FrmHelp");
    FHelpWindow->setWindowTitle("帮助 — " + ProductTitle());
    auto* layout = new QVBoxLayout(FHelpWindow);
    layout->setContentsMargins(0, 0, 0, 0);
    FHelpBrowser = new QTextBrowser;
    FHelpBrowser->setObjectName("HelpBrowser");
    // Links to other sites go to the browser; the guide's own pages stay here.
    FHelpBrowser->setOpenExternalLinks(true);
    layout->addWidget(FHelpBrowser);
    FHelpWindow->resize(900, 700);
  }
  FHelpBrowser->setSource(QUrl::fromLocalFile(file));
  FHelpWindow->show();
  FHelpWindow->raise();
  FHelpWindow->activateWindow();
}

void TFrmMain::CreateMenus() {
  QMenu* file = menuBar()->addMenu("文件");
  file->setObjectName("MnuFile");
  file->addAction(ActNewProject);
  file->addAction(ActOpenProject);
  file->addSeparator();
  file->addAction(ActSaveAs);
  file->addSeparator();
  file->addAction(ActProjectProtected);
  file->addSeparator();
  FRecentMenu = file->addMenu("最近打开");
  FRecentMenu->setObjectName("MnuRecent");
  file->addSeparator();
  file->addAction(ActCloseProject);
  file->addSeparator();
  file->addAction(ActExit);

  QMenu* tools = menuBar()->addMenu("工具");
  tools->setObjectName("MnuTools");
  tools->addAction(ActCalc);
  tools->addAction(ActSysOption);

  QMenu* help = menuBar()->addMenu("帮助");
  help->setObjectName("MnuHelp");
  help->addAction(ActHelp);
  help->addAction(ActAbout);

  QToolBar* bar = addToolBar("工具栏");
  bar->setObjectName("MainToolBar");
  bar->setMovable(false);
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  bar->addAction(ActNewProject);
  bar->addAction(ActOpenProject);
  bar->addSeparator();
  bar->addAction(ActCloseProject);
  bar->addAction(ActCalcAll);
  bar->addSeparator();
  bar->addAction(ActUndo);
  bar->addAction(ActRedo);
  bar->addSeparator();
  bar->addAction(ActSensitive);
  bar->addAction(ActPreView);
  bar->addAction(ActExportAll);
  bar->addAction(ActExport);
}

// The hint label stretches on the left; the separator, project label and maker label stay
// permanent on the right.
void TFrmMain::CreateStatusPanel() {
  FLbHint = new QLabel;
  FLbHint->setObjectName("lbHint");
  FProjectLine = new QFrame;
  FProjectLine->setFrameShape(QFrame::VLine);
  FProjectLine->setFrameShadow(QFrame::Sunken);
  FLblProjectInfo = new QLabel;
  FLblProjectInfo->setObjectName("lblProjectinfo");
  auto* maker = new QLabel("Ravo 开发组");
  maker->setObjectName("LblMaker");
  statusBar()->addWidget(FLbHint, 1);
  statusBar()->addPermanentWidget(FProjectLine);
  statusBar()->addPermanentWidget(FLblProjectInfo);
  statusBar()->addPermanentWidget(maker);
}

// ------------------------------------------------------ open, close, switch

bool TFrmMain::OpenProject(const QString& fileName) {
  TProject* project = nullptr;
  // If opening throws or yields no project, no page is built and false is returned.
  Guarded([&] { project = FProjects->OpenProject(S(fileName), FPrompt); });
  if (!project) return false;
  InitUI(project);
  // The menu and the welcome list never offer a file that is open.
  RefreshRecentFileMenu();
  return true;
}

void TFrmMain::OpenCommandLineFile(const QString& fileName) {
  // Only for the first project: a command-line file is ignored once any project is open or when
  // the path is not an existing file.
  if (FProjects->Count() == 0 && !fileName.isEmpty() && QFileInfo(fileName).isFile()) OpenProject(fileName);
}

void TFrmMain::InitUI(TProject* project) {
  // A small stay-on-top window says what is being built.
  QLabel loading;
  loading.setObjectName("FrmLoading");
  loading.setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  loading.setMargin(24);
  loading.setFrameStyle(QFrame::Box);
  // Each build step updates the splash text, showing it unless the platform is offscreen. Events
  // are processed without user input, so the label repaints while no clicks reach the half-built
  // page.
  auto step = [&loading](const QString& text) {
    loading.setText(text);
    if (!loading.isVisible() && QGuiApplication::platformName() != "offscreen") loading.show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  // The page gets the action lookup, the shared view log and the step callback for its build
  // progress.
  auto* page = new TProjectPage(*project, *FConfig, [this](const QString& name) { return Action(name); }, &FViewLog,
                                step);
  // Runs before the tab is added, so the page first appears with the stored box open.
  RestoreLeftState(*page->Left());
  // Tab caption is the file name without extension plus a space; the tooltip carries the full
  // path.
  const int index = FPageControl->addTab(page, Q(Common::GetFileNameWithoutExt(project->FileName())) + " ");
  page->OnRecorded = [this] { UpdateActions(); };
  FPageControl->setTabToolTip(index, Q(project->FileName()));
  FPageControl->setCurrentIndex(index);
  FProjects->SetActiveProject(project);
  page->ShowView(page->Info());
  page->Info()->ScrollToTop();
  project->SetCurModule(miBaseInfo);
  // Hidden explicitly once building ends; the label itself is destroyed when InitUI returns.
  loading.hide();
  SetProject();
  UpdateActions();
  // The warnings stored with the last calculation, shown again on opening.
  std::vector<std::string> warnings;
  // Warnings stored with the project's last calculation; a failure to read them leaves the list
  // empty and no window opens.
  Guarded([&] { warnings = project->CalcWarnings(); });
  if (!warnings.empty()) CalcWarnings()->ShowWarnings(Q(project->CurProjectName()), warnings);
}

TFrmCalcWarnings* TFrmMain::CalcWarnings() {
  // Created on first use and parented to this window, so there is one instance for all projects.
  if (!FCalcWarnings) FCalcWarnings = new TFrmCalcWarnings(this);
  return FCalcWarnings;
}

TProjectPage* TFrmMain::PageOf(const TProject* project) const {
  // The welcome tab fails the cast and is skipped; nullptr means no page matches the project.
  for (int i = 0; i < FPageControl->count(); ++i)
    if (auto* page = qobject_cast<TProjectPage*>(FPageControl->widget(i)); page && page->Project() == project)
      return page;
  return nullptr;
}

void TFrmMain::CloseProject(TProject* project) {
  if (!project) return;
  // Copied first, so the recent list can take the name after the project is closed.
  const std::string fileName = project->FileName();
  if (TProjectPage* page = PageOf(project)) {
    FPageControl->removeTab(FPageControl->indexOf(page));
    delete page;
  }
  FProjects->CloseProject(project);
  // Added after closing, so the rebuilt menu lists the file; the menu skips files that are still
  // open.
  AddRecentFile(fileName);
  RefreshRecentFileMenu();
  // With no project left the welcome tab is shown. Otherwise the tab Qt moved to after removal
  // becomes the active project.
  if (FProjects->Count() == 0) {
    FPageControl->setCurrentWidget(FWelcome);
    FProjects->SetActiveProject(nullptr);
  } else {
    auto* page = qobject_cast<TProjectPage*>(FPageControl->currentWidget());
    FProjects->SetActiveProject(page ? page->Project() : nullptr);
  }
  RefreshUndoHint();
  SetProject();
  UpdateActions();
}

void TFrmMain::CloseActiveProject() {
  TProject* project = FProjects->ActiveProject();
  if (!project) return;
  // Only an explicit "否" cancels.
  if (Common::MsgBox("确定关闭当前项目吗？", mtQuery) == mrNo) return;
  CloseProject(project);
}

void TFrmMain::CloseAllProjects() {
  // Walks backwards because CloseProject removes tabs, which shifts the later indexes.
  for (int i = FPageControl->count() - 1; i >= 0; --i)
    if (auto* page = qobject_cast<TProjectPage*>(FPageControl->widget(i))) CloseProject(page->Project());
}

void TFrmMain::closeEvent(QCloseEvent* e) {
  // Any answer except "是", including closing the box, keeps the window open.
  if (Common::MsgBox("确定退出程序吗？", mtQuery) != mrYes) {
    e->ignore();
    return;
  }
  // Geometry is saved before the projects close, while the window still has its final size.
  SaveWindowState();
  CloseAllProjects();
  e->accept();
}

void TFrmMain::OnTabChanged(int index) {
  auto* page = qobject_cast<TProjectPage*>(FPageControl->widget(index));
  FProjects->SetActiveProject(page ? page->Project() : nullptr);
  // Switching to the welcome tab refreshes the recent list, so the welcome page shows the current
  // files.
  if (!page) RefreshRecentFileMenu();
  SetProject();
  UpdateActions();
}

// ------------------------------------------------------------- recent files

void TFrmMain::AddRecentFile(const std::string& fileName) {
  Guarded([&] { TRecentFiles(FConfig->ConfigFile()).Add(fileName); });
}

void TFrmMain::RefreshRecentFileMenu() {
  FRecentMenu->clear();
  // Entries with an empty path or an already open file are skipped.
  for (const auto& [key, path] : TRecentFiles(FConfig->ConfigFile()).Entries()) {
    if (path.empty() || FProjects->FindProject(path)) continue;
    QString caption = Q(path);
    // Doubling & keeps a path like "a&b" from turning b into a shortcut letter.
    caption.replace("&", "&&");  // no accelerator letters
    QAction* a = FRecentMenu->addAction(caption);
    a->setToolTip(Q(path));
    a->setStatusTip(Q(path));
    const QString file = Q(path);
    // Opening rebuilds this menu: leave the menu's own handling first.
    connect(a, &QAction::triggered, this,
            [this, file] { QMetaObject::invokeMethod(this, [this, file] { OpenProject(file); }, Qt::QueuedConnection); });
  }
  // An empty menu is disabled instead of opening blank.
  FRecentMenu->setEnabled(!FRecentMenu->isEmpty());
  FWelcome->RefreshRecentFiles();
}

// ----------------------------------------------------- hints, label, enabling

void TFrmMain::ShowHint(const QString& hint) { FLbHint->setText(" " + hint); }

void TFrmMain::SetProject() {
  TProject* p = FProjects->ActiveProject();
  if (p) {
    QString text;
    // The label text is set only while a project is active; otherwise the label and separator are
    // just hidden.
    Guarded([&] { text = KindText(*p); });
    FLblProjectInfo->setText(text);
  }
  FLblProjectInfo->setVisible(p != nullptr);
  FProjectLine->setVisible(p != nullptr);
}

void TFrmMain::UpdateActions() {
  TProject* p = FProjects->ActiveProject();
  const bool active = p != nullptr;
  ActSaveAs->setEnabled(active);
  ActProjectProtected->setEnabled(active);
  ActCloseProject->setEnabled(active);
  ActCalcAll->setEnabled(active);
  ActShowProjectInfo->setEnabled(active);
  ActReport->setEnabled(active);
  // Preview needs a page with a report view, not just an active project.
  ActPreView->setEnabled(active && ActivePage() && ActivePage()->Report());
  ActSensitive->setEnabled(active && p->SensitiveManager());
  ActExportAll->setEnabled(active);
  // "导出" writes the report or sensitivity table in front.
  ActExport->setEnabled(active && (p->CurModule() == miReport || p->CurModule() == miSensitive));
  // Undo and redo are off in the report module. Their tooltips carry the project's hint text
  // whenever there is something to undo or redo.
  const bool editing = active && p->CurModule() != miReport;
  ActUndo->setEnabled(editing && !p->UndoCmds().Empty());
  ActRedo->setEnabled(editing && !p->RedoCmds().Empty());
  ActUndo->setToolTip(active && !p->UndoCmds().Empty() ? Q(p->UndoHint()) : QString("撤销"));
  ActRedo->setToolTip(active && !p->RedoCmds().Empty() ? Q(p->RedoHint()) : QString("重做"));
}

// ------------------------------------------------------------- undo / redo

bool TFrmMain::Undo() {
  TProject* p = FProjects->ActiveProject();
  // Same conditions as UpdateActions, so a shortcut cannot undo in the report module. Returns
  // whether the project's undo succeeded; a failed undo still refreshes the hint and actions.
  if (!p || p->CurModule() == miReport || p->UndoCmds().Empty()) return false;
  bool done = false;
  Guarded([&] { done = p->Undo(); });
  ReloadScenarios();
  RefreshUndoHint();
  UpdateActions();
  return done;
}

bool TFrmMain::Redo() {
  TProject* p = FProjects->ActiveProject();
  if (!p || p->CurModule() == miReport || p->RedoCmds().Empty()) return false;
  bool done = false;
  Guarded([&] { done = p->Redo(); });
  ReloadScenarios();
  RefreshRedoHint();
  UpdateActions();
  return done;
}

void TFrmMain::ReloadScenarios() {
  // An undone scenario edit shows at once in the view on screen.
  TProjectPage* page = ActivePage();
  if (page && page->CurrentView() == page->Scenarios()) page->Scenarios()->LoadData();
}

void TFrmMain::RefreshUndoHint() {
  TProject* p = FProjects->ActiveProject();
  ShowHint(p ? Q(p->UndoHint()) : QString());
}

void TFrmMain::RefreshRedoHint() {
  TProject* p = FProjects->ActiveProject();
  ShowHint(p ? Q(p->RedoHint()) : QString());
}

// --------------------------------------------------------------- the actions

void TFrmMain::OnNewProject() {
  // Guards against a second new-project dialog while one is open.
  if (FNewProjectOpen) return;
  // Five projects open: the new one could not be opened, so it is not made.
  if (!FProjects->CheckRoomForAnother()) return;
  FNewProjectOpen = true;
  std::string file;
  {
    // The dialog is scoped so it is closed and destroyed before the new file is opened.
    TFrmNewProject dlg(*FProjects, *FConfig, this);
    if (dlg.exec() == QDialog::Accepted) file = dlg.FileName();
  }
  FNewProjectOpen = false;
  if (!file.empty()) OpenProject(Q(file));
}

void TFrmMain::OnOpenProject() {
  QFileDialog dlg(this, "打开工程", Q(Common::GetProjectPath()), "经济评价工程文件 (*.ravo)");
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  dlg.setFileMode(QFileDialog::ExistingFile);
  if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) OpenProject(dlg.selectedFiles().first());
}

void TFrmMain::OnSaveAs() {
  TProject* p = FProjects->ActiveProject();
  if (!p) return;
  QFileDialog dlg(this, "另存工程", QFileInfo(Q(p->FileName())).path(), "*.ravo (*.ravo)");
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setDefaultSuffix("ravo");
  if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) SaveAs(dlg.selectedFiles().first());
}

bool TFrmMain::SaveAs(const QString& target) {
  TProject* p = FProjects->ActiveProject();
  if (!p || target.isEmpty()) return false;
  const std::string file = S(target);
  // Refuses a target that is open here or in use elsewhere. It also refuses an existing file
  // protected under the database key.
  if (FProjects->FindProject(file) || IsFileInUse(file)) {
    Common::MsgBox("文件已经被占用，不能覆盖！", mtInfo);
    return false;
  }
  if (IsProtectedProjectFile(file, FConfig->DatabaseKey())) {
    Common::MsgBox("文件【" + file + "】是加密的项目文件，不能覆盖！", mtInfo);
    return false;
  }
  bool saved = false;
  {
    // The busy cursor covers only the save, so the success box shows with the normal cursor.
    TBusyCursor busy;
    // A protected project's copy is protected with the same passwords.
    saved = Guarded([&] { p->SaveCopyTo(file, FConfig->DatabaseKey()); });
  }
  if (saved) Common::MsgBox("项目已另存到" + file + "！", mtInfo);
  return saved;
}

void TFrmMain::OnProjectProtected() {
  TProject* p = FProjects->ActiveProject();
  if (!p) return;
  TFrmProtected dlg(*p, *FConfig, this);
  dlg.exec();
}

void TFrmMain::OnSysOption() {
  // A pending edit is committed before the dialog can change how the tables are shown.
  if (TProjectPage* page = ActivePage()) page->Info()->OccurOnExit();
  // The callback reloads the welcome background after the settings are written.
  TFrmSysOption dlg(*FConfig, *FProjects, [this] { FWelcome->LoadBackgroundFile(); }, this);
  // The year captions may have changed: every open project's year tables
  // are rebuilt.
  if (dlg.exec() != QDialog::Accepted) return;
  for (int i = 0; i < FPageControl->count(); ++i)
    if (auto* page = qobject_cast<TProjectPage*>(FPageControl->widget(i)))
      Guarded([&] { page->Info()->RefreshYearStyle(); });
  // Year captions and digits also shape the report on screen.
  if (TProjectPage* page = ActivePage(); page && page->CurrentView() == page->Report()) ShowReport();
}

bool TFrmMain::CalcAll() {
  TProject* p = FProjects->ActiveProject();
  // A project without a calculation manager cannot be calculated, and false is returned.
  if (!p || !p->CalcManager()) return false;
  TProjectPage* page = PageOf(p);
  // A value still being typed belongs to the calculation: commit it first
  // (tool buttons take no focus, so the edit has not been left).
  if (page && page->CurrentView() == page->Info()) page->Info()->OccurOnExit();
  bool ok = false;
  {
    TBusyCursor busy;
    // ok stays false when the calculation throws or reports failure; the busy cursor ends before
    // any message or warning window.
    Guarded([&] { ok = p->CalcManager()->CalcAll(true); });
  }
  if (ok) {
    ShowHint("计算完成");
    // ShowWarnings hides the window when the new calculation has no warnings, so stale ones
    // disappear.
    CalcWarnings()->ShowWarnings(Q(p->CurProjectName()), p->CalcManager()->Warnings());
  }
  // What is on screen shows the new results (a solved tariff is an input
  // too, so the input tables are rebuilt as well).
  if (ok && page) {
    Guarded([&] { page->Info()->RefreshYearStyle(); });
    // Reports are reloaded directly; a chart is redrawn by re-triggering the last chart action.
    if (p->CurModule() == miReport) ShowReport();
    else if (p->CurModule() == miChart && FLastChartAction) FLastChartAction->trigger();
  }
  UpdateActions();
  return ok;
}

void TFrmMain::StartCalculator() {
  // The system's own calculator (the platform layer names them); folders
  // and the user guide open through QDesktopServices, which asks the system
  // on every platform.
  for (const std::string& name : platform::CalculatorPrograms()) {
    const QString path = QStandardPaths::findExecutable(QString::fromStdString(name));
    if (!path.isEmpty() && QProcess::startDetached(path, {})) return;
  }
  Common::MsgBox("系统中没有安装计算器程序！", mtInfo);
}

}  // namespace ravo::gui
