#include "uMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QUrl>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "engine/ProjectCalc.h"
#include "store/uDatabase.h"
#include "uAppInfo.h"
#include "uFormAbout.h"
#include "uFormLogin.h"
#include "uFormProtected.h"
#include "uFormSysOption.h"
#include "uNewProject.h"
#include "uRecentFiles.h"
#include "uWelcome.h"

namespace ravo::gui {

namespace {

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
  TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;
};

}  // namespace

// ------------------------------------------------------------ TProjectPage

TProjectPage::TProjectPage(TProject& project, QWidget* parent) : QWidget(parent), FProject(&project) {
  setObjectName("ProjectPage");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(32, 32, 32, 32);
  auto* form = new QFormLayout;
  form->setHorizontalSpacing(16);
  form->setVerticalSpacing(10);
  std::string name;
  Guarded([&] { name = project.CurProjectName(); });
  auto* lblName = new QLabel(Q(name));
  lblName->setObjectName("LblProjectName");
  QFont f = lblName->font();
  f.setPointSizeF(f.pointSizeF() * 1.3);
  f.setBold(true);
  lblName->setFont(f);
  form->addRow("项目名称：", lblName);
  form->addRow("项目类型：", new QLabel(KindText(project)));
  auto* lblFile = new QLabel(Q(project.FileName()));
  lblFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
  form->addRow("工程文件：", lblFile);
  outer->addLayout(form);
  outer->addStretch();
}

// ---------------------------------------------------------------- TFrmMain

TFrmMain::TFrmMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName("FrmMain");
  setWindowTitle(ProductTitle());
  FConfig = std::make_unique<TSysConfig>(Common::GetConfigFile());
  FProjects = std::make_unique<TProjects>(*FConfig);
  FDialogPrompt = std::make_unique<TGuiPasswordPrompt>(*FConfig, this);
  FPrompt = FDialogPrompt.get();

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

  RefreshRecentFileMenu();
  SetProject();
  UpdateActions();
  resize(1200, 760);
}

TFrmMain::~TFrmMain() {
  // The tabs go first, while the projects and labels they reach still exist.
  disconnect(FPageControl, nullptr, this, nullptr);
  delete FPageControl;
  FPageControl = nullptr;
}

void TFrmMain::SetPasswordPrompt(IPasswordPrompt* prompt) { FPrompt = prompt ? prompt : FDialogPrompt.get(); }

void TFrmMain::CreateActions() {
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
  ActProjectProtected = make("ActProjectProtected", "项目加密");
  ActCloseProject = make("ActCloseProject", "关闭项目", QStyle::SP_DialogCloseButton);
  ActCloseProject->setToolTip("关闭项目");
  ActExit = make("ActExit", " 退出");
  ActUndo = make("ActUndo", "撤消", QStyle::SP_ArrowBack);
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
  // The user guide is HTML beside the program, opened in the browser;
  // like any shell open, a failure is not reported.
  connect(ActHelp, &QAction::triggered, this, [] {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(HelpFile())));
  });
  connect(ActAbout, &QAction::triggered, this, [this] {
    TFrmAbout dlg(this);
    dlg.exec();
  });
}

std::string TFrmMain::HelpFile() { return Common::GetAppDir() + "help/index.html"; }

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
}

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
  Guarded([&] { project = FProjects->OpenProject(S(fileName), FPrompt); });
  if (!project) return false;
  InitUI(project);
  // The menu and the welcome list never offer a file that is open.
  RefreshRecentFileMenu();
  return true;
}

void TFrmMain::OpenCommandLineFile(const QString& fileName) {
  if (FProjects->Count() == 0 && !fileName.isEmpty() && QFileInfo(fileName).isFile()) OpenProject(fileName);
}

void TFrmMain::InitUI(TProject* project) {
  project->SetViewListener(&FViewLog);
  auto* page = new TProjectPage(*project);
  const int index = FPageControl->addTab(page, Q(Common::GetFileNameWithoutExt(project->FileName())) + " ");
  FPageControl->setTabToolTip(index, Q(project->FileName()));
  FPageControl->setCurrentIndex(index);
  FProjects->SetActiveProject(project);
  project->SetCurModule(miBaseInfo);
  SetProject();
  UpdateActions();
}

TProjectPage* TFrmMain::PageOf(const TProject* project) const {
  for (int i = 0; i < FPageControl->count(); ++i)
    if (auto* page = qobject_cast<TProjectPage*>(FPageControl->widget(i)); page && page->Project() == project)
      return page;
  return nullptr;
}

void TFrmMain::CloseProject(TProject* project) {
  if (!project) return;
  const std::string fileName = project->FileName();
  if (TProjectPage* page = PageOf(project)) {
    FPageControl->removeTab(FPageControl->indexOf(page));
    delete page;
  }
  project->SetViewListener(nullptr);
  FProjects->CloseProject(project);
  AddRecentFile(fileName);
  RefreshRecentFileMenu();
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
  if (Common::MsgBox("确定关闭当前项目吗？", mtQuery) == mrNo) return;
  CloseProject(project);
}

