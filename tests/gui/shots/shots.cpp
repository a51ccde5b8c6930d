// Screenshots for review, not a test: builds each scene of the desktop shell
// on a real X display (run it under xvfb-run) and photographs the whole
// screen with imagemagick's import into the folder given as argument.
//   xvfb-run -a -s "-screen 0 1280x800x24" ravo_gui_shots /tmp/shots
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcess>
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QScrollBar>
#include <QTableView>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QThread>
#include <QToolTip>
#include <QLineEdit>
#include <QPushButton>
#include <QTranslator>
#include <filesystem>
#include <iostream>

#include "risk/uFrmScenario.h"
#include "risk/uRisk.h"
#include "sensitivity/uFrmSensitive.h"
#include "risk/uScenario.h"
#include "sensitivity/uSensitive.h"
#include "shell/uFormProtected.h"
#include "shell/uFormSysOption.h"
#include "shell/uGuiServices.h"
#include "input/uFormLeft.h"
#include "shell/uMain.h"
#include "shell/uProjectPage.h"
#include "shell/uNewProject.h"
#include "shell/uRecentFiles.h"
#include "store/uProject.h"
#include "store/uSysConfig.h"

using namespace ravo;
using namespace ravo::gui;

namespace {

// Builds one desktop-shell scene after another on a live display and captures the whole screen
// after each, for people to look at rather than to assert anything. main first makes a private
// program folder holding the templates, the help and the sample projects. It points the
// application's directory and user places at that folder, then creates three projects and puts
// them on the recent-files list. A single TFrmMain is then driven through views, menus,
// calculations, analyses and dialogs. Later scenes depend on the projects opened and the
// calculations run before them, so the order of steps matters. Each failed capture raises the exit
// code.
void Settle(int ms = 600) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(20);
  }
}

// Settle runs first so that layouts, deferred paints and timers have landed before the capture.
// QProcess::execute returns a negative value when import cannot be started, so a missing tool is
// also reported as FAILED.
bool Shoot(const QString& dir, const QString& name) {
  Settle();
  const QString file = QDir(dir).filePath(name + ".png");
  const int rc = QProcess::execute("/usr/bin/import", {"-window", "root", file});
  std::cout << (rc == 0 ? "wrote " : "FAILED ") << file.toStdString() << std::endl;
  return rc == 0;
}

