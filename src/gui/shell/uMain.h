// The main window: the welcome tab and one tab per open project, the file,
// tool and help menus, the tool bar, the status panel, and the actions
// that open, create, save, protect, calculate and close projects.
#pragma once

#include <QMainWindow>
#include <memory>
#include <string>

#include "store/uProject.h"
#include "store/uSysConfig.h"
#include "uGuiServices.h"
#include "uProjectPage.h"

class QAction;
class QLabel;
class QFrame;
class QMenu;
class QTabWidget;
class QEvent;
class QDialog;
class QTextBrowser;

namespace ravo::gui {

struct TNavEntry;

class TFrmWelcome;
class TGuiPasswordPrompt;
class TFrmProjectInfo;
class TFrmCalcWarnings;
class TFrmLeft;

class TFrmMain : public QMainWindow {
  Q_OBJECT
public:
  explicit TFrmMain(QWidget* parent = nullptr);
  ~TFrmMain() override;

  /// The user guide beside the program ("help/index.html").
  static std::string HelpFile();
  /// "帮助" (F1): the user guide in the program's own help window.
  void ShowHelp();
  /// The help window's browser; nullptr until the guide was first shown.
  QTextBrowser* HelpBrowser() const { return FHelpBrowser; }

  TSysConfig& Config() const { return *FConfig; }
  TProjects& Projects() const { return *FProjects; }
  TViewRefreshLog& ViewLog() { return FViewLog; }
  /// The prompt that asks for a project's password; nullptr restores the
  /// "请输入密码" dialog.
  void SetPasswordPrompt(IPasswordPrompt* prompt);

  /// The open procedure with its checks and messages, then the project's
  /// tab.  True when the project was opened.
  bool OpenProject(const QString& fileName);
  /// The file given on the command line: opened when no project is open
  /// and it exists; otherwise nothing happens and nothing is shown.
  void OpenCommandLineFile(const QString& fileName);
  void CloseProject(TProject* project);
  /// Asks "确定关闭当前项目吗？" and closes the active project unless the
  /// answer is No.
  void CloseActiveProject();
  /// Closes every project, from the last tab to the first.
  void CloseAllProjects();

  void AddRecentFile(const std::string& fileName);
  /// Rebuilds the "最近打开" submenu and the welcome list.
  void RefreshRecentFileMenu();

  bool Undo();
  bool Redo();
  void RefreshUndoHint();
  void RefreshRedoHint();
  /// The hint label: one blank, then the text.
  void ShowHint(const QString& hint);
  /// The project label: the kind of the active project, hidden without one.
  void SetProject();
  /// Enables the actions for the active project and its stacks.
  void UpdateActions();

  /// Copies the active project's file to `target` (refused while that file
  /// is in use, for example by another open project).  True when copied.
  bool SaveAs(const QString& target);
  /// Calculates the active project and saves the results; the warnings
  /// of the run appear in the warnings window (it does not block).
  bool CalcAll();
  /// The window listing a calculation's warnings (created on first use).
  TFrmCalcWarnings* CalcWarnings();
  /// Starts the platform's calculator program.
  void StartCalculator();

  TFrmWelcome* Welcome() const { return FWelcome; }
  QTabWidget* PageControl() const { return FPageControl; }
  QLabel* lbHint() const { return FLbHint; }
  QLabel* lblProjectinfo() const { return FLblProjectInfo; }
  QMenu* RecentMenu() const { return FRecentMenu; }
  /// The tab of a project; nullptr when it has none.
  TProjectPage* PageOf(const TProject* project) const;
  /// The tab of the active project; nullptr on the welcome page.
  TProjectPage* ActivePage() const;
  /// The action of that object name ("ActCost", "ActBaseInfo1", …).
  QAction* Action(const QString& name) const;

  /// The report last chosen (the report catalogue's numbers; 12–14 are the
  /// sensitivity tables).
  int ReportID() const { return FReportID; }
  void SetReportID(int id) { FReportID = id; }
  /// Builds report ReportID() in the active project's report view and
  /// shows it (module: report).
  void ShowReport();
  /// Shows the input view at one group of panels: `show` is one of the
  /// navigator's Show operations; `action` marks its left-form button.
  /// Opens an input section of the navigation table (the panels it names).
  void ShowInput(const TNavEntry& entry, QAction* action);
  /// Draws a chart of the navigation table and brings its view to the front.
  void ShowChart(const TNavEntry& entry, QAction* action);
  /// Shows sensitivity table 12, 13 or 14 with its stored data.
  void ShowSensitiveTable(int reportId, QAction* action);
  /// The risk analysis view at `tab` (TFrmRiskAnalysis::TTab).
  void ShowRisk(int tab, QAction* action);
  void ShowScenarios(QAction* action);
  void ReloadScenarios();
  /// The sensitivity set-up dialog of the active project, modal.
  void ShowSensitive();
  /// Marks the left-form button bound to `action` (nullptr: none).
  void MarkButton(QAction* action);
  /// Whether wheel events move the focus to the input view first.
  bool WheelHookInstalled() const { return FWheelHook; }

  QAction* ActNewProject;
  QAction* ActOpenProject;
  QAction* ActSaveAs;
  QAction* ActProjectProtected;
  QAction* ActCloseProject;
  QAction* ActExit;
  QAction* ActUndo;
  QAction* ActRedo;
  QAction* ActCalcAll;
  QAction* ActSysOption;
  QAction* ActCalc;
  QAction* ActHelp;
  QAction* ActAbout;
  QAction* ActShowProjectInfo;
  QAction* ActSensitive;
  QAction* ActPreView;
  QAction* ActExport;
  QAction* ActExportAll;
  QAction* ActReport;

protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void CreateActions();
  void CreateViewActions();
  void CreateMenus();
  void CreateStatusPanel();
  void InitUI(TProject* project);
  void OnTabChanged(int index);
  void OnNewProject();
  void OnOpenProject();
  void OnSaveAs();
  void OnProjectProtected();
  void OnSysOption();
  /// Window size and position, and which box of the left form is open,
  /// are kept in the settings file between starts.
  void RestoreWindowState();
  void SaveWindowState();
  void RestoreLeftState(TFrmLeft& left);

  std::unique_ptr<TSysConfig> FConfig;
  TViewRefreshLog FViewLog;  // outlives the projects that report to it
  std::unique_ptr<TProjects> FProjects;
  std::unique_ptr<TGuiPasswordPrompt> FDialogPrompt;
  IPasswordPrompt* FPrompt = nullptr;
  bool FNewProjectOpen = false;
  int FReportID = 0;
  bool FWheelHook = false;
  QAction* FLastChartAction = nullptr;  // redrawn after a calculation
  TFrmCalcWarnings* FCalcWarnings = nullptr;

  QTabWidget* FPageControl = nullptr;
  TFrmWelcome* FWelcome = nullptr;
  QMenu* FRecentMenu = nullptr;
  QLabel* FLbHint = nullptr;
  QLabel* FLblProjectInfo = nullptr;
  QFrame* FProjectLine = nullptr;
  QDialog* FHelpWindow = nullptr;
  QTextBrowser* FHelpBrowser = nullptr;
};

}  // namespace ravo::gui