void TFrmMain::CloseAllProjects() {
  for (int i = FPageControl->count() - 1; i >= 0; --i)
    if (auto* page = qobject_cast<TProjectPage*>(FPageControl->widget(i))) CloseProject(page->Project());
}

void TFrmMain::closeEvent(QCloseEvent* e) {
  if (Common::MsgBox("确定退出程序吗？", mtQuery) != mrYes) {
    e->ignore();
    return;
  }
  CloseAllProjects();
  e->accept();
}

void TFrmMain::OnTabChanged(int index) {
  auto* page = qobject_cast<TProjectPage*>(FPageControl->widget(index));
  FProjects->SetActiveProject(page ? page->Project() : nullptr);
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
  for (const auto& [key, path] : TRecentFiles(FConfig->ConfigFile()).Entries()) {
    if (path.empty() || FProjects->FindProject(path)) continue;
    QString caption = Q(path);
    caption.replace("&", "&&");  // no accelerator letters
    QAction* a = FRecentMenu->addAction(caption);
    a->setToolTip(Q(path));
    a->setStatusTip(Q(path));
    const QString file = Q(path);
    // Opening rebuilds this menu: leave the menu's own handling first.
    connect(a, &QAction::triggered, this,
            [this, file] { QMetaObject::invokeMethod(this, [this, file] { OpenProject(file); }, Qt::QueuedConnection); });
  }
  FRecentMenu->setEnabled(!FRecentMenu->isEmpty());
  FWelcome->RefreshRecentFiles();
}

// ----------------------------------------------------- hints, label, enabling

void TFrmMain::ShowHint(const QString& hint) { FLbHint->setText(" " + hint); }

void TFrmMain::SetProject() {
  TProject* p = FProjects->ActiveProject();
  if (p) {
    QString text;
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
  const bool editing = active && p->CurModule() != miReport;
  ActUndo->setEnabled(editing && !p->UndoCmds().Empty());
  ActRedo->setEnabled(editing && !p->RedoCmds().Empty());
  ActUndo->setToolTip(active && !p->UndoCmds().Empty() ? Q(p->UndoHint()) : QString("撤消"));
  ActRedo->setToolTip(active && !p->RedoCmds().Empty() ? Q(p->RedoHint()) : QString("重做"));
}

// ------------------------------------------------------------- undo / redo

bool TFrmMain::Undo() {
  TProject* p = FProjects->ActiveProject();
  if (!p || p->CurModule() == miReport || p->UndoCmds().Empty()) return false;
  bool done = false;
  Guarded([&] { done = p->Undo(); });
  RefreshUndoHint();
  UpdateActions();
  return done;
}

bool TFrmMain::Redo() {
  TProject* p = FProjects->ActiveProject();
  if (!p || p->CurModule() == miReport || p->RedoCmds().Empty()) return false;
  bool done = false;
  Guarded([&] { done = p->Redo(); });
  RefreshRedoHint();
  UpdateActions();
  return done;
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
  if (FNewProjectOpen) return;
  FNewProjectOpen = true;
  std::string file;
  {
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
  if (FProjects->FindProject(file) || IsFileInUse(file)) {
    Common::MsgBox("文件已经被占用，不能覆盖！", mtInfo);
    return false;
  }
  TBusyCursor busy;
  return Guarded([&] { p->Connection().BackupTo(file, FConfig->DatabaseKey()); });
}

void TFrmMain::OnProjectProtected() {
  TProject* p = FProjects->ActiveProject();
  if (!p) return;
  TFrmProtected dlg(*p, this);
  dlg.exec();
}

void TFrmMain::OnSysOption() {
  TFrmSysOption dlg(*FConfig, *FProjects, [this] { FWelcome->LoadBackGroudFile(); }, this);
  dlg.exec();
}

bool TFrmMain::CalcAll() {
  TProject* p = FProjects->ActiveProject();
  if (!p || !p->CalcManager()) return false;
  bool ok = false;
  {
    TBusyCursor busy;
    Guarded([&] { ok = p->CalcManager()->CalcAll(true); });
  }
  if (ok) ShowHint("计算完成");
  UpdateActions();
  return ok;
}

void TFrmMain::StartCalculator() {
  static const char* const kCalculators[] = {"gnome-calculator", "kcalc",  "galculator",
                                             "mate-calc",        "qalculate-gtk", "xcalc"};
  for (const char* name : kCalculators) {
    const QString path = QStandardPaths::findExecutable(name);
    if (!path.isEmpty() && QProcess::startDetached(path, {})) return;
  }
  Common::MsgBox("系统中没有安装计算器程序！", mtInfo);
}

}  // namespace ravo::gui