// Copies the template file for the project sort, then initialises it with the type and name under
// the default key. It returns the path so that callers can keep it in one expression.
std::string MakeProject(const std::string& file, TProjectSort sort, TProjectType type, const std::string& name) {
  CopyFileTo(Common::GetStandProjectFileName(sort), file, false);
  InitProject(file, sort, type, name, kDefaultDatabaseKey);
  return file;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // The QApplication is built before the argument check. A missing folder gives exit code 2, which
  // is kept apart from the 1 returned for failed captures.
  if (argc < 2) {
    std::cerr << "usage: ravo_gui_shots OUTPUT-FOLDER\n";
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(out);
  // A fixed CJK font keeps the Chinese interface text legible and the same from run to run.
  QApplication::setFont(QFont("WenQuanYi Micro Hei", 10));
  QTranslator qt;
  // Qt's own strings, such as standard dialog buttons, are translated only when the file is found.
  // The translator lives on main's stack, so it outlasts every scene.
  if (qt.load(QLocale(QLocale::Chinese, QLocale::China), "qtbase", "_",
              QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qt);
  TQtMessageSink sink;
  Common::SetMessageSink(&sink);

  // A program folder of its own, with the build's templates.
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / "ravo-shots";
  // Wiping the folder first stops files from an earlier run from appearing in the captures. It
  // also keeps copy_file, which fails on an existing target by default, from throwing.
  fs::remove_all(folder);
  fs::create_directories(folder / "Projects");
  fs::copy(fs::path(Common::GetAppDir()) / "DataTemplate", folder / "DataTemplate", fs::copy_options::recursive);
  fs::create_directories(folder / "help");
  if (fs::exists(fs::path(Common::GetAppDir()) / "help"))
    fs::copy(fs::path(Common::GetAppDir()) / "help", folder / "help", fs::copy_options::recursive);
  // The sample projects the welcome page lists.
  for (const auto& e : fs::directory_iterator(fs::path(Common::GetAppDir()) / "Projects"))
    if (e.path().filename().string().rfind("示例", 0) == 0) fs::copy_file(e.path(), folder / "Projects" / e.path().filename());
  // The copies above still read from the build's program directory, so the switch to the private
  // folder must come after them.
  Common::SetAppDir(folder.string());
  Common::SetUserPlaces(TUserPlaces::Below(folder.string()));

  const std::string wind = MakeProject(Common::GetProjectPath() + "东山风电场.ravo", psSole, ptWindPower, "东山风电场");
  const std::string pv = MakeProject(Common::GetProjectPath() + "西坡光伏电站.ravo", psJoint, ptPv, "西坡光伏电站");
  const std::string old = MakeProject(Common::GetProjectPath() + "北湖风电二期.ravo", psJoint, ptWindPower, "北湖风电二期");
  {
    // The block ends the recent-files object before the main window is created.
    TRecentFiles recent(Common::GetConfigFile());
    recent.Add(old);
    recent.Add(pv);
    recent.Add(wind);
  }

  int failed = 0;
  {
    // The window lives in its own scope so that it is destroyed before the sink is detached and
    // the folder is deleted.
    TFrmMain main;
    main.resize(1200, 740);
    main.move(30, 20);
    main.show();
    failed += !Shoot(out, "welcome");

    // Opening the wind farm and then the photovoltaic plant leaves the photovoltaic plant active.
    main.OpenProject(QString::fromStdString(wind));
    main.OpenProject(QString::fromStdString(pv));
    main.ShowHint("计算完成");
    failed += !Shoot(out, "two-projects");
    // The left navigation, box by box, and the file menu.
    if (TProjectPage* page = main.ActivePage()) {
      // Expanding a box can collapse the others, so one capture is taken per box. Afterwards the
      // second box is expanded again.
      for (TExpandBox* box : page->Left()->Boxes()) {
        box->SetExpanded(true);
        failed += !Shoot(out, "left-" + box->Title());
      }
      page->Left()->MlSkinExpandBox2->SetExpanded(true);
    }
    // The first action of the menu bar carries the file menu. popup does not block, unlike exec,
    // so the capture can run while the menu is open.
    if (QMenu* file = main.menuBar()->actions().front()->menu()) {
      file->popup(main.mapToGlobal(QPoint(10, main.menuBar()->height())));
      failed += !Shoot(out, "file-menu");
      file->hide();
    }

    // Tables a method does not use: grey, with the reason above them.
    main.PageControl()->setCurrentIndex(1);
    // Tab 0 is the welcome page, so tab 1 is the wind farm, the first project opened. The actions
    // below, the calculation, the risk set-up and the scenarios all act on it.
    main.Action("ActMaintenanceCosts")->trigger();
    failed += !Shoot(out, "maintenance-read-only");
    main.Action("ActBaseInfo2")->trigger();
    failed += !Shoot(out, "capital-read-only");
    main.Action("ActShowTax")->trigger();
    failed += !Shoot(out, "tax-panels");
    // Storage (switched on) and the replacement investment.
    main.PageControl()->setCurrentIndex(1);
    main.Action("ActShowStorage")->trigger();
    if (TProjectPage* page = main.ActivePage())
      if (auto* on = page->findChild<QCheckBox*>("chkStorage")) on->click();
    failed += !Shoot(out, "storage");
    main.Action("ActShowReplacement")->trigger();
    failed += !Shoot(out, "replacement-investment");
    // What a field says when pointed at: meaning, unit and range.
    QLineEdit* ratio = nullptr;
    // Every open project page can hold a field with this name. Only a visible one can show a
    // tooltip, and the last visible match is the one kept.
    for (auto* e : main.findChildren<QLineEdit*>("profitPayoutRatioEdit"))
      if (e->isVisible()) ratio = e;
    if (ratio) {
      // No mouse hovers under the display, so the tooltip is shown by hand below the middle of the
      // field.
      QToolTip::showText(ratio->mapToGlobal(QPoint(ratio->width() / 2, ratio->height())), ratio->toolTip(), ratio);
      failed += !Shoot(out, "tooltip");
      QToolTip::hideText();
    }
    // Results and the IRR chart after a single- and a multi-factor analysis.
    main.CalcAll();
    if (TSensitiveManager* m = main.Projects().ActiveProject()->SensitiveManager()) {
      m->CalcAnalysis(m->StoredChoices(smSingle));
      TSensitiveChoices multi = m->StoredChoices(smMulti);
      m->CalcAnalysis(multi);
    }
    main.Action("ActSensitiveSingle")->trigger();
    failed += !Shoot(out, "single-factor-kept");
    main.Action("ActSensitiveMore")->trigger();
    failed += !Shoot(out, "multi-factor");
    main.Action("ActShowProjectInvestInnerYieldChart")->trigger();
    failed += !Shoot(out, "irr-chart");
    main.Action("ActShowCashFlowChart")->trigger();
    failed += !Shoot(out, "cash-flow-chart");
    // The risk analysis of the five factors (±10 %, triangular), stored,
    // then its view: results with the two charts, and the tornado.
    {
      TProject& project = *main.Projects().ActiveProject();
      TRiskSetup setup;
      // Only the factor is set. Every other member keeps its default, and the run count is raised
      // to 2000.
      for (TRiskFactor f : {rfInvestment, rfOutput, rfTariff, rfOperatingCost, rfLoanRate})
        setup.Factors.push_back({.Factor = f});
      setup.Runs = 2000;
      StoreRiskResult(project, RunRiskAnalysis(project, setup));
    }
    main.Action("ActRiskAnalysis")->trigger();
    failed += !Shoot(out, "risk-analysis");
    main.Action("ActRiskTornado")->trigger();
    // Each page may hold a tornado button, so only the visible one is clicked.
    for (QPushButton* tornadoButton : main.findChildren<QPushButton*>("RiskTornadoOnly"))
      if (tornadoButton->isVisible()) tornadoButton->click();
    failed += !Shoot(out, "risk-tornado");
    // Three scenarios of the wind farm and their comparison with the base case.
    {
      TProject& project = *main.Projects().ActiveProject();
      AddScenario(project, {"低风速", {{"年有效利用小时数", skScale, 0, 0.9}}});
      AddScenario(project, {"高电价", {{"电价各年相同输入值", skAdd, 0, 0.05}}});
      AddScenario(project, {"投资超支", {{"建设投资", skScale, 0, 1.1}, {"长期借款利率", skAdd, 0, 0.005}}});
    }
    main.Action("ActScenario")->trigger();
    if (TFrmScenario* scenarios = main.ActivePage()->Scenarios()) {
      scenarios->ScenarioList()->setCurrentRow(2);
      scenarios->Compare();
    }
    failed += !Shoot(out, "scenario");
    // A market-priced wind farm with curtailment: the set-up dialog offers
    // curtailment and the market price, and the tables show them.
    main.OpenProject(QString::fromStdString(Common::GetProjectPath() + "示例市场化风电项目.ravo"));
    main.CalcAll();
    // The calculation can leave a dialog on top, which would hide the views in the captures. Every
    // visible top-level dialog other than the main window is closed.
    for (QWidget* w : QApplication::topLevelWidgets())  // the box of the calculation's notes
      if (w != &main && w->isVisible() && qobject_cast<QDialog*>(w)) w->close();
    if (TProjectPage* page = main.ActivePage()) {
      if (TSensitiveManager* m = page->Project()->SensitiveManager())
        m->CalcAnalysis(m->StoredChoices(smSingle));
      page->SensitiveSetup()->show();
      failed += !Shoot(out, "sensitivity-market-setup");
      page->SensitiveSetup()->hide();
    }
    main.Action("ActSensitiveSingle")->trigger();
    // Scrolling to the far right brings the last factor columns into view.
    for (QTableView* grid : main.findChildren<QTableView*>("grdSensitive"))  // the last factors, on the right
      if (grid->isVisible()) grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    failed += !Shoot(out, "sensitivity-market-single");
    main.Action("ActSensitiveCoefficient")->trigger();
    failed += !Shoot(out, "sensitivity-market-coefficients");
    main.Action("ActRiskAnalysis")->trigger();
    failed += !Shoot(out, "risk-market-factors");
    // An acquisition: storage, replacement investment, output deductions and
    // market pricing are its inputs too.
    main.OpenProject(QString::fromStdString(Common::GetProjectPath() + "示例收购风电项目.ravo"));
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != &main && w->isVisible() && qobject_cast<QDialog*>(w)) w->close();
    main.Action("ActShowStorage")->trigger();
    failed += !Shoot(out, "acquisition-storage");
    main.Action("ActShowReplacement")->trigger();
    failed += !Shoot(out, "acquisition-replacement");
    main.Action("ActShowYield")->trigger();
    failed += !Shoot(out, "acquisition-output-deductions");
    main.Action("ActShowElecPrice")->trigger();
    failed += !Shoot(out, "acquisition-market-price");
    main.ShowHelp();
    failed += !Shoot(out, "help");
    if (main.HelpBrowser()) main.HelpBrowser()->window()->close();

    main.PageControl()->setCurrentIndex(0);
    // Both dialogs are shown with show rather than exec so that Shoot can run while they are open.
    // Each is hidden again afterwards.
    TFrmNewProject dlg(main.Projects(), main.Config(), &main);
    dlg.show();
    failed += !Shoot(out, "new-project");
    dlg.hide();

    TFrmSysOption options(main.Config(), main.Projects(), {}, &main);
    options.show();
    failed += !Shoot(out, "options-general");
    options.Pages()->setCurrentIndex(1);
    failed += !Shoot(out, "options-colours");
    options.Pages()->setCurrentIndex(2);
    failed += !Shoot(out, "options-recovery");
    options.hide();

    TFrmProtected protect(*main.Projects().ActiveProject(), main.Config(), &main);
    protect.show();
    failed += !Shoot(out, "project-password");
    protect.hide();
    main.CloseAllProjects();
  }
  // The sink is detached while it still exists. The folder is removed only after the window has
  // closed every project.
  Common::SetMessageSink(nullptr);
  fs::remove_all(folder);
  return failed == 0 ? 0 : 1;
}
